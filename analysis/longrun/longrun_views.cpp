// LRVAR, LRCOV and MAKEWHITEN: the options, the data over the sample and
// the results of the long-run covariance estimators.

#include "analysis/longrun/longrun_views.h"

#include "analysis/longrun/longrun_dialogs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <utility>

#include "analysis/filters/filter_output.h"
#include "analysis/filters/filter_support.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "lang/command/command_processor.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/object_names.h"
#include "output/table/matrix_tables.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "stats/longrun/lag_selection.h"
#include "stats/longrun/option_words.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace words = longrun_words;

constexpr int32_t kNoObject = 91;
constexpr int32_t kWillOverwrite = 715;

struct WindowText {
  const char* word;
  const char* list;
};
// The index is the window code: the option parser stores it and the name functions look it up, so
// the order must not change.
constexpr WindowText kWindows[] = {{"sym", "Symmetric"},
                                   {"lower", "Lower (lags)"},
                                   {"slower", "Strict Lower (lags)"},
                                   {"upper", "Upper (leads)"},
                                   {"supper", "Strict Upper (leads)"}};

// Matches the whole option in either case, so "Prompt" counts but a longer word containing it does
// not.
bool promptWord(std::span<const vstring> options) {
  for (const vstring& o : options)
    if (asciiUpperCopy(std::string(o.view())) == "PROMPT") return true;
  return false;
}

bool anyOption(std::span<const vstring> options) {
  return std::any_of(options.begin(), options.end(), [](const vstring& o) { return !o.isEmpty(); });
}

// Copies the options into a full array of kCommandOptionSlots entries, because promptAllowed
// receives only a pointer and no length. Shorter spans leave the remaining slots empty; entries
// beyond the array are dropped.
bool dialogAllowed(std::span<const vstring> options) {
  std::array<vstring, kCommandOptionSlots> slots;
  for (size_t i = 0; i < options.size() && i < slots.size(); ++i) slots[i].assign(options[i]);
  return promptAllowed(slots.data()) && ui::canAskUser();
}

// The sample rows, the row weights (one per page row) and the data of the
// members over every page row.
struct SampleData {
  std::unique_ptr<sample> smp;
  // Zero-based page rows in ascending order, one for each observation used.
  std::vector<int32_t> rows;
  // Indexed by page row, not by place in the sample. Empty means unweighted, which is how the
  // callers decide whether to pass weights on.
  std::vector<double> weights;
  DblMatrix values;
  ColumnList columns;
  int32_t pageRows = 0;
};

// The page sample narrowed to the observations where every member and the
// row weights exist; false with the error set when the weight series is not
// found.
bool gatherData(const LongRunMembers& data, const vstring& rowWeightsText, SampleData& out) {
  // Works on a copy, so the narrowing for missing values never touches the page's own sample.
  out.smp = currentSampleCopy();
  Page* page = currentPage();
  if (out.smp == nullptr || page == nullptr || data.members.empty()) return false;
  out.pageRows = data.members[0]->obsCount();
  const series* weight = nullptr;
  // Only the first word of the weight text is looked up; blank text means no weights.
  const std::vector<std::string> weightNames = whitespaceWords(asciiUpperCopy(std::string(rowWeightsText.view())));
  if (!weightNames.empty()) {
    // An object of that name that is not a series fails the cast and is reported as not defined,
    // unless the lookup already set an error of its own.
    weight = dynamic_cast<const series*>(page->findObject(vstring(weightNames[0].c_str()), typecode::kAny, true));
    if (weight == nullptr) {
      if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, vstring(weightNames[0].c_str()), vstring());
      return false;
    }
  }
  const int32_t k = static_cast<int32_t>(data.members.size());
  out.values.allocate(out.pageRows, k);
  for (int32_t c = 0; c < k; ++c)
    for (int32_t r = 0; r < out.pageRows; ++r) {
      // The first member sets the row count; a shorter member is padded with NA, which later drops
      // those rows.
      const double v = r < data.members[static_cast<size_t>(c)]->obsCount() ? data.members[static_cast<size_t>(c)]->valueAt(r) : NA;
      // Infinities become NA too, so one finite test decides whether a row is usable.
      out.values.at(r, c) = std::isfinite(v) ? v : NA;
    }
  out.columns = ColumnList(out.pageRows, k);
  out.columns.setColumnsFromMatrix(out.values, IndexRange(0, k - 1), nullptr);
  // Left empty when there is no weight series; otherwise NA stays in every row that is not used.
  if (weight != nullptr) out.weights.assign(static_cast<size_t>(out.pageRows), NA);
  for (int32_t r = 0; r < out.pageRows; ++r) {
    if (!out.smp->isIncluded(r)) continue;
    // The sample keeps the observations where every member exists.
    bool complete = true;
    for (int32_t c = 0; c < k && complete; ++c) complete = std::isfinite(out.values.at(r, c));
    if (!complete) continue;
    // Only a missing or non-finite weight drops the row; zero and negative weights pass through.
    if (weight != nullptr) {
      const double w = r < weight->obsCount() ? weight->valueAt(r) : NA;
      if (!std::isfinite(w)) continue;
      out.weights[static_cast<size_t>(r)] = w;
    }
    out.rows.push_back(r);
  }
  // Success does not promise any rows: when every observation was dropped, rows is empty and the
  // callers go on with T = 0.
  return true;
}

