/*
 * Draws confidence ellipses for pairs of coefficient expressions of an estimated equation, system,
 * likelihood or state-space object. Each view entry collects the coefficient names, a full square
 * covariance matrix and the degrees of freedom, and chooses the F or chi-square form. It then lets
 * the command options or a dialog adjust the spec. That step ends in validateLevels, which orders
 * the levels and sets the critical value the panels use, so it must succeed before any graph is
 * built. Failures come back as a null graph, in most cases with a thread error pending.
 */
#include "graph/distanalysis/coef_ellipse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/views/view_entries.h"
#include "estimation/eqtests/coefficient_restrictions.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/logl/likelihood_object.h"
#include "estimation/sspace/state_space.h"
#include "estimation/system/system.h"
#include "estimation/system/system_estimate_bracket.h"
#include "graph/layers/xy_overlays.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_builders.h"
#include "graph/smoothing/option_text.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/option_words.h"
#include "objects/status_message.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// Returns false in every case, so that readOption can report the error and fail in one statement.
bool refuseOption(const vstring& option) {
  threadErrorSetWithTexts(errorcode::kUnrecognizedOption, option, vstring("CELLIPSE"));
  return false;
}

bool readOption(CoefEllipseSpec& spec, const vstring& option) {
  const OptionParts parts = optionParts(option.view());
  // PROMPT is acted on in parseOptions. It arrives here when no dialog could be opened, and is
  // then passed over rather than refused.
  if (!parts.isSetting) return isSameOptionName(parts.name, "PROMPT"_option.view()) || refuseOption(option);
  const std::string name = asciiUpperCopy(parts.name);
  std::string value(parts.value);
  if (name == "IND" || name == "I") {
    const std::string v = asciiUpperCopy(value);
    if (v == "NONE") {
      spec.intervalMode = 0;
    } else if (v == "LINE") {
      spec.intervalMode = 1;
    } else if (v == "SHADE") {
      spec.intervalMode = 2;
    } else {
      return refuseOption(option);
    }
    return true;
  }
  if (name == "SIZE" || name == "LEVEL") {
    // Quotes let a list of levels contain blanks: "0.9 0.95" in quotes becomes two levels. The
    // size test keeps a single quote character from counting as both the opening and the closing
    // one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Nothing is range-checked at this point; parseOptions calls validateLevels once the options
    // have been read.
    spec.parseLevels(value);
    return true;
  }
  // Overrides the form the view entry chose from the estimation method. F still falls back to
  // chi-square in validateLevels when there are no positive degrees of freedom.
  if (name == "DIST") {
    const std::string v = asciiUpperCopy(value);
    if (v == "F") {
      spec.fFlag = 1;
    } else if (v == "C") {
      spec.fFlag = 0;
    } else {
      return refuseOption(option);
    }
    return true;
  }
  if (name == "PROMPT") return true;
  return refuseOption(option);
}

// The grey the shades take: 32 levels away from the plot's fill.
uint32_t shadeColour(uint32_t fill) {
  const int32_t g = (static_cast<int32_t>(fill & 0xFF) + static_cast<int32_t>((fill >> 8) & 0xFF) +
                     static_cast<int32_t>((fill >> 16) & 0xFF)) /
                    3;
  // The direction depends on brightness so that the result stays within a byte: from 96 up the
  // shade is at least 64, below it at most 127. A white fill averages 255 and gives 223.
  const int32_t shade = g >= 96 ? g - 32 : g + 32;
  // 65793 is 0x010101, so the multiplication copies the grey into all three channels: 223 becomes
  // 0xDFDFDF.
  return static_cast<uint32_t>(shade) * 65793u;
}

