/*
 * Adapts calls from the view-entry table to the filter procedures and the correlogram tables. An
 * entry casts the call's object to the type it serves and answers null, with no error of its own,
 * when the cast fails. The series and group correlograms keep their settings in the object's
 * display bytes 1 and 2: the dialog writes the bytes and the table is then built from them, so a
 * command and a dialog take the same path. The equation correlogram works on a fetched vector of
 * residuals instead.
 */
#include "analysis/filters/filter_entries.h"

#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_support.h"
#include "analysis/filters/ident_dialog.h"
#include "analysis/filters/ident_table.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/filters/correlogram_lags.h"

namespace tamrix {
namespace {

// The procedure takes its arguments by reference, so a null pointer becomes a static empty text.
// An empty text has no trend name, which makes the procedure generate one and want its dialog.
viewObject* hodrickPrescottEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  return hpFilterProcedure(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}

viewObject* bandPassEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  return bandPassProcedure(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}

viewObject* smoothingEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  return smoothProcedure(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}

// The series correlogram: the lag count and difference order the view
// command or the dialog left in the display bytes, over the page's sample.
viewObject* correlogramEntry(const ViewEntryCall& call) {
  // A group shows the correlogram of its first member, with its own settings.
  if (auto* group = dynamic_cast<var_list*>(call.object)) {
    // The entry owns this copy until it returns, after the table has been built. On null,
    // currentSampleCopy has already set the error.
    std::unique_ptr<sample> range = currentSampleCopy();
    if (range == nullptr) return nullptr;
    if ((call.mode & correlogrammode::kAsk) != 0) {
      const int32_t defaultLags = correlogramDefaultLagsForCount(range->maxIncludedPerCrossSection());
      const ui::DialogAnswer answer = ui::runModalDialog(
          identDialogRequest(group->displayCodeAt(1), group->displayCodeAt(2), defaultLags));
      // The locals start from the stored bytes, so whatever readIdentDialog leaves alone is
      // written back unchanged.
      uint8_t lagByte = group->displayCodeAt(1);
      uint8_t orderByte = group->displayCodeAt(2);
      readIdentDialog(answer.values, defaultLags, lagByte, orderByte);
      group->setDisplayCode(1, lagByte);
      group->setDisplayCode(2, orderByte);
      if (!answer.confirmed()) return nullptr;
    }
    // Byte 2 is a multiple of seven for each difference order, and the integer division recovers
    // the order: 0 to 6 give 0, 7 to 13 give 1, 14 to 20 give 2.
    return IdentTable::fromGroup(*group, group->displayCodeAt(1), group->displayCodeAt(2) / 7, *range, 0);
  }
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  std::unique_ptr<sample> range = currentSampleCopy();
  if (range == nullptr) return nullptr;
  if ((call.mode & correlogrammode::kAsk) != 0) {
    const int32_t defaultLags = correlogramDefaultLagsForCount(range->maxIncludedPerCrossSection());
    const ui::DialogAnswer answer =
        ui::runModalDialog(identDialogRequest(s->displayCodeAt(1), s->displayCodeAt(2), defaultLags));
    // The fields are stored whichever button closed the dialog.
    uint8_t lagByte = s->displayCodeAt(1);
    uint8_t orderByte = s->displayCodeAt(2);
    readIdentDialog(answer.values, defaultLags, lagByte, orderByte);
    s->setDisplayCode(1, lagByte);
    s->setDisplayCode(2, orderByte);
    if (!answer.confirmed()) return nullptr;
  }
  return IdentTable::fromSeries(*s, s->displayCodeAt(1), s->displayCodeAt(2) / 7, *range, 0);
}

// The correlogram of an equation's residuals (code 5) or of their squares
// (code 23): the standardized residuals for the binary, count and GLM
// methods, the ordinary ones otherwise, over the estimation sample; the
// lag count the command left in the equation's display byte 1.
viewObject* equationCorrelogramEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation == nullptr) return nullptr;
  // Both the flag and the pointer are tested before any residuals are asked for.
  if (!equation->estimated() || equation->estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  if (equation->panelEstimates() != nullptr) {
    threadErrorSet(errorcode::kNotForPanelEquations);
    return nullptr;
  }
  // The kind selects which residuals are fetched and also the label, so the two cannot disagree; 3
  // stands for the standardized ones.
  const int32_t kind = equation->residualViewKind();
  std::vector<double> residuals;
  int32_t armaTerms = 0;
  if (!equation->fetchResiduals(residuals, nullptr, nullptr, kind, &armaTerms)) return nullptr;
  std::string label = kind == 3 ? "Standardized Residuals" : "Residuals";
  if (call.code == eqview::kSquaredCorrelogram) {
    label += " Squared";
    // The squares replace the values in the local vector, so -3 becomes 9. Missing values are
    // passed over so that they still test as NA when the table is computed.
    for (double& e : residuals) {
      if (!isNA(e)) e *= e;
    }
  }
  const Page* page = currentPage();
  if (page == nullptr) return nullptr;
  auto table = std::make_unique<IdentTable>();
  // The ARMA term count filled in by fetchResiduals goes along with the page's range, not the
  // current sample as in the series and group entries. Until this succeeds the unique_ptr owns the
  // table, so a failure frees it.
  if (!table->computeFrom(residuals, label, equation->displayCodeAt(1), page->range(), armaTerms)) return nullptr;
  return table.release();
}

}  // namespace

// Has to run before a view command can reach the handlers above: they are local to this unit, and
// the table is the way to them.
void registerFilterEntries() {
  (void)installViewEntry(ViewEntry::kCorrelogram, correlogramEntry);
  (void)installViewEntry(ViewEntry::kEquationCorrelogram, equationCorrelogramEntry);
  (void)installViewEntry(ViewEntry::kHodrickPrescott, hodrickPrescottEntry);
  (void)installViewEntry(ViewEntry::kExponentialSmoothing, smoothingEntry);
  (void)installViewEntry(ViewEntry::kBandPass, bandPassEntry);
}

}  // namespace tamrix