// The number of cross-sections with observations in the sample.
int32_t sectionsInSample(const sample& smp, const workfile& page) {
  int32_t n = 0;
  for (int32_t k = 0; k < page.crossSectionCount(); ++k) {
    int32_t first = 0;
    int32_t last = -1;
    if (!smp.crossSectionRange(k, first, last)) continue;
    // One included row is enough to count the section, so the scan stops at the first.
    for (int32_t r = std::max(first, 0); r <= last; ++r)
      if (smp.isIncluded(r)) {
        ++n;
        break;
      }
  }
  return n;
}

}  // namespace

// Names are joined by single spaces in member order, which is also the column order of the data
// and of the results.
std::string LongRunMembers::memberText() const {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

const char* longRunWindowWord(int32_t window) { return window >= 0 && window <= 4 ? kWindows[window].word : ""; }
const char* longRunWindowListText(int32_t window) {
  return window >= 0 && window <= 4 ? kWindows[window].list : "";
}

// Prefixes are added from the inside out. Window 4 for a centred group goes from "Long-run
// Covariance" to "One-Sided Long-run Covariance (Leads)", then "Strict One-Sided ..." and finally
// "Centered Strict One-Sided Long-run Covariance (Leads)".
std::string longRunTitle(int32_t window, bool group, bool centred, const std::string& rowWeights) {
  std::string title = group ? "Long-run Covariance" : "Long-run Variance";
  if (window == 1 || window == 2) title = "One-Sided " + title + " (Lags)";
  if (window == 3 || window == 4) title = "One-Sided " + title + " (Leads)";
  if (window == 2 || window == 4) title = "Strict " + title;
  if (centred) title = "Centered " + title;
  if (!rowWeights.empty()) title += " - Row weight = " + rowWeights;
  return title;
}

// Sets defaults first and then parses, so an option overrides a default. Bit 0 of the flags lets
// parse read the window option; bit 1 is the starting state of the d.f. adjustment.
LongRunVarOptions::LongRunVarOptions(std::span<const vstring> options, const vstring& prefix, int32_t flagBits,
                                     int32_t lrMode, int32_t sampleSize, int32_t kernelMode, bool nameRequired)
    : flags(flagBits), outputNameRequired(nameRequired) {
  cov.lrcov.initFromOptions({}, prefix, lrMode, sampleSize);
  cov.hac.mode = kernelMode;
  cov.dfAdjust = (flags & 2) != 0;
  parse(options, prefix);
}

void LongRunVarOptions::parse(std::span<const vstring> options, const vstring& prefix) {
  cov.lrcov.parse(options, prefix);
  cov.hac.parseOptions(options, prefix, false);
  if ((flags & 1) != 0) {
    const std::string value = asciiUpperCopy(std::string(words::value(options, prefix, "window").view()));
    // An unknown or absent word matches nothing and leaves the window as it was.
    for (int32_t w = 0; w <= 4; ++w)
      if (value == asciiUpperCopy(kWindows[w].word)) window = w;
  }
  // "df" is tested last, so it wins if both words are given.
  if (words::present(options, prefix, "nodf")) cov.dfAdjust = false;
  if (words::present(options, prefix, "df")) cov.dfAdjust = true;
  const std::string out(words::value(options, prefix, "out").view());
  // An absent "out" keeps the name already in the record.
  if (!out.empty()) outName = out.substr(0, 24);
}

int32_t LongRunVarOptions::validate(bool reportAsError) const {
  if (cov.lrcov.validate(reportAsError) == 0) return 0;
  if (cov.hac.validate(reportAsError) == 0) return 0;
  if (outputNameRequired && outName.empty())
    return words::refuse(reportAsError, kNoObject, "for the long-run convariance matrix output",
                         "Please enter a valid name ");
  return 1;
}

// Settles the options first, by command or dialog, then gathers the data, estimates and builds the
// table. A null result means an error or a cancelled dialog.
viewObject* longRunVarianceView(const LongRunMembers& data, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  workfile* page = activePage();
  std::unique_ptr<sample> pageSample = currentSampleCopy();
  if (page == nullptr || pageSample == nullptr) return nullptr;
  // A panel page is accepted while the sample stays within one cross-section; with two or more,
  // row distances would no longer all be lags within one section.
  if (page->isPanel() && sectionsInSample(*pageSample, *page) > 1) {
    threadErrorSetWithTexts(errorcode::kPanelStructure, vstring("This procedure is not supported in a"),
                            vstring("with more than one cross-section in the sample"));
    return nullptr;
  }
  LongRunVarOptions o(options, vstring(), 1, kLRCovModeNoDiagonal, -1, kHacModeUserKernel, false);
  // A bad command option is shown and cleared at once so that the dialog can still open. If no
  // dialog may open, the validation further down raises the error again.
  bool valid = o.validate(true) != 0;
  if (!valid) {
    showThreadError();
    threadErrorClear();
  }
  const bool given = anyOption(options);
  const bool prompt = promptWord(options);
  // The dialog is skipped only when options were given without PROMPT and they are either valid or
  // come from a running program. A call without options therefore asks, if asking is allowed.
  const bool skip = given && !prompt && (commandProcessorState().programRunning || valid);
  if (!skip && dialogAllowed(options)) {
    // The record keeps what was entered, so after a refused answer the dialog reopens with the
    // same entries. Cancelling is the only other way out.
    for (;;) {
      if (!runLongRunVarDialog(o, data.group)) return nullptr;
      if (o.validate(true) != 0) break;
      showThreadError();
      threadErrorClear();
    }
  }
  if (o.validate(true) == 0) return nullptr;
  SampleData d;
  if (!gatherData(data, o.cov.lrcov.rowWeightsText, d)) return nullptr;
  const int32_t k = static_cast<int32_t>(data.members.size());
  const int32_t T = static_cast<int32_t>(d.rows.size());
  // The record was built with -1 because the usable count is known only after incomplete rows are
  // dropped.
  o.cov.lrcov.sampleSize = T;
  const IntVector idx = IntVector::overData(d.rows.data(), T);
  // Each observation's place is its page row, so that lags pair only
  // observations that are both in the sample.
  std::vector<int32_t> places(d.rows.begin(), d.rows.end());
  // The same numbers serve two purposes: idx picks the data rows and positions measures the
  // distance between observations. With rows 3, 4 and 7 in the sample, 3 and 4 are one lag apart,
  // while 4 and 7 are three apart and do not pair at lag 1.
  const IntVector positions = IntVector::overData(places.data(), T);
  DblVector weights;
  // The length is the page's row count, not T, because weights are indexed by page row.
  if (!d.weights.empty()) weights = DblVector::overData(d.weights.data(), d.pageRows);
  const DblVector* w = d.weights.empty() ? nullptr : &weights;
  std::vector<double> values(static_cast<size_t>(k * k), NA);
  // Holds the storable copy of the result; if no output name was given it is freed on return and
  // only the table survives.
  std::unique_ptr<BaseMatrix> stored;
  if (o.window == kLongRunWindowSymmetric) {
    SymmMatrix out;
    out.allocate(k);
    longRunCovarianceSymmetric(out, o.cov, d.columns, &idx, w, &positions);
    if (threadErrorPending()) return nullptr;
    auto tri = std::make_unique<TriangularMatrix>(k);
    // One triangle is enough for a symmetric result. The table needs both halves, so each value is
    // written twice: for k = 2, element (1, 0) goes to places 2 and 1.
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j <= i; ++j) {
        const double v = *out.elementAddress(i, j);
        values[static_cast<size_t>(i * k + j)] = values[static_cast<size_t>(j * k + i)] = v;
        *tri->elementAddress(j, i) = v;
      }
    stored = std::move(tri);
  } else {
    DblMatrix out;
    out.allocate(k, k);
    longRunCovarianceOneSided(out, o.cov, o.window, d.columns, &idx, w, &positions);
    if (threadErrorPending()) return nullptr;
    auto full = std::make_unique<Matrix>(k, k, true);
    // A one-sided result need not be symmetric, so all k * k elements are copied, row by row.
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j < k; ++j) {
        values[static_cast<size_t>(i * k + j)] = out.at(i, j);
        *full->elementAt(i, j) = out.at(i, j);
      }
    stored = std::move(full);
  }
  const std::string title =
      longRunTitle(o.window, data.group, o.cov.lrcov.constant != 0, asciiUpperCopy(std::string(o.cov.lrcov.rowWeightsText.view())));
  // One label text serves both rows and columns, since both follow the member order.
  const std::string labels = data.memberText();
  auto* view = new LabeledMatrixTable(k, k, std::move(values), labels, labels, title);
  view->setTitle(vstring(title.c_str()));
  if (!o.outName.empty()) {
    // The pointer is released before placement, so this function no longer frees the matrix.
    // Failure is read from the thread error, not from the ignored return value.
    BaseMatrix* m = stored.release();
    (void)m->placeResultObject(vstring(asciiUpperCopy(o.outName).c_str()), true, false, vstring(title.c_str()), false);
    if (threadErrorPending()) {
      // The view has not been handed to the caller yet, so it must be deleted here.
      delete view;
      return nullptr;
    }
  }
  return view;
}

