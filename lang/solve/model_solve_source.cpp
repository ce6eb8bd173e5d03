/*
 * Splits an equation list into solve blocks and answers the solvers' questions about a list solved
 * on its own. The incidence of the equations gives an ordering and block sizes, and these give the
 * offsets and the cut pattern from which the sparse Jacobian is made. The analysis, the analytic
 * derivatives and the leads are worked out on first request and then kept in the object, while a
 * failed analysis or derivative build is tried again at the next call. The derivatives need the
 * analysis first, because they go into its Jacobian in its ordering.
 */
#include "lang/solve/model_solve_source.h"

#include <algorithm>
#include <unordered_map>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "platform/ui/ui_port.h"
#include "objects/sample_range.h"
#include "runtime/thread_error.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

bool analyseModelBlocks(RPNEquationList& list, ModelBlockAnalysis& out) {
  if (threadErrorPending() || !list.ensureDependentList()) return false;
  ui::setStatusText("Analyzing block structure...");
  const IncidenceStructure incidence = buildIncidence(list, nullptr, false);
  std::vector<int32_t> sizes;
  std::vector<int32_t> feedback;
  out.ordering.clear();
  const int32_t blocks = computeModelBlocks(incidence, out.ordering, sizes, feedback, true);
  out.blockCount = blocks;
  out.feedbackCounts = feedback;
  out.blockStarts.assign(1, 0);
  // A running sum after a leading 0: sizes 1, 3, 2 give starts 0, 1, 4, 6, so block b covers
  // positions blockStarts[b] up to but not including blockStarts[b + 1].
  for (int32_t size : sizes) out.blockStarts.push_back(out.blockStarts.back() + size);
  std::vector<uint8_t> flags(sizes.size());
  // Flag 1 keeps the entries inside a simultaneous block; flag 0 leaves the rows of a recursive
  // block without entries.
  for (size_t b = 0; b < sizes.size(); ++b) flags[b] = feedback[b] > 0 ? 1 : 0;
  ui::setStatusText("Allocating jacobian...");
  const IncidenceStructure pattern = restrictByBlockFlags(inducedStructure(incidence, out.ordering), sizes, flags);
  out.jacobian = std::make_unique<SparseJacobian>(CsrMatrix(pattern));
  out.jacobian->setCompileContext(list.compileContext());
  ui::clearStatusText();
  return true;
}

EquationListModel::EquationListModel(RPNEquationList& list) : list_(list) {}

EquationListModel::~EquationListModel() = default;

bool EquationListModel::isTraced(int32_t i) {
  return static_cast<size_t>(i) < traced_.size() && traced_[static_cast<size_t>(i)] != 0;
}

void EquationListModel::setTraced(int32_t i, bool traced) {
  if (i < 0) return;
  // Grows on demand with the new entries unmarked; isTraced answers false for an index past the
  // end.
  if (traced_.size() <= static_cast<size_t>(i)) traced_.resize(static_cast<size_t>(i) + 1, 0);
  traced_[static_cast<size_t>(i)] = traced ? 1 : 0;
}

DenseTable* EquationListModel::traceTable() {
  if (trace_ == nullptr) {
    trace_ = std::make_unique<DenseTable>();
    trace_->constructSized(1, 1, 10, false);
  }
  return trace_.get();
}

series* EquationListModel::variableSeries(int32_t i) {
  if (!list_.ensureDependentList()) return nullptr;
  return dynamic_cast<series*>(list_.dependentList()[static_cast<size_t>(i)].object);
}

vstring EquationListModel::variableName(int32_t i) {
  series* s = variableSeries(i);
  return s != nullptr ? vstring(s->name()) : vstring();
}

int32_t EquationListModel::leadCount(int32_t i) {
  if (leads_.empty() && list_.ensureDependentList()) {
    // The largest lead at which any equation reads each variable, from one
    // pass over the equations.
    const std::vector<ModelVariable>& deps = list_.dependentList();
    std::unordered_map<const nobject*, int32_t> column;
    // When two equations share a dependent object, emplace keeps the position of the first.
    for (size_t k = 0; k < deps.size(); ++k) column.emplace(deps[k].object, static_cast<int32_t>(k));
    leads_.assign(deps.size(), 0);
    for (int32_t e = 0; e < list_.count(); ++e) {
      const RPNSeriesList& members = list_.at(e)->seriesList();
      for (int32_t k = 0; k < members.count(); ++k) {
        const auto it = column.find(members.memberAt(k).object);
        if (it == column.end()) continue;
        int32_t& lead = leads_[static_cast<size_t>(it->second)];
        // The maximum starts from 0, so lags leave it alone: reads at -2, 1 and 3 give 3, and a
        // variable read at lags alone gives 0.
        lead = std::max(lead, members.memberAt(k).lag);
      }
    }
  }
  return static_cast<size_t>(i) < leads_.size() ? leads_[static_cast<size_t>(i)] : 0;
}

bool EquationListModel::ensureBlockAnalysis() {
  if (analysed_) return true;
  analysed_ = analyseModelBlocks(list_, analysis_);
  return analysed_;
}

bool EquationListModel::buildAnalyticJacobian() {
  if (analyticBuilt_) return true;
  if (!ensureBlockAnalysis()) return false;
  // A list on its own has no add factors.
  list_.buildSparseAnalyticJacobian(*analysis_.jacobian, analysis_.ordering, false, false);
  // An error during the build leaves the flag false, so the solver does not take half-filled
  // derivatives as built.
  analyticBuilt_ = !threadErrorPending();
  return analyticBuilt_;
}

int32_t EquationListModel::lastDataObservation() {
  const Page* page = currentPage();
  // Without a page this is -1, so a loop from 0 up to it runs zero times.
  return page != nullptr ? page->obsCount() - 1 : -1;
}

vstring EquationListModel::observationLabel(int32_t t) {
  Page* page = currentPage();
  if (page == nullptr) return vstring();
  return vstring(page->structure().obsLabel(t, false));
}

bool EquationListModel::addLogLine(const vstring& line) {
  log_.emplace_back(line.view());
  return true;
}

}  // namespace tamrix
