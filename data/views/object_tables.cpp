/*
 * Builds the editable tables and text views for series, matrices, text vectors, scalars and
 * strings, and writes typed text back into the object shown. For the sheets, relayout remakes the
 * cells from the object's display settings and records firstDataRow_; a series sheet also records
 * order_ and wide_, which lead from a cell back to its observation. Typed text arrives in
 * setTextChars, which tries the label rows before the data cells and then shows the stored value
 * again. String views instead keep edits to themselves until commit. The runView methods turn a
 * command code into a view.
 */
#include "data/views/object_tables.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/scalar/scalar.h"
#include "data/series/display_transforms.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "data/views/series_sheet_layout.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/matrix_command_codes.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/sort_order_dialogs.h"
#include "output/table/table_options.h"
#include "output/table/table_section.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/cell_value_text.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kLabelColumnWidth = 100;
constexpr uint32_t kHeadingWord = cellformat::kCentre | cellformat::kReadOnly;
constexpr uint32_t kLabelWord = cellformat::kLeft | cellformat::kReadOnly;
constexpr uint32_t kValueWord = cellformat::kRight;
// The scalar table's header cells.
constexpr uint32_t kScalarHeaderWord = 0x20004;

// Byte 1 of the format settings holds the justification: 0 is left, 4 is centre, and other values
// fall back to right.
uint32_t justificationWord(const nvMatrix& o) {
  const uint8_t j = o.displayFormat().settings[1];
  return j == 0 ? cellformat::kLeft : (j == 4 ? cellformat::kCentre : cellformat::kRight);
}

// The label rows of a view that shows them: the name, the label lines up to
// the last one that is not empty, and one more for typing; 0 when hidden.
int32_t labelRowCount(const nobject& o, bool shown) {
  // No rows when hidden, so that firstDataRow_ becomes 1 and the data follow the heading row
  // directly.
  if (!shown) return 0;
  int32_t last = 0;
  for (int32_t line = 1; line < sheetlayout::kFirstDataRow - 1; ++line) {
    if (!o.labelLine(line).isEmpty()) last = line;
  }
  return std::min(last + 2, sheetlayout::kFirstDataRow - 1);
}

// Rows 1 to `labels` of column 1: the name (read-only), then the label lines.
void putLabelRows(DenseTable& view, const nobject& o, int32_t labels) {
  for (int32_t line = 0; line < labels; ++line) {
    view.setText(0, 1 + line, vstring(), kLabelWord);
    if (line == 0) {
      view.setText(1, 1, vstring(o.hasName() ? o.name() : ""), kLabelWord);
    } else {
      view.setText(1, 1 + line, o.labelLine(line), cellformat::kLeft);
    }
  }
}

// A text typed into a label row below the name becomes that label line of
// the object; false for other rows.
bool storeLabelLine(nobject& o, int32_t c, int32_t r, int32_t firstDataRow, const std::string& text) {
  if (c != 1 || r < 2 || r >= firstDataRow) return false;
  o.setLabelLine(r - 1, vstring(text.c_str()));
  o.touch();
  return true;
}

// The view's cells made again at a new size; once it has been laid out its
// settings (edit mode among them), the remembered selection and the scroll
// position outlast the new layout.
// The view's kind tells the table window how to treat it (row labels from
// column 0 and row 0, its menus and copy choices).
void remakeCells(DenseTable& view, bool& laidOut, int16_t kind, int32_t columns, int32_t rows, int32_t width) {
  // Copies are taken before constructSized makes the table anew, since they could not be read back
  // afterwards.
  const Table::Settings kept = view.settings();
  const std::array<int32_t, 6> selected = view.selection();
  const std::array<int32_t, 2> scrolled = view.scroll();
  view.constructSized(columns, rows, width, false);
  if (threadErrorPending()) return;
  view.setLayoutKind(kind);
  // On the first layout there is nothing worth keeping, so the settings of the fresh table stand.
  // The flag is set only after a layout without error.
  if (laidOut) {
    view.settings() = kept;
    view.selection() = selected;
    view.scroll() = scrolled;
  }
  laidOut = true;
}

// A null pointer counts as an empty text, so callers can pass on what the table window gives them.
std::string typedText(const char* chars) {
  return trimmedText(chars != nullptr ? chars : "", BlankSet::kSpaceTabLine);
}

}  // namespace

// The sheet edits the series it shows, hence the cast; it must not be given an object that is
// really constant. Only the address is kept, so the series has to outlive the sheet.
SeriesSpreadSheet::SeriesSpreadSheet(const series& s) : source_(const_cast<series*>(&s)) { relayout(); }

