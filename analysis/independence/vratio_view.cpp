/*
 * Runs the variance ratio tests on a series and hands back a table or a graph.
 * runVarianceRatioView drives it: options come from the command or the dialog, are validated, and
 * then select either one computeVratio call over the whole sample or panelVratio, with a test for
 * each cross-section. Observation numbers index a full copy of the series, and the narrowed sample
 * decides which of them take part. Failures travel as the pending thread error, tested between
 * steps; a user break survives the clearing calls and ends the run. Graphs need a builder
 * installed beforehand through installVratioGraphBuilder.
 */
#include "analysis/independence/vratio_view.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/independence/vratio_options.h"
#include "analysis/independence/vratio_tables.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/tscx/panel_index.h"
#include "matrix/views/int_vector.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "output/table/table.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/program_state.h"
#include "runtime/random/random_generator.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "stats/independence/vratio_bootstrap.h"
#include "stats/independence/vratio_result.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// Lists the sample's observation numbers in order. A sample without an explicit index is a
// contiguous run, so the numbers are counted up from its first observation: first 10 and count 3
// give 10, 11, 12.
std::vector<int32_t> includedObservations(sample& smp) {
  std::vector<int32_t> out;
  const int32_t n = smp.includedCount();
  const int32_t* index = smp.hasObservationIndex() ? smp.observationIndex() : nullptr;
  for (int32_t i = 0; i < n; ++i) out.push_back(index != nullptr ? index[i] : smp.firstObservation() + i);
  return out;
}

// The sample narrowed to available values, and to positive ones for the
// exponential random walk.
void narrowSample(sample& smp, series& s, const VratioOptions& o) {
  // The missing values go first, so the loop below tests only what is left. An error here leaves
  // the sample without the second narrowing, and the caller has to test for it.
  smp.adjustForMatrixNAs(s);
  if (threadErrorPending() || o.dataSpec != 1) return;
  std::vector<int32_t> positive;
  for (const int32_t t : includedObservations(smp)) {
    // Zero is dropped along with the negative values, as neither has a finite logarithm.
    if (s.valueAt(t) > 0) positive.push_back(t);
  }
  const IntVector view = IntVector::overData(positive.data(), static_cast<int32_t>(positive.size()));
  smp.setFromIndexVector(view);
}

std::string seriesNameOf(series& s) {
  const std::string name(s.nameTempString().view());
  return name.empty() ? "UNTITLED" : name;
}

// Whole percent, rounded down: 2 of 3 gives 66. A total of zero gives 0 instead of a division by
// zero.
std::string percentText(int32_t remaining, int32_t total) {
  const int32_t p = total > 0 ? remaining * 100 / total : 0;
  return std::to_string(p);
}

// A user break is shown but stays pending, so callers can still tell it from an ordinary error and
// stop.
void showAndClear() {
  if (!threadErrorPending()) return;
  showThreadError();
  if (currentThreadErrorCode() != errorcode::kUserBreak) threadErrorClear();
}

// Initialised at compile time, so a builder installed while other static objects are being
// constructed is not overwritten later.
constinit VratioGraphBuilder graphBuilder = nullptr;

// A null return comes with a pending error: a missing builder and a builder that fails silently
// both get one set here. The caller can therefore rely on the error state alone.
viewObject* buildGraph(const VratioGraphRequest& request) {
  const VratioGraphBuilder builder = graphBuilder;
  if (builder == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  viewObject* g = builder(request);
  if (g == nullptr && !threadErrorPending()) threadErrorSet(errorcode::kInternal);
  return g;
}

// Adapts the view table's call to runVarianceRatioView. An object that is not a series gives null
// without setting an error, and absent arguments are replaced by an empty string that lives for
// the whole program.
viewObject* vratioEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  return runVarianceRatioView(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}

}  // namespace

// Returns the builder that was in place, so a caller can put it back; passing null turns the graph
// outputs off again.
VratioGraphBuilder installVratioGraphBuilder(VratioGraphBuilder builder) {
  const VratioGraphBuilder previous = graphBuilder;
  graphBuilder = builder;
  return previous;
}

