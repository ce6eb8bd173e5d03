// The views and procedures of an estimated ARCH equation: the graph of the
// conditional standard deviation or variance (with the permanent and
// transitory components of the component model) and MAKEGARCH, which saves
// the conditional variance and the permanent component as series.

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/arch/arch_estimation.h"
#include "estimation/arch/makegarch_dialog.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/stored_series.h"
#include "estimation/handlers/eq_handler.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/equation_procedure_codes.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {

namespace {


// The slot is a function-local static returned by reference, so installArchGraphBuilder writes the
// same pointer varianceGraph reads. It is null until a builder is installed.
ArchGraphBuilder& graphBuilder() {
  static ArchGraphBuilder builder = nullptr;
  return builder;
}

// Holds what installViewEntry returned at registration, so that archViewEntry can pass on the
// calls it does not serve; null before that.
ViewEntryHandler& previousHandler() {
  static ViewEntryHandler previous = nullptr;
  return previous;
}

// The equation must be an estimated ARCH equation.
bool usable(const Equation& equation) {
  // The method is tested first, so an equation of another method gets kNotForMethod even when it
  // is not estimated.
  if (equation.mainMethod() != method::kArch) {
    threadErrorSet(errorcode::kNotForMethod);
    return false;
  }
  if (!equation.estimated() || equation.estimates() == nullptr) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return false;
  }
  return true;
}

// The fitted variance and permanent component by page observation, NA
// outside the estimation sample, with the sample the handler used.
struct Fitted {
  std::vector<double> variance;
  // Empty unless component is true, so test the flag before indexing.
  std::vector<double> permanent;
  bool component = false;
};

// Spreads the handler's compact rows over the whole page: rows[r] is the page observation of h[r]
// and q[r]. An empty q is what marks a model without components.
bool fittedSeries(EqHandler& handler, Fitted& out) {
  std::vector<int32_t> rows;
  std::vector<double> h;
  std::vector<double> q;
  if (!archFittedVariance(handler, rows, h, &q)) return false;
  Page* page = currentPage();
  const auto n = static_cast<size_t>(page != nullptr ? page->obsCount() : 0);
  out.component = !q.empty();
  out.variance.assign(n, NA);
  out.permanent.assign(out.component ? n : 0, NA);
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto t = static_cast<size_t>(rows[r]);
    // The cast turns a negative row into a huge value, so this one test drops rows on either side
    // of the page. With no current page n is 0 and every row is skipped.
    if (t >= n) continue;
    out.variance[t] = h[r];
    if (out.component) out.permanent[t] = q[r];
  }
  return !threadErrorPending();
}

viewObject* varianceGraph(Equation& equation, bool standardDeviation) {
  if (!usable(equation)) return nullptr;
  Fitted fitted;
  // The handler holds the estimation sample the graph covers.
  EqHandler handler(equation, 0, 1, 1, 1, 0);
  if (!fittedSeries(handler, fitted)) return nullptr;
  ArchGraphRequest request;
  request.estimationSample = handler.estimationSample();
  request.component = fitted.component;
  // Working copies: the loop overwrites them while still reading h and q from fitted.
  std::vector<double> first = fitted.variance;
  std::vector<double> permanent = fitted.permanent;
  std::vector<double> transitory(permanent.size(), NA);
  for (size_t t = 0; t < first.size(); ++t) {
    const double h = fitted.variance[t];
    if (standardDeviation) first[t] = isNA(h) || h < 0.0 ? NA : std::sqrt(h);
    // Without components the permanent and transitory vectors are empty, and indexing them below
    // would run out of bounds.
    if (!fitted.component) continue;
    const double q = fitted.permanent[t];
    if (standardDeviation) {
      permanent[t] = isNA(q) || q < 0.0 ? NA : std::sqrt(q);
      // The transitory part is the difference of the two roots, not the root of a difference, so
      // the drawn components add up to the first column. With h = 9 and q = 4 it is 3 - 2 = 1; in
      // the variance graph it is 9 - 4 = 5. It is negative where h is below q.
      transitory[t] = isNA(first[t]) || isNA(permanent[t]) ? NA : first[t] - permanent[t];
    } else {
      transitory[t] = isNA(h) || isNA(q) ? NA : h - q;
    }
  }
  // Columns and legends are pushed in the same order, since a legend belongs to its column by
  // position alone.
  request.columns.push_back(std::move(first));
  request.legends.emplace_back(standardDeviation ? "Conditional standard deviation" : "Conditional variance");
  if (fitted.component) {
    request.columns.push_back(std::move(permanent));
    request.columns.push_back(std::move(transitory));
    request.legends.emplace_back("Permanent component");
    request.legends.emplace_back("Transitory component");
  }
  if (graphBuilder() == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("GARCH graph"), vstring());
    return nullptr;
  }
  return graphBuilder()(request);
}

