/*
 * Measures how much each observation of a least squares equation moves its fit, and shows the
 * result as a table, a graph, a spool of both or saved series. influenceEntry takes the view call
 * and hands it to influenceStatisticsView, which settles the options, rebuilds the handler,
 * gathers residuals, scores and weights into an InfluenceRows, and lets computeInfluenceStatistics
 * fill in the statistics. The writers for series, graphs and table then read that one structure.
 * The remembered options, the graph builder and the previous view handler are kept in function
 * statics and outlast a call.
 */
#include "estimation/diagnostics/influence_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/diagnostics/diagnostic_tables.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/method_codes.h"
#include "estimation/handlers/eq_handler.h"
#include "lang/command/command_processor.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "output/spool/spool_object.h"
#include "output/table/dense_table.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kNoOutputError = 1926;
constexpr uint32_t kMarkColour = 203;  // red 203, green and blue 0
// The position in this list is the sortBy code: 0 sorts by the residual and 1 to 5 by statistic
// column sortBy - 1. The words after R therefore have to stay in the order of the column
// constants; DR, at 3, reads column 2, the dropped residual.
constexpr const char* kSortValues[InfluenceOptions::kSortCount] = {"R", "RS", "DF", "DR", "COV", "H"};
// rowsIndex is a position in this list, and tableRows turns the word found there into a number.
constexpr const char* kRowValues[InfluenceOptions::kRowChoices] = {"50", "100", "150", "200"};
// The statistic columns of the result.
constexpr int32_t kRstudentColumn = 0, kDffitsColumn = 1, kDroppedColumn = 2, kCovratioColumn = 3,
                  kHatColumn = 4;
// The DFBETAS of coefficient j follow these, in column kMainColumns + j.
constexpr int32_t kMainColumns = 5;

// Splits at spaces and tabs. Runs of blanks give no empty words, and a blank text gives an empty
// list.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

}  // namespace

// With these defaults rowsIndex 1 stands for 100 rows and sortBy 0 for the residual. graphName is
// left alone here; init clears it.
void InfluenceOptions::reset() {
  graph = 1;
  table = 0;
  rstudent = 1;
  hat = 0;
  dffits = 1;
  covratio = 1;
  dropped = 0;
  dfbetas = 0;
  sortBy = 0;
  rowsIndex = 1;
  obsOrder = 0;
  rstudentName.clear();
  hatName.clear();
  dffitsName.clear();
  covratioName.clear();
  dfbetasSuffix.clear();
  droppedName.clear();
}

// Everything is cleared before parsing, so parse starts from the defaults. With both pointers null
// the defaults are the result.
void InfluenceOptions::init(std::span<const vstring>* options, const std::string* arguments) {
  graphName.clear();
  reset();
  if (options != nullptr || arguments != nullptr) (void)parse(arguments, options);
}

// The options are read before the arguments because dfbetas decides what the arguments mean: a
// suffix for the series names when it is set, otherwise a list of statistics with optional series
// names after an @. With null options the present flags stay and only the arguments act on them.
int32_t InfluenceOptions::parse(const std::string* arguments, std::span<const vstring>* options) {
  if (options != nullptr) {
    const auto slots = diagtable::optionSlots(*options);
    const vstring* o = slots.data();
    dfbetas = hasOptionWord(o, kCommandOptionSlots, "DODFBETAS"_option) ? 1 : 0;
    // With DODFBETAS the five main statistics start switched off; without it they all start on,
    // until the arguments narrow them.
    const int32_t all = dfbetas != 0 ? 0 : 1;
    rstudent = hat = dffits = covratio = dropped = all;
    graph = hasOptionWord(o, kCommandOptionSlots, "G"_option) ? 1 : 0;
    table = hasOptionWord(o, kCommandOptionSlots, "T"_option) ? 1 : 0;
    const std::string rows(optionValue("ROWS"_option, o, kCommandOptionSlots).view());
    // A value that matches no choice, or a missing option, leaves the present index; the same
    // holds for SORT below.
    for (int32_t i = 0; i < kRowChoices; ++i)
      if (rows == kRowValues[i]) rowsIndex = i;
    // SORTDISP leaves the table in the order of the sort key; without it the chosen rows go back
    // to observation order.
    obsOrder = hasOptionWord(o, kCommandOptionSlots, "SORTDISP"_option) ? 0 : 1;
    const std::string sort =
        asciiUpperCopy(std::string(optionValue("SORT"_option, o, kCommandOptionSlots).view()));
    for (int32_t i = 0; i < kSortCount; ++i)
      if (sort == kSortValues[i]) sortBy = i;
    // For DFBETAS the value of G names the graph and alone decides whether there is one, replacing
    // the flag set from the plain word above.
    if (dfbetas != 0) {
      graphName = std::string(optionValue("G"_option, o, kCommandOptionSlots).view());
      graph = graphName.empty() ? 0 : 1;
    }
  }
  const std::string text =
      arguments != nullptr ? trimmedText(*arguments, BlankSet::kSpaceTabLine) : std::string();
  if (!text.empty() && dfbetas != 0) {
    dfbetasSuffix = asciiUpperOutsideQuotes(text);
  } else if (!text.empty()) {
    const std::string upper = asciiUpperOutsideQuotes(text);
    // Without an @ the result is npos, and substr(0, npos) is the whole text, so the keywords are
    // read the same way in both cases.
    const size_t at = upper.find('@');
    const std::vector<std::string> keywords = words(upper.substr(0, at));
    const std::vector<std::string> names =
        at == std::string::npos ? std::vector<std::string>() : words(upper.substr(at + 1));
    // position is the keyword's place before the @, which is also the place of its series name
    // after it; -1 means not given. For RSTUDENT HATMATRIX @ A B, the first gets position 0 and
    // the name A, the second position 1 and the name B.
    struct Keyword {
      const char* word;
      int32_t* flag;
      std::string* name;
      int32_t position = -1;
    };
    Keyword table[] = {{"RSTUDENT", &rstudent, &rstudentName},
                       {"DFFITS", &dffits, &dffitsName},
                       {"DRRESID", &dropped, &droppedName},
                       {"COVRATIO", &covratio, &covratioName},
                       {"HATMATRIX", &hat, &hatName}};
    // An unknown word selects nothing but still takes up a position, and of a repeated word the
    // last position counts.
    for (size_t p = 0; p < keywords.size(); ++p)
      for (Keyword& k : table)
        if (keywords[p] == k.word) k.position = static_cast<int32_t>(p);
    // Every flag is written, so a statistic the arguments leave out goes off even though the
    // options had switched it on. A keyword with no name at its position stays selected and keeps
    // the name it had.
    for (Keyword& k : table) {
      *k.flag = k.position >= 0 ? 1 : 0;
      if (k.position >= 0 && static_cast<size_t>(k.position) < names.size())
        *k.name = names[static_cast<size_t>(k.position)];
    }
  }
  // Arguments without a known keyword have just switched all five flags off; these three are then
  // the selection, so that there is something to show.
  if (dfbetas == 0 && !anyMainSelected()) covratio = dropped = rstudent = 1;
  // A command with neither G nor T gets the graph.
  if (graph == 0 && table == 0) graph = 1;
  return 1;
}