// Shows the numbers of one series under the name, labels and number format of another. Typed
// values still go to the first series.
SeriesSpreadSheet::SeriesSpreadSheet(const series& s, const series& values)
    : source_(const_cast<series*>(&s)), values_(&values) {
  relayout();
}

namespace {
// The static inside the function is set up on first use, so a maker can be installed during
// program start without depending on the order in which source files are initialised.
SeriesSheetMaker& installedSeriesSheetMaker() {
  static SeriesSheetMaker maker = nullptr;
  return maker;
}
}  // namespace

// Hands back the maker that was installed before, so a caller can put it back later; null returns
// to the plain sheet.
SeriesSheetMaker installSeriesSheetMaker(SeriesSheetMaker maker) {
  return std::exchange(installedSeriesSheetMaker(), maker);
}

SeriesSpreadSheet* makeSeriesSpreadSheet(series& s) {
  if (SeriesSheetMaker maker = installedSeriesSheetMaker()) return maker(s);
  return new SeriesSpreadSheet(s);
}

// Settings run 0 observation descending, 1 observation ascending, 2 value descending, 3 value
// ascending. seriesSortOrderOfSetting is the inverse, so both must change together.
int32_t seriesSortDialogSetting(uint8_t sortOrder) {
  const int32_t key = (sortOrder & sheetsort::kByValue) != 0 ? 1 : 0;
  return 2 * key + ((sortOrder & sheetsort::kDescending) != 0 ? 0 : 1);
}

// Setting 3 gives by-value with the descending bit clear, setting 0 gives descending alone; odd
// settings are the ascending ones.
uint8_t seriesSortOrderOfSetting(int32_t setting) {
  const uint8_t byValue = setting >= 2 ? sheetsort::kByValue : 0;
  return static_cast<uint8_t>(byValue | (setting % 2 == 0 ? sheetsort::kDescending : 0));
}

namespace {

// The spreadsheet bits of a series' display byte (SHEET(S), SHEET(W)).
constexpr uint8_t kSampleOnlyBit = 0x01;
constexpr uint8_t kWideBit = 0x08;

// The observations 0..n-1 in the series' sort order: by observation, or by
// value with equal values in observation order (texts of an alpha series
// compared as they read, empty ones last).
bool showsStoredValues(int32_t code) { return code == transform::kLevel || code == transform::kValueMap; }

// Numbers, and alpha series sorted by observation, go through the numeric sorter; an alpha series
// sorted by value is compared by its texts. The result lists observation indexes, one for each
// table row before the sample filter.
std::vector<int32_t> sheetOrder(const series& s, int32_t n, int32_t code) {
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  const uint8_t sort = s.sortOrder();
  const auto* alpha = dynamic_cast<const seriesAlpha*>(&s);
  if ((sort & sheetsort::kByValue) == 0 || alpha == nullptr) {
    std::vector<double> values(static_cast<size_t>(n));
    const Page* page = currentPage();
    // A transformation needs the page to be computed, so without a current page the stored values
    // decide the order.
    const bool stored = showsStoredValues(code) || page == nullptr;
    for (int32_t i = 0; i < n; ++i)
      values[static_cast<size_t>(i)] = stored ? s.valueAt(i) : s.transformedValue(i, code, *page);
    // The mask passes on just the two bits the sorter is meant to see; the byte may carry others.
    sortObservationIndex(order, values, sort & (sheetsort::kByValue | sheetsort::kDescending));
    return order;
  }
  const bool descending = (sort & sheetsort::kDescending) != 0;
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const std::string_view x = alpha->textAt(a);
    const std::string_view y = alpha->textAt(b);
    // Decided before the direction is looked at, so empty texts come last in descending order too.
    // Two empty ones compare as equal, which keeps them in observation order and the comparison
    // consistent.
    if (x.empty() || y.empty()) return !x.empty() && y.empty();
    return descending ? y < x : x < y;
  });
  return order;
}

}  // namespace

