// The views, procedures and display settings of matrices, vectors,
// coefficient vectors and symmetric matrices: the dispatch of view codes
// (below 200) and procedure codes (from 200), the spreadsheet, the table of
// descriptive statistics of the columns, and SETJUST, SETINDENT, SETFORMAT
// and SETWIDTH, which series and alpha series share.

#include <array>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/views/object_tables.h"
#include "data/views/view_entries.h"
#include "objects/keywords/option_words.h"
#include "objects/keywords/graph_view_codes.h"
#include "objects/keywords/matrix_command_codes.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/descriptive/desc_stats.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// Turns view and procedure codes into tables, graphs or changes to the object. Views go through
// showView, which builds, attaches and then records the code to reopen; runView and runProc do the
// dispatch, mostly by packing a ViewEntryCall for runViewEntry. The display setters validate their
// argument completely before they write to the display format record, then touch the object.
// Failures are left in the thread error, and a null view can also mean that a command succeeded
// with nothing to show.
constexpr int32_t kUnnecessaryArguments = 1510;
// Keeps the stored forms in range: an indent of 200 fits a uint8_t, and a width of 200 is stored
// as 2000 in an int16_t.
constexpr int32_t kMaxWidthOrIndent = 200;

// Rows of the statistics table.
constexpr int32_t kStatsRows = 20;
constexpr int32_t kHeadingRow = 2;
// Rows 18 and 19 exist in the table but stay hidden; row 17, the observations, is the last one
// shown.
constexpr int32_t kFirstHiddenRow = 18;
constexpr int32_t kAllStatistics = 0x1ffff;

// The call record only borrows the options and arguments, so both must stay alive until
// runViewEntry returns.
viewObject* entry(ViewEntry which, BaseMatrix& m, int32_t code, std::span<const vstring> options,
                  const vstring& arguments, int32_t mode = 0) {
  ViewEntryCall call;
  call.object = &m;
  call.code = code;
  call.options = options;
  call.arguments = &arguments;
  call.mode = mode;
  return runViewEntry(which, call);
}

viewObject* entry(ViewEntry which, BaseMatrix& m, int32_t code, int32_t mode = 0) {
  // Static, because the call record keeps a pointer to the arguments and not a copy.
  static const vstring none;
  return entry(which, m, code, {}, none, mode);
}

// The options as one text, "A,B"; empty when there are none.
std::string optionsText(std::span<const vstring> options) {
  std::string text;
  for (const vstring& o : options) {
    // Empty options leave no stray comma: "", "A", "", "B" gives "A,B".
    if (o.isEmpty()) continue;
    if (!text.empty()) text += ",";
    text += std::string(o.view());
  }
  return text;
}

// The header stores the code in one byte, so a code above 255 would be cut. An object without a
// header records nothing.
void setViewCodeTo(BaseMatrix& m, int32_t code) {
  if (m.header() != nullptr) m.header()->lastViewCode = static_cast<uint8_t>(code);
}

// The final view code of a view code once its view is built.
int32_t finalViewCode(const BaseMatrix& m, int32_t code) {
  // Analyses are recorded as the spreadsheet, so reopening the object with a negative code does
  // not run them again.
  switch (code) {
    case matrixcommand::kCovarianceView:
    case matrixcommand::kPrincipalComponents:
    case matrixcommand::kMakePrincipalComponents:
    case matrixcommand::kEigen: return matrixcommand::kSpreadsheet;
    case matrixcommand::kObjectGraph:
      // Follows the same test as runView, which shows the spreadsheet when there are no graph
      // attributes.
      return m.graphAttributes() != nullptr ? matrixcommand::kObjectGraph : matrixcommand::kSpreadsheet;
    case matrixcommand::kGraphPrompt: return matrixcommand::kObjectGraph;
    default: return code;
  }
}

}  // namespace

// The word of the record that shows values of the kind (DisplayFormat::wordFor).
int16_t& displayFormatWordFor(DisplayFormat& format, int32_t valueKind) {
  // Returns a reference so that setDisplayFormat can write the chosen word back into the record.
  switch (valueKind) {
    case 1:
    // If the number word currently holds a date format, numbers of these kinds use the alternate
    // word and leave the date format alone.
    case 2: return isDateFormatWord(format.numberWord) ? format.alternateWord : format.numberWord;
    case 3:
    case 4:
    case 5: return format.textWord;
    case 6:
    case 7: return format.alternateWord;
    default: return format.numberWord;
  }
}