// One panel: the point (x, y), an ellipse per level and the intervals.
std::unique_ptr<Graph> makePanel(const CoefficientFunctions& f, int32_t i, int32_t j, const CoefEllipseSpec& spec,
                                 GraphObject* parent) {
  // The covariance is stored row by row with this full count as its stride, even when the caller
  // draws fewer expressions because of the panel limit.
  const int32_t m = f.count();
  const double x = f.values[static_cast<size_t>(i)];
  const double y = f.values[static_cast<size_t>(j)];
  const double sxx = f.covariance[static_cast<size_t>(i) * m + i];
  const double syy = f.covariance[static_cast<size_t>(j) * m + j];
  const double sxy = f.covariance[static_cast<size_t>(i) * m + j];
  Matrix point(2, 1, true);
  *point.elementAt(0, 0) = x;
  *point.elementAt(0, 1) = y;
  auto panel = std::make_unique<MatrixGraph>(&point, grtype::kScatter, 0, parent, nullptr);
  // A constructor cannot return a failure, so the pending thread error is checked before the panel
  // is used.
  if (threadErrorPending()) return nullptr;
  GrAttributes& defaults = graphDefaultAttributes();
  if (GraphLayer* dot = panel->layer(0)) {
    dot->setElementText(0, vstring(f.texts[static_cast<size_t>(i)].c_str()));
    dot->setElementText(1, vstring(f.texts[static_cast<size_t>(j)].c_str()));
    // Hiding the line leaves the point estimate as a bare symbol.
    if (GrLineStyle* s = dot->elementLineStyle(1)) {
      s->lineColour = defaults.lineColor(1);
      s->linePattern = GrLineStyle::kHidden;
      s->symbol = 1;
    }
  }
  // A value of -1 tells the ellipse layer to use the chi-square form instead of F.
  const double df = spec.fFlag != 0 ? spec.degreesOfFreedom : -1;
  // validateLevels has sorted the levels downwards, so the ellipse of the highest level is
  // inserted first.
  for (double level : spec.levels) {
    auto ellipse = std::make_unique<XYEllipseLayer>(panel.get(), x, y, sxx, sxy, syy, level, df, true);
    GraphLayer* made = panel->insertLayer(std::move(ellipse), grtype::kXY, 0, 32000);
    if (made != nullptr) {
      if (GrLineStyle* s = made->elementLineStyle(0)) s->lineColour = defaults.lineColor(0);
    }
  }
  if (spec.intervalMode != 0) {
    // The intervals belong to the highest level only, since the spec holds a single critical
    // value. With 1.96 and a variance of 0.04, the half width is 1.96 * 0.2 = 0.392.
    const double wx = spec.criticalValue * std::sqrt(sxx);
    const double wy = spec.criticalValue * std::sqrt(syy);
    if (spec.intervalMode == 1) {
      for (double v : {x - wx, x + wx}) (void)panel->addDrawObject(0, v, -1, 1, 0.5);
      for (double v : {y - wy, y + wy}) (void)panel->addDrawObject(2, v, -1, 1, 0.5);
    } else {
      const GrAttributes* a = panel->attributes();
      // White stands in for the plot's fill when the panel has no attributes.
      const uint32_t shade = shadeColour(a != nullptr ? a->plotFillColour : 0xFFFFFF);
      (void)panel->addShadeObject(0, x - wx, x + wx, shade);
      (void)panel->addShadeObject(2, y - wy, y + wy, shade);
    }
  }
  // An error raised while layers or intervals were added does not turn this into null; the caller
  // checks for a pending error before it hands the graph on.
  return panel;
}

}  // namespace

// Leaves fFlag and degreesOfFreedom alone: the view entries set them before parseOptions, which
// calls this, and a reset here would lose their choice.
void CoefEllipseSpec::setDefaults() {
  intervalMode = 1;
  levels = {0.95};
  panelLayout = 2;
}

// Levels are separated by blanks or tabs. The word NA is kept as a missing value, which
// validateLevels later refuses.
void CoefEllipseSpec::parseLevels(const std::string& text) {
  std::vector<double> read;
  size_t at = 0;
  while (at < text.size()) {
    const size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    // The last word has no separator after it, so the search gives npos and the minimum brings
    // that back to the end of the text.
    const size_t end = std::min(text.find_first_of(" \t", start), text.size());
    const std::string token = text.substr(start, end - start);
    read.push_back(token == "NA" ? NA : scanCNumber(token.c_str()));
    at = end;
  }
  // A blank text keeps the levels already set instead of leaving none.
  if (!read.empty()) levels = read;
}

// Writes the form parseLevels reads back; the blank after the last level does no harm there.
std::string CoefEllipseSpec::levelsText() const {
  std::string out;
  for (double level : levels) out += spectext::formatted(level, "g.12") + " ";
  return out;
}