// ---------------------------------------------------------------- whitening

void WhitenOptions::setNames(const std::string& arguments, const std::string& defaultNames) {
  // Arguments made of blanks only count as none; otherwise they are kept whole, wildcards
  // included.
  outputNames = !whitespaceWords(arguments).empty() ? arguments : defaultNames;
  groupName.clear();
  coefName.clear();
}

// setNames clears the group and coefficient names, so it has to come before parse, which fills
// them. The mode bits rule out the "None" lag entry and the diagonal option.
void WhitenOptions::init(const std::string& arguments, std::span<const vstring> options, const vstring& prefix,
                         int32_t sampleSize, const std::string& defaultNames) {
  lrcov.initFromOptions(options, prefix, kLRCovModeFixedLag | kLRCovModeNoDiagonal, sampleSize);
  setNames(arguments, defaultNames);
  parse(options, prefix);
}

// Assigns the group and coefficient names even when their options are absent, so a second call
// with other options empties them.
void WhitenOptions::parse(std::span<const vstring> options, const vstring& prefix) {
  std::string g(words::value(options, prefix, "n").view());
  // "grp" is read only when "n" is empty, just as "coefs" below stands in for "coef".
  if (g.empty()) g = std::string(words::value(options, prefix, "grp").view());
  groupName = g;
  std::string c(words::value(options, prefix, "coef").view());
  if (c.empty()) c = std::string(words::value(options, prefix, "coefs").view());
  coefName = c.substr(0, 24);
  lrcov.parse(options, prefix);
}