int32_t InfluenceOptions::tableRows() const {
  // The clamp keeps the array access in range whatever the index was set to; index 1 gives 100.
  const int32_t i = std::clamp(rowsIndex, 0, kRowChoices - 1);
  return std::stoi(kRowValues[i]);
}

// One instance serves the whole program. It is made at the first call and returned by reference,
// so a change written through it is seen by later calls. Unlike the reset defaults it starts with
// the rows in observation order.
InfluenceOptions& rememberedInfluenceOptions() {
  static InfluenceOptions remembered = [] {
    InfluenceOptions o;
    o.obsOrder = 1;
    return o;
  }();
  return remembered;
}

// The series names, the DFBETAS suffix and the graph name are left out on purpose of scope: a name
// given in one command must not carry over to the next one.
void copyRememberedInfluenceFields(InfluenceOptions& to, const InfluenceOptions& from) {
  to.graph = from.graph;
  to.table = from.table;
  to.rstudent = from.rstudent;
  to.hat = from.hat;
  to.dffits = from.dffits;
  to.covratio = from.covratio;
  to.dropped = from.dropped;
  to.dfbetas = from.dfbetas;
  to.sortBy = from.sortBy;
  to.rowsIndex = from.rowsIndex;
  to.obsOrder = from.obsOrder;
}

namespace {

// Ties a dialog control to an option member, so that filling the dialog and reading it back walk
// the same list. A further check box needs only its row in kChecks.
struct DialogField {
  int32_t id;
  int32_t InfluenceOptions::*flag;
};
constexpr DialogField kChecks[] = {
    {leveragedlg::kGraph, &InfluenceOptions::graph},
    {leveragedlg::kTable, &InfluenceOptions::table},
    {leveragedlg::kRstudent, &InfluenceOptions::rstudent},
    {leveragedlg::kHat, &InfluenceOptions::hat},
    {leveragedlg::kDffits, &InfluenceOptions::dffits},
    {leveragedlg::kCovratio, &InfluenceOptions::covratio},
    {leveragedlg::kDropped, &InfluenceOptions::dropped},
    {leveragedlg::kDfbetas, &InfluenceOptions::dfbetas},
    {leveragedlg::kObsOrder, &InfluenceOptions::obsOrder},
};
struct DialogName {
  int32_t id;
  std::string InfluenceOptions::*name;
};
constexpr DialogName kNames[] = {
    {leveragedlg::kRstudentName, &InfluenceOptions::rstudentName},
    {leveragedlg::kHatName, &InfluenceOptions::hatName},
    {leveragedlg::kDffitsName, &InfluenceOptions::dffitsName},
    {leveragedlg::kCovratioName, &InfluenceOptions::covratioName},
    {leveragedlg::kDfbetasSuffix, &InfluenceOptions::dfbetasSuffix},
    {leveragedlg::kDroppedName, &InfluenceOptions::droppedName},
};

}  // namespace

void influenceOptionsToDialog(const InfluenceOptions& options, ui::DialogValues& values) {
  for (const DialogField& f : kChecks) values.setNumber(f.id, options.*f.flag);
  for (const DialogName& n : kNames)
    values.setText(n.id, (options.*n.name).substr(0, InfluenceOptions::kNameChars));
  values.setNumber(leveragedlg::kSortBy, options.sortBy);
  values.setNumber(leveragedlg::kRows, options.rowsIndex);
}

void influenceOptionsFromDialog(InfluenceOptions& options, const ui::DialogValues& values) {
  // Any nonzero answer becomes 1. influenceStatisticsView adds these flags up to count the table's
  // columns, so other values would upset that count.
  for (const DialogField& f : kChecks) options.*f.flag = values.number(f.id, options.*f.flag) != 0 ? 1 : 0;
  for (const DialogName& n : kNames) {
    // Blanks are trimmed before the cut, so leading ones do not use up the kNameChars characters.
    const std::string text = trimmedText(values.text(n.id), BlankSet::kSpaceTabLine);
    options.*n.name = asciiUpperOutsideQuotes(text.substr(0, InfluenceOptions::kNameChars));
  }
  // Both numbers serve as positions later, sortBy for a statistic column and rowsIndex for
  // kRowValues, hence the limits.
  options.sortBy =
      std::clamp(values.number(leveragedlg::kSortBy, options.sortBy), 0, InfluenceOptions::kSortCount - 1);
  options.rowsIndex =
      std::clamp(values.number(leveragedlg::kRows, options.rowsIndex), 0, InfluenceOptions::kRowChoices - 1);
}