// Returns 1 when the spec is ready and 2 when an option or level was refused or the dialog was
// cancelled. On the dialog path the caller's expressions are replaced by the user's.
int32_t CoefEllipseSpec::parseOptions(std::span<const vstring> options, std::string* expressions,
                                      bool promptWhenEmpty) {
  const auto count = static_cast<std::ptrdiff_t>(std::min(options.size(), static_cast<size_t>(kCommandOptionSlots)));
  std::vector<vstring> slots(options.begin(), options.begin() + count);
  // The option helpers take a bare pointer and a fixed slot count, so short lists are padded with
  // empty strings to keep them from reading past the end.
  slots.resize(static_cast<size_t>(kCommandOptionSlots));
  const bool asked = promptWhenEmpty || hasOptionWord(slots.data(), kCommandOptionSlots, "PROMPT"_option);
  if (expressions != nullptr && asked && promptAllowed(slots.data()) && ui::canAskUser()) {
    // Asks again until the expressions hold something other than blanks. The answers then go
    // straight to validation: the option list is read only when no dialog is shown.
    for (;;) {
      if (prompt(*expressions) != 1 || threadErrorPending()) return 2;
      if (expressions->find_first_not_of(" \t") != std::string::npos) return validateLevels();
      showStatusMessage(vstring("Please specify valid coefficient expressions"));
    }
  }
  setDefaults();
  for (size_t i = 0; i < options.size() && i < 20; ++i) {
    // The first empty option ends the list, so anything after it is ignored.
    if (options[i].isEmpty()) break;
    if (!readOption(*this, options[i])) return 2;
  }
  return validateLevels();
}

int32_t CoefEllipseSpec::prompt(std::string& expressions) {
  EllipseDialogRecord record;
  record.expressions = expressions.substr(0, ellipsedialog::kExpressionsLimit);
  record.levels = levelsText();
  record.noPlot = intervalMode == 0 ? 1 : 0;
  record.line = intervalMode == 1 ? 1 : 0;
  record.shade = intervalMode == 2 ? 1 : 0;
  // Cancelling returns before anything is copied back, so the spec and the expressions keep their
  // values.
  if (runEllipseDialog(record) != 1) return 2;
  expressions = record.expressions;
  parseLevels(record.levels);
  // The three flags become one mode: no plot wins over shade, and line is the result when neither
  // is set.
  intervalMode = record.noPlot != 0 ? 0 : record.shade != 0 ? 2 : 1;
  return 1;
}

int32_t runEllipseDialog(EllipseDialogRecord& record) {
  using namespace ellipsedialog;
  ui::DialogRequest request;
  request.templateName = kTemplate;
  request.values.setText(kExpressions, record.expressions.substr(0, kExpressionsLimit));
  request.values.setText(kLevels, record.levels.substr(0, kLevelsLimit));
  // The three choices travel as one number under the first choice's identifier: 0 for none, 1 for
  // line, 2 for shade.
  request.values.setNumber(kNoPlot, record.noPlot != 0 ? 0 : record.shade != 0 ? 2 : 1);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return 2;
  record.expressions = answer.values.text(kExpressions).substr(0, kExpressionsLimit);
  record.levels = answer.values.text(kLevels).substr(0, kLevelsLimit);
  // An answer without a number counts as line.
  const int32_t mode = answer.values.number(kNoPlot, 1);
  record.noPlot = mode == 0 ? 1 : 0;
  record.line = mode == 1 ? 1 : 0;
  record.shade = mode == 2 ? 1 : 0;
  return 1;
}

int32_t CoefEllipseSpec::validateLevels() {
  // Written as a negation so that a NaN also switches to the chi-square form.
  if (!(degreesOfFreedom > 0)) fFlag = 0;
  // Highest first, because the critical value below is taken from the front. The explicit tests
  // for missing values give std::sort a consistent order even when several levels are missing.
  std::sort(levels.begin(), levels.end(), [](double a, double b) {
    // NA sorts last: it is refused below either way.
    if (isNA(a)) return false;
    if (isNA(b)) return true;
    return a > b;
  });
  for (double level : levels) {
    // Levels are fractions strictly between 0 and 1, so 95 is refused. The end points are refused
    // too: a level of 1 would need an infinite critical value.
    if (isNA(level) || !(level > 0 && level < 1)) {
      threadErrorSet(kEllipseLevelError);
      return 2;
    }
  }
  // Must come before front(), which is undefined on an empty vector.
  if (levels.empty()) {
    threadErrorSet(kEllipseLevelError);
    return 2;
  }
  // The interval is two-sided, so half of the remaining probability goes in each tail: a level of
  // 0.95 gives p = 0.975 and a normal critical value of about 1.96.
  const double p = (levels.front() + 1) / 2;
  criticalValue = fFlag != 0 ? studentTQuantile(p, degreesOfFreedom) : normalQuantile(p);
  return 1;
}