// Rebuilds the whole sheet from the series and the view's own switches. observationAt reads
// firstDataRow_, wide_ and order_, so these must be set before the cells are filled at the end.
void SeriesSpreadSheet::relayout() {
  const series& s = *source_;
  const series& v = shownValues();
  // When a second series supplies the values, the shorter of the two sets the number of
  // observations; a negative count becomes an empty sheet.
  const int32_t n = std::max(std::min(s.obsCount(), v.obsCount()), 0);
  const uint8_t flags = s.displayCodeAt(0);
  const bool sampleOnly = (flags & kSampleOnlyBit) != 0;
  // If both bits are set, sample-only wins, because wide rows have no means of leaving
  // observations out.
  const bool wide = !sampleOnly && (flags & kWideBit) != 0;
  const int32_t labels = labelRowCount(s, labelRows_);
  firstDataRow_ = 1 + labels;
  const Page* page = currentPage();
  // Wide rows hold several observations in observation order, from the
  // first one's place in its year; narrow rows one each, in the series'
  // sort order, the current sample's alone when sample-only.
  wide_ = {1, 0, 1};
  order_.clear();
  if (wide) {
    int32_t parts[3] = {0, 1, 0};
    if (page != nullptr && !page->range().obsToCalendar(0, parts)) parts[0] = parts[1] = 1;
    // The conversion above already has its fallback of 1 and 1; an error left pending would make
    // remakeCells stop before the sheet is laid out.
    threadErrorClear();
    wide_ = wideLayoutFor(page != nullptr ? page->range().frequency() : 0, parts[0], parts[1]);
  } else {
    // Without a page or a current sample the pointer stays null and sample-only leaves no
    // observation out.
    const auto* sample = page != nullptr ? dynamic_cast<const vsample*>(page->currentSample()) : nullptr;
    for (const int32_t i : sheetOrder(v, n, transformCode_)) {
      if (!sampleOnly || sample == nullptr || sample->isIncluded(i)) order_.push_back(i);
    }
  }
  // Rounds up and counts the empty places before the first observation: 30 observations with
  // offset 3 and 12 a row need (30 + 3 + 11) / 12 = 3 rows.
  const int32_t dataRows =
      wide ? (n + wide_.offset + wide_.perRow - 1) / wide_.perRow : static_cast<int32_t>(order_.size());
  // One column more than the values in a row, since column 0 carries the observation labels.
  remakeCells(*this, laidOut_, tablekind::kSeriesSheet, wide_.perRow + 1, dataRows + firstDataRow_, s.displayFormat().columnWidth);
  if (threadErrorPending()) return;
  setColumnWidth(0, kLabelColumnWidth);
  for (int32_t c = 1; c <= wide_.perRow; ++c) setColumnWidth(c, s.displayFormat().columnWidth);
  setTitle(vstring(transformedTitle(transformCode_, std::string(s.nameForDisplay().view())).c_str()));
  if (wide) {
    for (int32_t c = 1; c <= wide_.perRow; ++c)
      setText(c, 0, vstring(std::to_string(wide_.firstHeading + c - 1).c_str()), kHeadingWord);
  } else {
    setText(1, 0, s.columnHeader(0, false), kHeadingWord);
  }
  putLabelRows(*this, s, labels);

  for (int32_t k = 0; k < dataRows && !threadErrorPending(); ++k) {
    const int32_t r = firstDataRow_ + k;
    // The row's first place; in the first wide row it may lie before the page.
    const int32_t first = wide ? k * wide_.perRow - wide_.offset : order_[static_cast<size_t>(k)];
    if (page != nullptr) {
      std::string label(page->range().obsLabel(first).view());
      // Observations count from 0 inside and from 1 on screen. Wide rows go without the number, as
      // their label stands for several observations.
      if (observationNumbers_ && !wide) label = std::to_string(first + 1) + " " + label;
      setText(0, r, vstring(label.c_str()), kLabelWord);
    }
    for (int32_t c = 1; c <= wide_.perRow; ++c) {
      // The same lookup serves edits, so what is drawn in a cell and what typing there changes
      // come from one rule. It gives -1 for the unused places before the first or after the last
      // observation of a wide sheet.
      const int32_t i = observationAt(c, r);
      if (i >= 0) {
        showValue(c, r, i);
      } else {
        setText(c, r, vstring(), kHeadingWord);
      }
    }
  }
}

// Fills one cell, from relayout or after a single edit. Values come from the series shown, the
// format from the source series.
void SeriesSpreadSheet::showValue(int32_t c, int32_t r, int32_t i) {
  const series& s = *source_;
  const series& v = shownValues();
  if (const auto* alpha = dynamic_cast<const seriesAlpha*>(&v)) {
    vstring text;
    text.assignView(alpha->textAt(i));
    setText(c, r, text, cellformat::kLeft);
    return;
  }
  const uint32_t valueWord = justificationWord(s);
  const auto word = static_cast<uint16_t>(s.displayFormat().numberWord);
  const Page* page = currentPage();
  // A transformed value is computed for the cell and is always shown as a number, even when the
  // series has a value map.
  if (!showsStoredValues(transformCode_) && page != nullptr) {
    setNumberFormatted(c, r, v.transformedValue(i, transformCode_, *page), word);
    setFormatWord(c, r, valueWord);
    return;
  }
  int32_t mapped = 0;
  // The label is used only when the map has an entry for the value and the value-map code is
  // chosen; at level the number itself appears.
  const vstring& label = v.valueText(i, s.displayFormat().numberWord, &mapped);
  if (mapped != 0 && transformCode_ == transform::kValueMap) {
    setText(c, r, label, valueWord);
  } else {
    setNumberFormatted(c, r, v.valueAt(i), word);
    setFormatWord(c, r, valueWord);
  }
}