// At least 100, and otherwise ten more than the largest period: 16 gives 100, 95 gives 105. The
// result always exceeds the period.
int32_t stackedPairingGap(int32_t largestPeriod) { return std::max(largestPeriod + 10, 100); }

void writeVratioDialogValues(const VratioOptions& o, ui::DialogValues& v) {
  namespace d = vratiodialog;
  // Combos are filled with their rows, one a line.
  v.setText(d::kOutput, o.panel != 0 ? "Table - Fisher Combined\nTable - Stacked Panel\nGraph - Individual\n"
                                       "Graph - Stacked Panel"
                                     : "Table\nGraph");
  // The order of the rows is the coding of the option: the selected index is stored unchanged as
  // the method. Reordering rows here or in the combos below would change what a choice means.
  v.setText(d::kMethod, "Original data\nRanks\nRank scores\nSigns");
  v.setText(d::kProbabilities, "Asymptotic normal\nWild bootstrap");
  v.setText(d::kDistribution, "Two-point\nRademacher\nNormal");
  v.setText(d::kTies, "Ignore\nAverage\nRandomize");
  std::string generators;
  // The separator goes before each name but the first, so the list has no empty row at either end.
  for (const char* g : RandomSeedOption::kNames)
    generators += std::string(generators.empty() ? "" : "\n") + g;
  v.setText(d::kGenerator, generators);
  v.setNumber(d::kOutput, o.output);
  v.setNumber(d::kDataSpec, o.dataSpec);
  v.setNumber(d::kMethod, o.method);
  v.setNumber(d::kUnbiased, o.unbiased);
  v.setNumber(d::kRobust, o.robust);
  v.setNumber(d::kDemean, o.demean);
  // The combo has no row for the permutation bootstrap: it then shows none.
  v.setNumber(d::kProbabilities, o.probabilities <= 1 ? o.probabilities : -1);
  v.setNumber(d::kList, o.useGrid);
  v.setText(d::kListEdit, o.periodList);
  v.setText(d::kGridMin, std::string(o.gridMin.view()));
  v.setText(d::kGridMax, std::string(o.gridMax.view()));
  v.setText(d::kGridStep, std::string(o.gridStep.view()));
  v.setNumber(d::kDistribution, o.distribution);
  v.setText(d::kReplications, std::string(o.replications.view()));
  v.setNumber(d::kGenerator, o.generator.generator);
  v.setText(d::kSeed, std::string(o.generator.seedText.view()));
  v.setNumber(d::kTies, o.tieHandling);
}

// Brings each number into the range of its option and cuts each text to its limit, so what is
// stored fits whatever the dialog returned. Whether the values make sense together is left to
// validate.
void readVratioDialogValues(VratioOptions& o, const ui::DialogValues& a) {
  namespace d = vratiodialog;
  auto cut = [](std::string s, size_t limit) {
    if (s.size() > limit) s.resize(limit);
    return s;
  };
  // A panel offers four outputs and a single series two, matching the rows written for each case.
  o.output = std::clamp(a.number(d::kOutput, o.output), 0, o.panel != 0 ? 3 : 1);
  o.dataSpec = std::clamp(a.number(d::kDataSpec, o.dataSpec), 0, 2);
  o.method = std::clamp(a.number(d::kMethod, o.method), 0, 3);
  o.unbiased = a.number(d::kUnbiased, o.unbiased) != 0 ? 1 : 0;
  o.robust = a.number(d::kRobust, o.robust) != 0 ? 1 : 0;
  o.demean = a.number(d::kDemean, o.demean) != 0 ? 1 : 0;
  // The transformed data always take the permutation bootstrap.
  const int32_t probabilities = a.number(d::kProbabilities, -1);
  // Depends on the method read just above. With the original data, an empty selection of -1 is
  // clamped to 0, the asymptotic probabilities; any other method stores 2 and ignores the combo.
  o.probabilities = o.method != 0 ? 2 : std::clamp(probabilities, 0, 1);
  o.useGrid = a.number(d::kList, o.useGrid) != 0 ? 1 : 0;
  o.periodList = cut(a.text(d::kListEdit), VratioOptions::kListLimit);
  o.gridMin = cut(a.text(d::kGridMin), VratioOptions::kTextLimit);
  o.gridMax = cut(a.text(d::kGridMax), VratioOptions::kTextLimit);
  o.gridStep = cut(a.text(d::kGridStep), VratioOptions::kTextLimit);
  o.distribution = std::clamp(a.number(d::kDistribution, o.distribution), 0, 2);
  o.replications = cut(a.text(d::kReplications), VratioOptions::kTextLimit);
  o.generator.generator = std::clamp(a.number(d::kGenerator, o.generator.generator), 0, 4);
  o.generator.seedText = cut(a.text(d::kSeed), RandomSeedOption::kSeedLimit);
  o.tieHandling = std::clamp(a.number(d::kTies, o.tieHandling), 0, 2);
}