// Gets the fit without one observation from the full fit, without estimating again; a is (X'WX)^-1
// by rows. Take the mean of 0, 2, 1, 5 and drop the 5: x = 1, a = 0.25, e = 3, ssr = 14, n = 4, w
// = 1. Then h = 0.25, the dropped residual is 3 / 0.75 = 4 and the change is -1, from a mean of 2
// to 1.
LeaveOneOut leaveOneOutUpdate(double e, std::span<const double> x, const std::vector<double>& a, double ssr,
                              double n, double w) {
  const auto k = static_cast<int32_t>(x.size());
  LeaveOneOut out;
  std::vector<double> c(static_cast<size_t>(k), 0.0);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j)
      c[static_cast<size_t>(i)] += a[static_cast<size_t>(i) * k + j] * x[static_cast<size_t>(j)];
  // h is x'Ax without the weight. The weight comes in separately below, because the formulas need
  // both h and w * h.
  double h = 0.0;
  for (int32_t i = 0; i < k; ++i) h += x[static_cast<size_t>(i)] * c[static_cast<size_t>(i)];
  // An observation with w * h = 1 is fitted exactly by a coefficient of its own. The division then
  // has no finite result, and the statistics built on it end as NA.
  const double l = 1.0 / (1.0 - w * h);
  const double d = e * l;
  out.change.resize(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) out.change[static_cast<size_t>(i)] = -w * d * c[static_cast<size_t>(i)];
  // Leaving the observation out lowers the sum of squares by w * e * d and the observations by
  // one. In the example this is (14 - 3 * 4) / (4 - 1 - 1) = 1, the variance of 0, 2, 1.
  const double s2 = (ssr - w * e * d) / static_cast<double>(n - 1 - k);
  out.dropped = d;
  // The leverage of the weighted fit, whose hat values sum to k.
  out.hat = w * h;
  // The bracket is the variance factor of the dropped residual: h * l is x'Ax with A taken without
  // this observation, and 1 / w is the observation's own part. In the example 4 / sqrt(1/3 + 1) is
  // about 3.46.
  out.rstudent = d / std::sqrt(s2 * (h * l + 1.0 / w));
  // The fitted value's move towards the observation, in units of its
  // deleted standard error: positive for a positive residual.
  out.dffits = w * h * d / std::sqrt(s2 * h);
  // Raises the ratio of the two residual variances to the power k by repeated squaring. For k = 5,
  // binary 101, it multiplies in base and base^4 and passes over base^2.
  double power = 1.0;
  double base = static_cast<double>(n - k) * s2 / ssr;
  for (int32_t p = k; p > 0; p >>= 1) {
    if ((p & 1) != 0) power *= base;
    base *= base;
  }
  out.covratio = l * power;
  out.variances.resize(static_cast<size_t>(k));
  // These are the coefficient variances with the error variance of the reduced fit. Where s2 is
  // zero they are zero, and the DFBETAS divided by their roots come out non-finite and are stored
  // as NA.
  for (int32_t i = 0; i < k; ++i)
    out.variances[static_cast<size_t>(i)] = s2 == 0.0 ? 0.0 : a[static_cast<size_t>(i) * k + i] * s2;
  // Only the five scalar statistics pass through this check; change and variances are left as
  // computed, so a caller has to test what it derives from them.
  auto finite = [](double& v) {
    if (!std::isfinite(v)) v = NA;
  };
  finite(out.rstudent);
  finite(out.dffits);
  finite(out.dropped);
  finite(out.covratio);
  finite(out.hat);
  return out;
}

// Row r of x is the k values from r * k on, e has one value a row, and w is either empty or as
// long as e. The result keeps the row order, with 5 columns, or 5 + k when b is not null. n is the
// caller's count and is not taken from the number of rows.
bool computeInfluenceStatistics(std::vector<double>& result, const std::vector<double>& x,
                                const std::vector<double>& e, double ssr, double n, int32_t k,
                                const std::vector<double>& w, const std::vector<double>* b) {
  const auto rows = static_cast<int32_t>(e.size());
  // A = (X'WX)^-1 through the engine's Cholesky.
  std::vector<double> packed(static_cast<size_t>(k) * (k + 1) / 2, 0.0);
  SymmMatrix s = SymmMatrix::overData(packed.data(), k);
  for (int32_t r = 0; r < rows; ++r) {
    // An empty weight vector means a weight of 1 for every row.
    const double wr = w.empty() ? 1.0 : w[static_cast<size_t>(r)];
    const double* xr = &x[static_cast<size_t>(r) * k];
    // Only elements with i >= j are summed, since the packed storage holds one triangle: 6 values
    // for k = 3.
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = j; i < k; ++i) *s.elementAddress(i, j) += wr * xr[i] * xr[j];
  }
  // A nonzero return means that the matrix could not be factored, as with linearly dependent
  // regressors. It stops here with the error set and leaves result as it was.
  if (s.choleskyFactor(0, false, 1e-12) != 0) {
    threadErrorSet(errorcode::kCannotInvertCovariance);
    return false;
  }
  // Works from the factor just made, so it has to follow a successful choleskyFactor.
  s.invertFromCholesky();
  // Both triangles are filled in, because leaveOneOutUpdate reads whole rows of a.
  std::vector<double> a(static_cast<size_t>(k) * k);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i)
      a[static_cast<size_t>(i) * k + j] = a[static_cast<size_t>(j) * k + i] = *s.elementAddress(i, j);

  const int32_t columns = kMainColumns + (b != nullptr ? k : 0);
  result.assign(static_cast<size_t>(rows) * columns, NA);
  for (int32_t r = 0; r < rows; ++r) {
    const double wr = w.empty() ? 1.0 : w[static_cast<size_t>(r)];
    const LeaveOneOut one = leaveOneOutUpdate(
        e[static_cast<size_t>(r)],
        std::span<const double>(&x[static_cast<size_t>(r) * k], static_cast<size_t>(k)), a, ssr, n, wr);
    double* row = &result[static_cast<size_t>(r) * columns];
    row[kRstudentColumn] = one.rstudent;
    row[kDffitsColumn] = one.dffits;
    row[kDroppedColumn] = one.dropped;
    row[kCovratioColumn] = one.covratio;
    row[kHatColumn] = one.hat;
    if (b == nullptr) continue;
    for (int32_t j = 0; j < k; ++j) {
      const double se = std::sqrt(one.variances[static_cast<size_t>(j)]);
      // change is the estimate without the observation less the full one. The sign is turned, so a
      // positive value means that the observation raises the coefficient.
      const double v = -one.change[static_cast<size_t>(j)] / se;
      row[kMainColumns + j] = std::isfinite(v) ? v : NA;
    }
  }
  return true;
}