// True means refused, with the error already set; the setters stop on it. A list of only empty
// options passes.
bool BaseMatrix::refuseDisplayOptions(std::span<const vstring> options) {
  const std::string text = optionsText(options);
  if (text.empty()) return false;
  threadErrorSetWithTexts(kUnnecessaryArguments, vstring(), vstring((text + ", specified").c_str()));
  return true;
}

int32_t BaseMatrix::createWindow() {
  if (threadErrorPending()) return 0;
  return objectViewServices().showInNewWindow(*this) ? 1 : 0;
}

viewObject* BaseMatrix::showView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  // A negative code stands for the view shown last.
  if (code < 0) code = lastViewCode();
  viewObject* view = makeView(code, 1);
  // Asked after makeView, so that the test for graph attributes sees the object as building the
  // view left it.
  const int32_t final = finalViewCode(*this, code);
  view = attachView(final, view, nullptr, false);
  // The attached view's own code takes precedence over the computed one, and after an error the
  // previous code stays.
  if (!threadErrorPending()) setViewCodeTo(*this, view != nullptr ? view->viewCode() : final);
  return view;
}

// Null is the normal result for reading and writing, and also for an unknown code, which sets no
// error here.
viewObject* BaseMatrix::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  switch (code) {
    case matrixcommand::kSpreadsheet: return new MatrixTable(*this);
    case matrixcommand::kStats: return makeStatsTable();
    case matrixcommand::kCovarianceView: return entry(ViewEntry::kCovarianceAnalysis, *this, code);
    case matrixcommand::kPrincipalComponents: return entry(ViewEntry::kPrincipalComponents, *this, code, 2);
    case matrixcommand::kMakePrincipalComponents:
      return entry(ViewEntry::kPrincipalComponents, *this, code, 3);
    case matrixcommand::kEigen:
      // Only symmetric matrices get this far; other types are refused before the entry runs.
      if (typeCode() != typecode::kSymmetricMatrix) {
        threadErrorSet(kNotAvailableForType);
        return nullptr;
      }
      return entry(ViewEntry::kEigenDecomposition, *this, code);
    case matrixcommand::kReadView:
      (void)entry(ViewEntry::kReadForeign, *this, code);
      // Reading replaces values, so the object is marked as changed, but only when the read
      // succeeded.
      if (!threadErrorPending()) touch();
      return nullptr;
    case matrixcommand::kWriteView: (void)entry(ViewEntry::kWriteForeign, *this, code); return nullptr;
    case matrixcommand::kObjectGraph:
      if (graphAttributes() == nullptr) return new MatrixTable(*this);
      return entry(ViewEntry::kObjectGraph, *this, code);
    case matrixcommand::kGraphPrompt: return entry(ViewEntry::kGraphPrompt, *this, code);
    default: return nullptr;
  }
}

// Analyses, foreign reads and writes, and fills reset the last view code to 0, even when their
// entry fails. The four display settings return without altering it.
viewObject* BaseMatrix::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  switch (code) {
    case matrixcommand::kPrincipalComponents:
    case matrixcommand::kMakePrincipalComponents: {
      viewObject* view = entry(ViewEntry::kPrincipalComponents, *this, code, options, arguments,
                               code == matrixcommand::kPrincipalComponents ? 2 : 3);
      setViewCodeTo(*this, 0);
      return view;
    }
    case matrixcommand::kEigen: {
      if (typeCode() != typecode::kSymmetricMatrix) {
        threadErrorSet(kNotAvailableForType);
        return nullptr;
      }
      viewObject* view = entry(ViewEntry::kEigenDecomposition, *this, code, options, arguments);
      setViewCodeTo(*this, 0);
      return view;
    }
    case matrixcommand::kCorrelations:
    case matrixcommand::kCovariances: {
      viewObject* view = nullptr;
      // Without arguments the command becomes a plain sheet of one statistic, and the caller's
      // options are dropped except I. Covariances with option I, for example, run as "COV" with
      // "pairwise" and "outfmt=sheet". With arguments, everything is passed on unchanged.
      if (arguments.isEmpty()) {
        const vstring* opts = options.data();
        const auto n = static_cast<int32_t>(options.size());
        // Two slots are enough: the optional "pairwise" and the fixed "outfmt=sheet".
        std::array<vstring, 2> added;
        size_t count = 0;
        if (hasLetterOption(optionLetter("covariance_analysis", 'I'), opts, n)) added[count++] = vstring("pairwise");
        added[count++] = vstring("outfmt=sheet");
        const vstring word(code == matrixcommand::kCorrelations ? "CORR" : "COV");
        view = entry(ViewEntry::kCovarianceAnalysis, *this, code,
                     std::span<const vstring>(added.data(), count), word);
      } else {
        view = entry(ViewEntry::kCovarianceAnalysis, *this, code, options, arguments);
      }
      setViewCodeTo(*this, 0);
      return view;
    }
    case matrixcommand::kRead:
      (void)entry(ViewEntry::kReadForeign, *this, code, options, arguments);
      if (!threadErrorPending()) touch();
      setViewCodeTo(*this, 0);
      return nullptr;
    case matrixcommand::kWrite:
      (void)entry(ViewEntry::kWriteForeign, *this, code, options, arguments);
      setViewCodeTo(*this, 0);
      return nullptr;
    case matrixcommand::kFill:
      // Packed and dense storage each have their own fillFromList; an object that is neither gets
      // an error.
      if (auto* symmetric = dynamic_cast<TriangularMatrix*>(this)) {
        symmetric->fillFromList(arguments, options);
      } else if (auto* dense = dynamic_cast<Matrix*>(this)) {
        dense->fillFromList(arguments, options);
      } else {
        threadErrorSet(kFillOptionNotAvailable);
      }
      setViewCodeTo(*this, 0);
      return nullptr;
    case matrixcommand::kSetJustification: (void)setJustification(options, arguments); return nullptr;
    case matrixcommand::kSetIndent: (void)setIndent(options, arguments); return nullptr;
    case matrixcommand::kSetFormat: (void)setDisplayFormat(options, arguments); return nullptr;
    case matrixcommand::kSetWidth: (void)setColumnWidth(options, arguments); return nullptr;
    default: break;
  }
  // Reached only by codes the switch does not handle, so a case above wins over the graph test.
  if (graphview::isGraphView(code)) return entry(ViewEntry::kGraphView, *this, code, options, arguments);
  return runDefaultProc(code, options, arguments);
}