// The options are written only after a confirmed answer, so Cancel leaves them as they were.
bool runVratioDialog(VratioOptions& o) {
  ui::DialogRequest request;
  request.templateName = vratiodialog::kTemplate;
  writeVratioDialogValues(o, request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  readVratioDialogValues(o, answer.values);
  return true;
}

// Runs the test on each cross-section and stores its results in row v of both matrices. Ordinary
// failures do not reach the caller, who finds NA in that row; only a user break is still pending
// on return.
void panelVratio(PanelVratioResults& out, int32_t method, int32_t probabilities,
                 std::span<const int32_t> periods, std::span<const double> data, const PanelIndex& index,
                 const ILagContext* page, int32_t runFlags, int32_t replications, RndGen* generator,
                 bool progress, int32_t distribution, int32_t tieRule) {
  const int32_t sections = index.sectionCount();
  const int32_t k = static_cast<int32_t>(periods.size());
  // The original data with robust errors have no Wald test, so the rows shrink to four columns.
  // Readers must use out.columns as the row width.
  const bool withWald = !(method == 0 && (runFlags & vrflag::kRobust) != 0);
  out.columns = withWald ? 6 : 4;
  // Filling with NA first is what marks the rows of failed or unreached cross-sections.
  out.sections.assign(static_cast<size_t>(sections * out.columns), NA);
  // One row holds n, then k ratios, then k errors. With k = 4 it has 9 entries: n at 0, ratios at
  // 1 to 4, errors at 5 to 8.
  out.graph.assign(static_cast<size_t>(sections * (2 * k + 1)), NA);
  VratioResult result;
  for (int32_t v = 0; v < sections; ++v) {
    if (progress && probabilities == vrprob::kAsymptotic && method == 0) {
      ui::setStatusText(
          "Computing test for cross-section " + std::to_string(v + 1) + " of " + std::to_string(sections),
          false);
    }
    // The current cross-section still counts as remaining: of four, the first shows 100% and the
    // last 25%.
    const std::string prefix = "Cross-section " + std::to_string(v + 1) + " of " + std::to_string(sections) +
                               " (" + percentText(sections - v, sections) + "% remaining)";
    const std::span<const int32_t> obs = index.observations(v);
    computeVratio(result, method, probabilities, periods, data, obs, index.companions(v),
                  index.firstInPage(v), page, runFlags, replications, generator, nullptr, progress, &prefix,
                  distribution, tieRule);
    // The result object is reused from one pass to the next, so after a failure it must not be
    // copied: it could still hold the figures of an earlier cross-section.
    if (!threadErrorPending()) {
      double* row = out.sections.data() + static_cast<size_t>(v * out.columns);
      row[0] = result.n;
      row[1] = result.validCount;
      row[2] = result.maxAbsZ();
      row[3] = result.joint[0];
      if (withWald) {
        row[4] = result.joint[1];
        row[5] = result.joint[2];
      }
      double* g = out.graph.data() + static_cast<size_t>(v * (2 * k + 1));
      g[0] = result.n;
      // The result may have fewer periods than were asked for; the slots beyond them stay NA.
      for (int32_t i = 0; i < k && i < result.periodCount(); ++i) {
        g[1 + i] = result.at(i, vrcol::kRatio);
        g[1 + k + i] = result.at(i, vrcol::kStdError);
      }
    }
    // One failing cross-section leaves its row NA; a break ends them all.
    clearThreadErrorUnlessBreak();
    if (currentThreadErrorCode() == errorcode::kUserBreak) break;
  }
  if (progress) ui::clearStatusText();
}

// Returns a view the caller owns, or null. Null with no pending error means the dialog was
// cancelled; otherwise the error tells why.
viewObject* runVarianceRatioView(series& s, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  const std::string name = seriesNameOf(s);
  const bool panel = page->structure().crossSectionCount() > 1;
  VratioOptions o;
  o.init(options, arguments, panel);
  if (threadErrorPending()) return nullptr;

  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  const bool interactive = !commandProcessorState().programRunning && ui::canAskUser();
  // PROMPT forces the dialog even when a program is running.
  const bool prompt = n > 0 && hasOptionWord(options.data(), n, "PROMPT"_option);
  const bool given = n > 0 || !arguments.isEmpty();
  // The outcome is kept because it decides on the dialog: an interactive call that gives valid
  // options or arguments runs straight away, while a bare or invalid one asks first.
  const bool valid = o.validate(true);
  if (interactive || prompt) showAndClear();
  if (prompt || (interactive && !(given && valid))) {
    for (;;) {
      if (!runVratioDialog(o)) return nullptr;
      if (o.validate(false)) break;
      // An ordinary error is shown and the dialog opens again with the values just entered. What
      // is still pending after this call is a user break, which leaves the loop.
      showAndClear();
      if (threadErrorPending()) return nullptr;
    }
  }
  // Drops what the first validation left pending when no dialog was shown; the validation that
  // follows reports the problem afresh and ends the run.
  clearThreadErrorUnlessBreak();
  if (!o.validate(true)) return nullptr;
  const std::vector<int32_t> periods = o.periods();
  const int32_t flags = o.runFlags();

  // The missing generator settings have to be filled in before the generator is created from them.
  // The run owns the generator and only lends it to the tests.
  o.generator.fillIfMissing();
  std::unique_ptr<RndGen> generator = o.generator.createGenerator();
  if (generator == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  // The whole series is copied, not just the sample, so that an observation number can be used
  // directly as the index into data.
  std::vector<double> data(static_cast<size_t>(s.obsCount()));
  for (int32_t t = 0; t < s.obsCount(); ++t) data[size_t(t)] = s.valueAt(t);
  // The narrowing works on this local sample, which is also the one handed to the tables.
  sample smp(currentSampleOrRange(*page));
  narrowSample(smp, s, o);
  if (threadErrorPending()) return nullptr;
  const int32_t replications = o.replicationCount();

  std::unique_ptr<viewObject> view;
  if (!panel || (flags & vrflag::kStacked) != 0) {
    const std::vector<int32_t> observations = includedObservations(smp);
    // For a single series the pairing numbers are the observation numbers themselves; only a
    // stacked panel renumbers them.
    std::vector<int32_t> pairing = observations;
    if ((flags & vrflag::kStacked) != 0) {
      // Takes the last period as the largest, so the list must be non-empty and ascending.
      const int32_t gap = stackedPairingGap(periods.back());
      PanelIndex index;
      index.build(page->structure(), smp);
      pairing.clear();
      for (int32_t v = 0; v < index.sectionCount(); ++v) {
        // One shift applies to a whole cross-section, so distances inside it are kept. With a gap
        // of 100, observation 49 of the first stays 49 and observation 50 of the second becomes
        // 150: neighbours in the page, but 101 apart for pairing.
        for (const int32_t t : index.observations(v)) pairing.push_back(t + v * gap);
      }
    }
    VratioResult result;
    computeVratio(result, o.method, o.probabilities, periods, data, observations, pairing, 0, page, flags,
                  replications, generator.get(), nullptr, true, nullptr, o.distribution, o.tieRule());
    if (threadErrorPending()) return nullptr;
    // The output codes are numbered separately for panels and single series, so the same number
    // has to be read against the right set.
    const bool graph = panel ? o.output == vroutput::kStackedGraph : o.output == vroutput::kGraph;
    if (graph) {
      const auto k = static_cast<size_t>(result.periodCount());
      std::vector<double> ratios(k, NA);
      std::vector<double> errors(k, NA);
      for (size_t i = 0; i < k; ++i) {
        ratios[i] = result.at(static_cast<int32_t>(i), vrcol::kRatio);
        errors[i] = result.at(static_cast<int32_t>(i), vrcol::kStdError);
      }
      // The request only refers to the local vectors, which live until the builder returns. A
      // builder that needs the numbers later must copy them.
      VratioGraphRequest request;
      request.periods = periods;
      request.ratios = ratios;
      request.errors = errors;
      request.title = vratioGraphTitle(o, name, false);
      view.reset(buildGraph(request));
    } else {
      view.reset(vratioTable(result, o, name, smp));
    }
  } else {
    PanelIndex index;
    index.build(page->structure(), smp);
    std::vector<std::string> labels;
    for (int32_t v = 0; v < index.sectionCount(); ++v) {
      // Labels follow the index's own numbering, which crossSection translates to the page's, so
      // label v belongs to result row v.
      labels.emplace_back(page->structure().crossSectionLabel(index.crossSection(v)).view());
    }
    PanelVratioResults results;
    panelVratio(results, o.method, o.probabilities, periods, data, index, page, flags, replications,
                generator.get(), true, o.distribution, o.tieRule());
    // Only a user break can stop the run here, as panelVratio has already cleared the other
    // errors.
    if (threadErrorPending()) return nullptr;
    if (o.output == vroutput::kIndividualGraphs) {
      // The graph rows hold n, the k ratios and the k standard errors.
      const size_t k = periods.size();
      const size_t width = 2 * k + 1;
      std::vector<double> n, ratios, errors;
      for (int32_t v = 0; v < index.sectionCount(); ++v) {
        const double* row = results.graph.data() + static_cast<size_t>(v) * width;
        n.push_back(row[0]);
        ratios.insert(ratios.end(), row + 1, row + 1 + k);
        errors.insert(errors.end(), row + 1 + k, row + width);
      }
      VratioGraphRequest request;
      request.periods = periods;
      request.ratios = ratios;
      request.errors = errors;
      request.n = n;
      request.labels = labels;
      request.title = vratioGraphTitle(o, name, true);
      request.limit = kPanelVratioRowLimit;
      view.reset(buildGraph(request));
      if (threadErrorPending()) return nullptr;
      return view.release();
    }
    PanelVratioColumns columns;
    const size_t width = static_cast<size_t>(results.columns);
    for (int32_t v = 0; v < index.sectionCount(); ++v) {
      const double* row = results.sections.data() + static_cast<size_t>(v) * width;
      columns.n.push_back(row[0]);
      columns.validCount.push_back(row[1]);
      columns.maxAbsZ.push_back(row[2]);
      columns.maxProbability.push_back(row[3]);
      // With four columns the two Wald vectors stay empty, which is how the table learns that the
      // test did not run.
      if (width == 6) {
        columns.wald.push_back(row[4]);
        columns.waldProbability.push_back(row[5]);
      }
    }
    view.reset(panelVratioTable(columns, o, name, smp, labels, kPanelVratioRowLimit,
                                static_cast<int32_t>(periods.size())));
  }
  // If building the table or graph left an error, the unfinished view is destroyed here and not
  // handed out.
  if (threadErrorPending()) return nullptr;
  return view.release();
}

void registerVarianceRatioEntry() { (void)installViewEntry(ViewEntry::kVarianceRatio, vratioEntry); }

}  // namespace tamrix