namespace {

// The static starts null, and influenceStatisticsView refuses graphs until
// installInfluenceGraphBuilder has set it.
InfluenceGraphBuilder& influenceGraphBuilder() {
  static InfluenceGraphBuilder builder = nullptr;
  return builder;
}

// A series of the page holding the values at the included observations (NA
// elsewhere); named when a name is given, replacing a series of that name.
series* saveStatisticSeries(const std::vector<double>& byObservation, const std::string& name,
                            std::vector<std::unique_ptr<series>>& unnamed) {
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  series* target = nullptr;
  // An unnamed series belongs to the caller's list and lives as long as that list; a named one is
  // obtained for output under its name and is not added to it.
  if (name.empty()) {
    unnamed.push_back(series::constructEmpty());
    target = unnamed.back().get();
  } else {
    target = series::forNumericOutput(vstring(name.c_str()), errorcode::kAlreadyExists);
  }
  if (target == nullptr || threadErrorPending()) return nullptr;
  // Every element is written, so observations past the end of the values become NA and nothing of
  // a replaced series shows through.
  for (int32_t t = 0; t < target->obsCount(); ++t)
    target->elements()[t] =
        static_cast<size_t>(t) < byObservation.size() ? byObservation[static_cast<size_t>(t)] : NA;
  if (!name.empty()) target->touch();
  return target;
}

void putMarked(Table& table, int32_t c, int32_t r, double x, bool marked) {
  if (!table.isValidCell(c, r, false)) return;
  table.setNumberJustified(c, r, x, -9.0, diagtable::kRight);
  if (marked) (void)table.setRangeTextColour(c, r, c, r, kMarkColour, false);
}

struct Statistic {
  int32_t column;
  const char* title;
  const char* heading;
};

}  // namespace