// Expects a spec that validateLevels has accepted. The graph is released from its smart pointer,
// so the caller owns the result.
Graph* makeCoefficientEllipseGraph(const std::string& expressions, std::span<const double> covariance,
                                   const std::vector<std::string>& names, const CoefEllipseSpec& spec) {
  if (threadErrorPending()) return nullptr;
  CoefficientFunctions f;
  if (coefficientFunctionCovariance(expressions, covariance, names, f) != 0) return nullptr;
  if (f.count() < 2) {
    threadErrorSet(kEllipseExpressionsError);
    return nullptr;
  }
  const int32_t m = std::min(f.count(), kMaxEllipseExpressions);
  // Two expressions give one free-standing graph without a parent, with the second expression on x
  // and the first on y.
  if (f.count() == 2) {
    std::unique_ptr<Graph> single = makePanel(f, 1, 0, spec, nullptr);
    return threadErrorPending() ? nullptr : single.release();
  }
  auto top = std::make_unique<Graph>(0, grsubkind::kMultiple, nullptr, nullptr);
  // Each unordered pair is drawn once and no expression is paired with itself: three expressions
  // give the panels (1,0), (2,0) and (2,1), and m of them give m(m-1)/2.
  for (int32_t i = 1; i < m; ++i) {
    for (int32_t j = 0; j < i; ++j) {
      std::unique_ptr<Graph> panel = makePanel(f, i, j, spec, top.get());
      if (panel == nullptr) return nullptr;
      top->addChild(panel.release());
    }
  }
  return threadErrorPending() ? nullptr : top.release();
}

namespace {

// Neither expressions nor options: the dialog asks for them.
bool noArguments(const std::string& expressions, std::span<const vstring> options) {
  // Looking at the first option is enough, since parseOptions stops at the first empty one.
  const bool noOptions = options.empty() || options.front().isEmpty();
  return noOptions && expressions.find_first_not_of(' ') == std::string::npos;
}

// The estimators whose statistics are asymptotic use chi-square ellipses.
bool isAsymptoticMethod(int32_t method) {
  // The middle test covers a run of consecutive method codes, so a code added or moved between
  // kCensored and kBinary changes which methods count as asymptotic.
  return method == method::kArch || (method >= method::kCensored && method <= method::kBinary) ||
         method == method::kGlm;
}

viewObject* coefficientEllipseEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation == nullptr || !equation->estimated() || equation->estimates() == nullptr) return nullptr;
  std::string expressions = call.arguments != nullptr ? std::string(call.arguments->view()) : std::string();
  const std::vector<std::string> names = equation->coefficientReferences();
  // Must be decided before the default expressions are filled in below; afterwards the text would
  // no longer look empty and the dialog would not open.
  const bool promptWhenEmpty = noArguments(expressions, call.options);
  if (expressions.find_first_not_of(' ') == std::string::npos) {
    expressions.clear();
    // Without expressions all coefficients are used: the names a, b and c become "A,B,C".
    for (size_t i = 0; i < names.size(); ++i) expressions += (i == 0 ? "" : ",") + asciiUpperCopy(names[i]);
  }
  CoefEllipseSpec spec;
  // With 30 observations and 4 coefficients this is 26. Anything below 1 is refused.
  spec.degreesOfFreedom = static_cast<double>(equation->observationCount() - equation->coefficientCount());
  if (!(spec.degreesOfFreedom >= 1)) {
    threadErrorSet(errorcode::kFewDegreesOfFreedom);
    return nullptr;
  }
  // Set before the options are read, so that DIST can still override it.
  spec.fFlag = isAsymptoticMethod(equation->mainMethod()) ? 0 : 1;
  if (spec.parseOptions(call.options, &expressions, promptWhenEmpty) != 1) return nullptr;
  const EqEstimates& estimates = *equation->estimates();
  const int32_t k = estimates.coefficientCount();
  std::vector<double> covariance(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) covariance[static_cast<size_t>(i) * k + j] = estimates.covariance(i, j);
  // The expressions read the estimates through the coefficient vectors;
  // the page's values come back afterwards.
  SavedCoefficients saved;
  equation->updateCoefficients(1, &saved);
  // There is no return between the update above and the restore below, so the page's coefficients
  // come back even when no graph could be made.
  Graph* graph = makeCoefficientEllipseGraph(expressions, covariance, names, spec);
  Equation::restoreCoefValues(saved);
  return graph;
}

