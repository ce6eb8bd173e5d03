/*
 * Presents a model's equations and variables as rows and freezes them into sheets for printing.
 * The equation view reads the model's own list on each call, whereas the variables view keeps a
 * built list and compares its generation number with the model's before handing it out. Both views
 * print through one helper, which asks the view for its frozen copy.
 */
#include "model/model_views.h"

#include <memory>
#include <string>

#include "model/model.h"
#include "output/spool/print_destination.h"
#include "output/table/dense_sheet.h"
#include "runtime/thread_error.h"

namespace tamrix {

std::string equationViewHeader(const ModEqSpec& lines) {
  std::string header = "Equations: " + std::to_string(lines.equationCount);
  if (lines.errorCount != 0) header += "    Errors: " + std::to_string(lines.errorCount);
  return header;
}

// This is the model's list itself, not a copy, so a change made through the reference changes the
// model.
objectList& ModEqSpecView::rows() const { return model_.lineList().shown; }

nobject* ModEqSpecView::sourceObject() const { return &model_; }

nobject* ModEqSpecView::frozenCopy() {
  if (threadErrorPending()) return nullptr;
  const objectList& shown = rows();
  std::vector<object*> all;
  for (int32_t i = 0; i < shown.count(); ++i) all.push_back(shown.at(i));
  return DenseSheet::constructForObjectList(all, false);
}

ModSerView::ModSerView(Model& model) : model_(model) { rebuild(); }

nobject* ModSerView::sourceObject() const { return &model_; }

objectList& ModSerView::rows() {
  if (generation_ != model_.lineListGeneration()) rebuild();
  return rows_;
}

const ModSerList::ViewList& ModSerView::list() {
  if (generation_ != model_.lineListGeneration()) rebuild();
  return list_;
}

// Fills both forms of the list together, so rows_ has the same variables in the same order as
// list_. Noting the generation is what stops rows() and list() from rebuilding on every call.
void ModSerView::rebuild() {
  generation_ = model_.lineListGeneration();
  list_ = model_.variableList().buildViewList();
  rows_.truncate(0);
  for (ModSeries* v : list_.variables) (void)rows_.append(v);
}

// A dependency mode takes precedence, so the name pattern shows only when neither mode 1 nor mode
// 2 is set.
std::string ModSerView::title() const {
  const ModSerList& vars = model_.variableList();
  if (vars.dependencyMode == 1) return "Variables in the " + vars.referenceName + " Equation";
  if (vars.dependencyMode == 2) return "Endogenous that Depend On " + vars.referenceName;
  return vars.namePattern == "*" ? std::string("All Model Variables")
                                 : "All Variables with Names Matching " + vars.namePattern;
}

// Refreshes through list() first; the counts are those of the view list, not the ones
// ModSerList::recount keeps.
std::string ModSerView::countLine() {
  (void)list();
  return "Variables: " + std::to_string(list_.variables.size()) + "  (Endog = " + std::to_string(list_.endogenous) +
         " , Exog = " + std::to_string(list_.exogenous) + " , Adds = " + std::to_string(list_.addFactors) + ")";
}

nobject* ModSerView::frozenCopy() {
  if (threadErrorPending()) return nullptr;
  (void)list();
  std::vector<object*> all(list_.variables.begin(), list_.variables.end());
  return DenseSheet::constructForObjectList(all, false);
}

namespace {

// A model view's frozen table, printed to the destination the print
// options give, else on the printer.
void printModelTable(viewObject& view, const Model& model) {
  // The frozen copy is owned here and freed after printing. If it is null or no view, nothing is
  // printed.
  std::unique_ptr<nobject> sheet(view.frozenCopy());
  auto* shown = dynamic_cast<viewObject*>(sheet.get());
  if (shown == nullptr) return;
  const vstring title(model.name() != nullptr ? model.name() : "");
  // A result of 0 means that no destination took the table, and the printer is used instead.
  if (printToDestination(*shown, title, -1, -1, -1, -1) == 0) printOnPrinter(*shown, title);
}

}  // namespace

void ModEqSpecView::print() { printModelTable(*this, model_); }

void ModSerView::print() { printModelTable(*this, model_); }

}  // namespace tamrix