bool BaseMatrix::setJustification(std::span<const vstring> options, const vstring& argument) {
  if (threadErrorPending() || refuseDisplayOptions(options)) return false;
  const std::string_view w = argument.view();
  int32_t code = -1;
  // The comparison is case-sensitive: "left" matches nothing, leaves code at -1 and is refused.
  if (w == "LEFT" || w == "L") code = 0;
  if (w == "RIGHT" || w == "R") code = 2;
  if (w == "CENTER" || w == "C") code = 4;
  if (w == "AUTO" || w == "A") code = 1;
  if (code < 0) {
    threadErrorSetWithTexts(errorcode::kInvalidJustification, vstring(), argument);
    return false;
  }
  displayFormatRecord()->settings[1] = static_cast<uint8_t>(code);
  touch();
  return true;
}

bool BaseMatrix::setIndent(std::span<const vstring> options, const vstring& argument) {
  if (threadErrorPending() || refuseDisplayOptions(options)) return false;
  // Text that is not numeric becomes -1 and fails the lower bound below. Both 0 and 200 are
  // accepted.
  const int32_t indent = argument.isNumericText() ? std::atoi(std::string(argument.view()).c_str()) : -1;
  if (indent < 0 || indent > kMaxWidthOrIndent) {
    threadErrorSetWithTexts(errorcode::kInvalidIndentation, vstring(), argument);
    return false;
  }
  displayFormatRecord()->settings[0] = static_cast<uint8_t>(indent);
  touch();
  return true;
}

bool BaseMatrix::setDisplayFormat(std::span<const vstring> options, const vstring& argument) {
  if (threadErrorPending() || refuseDisplayOptions(options)) return false;
  if (argument.isEmpty()) {
    threadErrorSetWithTexts(errorcode::kInvalidDisplayFormat, vstring(), vstring());
    return false;
  }
  // Date pictures keep their case: the word is read again as it was typed.
  command typed(typedFormOfArguments(argument));
  // Only the first token is read as the format; later ones are ignored.
  const std::string first(typed.nextToken().view());
  // Refers straight into the record, so nothing may be assigned to it before the parse has
  // succeeded.
  int16_t& word = displayFormatWordFor(*displayFormatRecord(), valueKind());
  DisplayFormat parsed = displayFormat();
  // The result of parse is taken from numberWord, so the word for this value kind is loaded there
  // first and copied back afterwards. For kind 4 the text word makes that round trip, and the
  // record's number word stays as it was.
  parsed.numberWord = word;
  if (!parsed.parse(first.c_str()) || threadErrorPending()) {
    // An error raised by the parser itself is kept instead of being replaced by the general one.
    if (!threadErrorPending())
      threadErrorSetWithTexts(errorcode::kInvalidDisplayFormat, vstring(), vstring(first.c_str()));
    return false;
  }
  word = parsed.numberWord;
  touch();
  return true;
}