// Gives the observation in a cell, or -1 for headings, labels and empty places. With 12 a row and
// offset 3, column 4 of the first data row is 0 - 3 + 3 = 0, and column 1 of the next row is 12 -
// 3 = 9.
int32_t SeriesSpreadSheet::observationAt(int32_t c, int32_t r) const {
  const int32_t k = r - firstDataRow_;
  if (k < 0 || c < 1 || c > wide_.perRow) return -1;
  if (isWide()) {
    const int32_t q = k * wide_.perRow - wide_.offset + c - 1;
    return q >= 0 && q < source_->obsCount() ? q : -1;
  }
  return k < static_cast<int32_t>(order_.size()) ? order_[static_cast<size_t>(k)] : -1;
}

bool SeriesSpreadSheet::isWide() const { return wide_.perRow > 1; }

// Stores typed text as a label line or as an observation. Text in column 0, in an empty place or
// for a series that cannot be changed is ignored without a message.
void SeriesSpreadSheet::setTextChars(int32_t c, int32_t r, const char* chars) {
  if (c < 1 || threadErrorPending()) return;
  series& s = *source_;
  const std::string text = typedText(chars);
  if (storeLabelLine(s, c, r, firstDataRow_, text)) {
    relayout();
    return;
  }
  // Looked up before the value is stored, because a sheet sorted by value may place the
  // observation in another row afterwards.
  const int32_t obs = observationAt(c, r);
  if (obs < 0 || !s.isChangeable() || obs >= s.obsCount()) return;
  const Page* page = currentPage();
  if (auto* alpha = dynamic_cast<seriesAlpha*>(&s)) {
    (void)alpha->setTextAt(obs, text, true);
  } else if (page != nullptr) {
    // Under the code shown: a map label stores its number, a transformed
    // value re-levels the series beneath it.
    s.editCell(vstring(text.c_str()), obs, transformCode_, s.displayFormat().wordFor(s.valueKind()), *page);
    // A refused value is reported and ends the edit here, so neither the edit record nor the
    // dependents hear of a change that did not take place.
    if (threadErrorPending()) {
      showThreadError();
      return;
    }
    s.touch();
  }
  if (page != nullptr) s.recordObservationEdit(obs, text, *page);
  s.notifyDependents(kUpdateChanged, true);
  // A stored value changes its own cell alone; a sort by value or a
  // transformation may move or change others.
  if ((s.sortOrder() & sheetsort::kByValue) == 0 && showsStoredValues(transformCode_)) {
    showValue(c, r, obs);
  } else {
    relayout();
  }
}

// Goes back to ascending observation order, as the former sort may have rested on values that are
// no longer shown. The code must be set before relayout, which computes the cells under it.
void SeriesSpreadSheet::setTransformCode(int32_t code) {
  if (threadErrorPending()) return;
  source_->setSortOrder(0);
  source_->touch();
  transformCode_ = code;
  relayout();
}

bool SeriesSpreadSheet::sortDialog() {
  int32_t setting = seriesSortDialogSetting(source_->sortOrder());
  // Cancelling leaves the sort order and the sheet untouched; the setting is read again only after
  // OK.
  if (!runSeriesSortDialog(std::string(source_->name()), setting)) return false;
  source_->setSortOrder(seriesSortOrderOfSetting(setting));
  source_->touch();
  relayout();
  return true;
}

// Column 0 holds the observation labels, so choosing it sorts by observation; a value column sorts
// by value.
void SeriesSpreadSheet::setSortOrder(int32_t column, bool descending) {
  source_->setSortOrder(static_cast<uint8_t>((column > 0 ? sheetsort::kByValue : 0) | (descending ? sheetsort::kDescending : 0)));
  source_->touch();
  relayout();
}