namespace {

// The options of the view: the command's, with DODFBETAS in the first free
// option slot for INFBETAS, over the remembered ones, edited in the dialog
// when the command asks for it or names nothing; false when the dialog is
// cancelled or an option is wrong. The result is remembered.
bool readInfluenceSettings(const std::string& arguments, std::span<const vstring>* options, bool dfbetas,
                           InfluenceOptions& settings) {
  // options may be pointed at these two locals below, so they stand at function level and outlast
  // every later use of the pointer.
  std::vector<vstring> withBetas;
  std::span<const vstring> betasSpan;
  if (dfbetas && options != nullptr) {
    withBetas.assign(options->begin(), options->end());
    auto free =
        std::find_if(withBetas.begin(), withBetas.end(), [](const vstring& o) { return o.isEmpty(); });
    // The word has to land within the first kCommandOptionSlots, because optionSlots passes on no
    // more than those. An empty slot among them is filled before the list is made longer.
    if (free != withBetas.end() && free - withBetas.begin() < kCommandOptionSlots) {
      *free = vstring("DODFBETAS");
    } else if (withBetas.size() < static_cast<size_t>(kCommandOptionSlots)) {
      withBetas.emplace_back("DODFBETAS");
    }
    betasSpan = std::span<const vstring>(withBetas);
    options = &betasSpan;
  }
  // Three layers, each over the last: the defaults, which also leave the names empty, then the
  // remembered fields, then the command. Without a ROWS or SORT option those two choices therefore
  // stay as remembered, while parse sets the graph, table and statistic flags anew.
  settings.init(nullptr, nullptr);
  copyRememberedInfluenceFields(settings, rememberedInfluenceOptions());
  if (options != nullptr) (void)settings.parse(&arguments, options);
  const auto slots = diagtable::optionSlots(options != nullptr ? *options : std::span<const vstring>());
  const bool prompt = hasOptionWord(slots.data(), kCommandOptionSlots, "PROMPT"_option);
  // The dialog needs a user who can be asked, and then either the word PROMPT or blank arguments.
  if (interactivePromptAllowed(options != nullptr ? slots.data() : nullptr) && ui::canAskUser() &&
      (prompt || trimmedText(arguments, BlankSet::kSpaceTabLine).empty())) {
    ui::DialogRequest request;
    request.templateName = leveragedlg::kTemplate;
    influenceOptionsToDialog(settings, request.values);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    // A cancelled dialog returns before the settings are remembered, so the earlier ones stay in
    // force.
    if (answer.button != ui::kAnswerOk) return false;
    influenceOptionsFromDialog(settings, answer.values);
  }
  if (threadErrorPending()) return false;
  copyRememberedInfluenceFields(rememberedInfluenceOptions(), settings);
  return true;
}

// The rows the statistics are computed over: the included observations
// with a residual, their regressors (scores), residuals and weights, and
// the statistics of each, `columns` a row.
struct InfluenceRows {
  double n = 0.0;  // the estimation's observations (weighted, they pass any 32-bit integer)
  int32_t k = 0;  // its coefficients
  std::vector<int32_t> observations;
  // x holds k values for each entry of observations, row after row; e holds one, and w one or,
  // without weights, none at all.
  std::vector<double> x, e, w;
  std::vector<double> stats;
  int32_t columns = 0;
  int32_t count() const { return static_cast<int32_t>(observations.size()); }
  double stat(int32_t i, int32_t column) const { return stats[static_cast<size_t>(i) * columns + column]; }
};

// Fills rows from the estimates and the handler. n and k are set first, so the caller can read k
// even when the result is false.
bool gatherInfluenceRows(Equation& equation, EqHandler& handler, const std::vector<double>& residuals,
                         bool withBetas, InfluenceRows& rows) {
  const EqEstimates& estimates = *equation.estimates();
  rows.n = estimates.statistics().getValue(summarystat::kObservations);
  rows.k = static_cast<int32_t>(estimates.statistics().getValue(summarystat::kCoefficientCount));
  const int32_t k = rows.k;
  sample& smpl = *handler.estimationSample();
  DblMatrix scores;
  SavedCoefficients saved;
  // The scores are to be taken at the estimates, so these are put on the page for the one call and
  // the page's own values come back straight after it, whether it succeeded or not.
  equation.updateCoefficients(1, &saved);
  const bool scored = handler.scoreMatrix(scores);
  Equation::restoreCoefValues(saved);
  int32_t r = 0;
  for (int32_t t = smpl.firstObservation(); scored && t <= smpl.lastObservation(); ++t) {
    if (!smpl.isIncluded(t)) continue;
    const double et = static_cast<size_t>(t) < residuals.size() ? residuals[static_cast<size_t>(t)] : NA;
    // A missing residual drops the observation from every vector at once, which keeps them
    // aligned.
    if (!isNA(et) && r < scores.rows) {
      rows.observations.push_back(t);
      rows.e.push_back(et);
      // Score columns are read from 1 on; column 0 is passed over, which is why the matrix must
      // have k + 1 columns.
      for (int32_t j = 1; j <= k && j < scores.cols; ++j) rows.x.push_back(scores.at(r, j));
      if (!handler.observationWeights().empty()) rows.w.push_back(handler.observationWeights()[static_cast<size_t>(t)]);
    }
    // r counts the included observations, as the score rows do, so it moves on even where the
    // residual was missing. Moving it inside the test would pair later residuals with the wrong
    // scores.
    ++r;
  }
  // The sum of squares in the scale of the weights the handler gives, so
  // that every statistic stays free of the weights' scaling.
  double ssr = 0.0;
  for (int32_t i = 0; i < rows.count(); ++i)
    ssr += (rows.w.empty() ? 1.0 : rows.w[static_cast<size_t>(i)]) * rows.e[static_cast<size_t>(i)] *
           rows.e[static_cast<size_t>(i)];
  rows.columns = kMainColumns + (withBetas ? k : 0);
  // The column check comes before the computation, since fewer than k scores a row would shift
  // every later row of x.
  return scored && scores.cols == k + 1 && !threadErrorPending() &&
         computeInfluenceStatistics(rows.stats, rows.x, rows.e, ssr, rows.n, k, rows.w,
                                    withBetas ? &estimates.values() : nullptr);
}

// The statistic series, saved under the names asked for (unnamed ones
// kept for the graphs), in the order of the graphs' members.
bool saveInfluenceSeries(const InfluenceOptions& settings, const InfluenceRows& rows, bool listSpec,
                         const std::vector<std::string>& regressors, const std::vector<std::string>& labels,
                         std::vector<std::unique_ptr<series>>& unnamed, InfluenceGraphRequest& mainGraph,
                         InfluenceGraphRequest& betasGraph) {
  const int32_t pageObs = currentPage() != nullptr ? currentPage()->obsCount() : 0;
  const double n = rows.n;
  const int32_t k = rows.k;
  // Spreads one statistic from the compact rows over the whole page, with NA at observations that
  // were not used.
  auto columnByObservation = [&](int32_t c) {
    std::vector<double> out(static_cast<size_t>(pageObs), NA);
    for (int32_t i = 0; i < rows.count(); ++i)
      if (rows.observations[static_cast<size_t>(i)] < pageObs)
        out[static_cast<size_t>(rows.observations[static_cast<size_t>(i)])] = rows.stat(i, c);
    return out;
  };
  // k / n is the average hat value, and the reference lines scale with it. For k = 4 and n = 100
  // it is 0.04: the lines stand at 0.08 for the hat values, at 0.4 and -0.4 for DFFITS, and at
  // 1.12 and 0.88 for COVRATIO.
  const double kn = static_cast<double>(k) / n;
  struct Saved {
    int32_t flag;
    int32_t column;
    const std::string* name;
    const char* title;
    std::vector<double> lines;
  };
  const Saved order[] = {
      {settings.rstudent, kRstudentColumn, &settings.rstudentName, "RStudent", {2.0, -2.0}},
      {settings.hat, kHatColumn, &settings.hatName, "Hat Matrix", {2.0 * kn}},
      {settings.dffits, kDffitsColumn, &settings.dffitsName, "DFFITS", {2.0 * std::sqrt(kn), -2.0 * std::sqrt(kn)}},
      {settings.covratio, kCovratioColumn, &settings.covratioName, "COVRATIO", {1.0 + 3.0 * kn, 1.0 - 3.0 * kn}},
      {settings.dropped, kDroppedColumn, &settings.droppedName, "Dropped Resid", {}},
  };
  for (const Saved& s : order) {
    if (s.flag == 0) continue;
    std::vector<double> values = columnByObservation(s.column);
    // Saved before the values are moved into the graph request, which leaves the vector empty. A
    // failure stops here, and series already saved stay.
    if (saveStatisticSeries(values, *s.name, unnamed) == nullptr) return false;
    mainGraph.columns.push_back(std::move(values));
    mainGraph.titles.emplace_back(s.title);
    mainGraph.lines.push_back(s.lines);
  }
  if (settings.dfbetas == 0) return true;
  Page* page = currentPage();
  std::string prefix = listSpec && !regressors.empty() ? regressors[0] : std::string("GRAD");
  for (int32_t j = 0; j < k; ++j) {
    std::vector<double> values = columnByObservation(kMainColumns + j);
    std::string name;
    if (!settings.dfbetasSuffix.empty() && page != nullptr) {
      vstring valid(prefix.c_str());
      (void)valid.makeValidName(true, false);
      // A complaint about the name is dropped, because saveStatisticSeries gives up whenever an
      // error is pending.
      threadErrorClear();
      std::string base(valid.view());
      // The base is shortened so that base and suffix together take at most 22 characters: a
      // suffix of 5 leaves 17. With a suffix of 22 or more nothing of the base remains, and the
      // clamp keeps resize from lengthening a short one.
      const auto room = static_cast<int64_t>(22) - static_cast<int64_t>(settings.dfbetasSuffix.size());
      base.resize(static_cast<size_t>(std::clamp<int64_t>(room, 0, static_cast<int64_t>(base.size()))));
      const std::string proposal = base + settings.dfbetasSuffix;
      name = asciiUpperCopy(std::string(page->uniqueNameFor(vstring(proposal.c_str()), true).view()));
    }
    if (saveStatisticSeries(values, name, unnamed) == nullptr) return false;
    betasGraph.columns.push_back(std::move(values));
    const std::string title = listSpec ? (static_cast<size_t>(j) < regressors.size() ? regressors[static_cast<size_t>(j)] : "")
                                       : labels[static_cast<size_t>(j)];
    betasGraph.titles.push_back(title);
    // For 100 observations the two lines stand at 0.2 and -0.2.
    betasGraph.lines.push_back({2.0 / std::sqrt(static_cast<double>(n)), -2.0 / std::sqrt(static_cast<double>(n))});
    if (listSpec) {
      // Moves the base on to the next regressor, so each series is named after its own one; past
      // the last regressor the base stays.
      prefix = static_cast<size_t>(j + 1) < regressors.size() ? regressors[static_cast<size_t>(j) + 1] : prefix;
    } else if (!name.empty()) {
      prefix = name;
    }
  }
  return true;
}

// The table's rows from row r on: the largest keys first (then in
// observation order when asked), each statistic beyond its rule of thumb
// marked.
void writeInfluenceTable(DenseTable& table, int32_t& r, const InfluenceOptions& settings, const InfluenceRows& rows,
                         const std::vector<std::string>& labels, const sample& smpl) {
  const double n = rows.n;
  const int32_t k = rows.k;
  const double kn = static_cast<double>(k) / n;
  const bool anyMain = settings.anyMainSelected();
  std::vector<int32_t> order(static_cast<size_t>(rows.count()));
  std::iota(order.begin(), order.end(), 0);
  // Size counts and not sign, so a residual of -3 comes before one of 2. Missing values get -1,
  // below any absolute value, and go last.
  auto key = [&](int32_t i) {
    const double v = settings.sortBy == 0 ? rows.e[static_cast<size_t>(i)] : rows.stat(i, settings.sortBy - 1);
    return isNA(v) ? -1.0 : std::fabs(v);
  };
  // Equal keys keep observation order, because order starts out ascending and the sort is stable.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return key(a) > key(b); });
  // Cut before the rows are put back in observation order; otherwise the table would hold the
  // first observations in place of the largest.
  order.resize(static_cast<size_t>(std::min(settings.tableRows(), rows.count())));
  // Rows were gathered with rising observation numbers, so sorting the positions sorts the
  // observations.
  if (settings.obsOrder != 0) std::sort(order.begin(), order.end());

  std::vector<Statistic> selected;
  if (settings.rstudent != 0) selected.push_back({kRstudentColumn, "RStudent", "RStudent"});
  if (settings.dffits != 0) selected.push_back({kDffitsColumn, "DFFITS", "DFFITS  "});
  if (settings.dropped != 0) selected.push_back({kDroppedColumn, "Dropped Resid", "Drop Resid"});
  if (settings.covratio != 0) selected.push_back({kCovratioColumn, "COVRATIO", "COVRATIO"});
  if (settings.hat != 0) selected.push_back({kHatColumn, "Hat Matrix", "Hat Matrix"});
  // The same limits as the graph lines, applied to one value. With k = 4 and n = 100 a COVRATIO of
  // 1.15 is marked, being 0.15 from 1 against 0.12, and one of 0.95 is not. Dropped residuals have
  // no limit, and the default case takes the DFBETAS columns.
  auto beyond = [&](int32_t column, double v) {
    if (isNA(v)) return false;
    switch (column) {
      case kRstudentColumn: return std::fabs(v) > 2.0;
      case kDffitsColumn: return std::fabs(v) > 2.0 * std::sqrt(kn);
      case kCovratioColumn: return std::fabs(v - 1.0) > 3.0 * kn;
      case kHatColumn: return v > 2.0 * kn;
      case kDroppedColumn: return false;
      default: return std::fabs(v) > 2.0 / std::sqrt(static_cast<double>(n));
    }
  };
  auto label = [&](int32_t i) { return std::string(smpl.obsLabel(rows.observations[static_cast<size_t>(i)]).view()); };
  if (anyMain) {
    // The table was made with an empty title, because only here is it known which block comes
    // first and gives the heading in row 0.
    diagtable::putText(table, 0, 0, "Influence Statistics", diagtable::kLeft);
    diagtable::putText(table, 0, r, "Obs.", diagtable::kRight);
    diagtable::putText(table, 1, r, "Resid.", diagtable::kRight);
    for (size_t s = 0; s < selected.size(); ++s)
      diagtable::putText(table, 2 + static_cast<int32_t>(s), r, selected[s].heading, diagtable::kRight);
    ++r;
    diagtable::ruleRow(table, r);
    for (int32_t i : order) {
      diagtable::putText(table, 0, r, label(i), diagtable::kRight);
      putMarked(table, 1, r, rows.e[static_cast<size_t>(i)], false);
      for (size_t s = 0; s < selected.size(); ++s) {
        const double v = rows.stat(i, selected[s].column);
        putMarked(table, 2 + static_cast<int32_t>(s), r, v, beyond(selected[s].column, v));
      }
      ++r;
    }
    diagtable::ruleRow(table, r);
  }
  if (settings.dfbetas == 0) return;
  // Below the main block DFBETAS gets a blank row and a heading of its own; alone, its heading is
  // the table's title and its columns start right at r.
  if (anyMain) {
    ++r;
    diagtable::putText(table, 0, r++, "Scaled Difference in Coefficients (DFBETAS)", diagtable::kLeft);
    diagtable::ruleRow(table, r);
  } else {
    diagtable::putText(table, 0, 0, "Scaled Difference in Coefficients (DFBETAS)", diagtable::kLeft);
  }
  diagtable::putText(table, 0, r, "Obs.", diagtable::kRight);
  for (int32_t j = 0; j < k; ++j)
    diagtable::putText(table, 1 + j, r, labels[static_cast<size_t>(j)], diagtable::kCentre);
  ++r;
  diagtable::ruleRow(table, r);
  for (int32_t i : order) {
    diagtable::putText(table, 0, r, label(i), diagtable::kRight);
    for (int32_t j = 0; j < k; ++j) {
      const double v = rows.stat(i, kMainColumns + j);
      putMarked(table, 1 + j, r, v, beyond(kMainColumns + j, v));
    }
    ++r;
  }
  diagtable::ruleRow(table, r);
}

}  // namespace