bool BaseMatrix::setColumnWidth(std::span<const vstring> options, const vstring& argument) {
  if (threadErrorPending() || refuseDisplayOptions(options)) return false;
  const double width = argument.isNumericText() ? argument.toDouble() : NA;
  // NA passes neither bound: its width would be no number at all.
  if (isNA(width) || !(width >= 0) || width > kMaxWidthOrIndent) {
    threadErrorSetWithTexts(errorcode::kInvalidColumnWidth, vstring(), vstring(" Value must be >0 and <200"));
    return false;
  }
  // Widths are stored in tenths and cut, not rounded: 12.5 becomes 125, and so does 12.55.
  displayFormatRecord()->columnWidth = static_cast<int16_t>(width * 10);
  touch();
  // The object may have no window; if it has one, it is redrawn with the new width.
  if (ObjectWindow* w = window()) w->repaint(true);
  return true;
}

// The caller receives ownership of the table. Until the release at the end it is held by a
// unique_ptr, so each early return frees it.
Table* BaseMatrix::makeStatsTable() const {
  if (threadErrorPending()) return nullptr;
  std::unique_ptr<Matrix> expanded;
  const BaseMatrix* source = this;
  if (typeCode() == typecode::kSymmetricMatrix) {
    // Expanded once for all columns, since TriangularMatrix::computeStats would build a full copy
    // for each of them. The copy has to outlive the loop because source points into it.
    expanded.reset(toFullMatrix(nullptr));
    if (expanded == nullptr) return nullptr;
    source = expanded.get();
  }
  const int32_t n = source->columns();
  auto table = std::make_unique<DenseTable>();
  // Column 0 holds the labels, so a matrix with 3 columns gives a table of 4 columns and 20 rows.
  table->constructSized(n + 1, kStatsRows, 120, true);
  if (threadErrorPending()) return nullptr;
  table->setColumnWidth(0, 140);
  table->setTitle(nameTempString());
  table->setText(0, 0, formatDateTimeStamp(static_cast<int64_t>(std::time(nullptr))), cellformat::kLeft);
  table->setRowFlags(0, 320);
  table->setRowFlags(1, 324);
  table->settings().headerRow = 2;
  // Rows 10, 13 and 16 are left out and stay blank between the groups. The row numbers must agree
  // with those used for the values below.
  static constexpr std::array<std::pair<int32_t, const char*>, 12> kLabels{{
      {3, " Mean"},
      {4, " Median"},
      {5, " Maximum"},
      {6, " Minimum"},
      {7, " Std. Dev."},
      {8, " Skewness"},
      {9, " Kurtosis"},
      {11, " Jarque-Bera"},
      {12, " Probability"},
      {14, " Sum"},
      {15, " Sum Sq. Dev."},
      {17, " Observations"},
  }};
  for (const auto& [row, label] : kLabels) table->setText(0, row, vstring(label), cellformat::kLeft);
  for (int32_t c = 1; c <= n; ++c) {
    DescStats s;
    // Table columns count from 1 and matrix columns from 0. NA values are skipped, so columns can
    // differ in their observations.
    source->computeStats(kAllStatistics, s, nullptr, 0, c - 1, false);
    // One failing column discards the whole table.
    if (threadErrorPending()) return nullptr;
    const std::string heading = "C" + std::to_string(c);
    table->setText(c, kHeadingRow, vstring(heading.c_str()), cellformat::kRight);
    const std::array<std::pair<int32_t, double>, 10> values{{
        {3, s.mean},
        {4, s.median},
        {5, s.maximum},
        {6, s.minimum},
        {7, s.stdDevN1},
        {8, s.skewness},
        {9, s.kurtosis},
        {11, s.jarqueBera},
        {14, s.sum},
        {15, s.sumSqDev},
    }};
    for (const auto& [row, x] : values) table->setNumberWidthSpec(c, row, x, -9);
    // The statistic is compared with a chi-square distribution with 2 degrees of freedom, so 5.99
    // gives about 0.05. An NA statistic is passed through without calling the distribution
    // function.
    table->setNumberWidthSpec(c, 12, isNA(s.jarqueBera) ? NA : chiSquareUpperTail(s.jarqueBera, 2), 9.6);
    table->setNumberWidthSpec(c, 17, s.count, 9);
  }
  table->hideRowsFrom(kFirstHiddenRow);
  return table.release();
}

}  // namespace tamrix