// Turns the selected cells into a first observation and a count, lets the dialog insert or delete
// there, and answers whether it did. A sheet outside edit mode asks first, and No changes nothing.
bool SeriesSpreadSheet::insertDeleteObservationsDialog(const TableSelection& selection, bool remove) {
  if (threadErrorPending()) return false;
  const bool editing = settings().editMode != 0;
  if (!editing) {
    std::string question =
        "Must be in edit mode to modify table.\n\nWould you like to switch to edit mode and ";
    question.append(remove ? "delete" : "insert").append(" observations?");
    if (!ui::askYesNo(question)) return false;
  }
  // The selection is moved off the heading, label rows and label column: with firstDataRow_ 1, a
  // selection of the heading cell alone becomes the first data cell. Raising the ends to the
  // starts keeps the count at 1 or more.
  const int32_t top = std::max(selection.firstRow, firstDataRow_);
  const int32_t bottom = std::max(selection.lastRow, top);
  const int32_t left = std::max(selection.firstColumn, 1);
  const int32_t right = std::max(selection.lastColumn, left);
  int32_t count = bottom - top + 1;
  if (isWide()) {
    // Several wide rows are a run of observations only from the first
    // column to the last.
    if (bottom > top && (left != 1 || right < wide_.perRow)) {
      threadErrorSet(sheetlayout::kNonSequentialError);
      count = 0;
    } else {
      // Two full rows of 12 give 24 observations; columns 3 to 5 of a single row give 5 - 3 + 1 =
      // 3.
      count = bottom > top ? count * wide_.perRow : std::min(right, wide_.perRow) - left + 1;
    }
  }
  // A count of 0, set by the error above, gives -1 here, so the dialog is skipped while the steps
  // after it still run.
  const int32_t obs = count > 0 ? observationAt(left, top) : -1;
  int32_t used = 0;
  if (obs >= 0) {
    const Page* page = currentPage();
    const std::string label = page != nullptr ? std::string(page->range().obsLabel(obs).view()) : std::string();
    used = insertDeleteSeriesObservationsWithDialog(*source_, obs, count, remove, label);
  }
  if (!editing) {
    // Must precede relayout, which carries the settings over to the new cells. Edit mode stays on
    // even when the dialog was cancelled, since the user agreed to it.
    settings().editMode = 1;
    touch();
  }
  if (threadErrorPending()) showThreadError();
  relayout();
  return used > 0;
}

void SeriesSpreadSheet::toggleSampleOnly() {
  // The switch is kept in the series' display byte, not in the view, so another sheet laid out for
  // the same series follows it too.
  uint8_t flags = source_->displayCodeAt(0) ^ kSampleOnlyBit;
  // The wide layout shows every observation.
  if ((flags & kSampleOnlyBit) != 0) flags &= static_cast<uint8_t>(~kWideBit);
  source_->setDisplayCode(0, flags);
  relayout();
}

void SeriesSpreadSheet::toggleWideLayout() {
  uint8_t flags = source_->displayCodeAt(0) ^ kWideBit;
  // Without this, sample-only would still win in relayout and turning the wide layout on would
  // show no effect.
  if ((flags & kWideBit) != 0) flags &= static_cast<uint8_t>(~kSampleOnlyBit);
  source_->setDisplayCode(0, flags);
  relayout();
}

void SeriesSpreadSheet::toggleLabelRows() {
  // This switch belongs to the view alone. It moves firstDataRow_, so the rows below have to be
  // laid out again.
  labelRows_ = !labelRows_;
  relayout();
}

void SeriesSpreadSheet::toggleObservationNumbers() {
  observationNumbers_ = !observationNumbers_;
  relayout();
}

namespace {

// A series or matrix view edits its object's own display format: the
// number word, and the width of the data column.
bool collectObjectFormat(nobject* source, FormatTransfer& out) {
  // Objects that are not built on nvMatrix have no display format of their own; false tells the
  // caller that nothing was collected.
  auto* m = dynamic_cast<nvMatrix*>(source);
  if (m == nullptr) return false;
  out = FormatTransfer::fromDisplayRecord(m->displayFormat(), true, 0);
  out.allAlpha = dynamic_cast<seriesAlpha*>(source) != nullptr;
  return true;
}

void applyObjectFormat(nobject* source, Table& view, const FormatTransfer& in) {
  auto* m = dynamic_cast<nvMatrix*>(source);
  if (m == nullptr) return;
  // Changes the object's own record, not a copy, so the next relayout reads the same format and
  // width back.
  in.applyToDisplayRecord(*m->displayFormatRecord(), 0);
  view.setColumnWidth(1, m->displayFormat().columnWidth);
  source->touch();
}

}  // namespace

