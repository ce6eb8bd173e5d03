/*
 * Decides which rows of a foreign table satisfy an expression, reading the table forward once. The
 * expression is parsed for its column names and its largest lag and lead, which fix the length of
 * a small window of rows. Series for the named columns are made in a temporary page, the
 * expression is compiled against them, and each step evaluates one fixed observation, shifts the
 * window and reads the next row. Page, series and compiled expression must be set up in that
 * order, and all are gone when the function returns.
 */
#include "import/transfer/row_filter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "formulon/formulon.h"
#include "import/transfer/dataset_wrappers.h"
#include "import/transfer/display_formats.h"
#include "import/transfer/table_columns.h"
#include "import/transfer/transfer_spec.h"
#include "lang/rpn/math_expr_handle.h"
#include "objects/page.h"
#include "platform/ui/ui_port.h"
#include "runtime/compiled_expression.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

constexpr int kSeriesType = 44;
// Growth step of the mask, needed because the number of rows is unknown until the last one has
// been read.
constexpr size_t kMaskStep = 10000;

// The window page: a workfile of its own, closed again on every path, with
// the previous page made active again.
class WindowPage {
 public:
  // The active page is noted before the new one is created, so the destructor can go back to it.
  WindowPage(int32_t length) : previous_(currentPage()) {
    book_ = createUndatedPage(nullptr, length, 0, vstring("SELECTIF"), vstring("SELECTIF"));
  }
  ~WindowPage() {
    if (book_ != nullptr) closeWorkbook(book_);
    (void)setCurrentPage(previous_);
  }
  WindowPage(const WindowPage&) = delete;
  WindowPage& operator=(const WindowPage&) = delete;
  bool ok() const { return book_ != nullptr; }

 private:
  Page* previous_;
  workbook* book_ = nullptr;
};

// Every observation of the window one down: the oldest row drops out.
void shiftDown(series& s, int32_t length) {
  if (auto* alpha = dynamic_cast<seriesAlpha*>(&s)) {
    // Ascending order matters: each value is read before its own place is overwritten. With length
    // 3, the values 5, 6, 7 become 6, 7, 7, and the new row is then read into observation 2.
    for (int32_t i = 0; i + 1 < length; ++i) {
      const char* next = alpha->cellWidth() > 0 ? alpha->cellAddress(i + 1) : "";
      const std::string text(next, strnlen(next, static_cast<size_t>(std::max(alpha->cellWidth(), 0))));
      (void)alpha->setTextAt(i, text, true);
    }
    return;
  }
  for (int32_t i = 0; i + 1 < length; ++i) (void)s.setValueAt(i, s.valueAt(i + 1));
}

}  // namespace