// Returns null on every path, success included, because it makes series and not a view; a failure
// shows only in the pending error. Cancelling the dialog raises none here.
viewObject* makeGarch(Equation& equation, std::span<const vstring> options, const vstring& arguments) {
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  if (page->isPanel()) {
    threadErrorSet(errorcode::kNotForPanelEquations);
    return nullptr;
  }
  if (!usable(equation)) return nullptr;
  const std::string text = trimmedText(arguments.view(), BlankSet::kSpaceTabLine);
  std::string varianceName;
  std::string permanentName;
  // The text is "variance @ permanent", and only the first word of each side counts: "g1 x @ p1"
  // gives g1 and p1. Without "@" the position is npos, so the whole text is the variance side and
  // the permanent name stays empty.
  const size_t at = text.find('@');
  const std::string before = trimmedText(std::string_view(text).substr(0, at), BlankSet::kSpaceTab);
  varianceName = before.substr(0, before.find(' '));
  if (at != std::string::npos) {
    const std::string after = trimmedText(std::string_view(text).substr(at + 1), BlankSet::kSpaceTab);
    permanentName = after.substr(0, after.find(' '));
  }
  Fitted fitted;
  {
    // The inner block ends the handler's life before the dialog opens and the series are stored;
    // fitted keeps its own copies of the values.
    EqHandler handler(equation, 0, 1, 1, 1, 0);
    if (!fittedSeries(handler, fitted)) return nullptr;
  }
  // The dialog is wanted when a needed name is missing or PROMPT is given. The single name "g1" is
  // enough for a plain model but asks for a component model.
  const bool wanted = !(!varianceName.empty() && (!permanentName.empty() || !fitted.component)) ||
                      hasOptionWord(options, "PROMPT"_option);
  // Also the name stored when no dialog can be shown. A missing permanent name gets no such
  // default, and that series is then left out.
  if (varianceName.empty()) varianceName = std::string(page->uniqueNameFor(vstring("GARCH"), false).view());
  namespace dlg = makegarchdlg;
  varianceName = varianceName.substr(0, dlg::kNameChars);
  permanentName = fitted.component ? permanentName.substr(0, dlg::kNameChars) : std::string();
  // The pointer carries no length, so a span shorter than the full set of slots is passed as null.
  const vstring* slots = options.size() >= static_cast<size_t>(kCommandOptionSlots) ? options.data() : nullptr;
  if (wanted && interactivePromptAllowed(slots) && ui::canAskUser()) {
    ui::DialogRequest request;
    request.templateName = dlg::kTemplate;
    request.values.setText(dlg::kVarianceName, varianceName);
    request.values.setText(dlg::kPermanentName, permanentName);
    request.values.setNumber(dlg::kComponentFlag, fitted.component ? 1 : 0);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return nullptr;
    varianceName = trimmedText(answer.values.text(dlg::kVarianceName), BlankSet::kSpaceTabLine);
    permanentName = fitted.component ? trimmedText(answer.values.text(dlg::kPermanentName), BlankSet::kSpaceTabLine)
                                     : std::string();
  }
  varianceName = asciiUpperCopy(varianceName);
  permanentName = asciiUpperCopy(permanentName);
  // Reached when the variance name was blanked in the dialog: nothing is stored then, even if a
  // permanent name was entered.
  if (varianceName.empty()) return nullptr;
  // Must be read before the store, after which the name exists either way. It limits the cleanup
  // below to a series this call created, never one that was already there.
  const bool made = page->findObject(vstring(varianceName.c_str()), 0, false) == nullptr;
  threadErrorClear();
  if (!storeEquationSeries(varianceName, fitted.variance, errorcode::kAlreadyExists, &equation, "Conditional Variance"))
    return nullptr;
  if (!permanentName.empty() && !storeEquationSeries(permanentName, fitted.permanent, errorcode::kAlreadyExists, &equation,
                                                     "Permanent Conditional Variance")) {
    // Nothing half made stays behind; the error stays the one raised.
    if (made) {
      const ThreadErrorScope keep;
      (void)page->deleteObjectByName(vstring(varianceName.c_str()), 0, false);
    }
    return nullptr;
  }
  return nullptr;
}

// Serves three codes on equations and hands everything else to the earlier handler. kGarchVariance
// draws the standard deviation unless the option "V" asks for the variance.
viewObject* archViewEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation != nullptr) {
    if (call.code == eqview::kGarchVariance)
      return varianceGraph(*equation, !hasOptionWord(call.options, "V"_option));
    if (call.code == eqview::kGarchVarianceOnly) return varianceGraph(*equation, false);
    if (call.code == eqproc::kMakeGarch) {
      static const vstring empty;
      return makeGarch(*equation, call.options, call.arguments != nullptr ? *call.arguments : empty);
    }
  }
  ViewEntryHandler previous = previousHandler();
  if (previous == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return previous(call);
}

}  // namespace

// Returns the replaced builder so that a caller can put it back. Installing null makes
// varianceGraph raise kNotYetImplemented.
ArchGraphBuilder installArchGraphBuilder(ArchGraphBuilder builder) {
  const ArchGraphBuilder previous = graphBuilder();
  graphBuilder() = builder;
  return previous;
}

// Call it once: a second call could store archViewEntry as its own predecessor, and an unserved
// code would then recurse without end.
void registerArchViewEntry() { previousHandler() = installViewEntry(ViewEntry::kEquationMethodView, &archViewEntry); }

}  // namespace tamrix