// The column range is ignored: the format belongs to the object, so it is the same whichever
// columns are selected.
bool SeriesSpreadSheet::collectColumnFormats(int32_t, int32_t, FormatTransfer& out) {
  return collectObjectFormat(source_, out);
}
void SeriesSpreadSheet::applyColumnFormats(int32_t, int32_t, const FormatTransfer& in) {
  applyObjectFormat(source_, *this, in);
}
bool MatrixTable::collectColumnFormats(int32_t, int32_t, FormatTransfer& out) {
  return collectObjectFormat(source_, out);
}
void MatrixTable::applyColumnFormats(int32_t, int32_t, const FormatTransfer& in) {
  applyObjectFormat(source_, *this, in);
}

// Both pointers name the same object: matrix_ gives access to the numbers, source_ is used where
// matrices and text vectors are treated alike.
MatrixTable::MatrixTable(const BaseMatrix& m)
    : source_(const_cast<BaseMatrix*>(&m)), matrix_(const_cast<BaseMatrix*>(&m)) {
  relayout();
}

// Setting texts_ is what makes relayout and setTextChars take the text branch; matrix_ must not be
// used in such a table.
MatrixTable::MatrixTable(const vecAlpha& texts)
    : source_(const_cast<vecAlpha*>(&texts)), texts_(const_cast<vecAlpha*>(&texts)) {
  relayout();
}

nobject* MatrixTable::sourceObject() const { return source_; }

void MatrixTable::relayout() {
  if (texts_ != nullptr) {
    layOutTexts(labelRowCount(*texts_, labelRows_));
    return;
  }
  const BaseMatrix& m = *matrix_;
  // Negative sizes are taken as 0, which leaves a table of headings and label rows.
  const int32_t rows = std::max(m.rows(), 0);
  const int32_t columns = std::max(m.columns(), 0);
  const int32_t labels = labelRowCount(m, labelRows_);
  firstDataRow_ = 1 + labels;
  remakeCells(*this, laidOut_, tablekind::kMatrixSheet, columns + 1, rows + firstDataRow_, m.displayFormat().columnWidth);
  if (threadErrorPending()) return;
  setColumnWidth(0, kLabelColumnWidth);
  for (int32_t c = 0; c < columns; ++c) setColumnWidth(c + 1, m.displayFormat().columnWidth);
  setTitle(m.nameTempString());
  const int16_t word = m.displayFormat().wordFor(m.valueKind());
  const uint32_t valueWord = justificationWord(m);
  for (int32_t c = 0; c < columns; ++c) setText(c + 1, 0, m.columnHeader(c, false), kHeadingWord);
  putLabelRows(*this, m, labels);
  for (int32_t r = 0; r < rows && !threadErrorPending(); ++r) {
    const std::string label = "R" + std::to_string(r + 1);
    setText(0, r + firstDataRow_, vstring(label.c_str()), kLabelWord);
    for (int32_t c = 0; c < columns; ++c) {
      // Table columns are one ahead of matrix columns because column 0 holds the row labels; rows
      // are ahead by firstDataRow_.
      setNumberFormatted(c + 1, r + firstDataRow_, elementShown(c, r), static_cast<uint16_t>(word));
      setFormatWord(c + 1, r + firstDataRow_, valueWord);
    }
  }
}

namespace {
// A text vector's column: 12 units a character of its longest text, from
// 16 to 160 characters.
constexpr int32_t kTextColumnMinimum = 160;
constexpr int32_t kTextColumnMaximum = 1600;
}  // namespace

void MatrixTable::layOutTexts(int32_t labels) {
  const vecAlpha& v = *texts_;
  const int32_t rows = std::max(v.cellCount(), 0);
  firstDataRow_ = 1 + labels;
  // A longest text of 20 characters gives 10 * 20 * 6 / 5 = 240 units; 5 characters give 60,
  // raised to 160, and 200 give 2400, cut to 1600.
  const int32_t width = std::clamp(10 * v.longestText() * 6 / 5, kTextColumnMinimum, kTextColumnMaximum);
  remakeCells(*this, laidOut_, tablekind::kMatrixSheet, 2, rows + firstDataRow_, width);
  if (threadErrorPending()) return;
  setColumnWidth(0, kLabelColumnWidth);
  setColumnWidth(1, width);
  setTitle(v.nameTempString());
  putLabelRows(*this, v, labels);
  // The read-only bit follows the vector, matching storeText, which refuses edits of a vector that
  // cannot be changed.
  const uint32_t word = cellformat::kCentre | (v.isChangeable() ? 0U : cellformat::kReadOnly);
  for (int32_t r = 0; r < rows && !threadErrorPending(); ++r) {
    const std::string label = "R" + std::to_string(r + 1);
    setText(0, r + firstDataRow_, vstring(label.c_str()), kLabelWord);
    vstring text;
    text.assignView(v.textAt(r));
    setText(1, r + firstDataRow_, text, word);
  }
}