// Returns the object to show, which the caller then owns, or null. Null comes with an error for a
// refused request, but also without one when the dialog is cancelled or when the results went
// elsewhere, as with a named DFBETAS graph alone.
viewObject* influenceStatisticsView(Equation& equation, const std::string& arguments,
                                    std::span<const vstring>* options, bool dfbetas) {
  if (threadErrorPending() || !diagtable::hasEstimates(equation)) return nullptr;
  if (equation.mainMethod() != method::kLeastSquares) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  InfluenceOptions settings;
  if (!readInfluenceSettings(arguments, options, dfbetas, settings)) return nullptr;

  const bool anyMain = settings.anyMainSelected();
  const bool tableWanted = settings.table != 0 && (anyMain || settings.dfbetas != 0);
  const bool graphWanted = settings.graph != 0 && (anyMain || settings.dfbetas != 0);
  // A spool needs a main statistic as well as both kinds of output, since it joins the main graph
  // with the table.
  const bool spooled = anyMain && tableWanted && graphWanted;
  const bool namesGiven = !settings.rstudentName.empty() || !settings.hatName.empty() ||
                          !settings.dffitsName.empty() || !settings.covratioName.empty() ||
                          !settings.dfbetasSuffix.empty();
  // parse leaves at least one output and one statistic selected, so this refusal concerns settings
  // taken from the dialog or remembered from it.
  if (!tableWanted && !graphWanted && !namesGiven) {
    threadErrorSet(kNoOutputError);
    return nullptr;
  }

  // The residuals by page observation, from the equation's own rule.
  std::vector<double> residuals;
  if (!equation.fetchResiduals(residuals, nullptr, nullptr, 0)) return nullptr;
  EqHandler* handler = diagtable::diagnosticHandler(equation);
  // diagnosticHandler has already discarded the state when it returns null, so the guard is set up
  // only after this test.
  if (handler == nullptr) return nullptr;
  // The handler keeps the estimation sample the labels and graphs read; it
  // goes on every way out.
  diagtable::EstimationStateGuard discard{equation};
  // True only for a plain list of variables. The DFBETAS series can then take their names and
  // titles from the regressors; otherwise titles come from the coefficient labels.
  const bool listSpec = handler->variables() != nullptr && !handler->isExpressionSpecification() &&
                        !diagtable::hasArmaTerms(equation);
  // A reference into the handler's state, good as long as the guard above has not run.
  sample& smpl = *handler->estimationSample();
  InfluenceRows rows;
  const bool computed = gatherInfluenceRows(equation, *handler, residuals, settings.dfbetas != 0, rows);
  const int32_t k = rows.k;
  std::vector<std::string> regressors;
  if (listSpec) {
    std::vector<std::string> all = words(handler->variableListText());
    // The first word of the list is not a regressor and is passed over. The size test keeps
    // begin() + 1 from being formed on an empty list.
    regressors.assign(all.size() > 1 ? all.begin() + 1 : all.end(), all.end());
  }
  const std::vector<std::string> labels = diagtable::coefficientLabels(equation, k);
  const int32_t selectedCount =
      settings.rstudent + settings.dffits + settings.dropped + settings.covratio + settings.hat;
  // Two columns for the label and residual plus one for each selected statistic, but at least 4.
  // DFBETAS needs the label and k more: with three statistics and k = 7 the table gets 8 columns.
  int32_t tableColumns = std::max(4, 2 + (anyMain ? selectedCount : 0));
  if (settings.dfbetas != 0) tableColumns = std::max(tableColumns, k + 1);
  std::unique_ptr<DenseTable> table;
  // Both blocks may show tableRows() observations, and the 20 further rows are for the headers,
  // headings and rules: 220 rows for a choice of 100. finishTable hides the unused ones.
  if (computed && tableWanted)
    table = diagtable::makeDiagnosticTable(tableColumns, 2 * settings.tableRows() + 20, 100, "");
  int32_t r = 1;
  if (table != nullptr) diagtable::writeSampleHeader(*table, *handler, r, true);
  if (!computed || threadErrorPending()) return nullptr;

  // Keeps the unnamed series alive until this function returns; the graph requests carry their own
  // vectors of values.
  std::vector<std::unique_ptr<series>> unnamed;
  InfluenceGraphRequest mainGraph;
  InfluenceGraphRequest betasGraph;
  // Names alone are reason enough to save, so a command for a table can still store series on the
  // page.
  if ((namesGiven || graphWanted) &&
      !saveInfluenceSeries(settings, rows, listSpec, regressors, labels, unnamed, mainGraph, betasGraph))
    return nullptr;

  viewObject* mainGraphObject = nullptr;
  viewObject* betasGraphObject = nullptr;
  if (graphWanted) {
    if (influenceGraphBuilder() == nullptr) {
      refuseNotYetImplemented("Influence statistics graph");
      return nullptr;
    }
    if (anyMain) {
      mainGraph.title = "Influence Statistics";
      mainGraph.graphSample = &smpl;
      mainGraphObject = influenceGraphBuilder()(mainGraph);
      if (mainGraphObject == nullptr || threadErrorPending()) return nullptr;
    }
    if (settings.dfbetas != 0) {
      betasGraph.title = "Scaled Difference in Coefficients (DFBETAS)";
      // The DFBETAS graph follows the page's current sample when there is one, while the main
      // graph above keeps to the estimation sample.
      auto* current =
          currentPage() != nullptr ? dynamic_cast<sample*>(currentPage()->currentSample()) : nullptr;
      betasGraph.graphSample = current != nullptr ? current : &smpl;
      betasGraphObject = influenceGraphBuilder()(betasGraph);
      if (betasGraphObject == nullptr || threadErrorPending()) {
        delete mainGraphObject;
        return nullptr;
      }
      // A named graph is placed as an object under that name. The pointer is cleared after the
      // call, so the graph is not returned as the view too.
      if (!settings.graphName.empty()) {
        (void)betasGraphObject->placeResultObject(vstring(asciiUpperCopy(settings.graphName).c_str()), true,
                                                  false, vstring(), false);
        betasGraphObject = nullptr;
        if (threadErrorPending()) {
          delete mainGraphObject;
          return nullptr;
        }
      } else if (anyMain) {
        // Only one graph can be returned, so next to a main graph the DFBETAS one gets its own
        // window. If that is refused, it still belongs to this function and is deleted.
        if (!objectViewServices().showInNewWindow(*betasGraphObject)) delete betasGraphObject;
        betasGraphObject = nullptr;
      }
    }
    if (!spooled) return mainGraphObject != nullptr ? mainGraphObject : betasGraphObject;
  }
  if (!tableWanted) return nullptr;
  // A graph and a table together are shown as one spool: the graph first.
  std::unique_ptr<viewObject> spooledGraph(spooled ? mainGraphObject : nullptr);
  writeInfluenceTable(*table, r, settings, rows, labels, smpl);
  diagtable::finishTable(*table, r);
  if (threadErrorPending()) return nullptr;
  if (!spooled) return table.release();
  std::unique_ptr<SpoolViewObject> spool(SpoolViewObject::constructEmpty());
  // Each object is released only at its own call. If the first append fails the second is never
  // reached, and the table is freed by its own pointer.
  if (!spool->appendObject(spooledGraph.release(), -1, -1, false, true, nullptr) ||
      !spool->appendObject(table.release(), -1, -1, false, true, nullptr)) {
    return nullptr;
  }
  return spool.release();
}