// A System's ellipses: its coefficients by name, their covariance, the
// degrees of freedom of its observations less its coefficients; the
// F form for the least-squares methods, the chi-square form otherwise.
viewObject* systemEllipseEntry(const ViewEntryCall& call) {
  auto* system = dynamic_cast<System*>(call.object);
  if (system == nullptr || !system->isEstimated() || system->coefCovariance == nullptr) return nullptr;
  const std::vector<std::string> names = whitespaceWords(system->coefNames);
  std::string expressions = call.arguments != nullptr ? std::string(call.arguments->view()) : std::string();
  // Taken while the expressions are still as the user gave them, before the default list replaces
  // an empty text.
  const bool promptWhenEmpty = noArguments(expressions, call.options);
  if (expressions.find_first_not_of(' ') == std::string::npos) {
    expressions.clear();
    for (size_t i = 0; i < names.size(); ++i) expressions += (i == 0 ? "" : ",") + asciiUpperCopy(names[i]);
  }
  CoefEllipseSpec spec;
  spec.degreesOfFreedom = static_cast<double>(system->totalObs - system->coefCount);
  if (!(spec.degreesOfFreedom >= 1)) {
    threadErrorSet(errorcode::kFewDegreesOfFreedom);
    return nullptr;
  }
  const int32_t m = system->method;
  spec.fFlag = m == sysmethod::kLS || m == sysmethod::kWLS || m == sysmethod::kTSLS || m == sysmethod::kWTSLS ? 1 : 0;
  if (spec.parseOptions(call.options, &expressions, promptWhenEmpty) != 1) return nullptr;
  const TriangularMatrix& v = *system->coefCovariance;
  const int32_t k = v.order();
  // The triangular matrix is addressed with the smaller index first, so (i, j) and (j, i) read the
  // same element and the square copy is symmetric.
  std::vector<double> covariance(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) covariance[static_cast<size_t>(i) * k + j] = *v.elementAddress(std::min(i, j), std::max(i, j));
  // The expressions read the estimates through the coefficient vectors.
  EstimateBracket bracket(*system, false);
  // The bracket signals failure through the thread error. As a named local it lives until the
  // function returns, so it spans the evaluation of the expressions below.
  if (threadErrorPending()) return nullptr;
  return makeCoefficientEllipseGraph(expressions, covariance, names, spec);
}

// The ellipses of a likelihood or state-space object: chi-square ones, as
// their statistics are asymptotic; the caller holds the estimates in the
// coefficient vectors.
viewObject* likelihoodEllipseEntry(const ViewEntryCall& call) {
  // Stays null when the object is neither kind or is not estimated, and the entry then ends
  // without raising an error.
  const CoefficientResults* results = nullptr;
  int32_t observations = 0;
  if (auto* logl = dynamic_cast<MLEobject*>(call.object); logl != nullptr && logl->isEstimated()) {
    results = &logl->results;
    observations = logl->observations;
  } else if (auto* space = dynamic_cast<StateSpace*>(call.object); space != nullptr && space->isEstimated()) {
    results = &space->results;
    observations = space->observations;
  }
  if (results == nullptr) return nullptr;
  const std::vector<std::string>& names = results->names;
  std::string expressions = call.arguments != nullptr ? std::string(call.arguments->view()) : std::string();
  const bool promptWhenEmpty = noArguments(expressions, call.options);
  if (expressions.find_first_not_of(' ') == std::string::npos) {
    expressions.clear();
    for (size_t i = 0; i < names.size(); ++i) expressions += (i == 0 ? "" : ",") + asciiUpperCopy(names[i]);
  }
  CoefEllipseSpec spec;
  // Needed even though the default form is chi-square: DIST=F makes the ellipses and intervals use
  // these degrees of freedom.
  spec.degreesOfFreedom = static_cast<double>(observations - results->count());
  if (!(spec.degreesOfFreedom >= 1)) {
    threadErrorSet(errorcode::kFewDegreesOfFreedom);
    return nullptr;
  }
  spec.fFlag = 0;
  if (spec.parseOptions(call.options, &expressions, promptWhenEmpty) != 1) return nullptr;
  const int32_t k = results->count();
  std::vector<double> covariance(static_cast<size_t>(k) * k);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) covariance[static_cast<size_t>(i) * k + j] = results->covarianceAt(i, j);
  return makeCoefficientEllipseGraph(expressions, covariance, names, spec);
}

}  // namespace

// The three entries have internal linkage, so installing them here is what makes them reachable
// from outside this source.
void registerCoefficientEllipseView() {
  (void)installViewEntry(ViewEntry::kEquationEllipse, &coefficientEllipseEntry);
  (void)installViewEntry(ViewEntry::kSystemEllipse, &systemEllipseEntry);
  (void)installViewEntry(ViewEntry::kLikelihoodEllipse, &likelihoodEllipseEntry);
}

}  // namespace tamrix