void MatrixTable::storeText(int32_t row, const std::string& text) {
  vecAlpha& v = *texts_;
  if (row < 0 || row >= v.cellCount() || !v.isChangeable()) return;
  (void)v.setElementText(row, text);
  // On failure the cells are not laid out again; the message is all that happens.
  if (threadErrorPending()) {
    showThreadError();
    return;
  }
  // A longer text may widen the column.
  relayout();
}

// The arguments are column, then row, counted from 0. For a symmetric matrix column 4 of row 1 and
// column 1 of row 4 both read the packed element (4, 1), since the larger index is passed first.
double MatrixTable::elementShown(int32_t c, int32_t r) const {
  const BaseMatrix& m = *matrix_;
  // A symmetric matrix keeps its lower triangle; both show.
  if (m.valueKind() == 0 && m.typeCode() == typecode::kSymmetricMatrix)
    return *m.packedElementAt(std::max(r, c), std::min(r, c));
  return m.elementValue(c, r);
}

void MatrixTable::setTextChars(int32_t c, int32_t r, const char* chars) {
  if (c < 1 || threadErrorPending()) return;
  const std::string text = typedText(chars);
  if (storeLabelLine(*source_, c, r, firstDataRow_, text)) {
    relayout();
    return;
  }
  // Negative for the heading row and for label rows that storeLabelLine refused; the checks below
  // drop those.
  const int32_t row = r - firstDataRow_;
  if (texts_ != nullptr) {
    if (c == 1) storeText(row, text);
    return;
  }
  BaseMatrix& m = *matrix_;
  if (row < 0 || row >= m.rows() || c > m.columns() || !m.isChangeable()) return;
  double x = NA;
  // Text that cannot be read as a value is dropped without a message, and the pending error is
  // cleared so that later calls are not blocked by it.
  if (!readCellValueText(vstring(text.c_str()), x)) {
    threadErrorClear();
    return;
  }
  const int32_t column = c - 1;
  // Picks the same stored element that elementShown reads, so typing above the diagonal changes
  // the lower triangle.
  double* target = m.typeCode() == typecode::kSymmetricMatrix
                       ? m.packedElementAt(std::max(row, column), std::min(row, column))
                       : m.elementAddress(column, row);
  if (target == nullptr) return;
  *target = x;
  m.touch();
  // In a symmetric matrix one edit changes two cells, so the table is filled again as a whole.
  relayout();
}

void MatrixTable::toggleLabelRows() {
  labelRows_ = !labelRows_;
  relayout();
}

// A table of two by two: the heading and the name are written once, the value in cell (1, 1) is
// left to refreshValue, which also serves later changes.
ScalarTable::ScalarTable(Scalar& scalar) : scalar_(&scalar) {
  constructSized(2, 2, 120, false);
  if (threadErrorPending()) return;
  setTitle(scalar.nameTempString());
  setText(1, 0, vstring("Value"), kScalarHeaderWord);
  setText(0, 1, scalar.nameTempString(), kScalarHeaderWord);
  refreshValue();
}

nobject* ScalarTable::sourceObject() const { return scalar_; }

void ScalarTable::refreshValue() {
  if (threadErrorPending()) return;
  // Display code -99: the value with the digits of the table's display word.
  cell* target = numberCellAt(1, 1);
  if (target == nullptr) return;
  target->setNumberDigits(scalar_->value(), -99);
  target->setFormatWord(cellformat::kRight);
  storeCell(1, 1, *target);
}

// Cell (1, 1) is the one place that takes input; typing elsewhere is ignored, as it is while an
// error is pending.
void ScalarTable::setTextChars(int32_t c, int32_t r, const char* chars) {
  if (threadErrorPending() || c != 1 || r != 1) return;
  const vstring text(
      trimmedText(chars == nullptr ? std::string() : std::string(chars), BlankSet::kUpToSpace).c_str());
  scalar_->setValue(text.parseNumberLenient());
  // Reads the value back from the scalar, so the cell shows the number as stored and not the text
  // as typed.
  refreshValue();
}