bool applyRowFilter(Datatable& table, const std::string& expression, std::vector<uint8_t>& rowMask,
                    int32_t& rowsUsed) {
  // readRows takes an empty mask to mean every row, so the mask may be used only after a true
  // return.
  rowMask.clear();
  rowsUsed = 0;
  std::vector<TXColumnInfo> all;
  ui::setStatusText("Analyzing table: reading column description ");
  if (!table.readColumnInfo(all)) return false;

  // The columns the expression names, with its largest lag and lead.
  MathSymbolTable symbols = MathSymbolTable::create(nullptr, false);
  for (const TXColumnInfo& column : all) (void)symbols.add(asciiUpperCopy(column.name).c_str(), kSeriesType);
  // Column names were added in upper case, so the expression is raised to match; quoted text keeps
  // its case because it is compared as data.
  const std::string text = asciiUpperOutsideQuotes(expression);
  const MathExprHandle parsed = MathExprHandle::create(symbols, text.c_str());
  if (parsed.isNull() || parsed.isError()) {
    const std::string message = parsed.isNull() ? std::string() : std::string(parsed.toText(false).view());
    threadErrorSetWithTexts(errorcode::kSyntax, vstring(), vstring(cleanFormulaErrorText(message).c_str()));
    return false;
  }
  const MathExprHandle list = parsed.symbolList(63).distinctCopy();
  if (list.isNull() || list.isError()) {
    threadErrorSetWithTexts(errorcode::kSyntax, vstring(),
                            vstring("the expression's series could not be listed"));
    return false;
  }
  int32_t maxLag = 0, maxLead = 0;
  std::string names;
  for (MathExprHandle element = list.firstChild(); !element.isNull() && !element.isVoid(); element.nextChild()) {
    // An element such as "SALES(-2)" adds "SALES " to the names and raises maxLag to 2; "SALES(1)"
    // raises maxLead to 1. Without a parenthesis the whole text is the name and the offset is
    // zero.
    const std::string symbol(trimmedView(element.toText(false).view(), BlankSet::kSpace));
    const size_t open = symbol.find('(');
    names += symbol.substr(0, open) + " ";
    if (open != std::string::npos) {
      const int32_t offset = std::atoi(symbol.c_str() + open + 1);
      if (offset > 0) maxLead = std::max(maxLead, offset);
      if (offset < 0) maxLag = std::max(maxLag, -offset);
    }
  }
  std::vector<TXColumnInfo> used;
  for (const TXColumnInfo& column : all)
    if (column.kind >= 1 && column.kind <= 3 && selectByPatterns(false, names, "", 0, column.name)) used.push_back(column);

  const int32_t length = maxLag + maxLead + 1;
  // Must precede makeColumnSeries, which works in the active page. Declared before the compiled
  // expression, it is also destroyed after it, so the series outlive what was compiled against
  // them.
  WindowPage window(length);
  if (!window.ok()) return false;
  std::vector<series*> windowSeries;
  for (TXColumnInfo& column : used) {
    if (column.width < 0) column.width = 40;
    series* s = makeColumnSeries(column);
    if (s == nullptr) return false;
    windowSeries.push_back(s);
  }
  const std::unique_ptr<CompiledExpression> compiled = makeCompiledExpression();
  if (compiled == nullptr || !compiled->compileText(vstring(text.c_str()), exprcompile::kNamesMustExist))
    return false;
  compiled->bindData(true);
  if (threadErrorPending()) return false;
  compiled->setEvaluationMode(true);

  bool truncated = false;
  ::Dataset* handle = table.dataset.handle;
  // A false return is a failed read; the end of the table returns true with `came` false.
  const auto readRow = [&](int32_t obs, bool& came) {
    int more = 0;
    if (!datasetCallOk(DsReadRow(handle, &more))) return false;
    came = more != 0;
    if (!came) return true;
    for (size_t c = 0; c < used.size(); ++c)
      if (!readElementInto(table, used[c], *windowSeries[c], obs, truncated)) return false;
    return true;
  };
  bool came = true;
  for (int32_t obs = 0; obs < length && came; ++obs)
    if (!readRow(obs, came)) return false;
  // Fewer rows than the window: none has both its lags and its leads.
  int32_t counter = maxLag;
  rowMask.assign(static_cast<size_t>(length) + kMaskStep, 0);
  if (!came && counter == 0) {
    foreignDataError("No valid observation matching selection condition available in source.");
    return false;
  }
  ui::setStatusText("Selecting obs: analyzing row ");
  while (came) {
    // Observation maxLag has maxLag rows before it and maxLead after it, and it holds table row
    // `counter`. An error other than a break, an NA or a zero leaves the row's mask byte at 0.
    const double value = compiled->evaluateAt(maxLag);
    if (threadErrorPending()) {
      if (currentThreadErrorCode() == 1) return false;  // a break ends the filter
      threadErrorClear();
    } else if (!isNA(value) && value != 0) {
      rowMask[static_cast<size_t>(counter)] = 1;
      ++rowsUsed;
    }
    ++counter;
    // Keeps `counter` a valid index for the next pass.
    if (static_cast<size_t>(counter) >= rowMask.size()) rowMask.resize(rowMask.size() + kMaskStep, 0);
    int more = 0;
    if (!datasetCallOk(DsReadRow(handle, &more))) return false;
    came = more != 0;
    if (!came) break;
    for (series* s : windowSeries) shiftDown(*s, length);
    for (size_t c = 0; c < used.size(); ++c)
      if (!readElementInto(table, used[c], *windowSeries[c], length - 1, truncated)) return false;
  }
  // With 10 rows, a lag of 2 and a lead of 1, rows 2 to 8 are evaluated and the mask ends with 9
  // entries; readRows skips rows beyond the mask.
  rowMask.resize(static_cast<size_t>(counter));
  return true;
}

}  // namespace tamrix