int32_t WhitenOptions::validate(bool reportAsError) const {
  if (lrcov.validate(reportAsError) == 0) return 0;
  if (whitespaceWords(outputNames).empty()) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                            vstring("for the names of the whitened output series."));
    return 0;
  }
  return 1;
}

// Settles the options, checks every output name, and only then estimates and stores, so a refused
// name costs no estimation and leaves the page's series as they were.
void makeWhitenProc(const LongRunMembers& data, const std::string& arguments, std::span<const vstring> options,
                    const std::string& defaultNames) {
  if (threadErrorPending()) return;
  workfile* page = activePage();
  if (page == nullptr || data.members.empty()) return;
  const bool running = commandProcessorState().programRunning;
  // Unlike in the variance view, arguments count as input here, because they carry the output
  // names.
  const bool given = anyOption(options) || !whitespaceWords(arguments).empty();
  // The default names serve only an interactive call with nothing given, as a starting text for
  // the dialog. A program that gives no names fails validation instead.
  const std::string defaults = !running && !given ? defaultNames : std::string();
  WhitenOptions o;
  o.init(arguments, options, vstring(), -1, defaults);
  bool valid = o.validate(true) != 0;
  // A user break stays pending and ends the procedure; other errors from this trial validation are
  // dropped, as the final one sets them again.
  if (threadErrorPending() && currentThreadErrorCode() == errorcode::kUserBreak) return;
  threadErrorClear();
  // A running program skips the dialog even with no options at all; only PROMPT brings it back.
  const bool skip = !promptWord(options) && (running || (given && valid));
  if (!skip && dialogAllowed(options)) {
    for (;;) {
      if (!runWhitenDialog(o, data.group)) return;
      if (o.validate(true) != 0) break;
      showThreadError();
      threadErrorClear();
    }
  }
  if (o.validate(true) == 0) return;
  // Output names by the pattern.
  const std::vector<std::string> patternWords = whitespaceWords(o.outputNames);
  std::string patternText;
  // Rejoining the words with single spaces removes stray blanks, so the comparison with "*" below
  // is exact.
  for (const std::string& t : patternWords) patternText += (patternText.empty() ? "" : " ") + t;
  const vstring pattern(patternText.c_str());
  // A wildcard builds each output name from a member's name, and an expression has no plain name
  // to build on.
  if (pattern.hasWildcards() && data.expressions) {
    threadErrorSetWithTexts(errorcode::kWildcardsNotAllowed, vstring(),
                            vstring("in the MAKEWHITEN procedure when there are series expressions."));
    return;
  }
  // The bare "*" would reproduce each member's own name and so write over the source series.
  if (pattern.equalsChars("*")) {
    threadErrorSetWithTexts(kWillOverwrite, vstring("\"*\" is an invalid wildcard expression for the MAKEWHITEN procedure."),
                            vstring("original series."));
    return;
  }
  const std::vector<std::string> outNames =
      whitespaceWords(std::string(vstring(data.memberText().c_str()).applyNamePattern(pattern).view()));
  const int32_t k = static_cast<int32_t>(data.members.size());
  // There must be one output name for each member; two members with a single plain name end here.
  if (static_cast<int32_t>(outNames.size()) != k) {
    threadErrorSetWithTexts(errorcode::kNamesDoNotMatch, vstring(), vstring("in the MAKEWHITEN procedure."));
    return;
  }
  // Each name is compared with those before it; a repeat would make one output replace another.
  for (size_t i = 0; i < outNames.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (outNames[i] == outNames[j]) {
        threadErrorSetWithTexts(errorcode::kDuplicateName, vstring(outNames[i].c_str()), vstring());
        return;
      }
  std::vector<vstring> checked;
  for (const std::string& n : outNames) {
    vstring name(n.c_str());
    // All names are checked before the first series is stored, so a bad last name does not leave a
    // partial set of outputs.
    checkFilterOutputName(name, typecode::kSeries, data.members[0]);
    if (threadErrorPending()) return;
    checked.push_back(name);
  }
  SampleData d;
  if (!gatherData(data, o.lrcov.rowWeightsText, d)) return;
  const int32_t T = static_cast<int32_t>(d.rows.size());
  o.lrcov.sampleSize = T;
  // Positions: on a panel page each cross-section moves up by g past the
  // one before, so that no lag reaches into the previous cross-section.
  std::vector<int32_t> positions(d.rows.begin(), d.rows.end());
  if (page->isPanel()) {
    // With a fixed lag of 2, g is 3. If section 0 ends at row 9 and section 1 starts at row 10,
    // row 10 moves to 13, four away from 9 and beyond lag 2. With a criterion the shift is the
    // maximum lag m, which puts the two rows m + 1 apart.
    const int32_t g = o.lrcov.isFixedOrNone() ? std::max(o.lrcov.fixedLag(), 0) + 1 : o.lrcov.maxLag(T);
    int32_t section = 0;
    int32_t first = 0;
    int32_t last = -1;
    // Relies on the rows being in ascending order: section only moves forward and is carried from
    // one observation to the next. Sections without a range are passed over but still add to the
    // shift.
    for (int32_t& p : positions) {
      while (section < page->crossSectionCount() && !(d.smp->crossSectionRange(section, first, last) && p <= last))
        ++section;
      p += section * std::max(g, 0);
    }
  }
  const IntVector idx = IntVector::overData(d.rows.data(), T);
  const IntVector pos = IntVector::overData(positions.data(), T);
  DblVector weights;
  if (!d.weights.empty()) weights = DblVector::overData(d.weights.data(), d.pageRows);
  const DblVector* w = d.weights.empty() ? nullptr : &weights;
  const int32_t p = o.lrcov.selectLag(T, d.columns, &idx, w, &pos);
  // A negative lag means that no lag could be chosen.
  if (p < 0 || threadErrorPending()) return;
  const int32_t c = o.lrcov.constant != 0 ? 1 : 0;
  // Each equation has p * k lag terms, and the count required is (p + c) * k. With p = 2, a
  // constant and k = 3, nine observations are required and eight are refused. Widening p first
  // keeps the product in 64 bits.
  if (T < (int64_t{p} + c) * k) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  DblMatrix resid;
  // With no lags and no constant an empty sample passes the test above, so at least one row is
  // allocated.
  resid.allocate(std::max(T, 1), k);
  ColumnList residuals(std::max(T, 1), k);
  // The regression is given only the column list, yet the results are read from resid below: the
  // two refer to the same storage, and resid has to outlive the list's use.
  residuals.setColumnsFromMatrix(resid, IndexRange(0, k - 1), nullptr);
  const DblMatrix coefficients =
      whiteningRegression(p, d.columns, &idx, c != 0 ? kWhitenConstant : 0, w, &pos, residuals);
  if (threadErrorPending()) return;
  const std::string sampleText(d.smp->describeForOutput(false, vstring(), true).view());
  // A single series with no recorded name appears in the history as UNTITLED.
  std::string from = data.group ? data.memberText() : (data.names.empty() ? "UNTITLED" : data.names[0]);
  const std::string history = "Whitened data from " + from + " using a " + std::to_string(p) +
                              (data.group ? " lag VAR for the sample " : " lag AR for the sample ") + sampleText;
  for (int32_t j = 0; j < k; ++j) {
    std::unique_ptr<BaseMatrix> out = series::constructEmpty();
    double* values = out->elements();
    // Rows outside the sample, or dropped for missing data, stay NA. Residuals are stored by place
    // in the sample, so d.rows maps each one back to its page row.
    for (int32_t r = 0; r < d.pageRows; ++r) values[r] = NA;
    for (int32_t t = 0; t < T; ++t) values[d.rows[static_cast<size_t>(t)]] = resid.at(t, j);
    // An existing series is NA over the whole page before it takes them.
    if (auto* existing = dynamic_cast<series*>(page->findObject(checked[static_cast<size_t>(j)], typecode::kSeries, false)))
      for (int32_t r = 0; r < existing->obsCount(); ++r) (void)existing->setValueAt(r, NA);
    // Drops errors left by the lookup or the blanking, so that the test after storing reports only
    // a failed store.
    threadErrorClear();
    storeFilterOutput(checked[static_cast<size_t>(j)], typecode::kSeries, out, vstring(), vstring());
    // Outputs stored in earlier passes remain when a later one fails.
    if (threadErrorPending()) return;
    // The object is looked up again by name because the history belongs on what the page now
    // holds, which may be a series that already existed.
    if (nobject* stored = page->findObject(checked[static_cast<size_t>(j)], typecode::kSeries, false))
      stored->appendHistoryText(vstring(history.c_str()), true);
  }
  // A group is made only from group input with a name given; it lists the outputs in member order.
  if (data.group && !o.groupName.empty()) {
    std::string list;
    for (const vstring& n : checked) list += (list.empty() ? "" : " ") + std::string(n.view());
    auto* group = new series_list(k + 1);
    (void)group->addSpecList(vstring(list.c_str()), false, false, 0, false, false);
    if (threadErrorPending()) {
      // Not placed yet, so it is still owned here.
      delete group;
      return;
    }
    group->appendHistoryText(vstring(history.c_str()), false);
    (void)group->placeResultObject(vstring(asciiUpperCopy(o.groupName).c_str()), true, false, vstring(), false);
    if (threadErrorPending()) return;
  }
  if (!o.coefName.empty()) {
    // The constructor takes columns before rows, while elementAt takes the row first. Each
    // member's equation fills one column.
    auto* m = new Matrix(k, coefficients.rows, true);
    for (int32_t r = 0; r < coefficients.rows; ++r)
      for (int32_t j = 0; j < k; ++j) *m->elementAt(r, j) = coefficients.at(r, j);
    (void)m->placeResultObject(vstring(asciiUpperCopy(o.coefName).c_str()), true, false, vstring(), false);
  }
}

namespace {

// Accepts a single series or a series list. Any other object, or an empty list, returns false
// without an error; a list member that is not a series sets one.
bool membersOf(nobject* object, LongRunMembers& out) {
  if (auto* s = dynamic_cast<series*>(object)) {
    out.members = {s};
    out.names = {std::string(s->columnLabel(0).view())};
    out.group = false;
    return true;
  }
  auto* g = dynamic_cast<series_list*>(object);
  if (g == nullptr) return false;
  // A list counts as a group even with one member, which selects the covariance title and the VAR
  // wording.
  out.group = true;
  out.expressions = g->hasExpressionMember() != 0;
  for (int32_t i = 0; i < g->memberCount(); ++i) {
    auto* member = dynamic_cast<series*>(g->memberAt(i));
    if (member == nullptr) {
      threadErrorSet(errorcode::kIllegalVariableList);
      return false;
    }
    out.members.push_back(member);
    out.names.emplace_back(g->memberDisplayName(i).view());
  }
  return !out.members.empty();
}

viewObject* longRunEntry(const ViewEntryCall& call) {
  LongRunMembers m;
  if (!membersOf(call.object, m)) return nullptr;
  return longRunVarianceView(m, call.options);
}

// The procedure only creates objects, so there is no view to return on success either.
viewObject* whitenEntry(const ViewEntryCall& call) {
  LongRunMembers m;
  if (!membersOf(call.object, m)) return nullptr;
  const std::string arguments = call.arguments != nullptr ? std::string(call.arguments->view()) : std::string();
  // A series' menu passes its default name as the argument; a group's
  // default is the pattern "*_w".
  makeWhitenProc(m, arguments, call.options, m.group ? "*_w" : std::string());
  return nullptr;
}

}  // namespace

// Both commands are reached through these entries, so this must run before either is called on an
// object.
void registerLongRunViewEntries() {
  (void)installViewEntry(ViewEntry::kLongRunVariance, longRunEntry);
  (void)installViewEntry(ViewEntry::kMakeWhitened, whitenEntry);
}

}  // namespace tamrix