// Shows the string as one text, or with wordList one word to a line. If room for the text cannot
// be had, the view stays empty.
StringDefView::StringDefView(StringObj& owner, bool wordList) : owner_(&owner), wordList_(wordList) {
  if (!resizeText(kStartingCapacity)) return;
  fillLines();
}

nobject* StringDefView::sourceObject() const { return owner_; }

nobject* StringDefView::frozenCopy() { return clone(); }

void StringDefView::refill() {
  if (threadErrorPending()) return;
  // fillLines appends, so the old lines must go first or the text would stand there twice.
  clearText();
  fillLines();
}

void StringDefView::fillLines() {
  if (threadErrorPending()) return;
  const vstring whole(owner_->text());
  // Remembered as the text last taken from the string, which resync compares against. Set before
  // the empty test so that an empty string is remembered as well.
  shownText_ = std::string(whole.view());
  if (whole.isEmpty()) return;
  if (!wordList_) {
    appendLine(whole, true, false);
    return;
  }
  command words(whole);
  // An empty token marks the end of the words; the loop also stops at an error from appendLine.
  for (vstring* token = &words.nextToken(); !token->isEmpty() && !threadErrorPending();
       token = &words.nextToken()) {
    appendLine(vstring(*token), true, false);
  }
}

bool StringDefView::commit() {
  // Text still held by the window is fetched first; without this the latest typing would be
  // missing from the lines.
  TextObject::syncFromWindow();
  std::string collected;
  for (const std::string& line : allLines()) {
    // Trimming before the blank is added keeps empty lines from doubling it: the lines a, empty, b
    // give "a b" in a word list, but two blanks between them in the plain view.
    if (wordList_) collected = trimmedText(collected, BlankSet::kUpToSpace);
    if (!collected.empty()) collected.push_back(' ');
    collected += line;
  }
  owner_->setText(vstring(collected.c_str()));
  owner_->touch();
  // After a failure the view keeps its modified mark, so the typing is not lost and can be
  // committed again.
  if (threadErrorPending()) {
    showThreadError();
    return false;
  }
  // Taken from the string and not from the collected lines, so that resync compares with what was
  // really stored.
  shownText_ = std::string(vstring(owner_->text()).view());
  clearModified();
  touch();
  if (ObjectWindow* window = owner_->window()) window->repaint(false);
  return true;
}

bool StringDefView::resync() {
  TextObject::syncFromWindow();
  // Unsaved typing takes precedence over a change made elsewhere, and an unchanged string is not
  // filled in again, so false means the view was left alone.
  if (isModified() || std::string_view(vstring(owner_->text()).view()) == shownText_) return false;
  refill();
  return true;
}

// Answers whether the view may close. No closes it and drops the edits, Cancel keeps it open, and
// a failed commit keeps it open too.
bool StringDefView::closeQuery() {
  TextObject::syncFromWindow();
  if (!isModified()) return true;
  // While a program runs no question is put and the changes are stored as if the user had said
  // Yes.
  if (!commandProcessorState().programRunning) {
    const int32_t answer =
        ui::messageBox("MSG_QUESTION_YNC", "Changes have been made. Do you want to update the String?");
    if (answer == ui::kAnswerCancel) return false;
    if (answer == ui::kAnswerNo) return true;
  }
  return commit();
}

}  // namespace tamrix

namespace tamrix {
namespace {
// A window of its own for the object; 1 when one shows it.
int32_t openOwnWindow(nobject& o) {
  if (threadErrorPending()) return 0;
  return objectViewServices().showInNewWindow(o) ? 1 : 0;
}
}  // namespace

viewObject* Scalar::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  // A negative code asks for the view used last. Codes without a view here give null, as a pending
  // error does.
  if (code < 0) code = lastViewCode();
  return code == scalarcommand::kSpreadsheet ? new ScalarTable(*this) : nullptr;
}

int32_t Scalar::createWindow() { return openOwnWindow(*this); }

int32_t vecAlpha::createWindow() { return openOwnWindow(*this); }

// The spreadsheet is a text vector's only view.
viewObject* vecAlpha::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  // The text vector shares the matrix sheet; this constructor gives it the text branch.
  return code == stringcommand::kText ? new MatrixTable(*this) : nullptr;
}

int32_t StringObj::createWindow() { return openOwnWindow(*this); }

viewObject* StringObj::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  if (code != stringcommand::kText && code != stringcommand::kList) return nullptr;
  // Both codes open the same class: the list code shows the words line by line, the text code
  // shows the string whole.
  return new StringDefView(*this, code == stringcommand::kList);
}

}  // namespace tamrix