// Returns the builder that was in place, so a caller can put it back later.
InfluenceGraphBuilder installInfluenceGraphBuilder(InfluenceGraphBuilder builder) {
  return std::exchange(influenceGraphBuilder(), builder);
}

namespace {

// Holds the handler that was installed before influenceEntry, to which other calls are passed on.
ViewEntryHandler& previousInfluenceViewHandler() {
  static ViewEntryHandler previous = nullptr;
  return previous;
}

// Serves the influence codes of an equation. Other codes and other objects go to the previous
// handler, or end in an error where there is none.
viewObject* influenceEntry(const ViewEntryCall& call) {
  auto* equation = dynamic_cast<Equation*>(call.object);
  if (equation != nullptr) {
    // A menu call is recognised by its null arguments.
    const bool menu = call.arguments == nullptr;
    // The menu's 62 opens the view; its 63 is the confidence intervals.
    if (call.code == eqview::kInfluenceStatistics || (call.code == eqview::kInfluenceBetas && !menu)) {
      const std::string arguments = menu ? std::string() : std::string(call.arguments->view());
      std::span<const vstring> options = call.options;
      // From the menu options is null, so no command is parsed: the remembered settings apply, and
      // the blank arguments bring up the dialog where one is allowed.
      return influenceStatisticsView(*equation, arguments, menu ? nullptr : &options, call.code == eqview::kInfluenceBetas);
    }
  }
  ViewEntryHandler previous = previousInfluenceViewHandler();
  if (previous == nullptr) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return previous(call);
}

}  // namespace

// To be called once. A second call would store influenceEntry as its own predecessor, and an
// unknown code would then be passed round without end.
void registerInfluenceViews() {
  previousInfluenceViewHandler() = installViewEntry(ViewEntry::kEquationMethodView, &influenceEntry);
}

}  // namespace tamrix
