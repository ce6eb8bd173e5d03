/*
 * Keeps one text per observation of the active page in equally wide cells, on top of the numeric
 * series base, with an empty cell as the missing value. Cells are sized from the page that is
 * active at construction, so that page must be current before a series is made. Ordinary text and
 * number writes funnel into setTextAt, while reordering and rebasing first gather texts in a
 * scratch array and then put them back. Errors travel through the thread's pending error: most
 * operations do nothing while one is pending, and callers check it after allocations.
 */
#include "data/series/series_alpha.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "matrix/views/int_vector.h"
#include "matrix/views/lag_context.h"
#include "objects/date_structure.h"
#include "objects/dependency_spec.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "runtime/value_label_lookup.h"

namespace tamrix {
namespace {
// The display mode in which a value map shows the labels of the texts.
constexpr int32_t kLabelDisplayMode = 8;

// What a cell of width 0 reads as.
const char kEmptyText[1] = {'\0'};

int32_t currentPageObsCount() {
  const Page* page = currentPage();
  return page == nullptr ? 0 : std::max(page->range().obsCount(), 0);
}

// A page with a single cross-section does not count, since there the page bounds alone already
// limit a lag.
bool isPanelPage(const Page* page) {
  if (page == nullptr) return false;
  const DateStructure& structure = page->structure();
  return structure.isIndexed() && structure.panel() != nullptr && structure.crossSectionCount() > 1;
}

// The sample a count runs over: the given one, the page's current sample or
// its whole range.
const vsample* sampleOrCurrent(const vsample* sample) {
  if (sample != nullptr) return sample;
  const Page* page = currentPage();
  if (page == nullptr) return nullptr;
  if (const auto* current = dynamic_cast<const vsample*>(page->currentSample())) return current;
  return &page->range();
}

}  // namespace

// Width 0 gives the series its observation count without text storage; the cells read as empty
// until a width is set.
seriesAlpha::seriesAlpha(int32_t kind) : series(kind) { (void)allocate(currentPageObsCount(), 0); }

seriesAlpha::~seriesAlpha() = default;

// A failed allocation does not give null: the object still comes back with the error pending, so
// callers test the error before using the cells.
std::unique_ptr<seriesAlpha> seriesAlpha::constructSized(int32_t width) {
  auto made = std::make_unique<seriesAlpha>(serieskind::kAlpha);
  if (width != 0) (void)made->allocate(made->cellCount(), width);
  return made;
}

seriesAlpha* seriesAlpha::constructNamed(int32_t width, const vstring& name, bool validate, bool listed) {
  seriesAlpha* made = constructSized(width).release();
  if (threadErrorPending() || !made->rename(name, validate, listed)) {
    delete made;
    return nullptr;
  }
  return made;
}

std::unique_ptr<seriesAlpha> seriesAlpha::constructShifted(const seriesAlpha& source, int32_t shift) {
  auto made = constructSized(source.cellWidth());
  if (threadErrorPending()) return made;
  const Page* page = currentPage();
  const ILagContext* lags = isPanelPage(page) ? activePageLagContext() : nullptr;
  const int64_t n = std::min(made->cellCount(), source.cellCount());
  // Observations i whose source i + shift exists; none once |shift| reaches
  // the count.
  const int64_t first = std::max<int64_t>(0, -int64_t{shift});
  // With 10 cells, shift -2 gives first = 2 and end = 10, so observations 2 to 9 read 0 to 7;
  // shift 3 gives 0 and 7, so 0 to 6 read 3 to 9. The 64-bit arithmetic keeps negating or
  // subtracting an extreme shift from overflowing.
  const int64_t end = std::min<int64_t>(n, n - int64_t{shift});
  for (int64_t i = first; i < end; ++i) {
    const auto obs = static_cast<int32_t>(i);
    // Bounds are not enough on a panel page, where i + shift can land in the neighbouring
    // cross-section; such observations are left as constructSized made them.
    if (lags != nullptr && lags->isValidLag(obs, shift) == 0) continue;
    made->cell(obs).assign(source.cell(static_cast<int32_t>(i + shift)));
  }
  *made->displayFormatRecord() = source.displayFormat();
  return made;
}

int32_t seriesAlpha::typeCode() const { return typecode::kAlpha; }

int32_t seriesAlpha::valueKind() const { return typecode::kAlpha; }

bool seriesAlpha::isNAAt(int32_t i) const { return isEmptyCell(i) != 0; }

int32_t seriesAlpha::setTextAt(int32_t obs, std::string_view text, bool widen) {
  if (threadErrorPending()) return 0;
  touch();
  return setString(obs, text, widen);
}

int32_t seriesAlpha::setTextFromString(int32_t obs, const vstring& text) {
  (void)setTextAt(obs, text.view(), true);
  // Success is judged by the pending error, not by what the store returned.
  return threadErrorPending() ? 0 : 1;
}

int32_t seriesAlpha::setTextFromNumber(int32_t obs, double value, int16_t formatWord) {
  if (threadErrorPending()) return 0;
  std::string_view shown;
  // NA leaves the text empty, which stores an empty cell and so reads back as missing.
  if (!isNA(value)) shown = formatValueByDisplayCode(value, labelFormatWord(formatWord), false);
  // The display pads numbers to their column; the cell keeps the number alone.
  while (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  return setTextFromString(obs, vstring().assignView(shown));
}

// Unlike setTextAt, this neither returns early on a pending error nor marks the series as touched.
void seriesAlpha::storeTextAt(int32_t obs, const vstring& text) {
  ThreadErrorScope aside;
  (void)setString(obs, text.view(), true);
}

const char* seriesAlpha::cellBuffer() const {
  if (cellWidth() <= 0 || cellBytes() == nullptr) return kEmptyText;
  return cellBytes();
}

const char* seriesAlpha::cellAddress(int32_t obs) const {
  if (cellWidth() <= 0 || cellBytes() == nullptr) return kEmptyText;
  // Cells lie back to back, so at width 8 observation 3 starts at byte 24. The index is not
  // checked here; the caller keeps it inside the cell count. Widening it before the multiplication
  // avoids 32-bit overflow.
  return cellBytes() + static_cast<ptrdiff_t>(obs) * cellWidth();
}

void seriesAlpha::copyCellsFrom(const seriesAlpha& other) { copyFrom(other); }

// Only ever widens, and no further than the truncation setting. With width 10, n = 40 and a limit
// of 32, the cells become 32 wide, the result is 1 and, with warn, the truncation error is pending
// as well. At width 32 the same call changes nothing and returns 0, but still warns.
int32_t seriesAlpha::ensureWidth(int32_t n, bool warn) {
  if (threadErrorPending() || cellWidth() >= n) return 0;
  const int32_t limit = globalSettings().alphaTruncation;
  int32_t changed = 0;
  if (cellWidth() < std::min(n, limit)) changed = setWidth(std::min(n, limit), false) != 0 ? 1 : 0;
  if (n > limit && warn && !threadErrorPending()) threadErrorSet(kAlphaTruncation);
  return changed;
}

int32_t seriesAlpha::setWidth(int32_t w, bool notify) {
  if (threadErrorPending()) return 0;
  const int32_t old = cellWidth();
  if (fstringArray::setWidth(w) == 0) return 0;
  // Narrowing can cut stored texts, so dependents are told that values changed; an unchanged width
  // takes this branch too. Widening keeps the texts, so marking the series is enough.
  if (w <= old && notify) {
    notifyDependents(kUpdateValuesChanged, true);
  } else {
    touch();
  }
  return threadErrorPending() ? 0 : 1;
}

// Cell k receives the text of cell index[k]: index 2, 0, 1 turns A, B, C into C, A, B. The whole
// index is checked before anything moves, so a bad one leaves the cells as they were. Repeated
// entries are not rejected and would duplicate a text.
int32_t seriesAlpha::reorderBySort(const IntVector& index) {
  if (threadErrorPending()) return 0;
  if (index.length != cellCount()) {
    threadErrorSet(kMatrixSizeError);
    return 0;
  }
  for (int32_t k = 0; k < index.length; ++k) {
    if (index[k] < 0 || index[k] >= cellCount()) {
      threadErrorSet(kMatrixSizeError);
      return 0;
    }
  }
  // Sorting in place would overwrite cells that later steps still have to read.
  fstringArray sorted(cellCount(), cellWidth());
  if (threadErrorPending()) return 0;
  for (int32_t k = 0; k < index.length; ++k) sorted.cell(k).assign(cell(index[k]));
  for (int32_t k = 0; k < index.length; ++k) (void)setTextAt(k, sorted.textAt(k), false);
  return threadErrorPending() ? 0 : 1;
}

// Moves the text at from[k] to to[k] and leaves cells not named in to alone; from 0, 1 with to 1,
// 0 swaps two cells. If to repeats a position, the last move wins.
int32_t seriesAlpha::moveBySorts(const IntVector& from, const IntVector& to) {
  if (threadErrorPending()) return 0;
  const int32_t n = from.length;
  bool fits = n == to.length;
  // Unequal lengths stop the loop before it starts, so to is never read past its end.
  for (int32_t k = 0; fits && k < n; ++k) {
    fits = from[k] >= 0 && from[k] < cellCount() && to[k] >= 0 && to[k] < cellCount();
  }
  if (!fits) {
    threadErrorSet(errorcode::kInternal);
    return 0;
  }
  fstringArray moved(n, cellWidth());
  if (threadErrorPending()) return 0;
  for (int32_t k = 0; k < n; ++k) moved.cell(k).assign(cell(from[k]));
  const auto width = static_cast<size_t>(cellWidth());
  // A position can stand in both lists, so writing begins only after all sources are gathered.
  // Copying the full width replaces the old text's tail too.
  for (int32_t k = 0; k < n && width > 0; ++k) std::memcpy(cell(to[k]).text, moved.cell(k).text, width);
  touch();
  return 1;
}

int32_t seriesAlpha::rebaseToPageRange(const vsample& oldRange) {
  int32_t offset = 0;
  int32_t newCount = 0;
  if (!pageRebasePlacement(oldRange, offset, newCount)) return 0;
  fstringArray rebased(newCount, cellWidth());
  if (threadErrorPending()) return 0;
  // Old cell j moves to new cell j + offset; with a negative offset the
  // first -offset old cells are dropped.
  for (int32_t j = 0; j < cellCount(); ++j) {
    // With offset 3 and 8 new observations, old cell 4 lands in cell 7, while old cell 5 would
    // land in 8 and is dropped.
    const int64_t to = int64_t{j} + offset;
    if (to >= 0 && to < newCount) rebased.cell(static_cast<int32_t>(to)).assign(cell(j));
  }
  // The base rebases the numeric side and may refuse; the new cells are taken only after it
  // succeeds, so a refusal keeps the old texts.
  if (series::rebaseToPageRange(oldRange) == 0) return 0;
  takeCells(rebased);
  touch();
  return threadErrorPending() ? 0 : 1;
}

double seriesAlpha::countNonMissing(const vsample* sample) const {
  if (threadErrorPending()) return NA;
  const vsample* over = sampleOrCurrent(sample);
  if (over == nullptr) return 0.0;
  // The sample may reach beyond the cells, so both ends are clamped; without overlap the loop does
  // not run and the count is 0.
  const int32_t first = std::max(over->first(), 0);
  const int32_t last = std::min(over->last(), cellCount() - 1);
  int64_t count = 0;
  for (int32_t i = first; i <= last; ++i) {
    if (over->isIncluded(i) && isEmptyCell(i) == 0) ++count;
  }
  return static_cast<double>(count);
}

nobject* seriesAlpha::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  auto made = constructSized(cellWidth());
  made->copyFrom(*this);
  made->copyAttributesFrom(*this, true);
  if (threadErrorPending()) return nullptr;
  // Ownership passes to placeNewObject here; on the earlier error return the copy is still freed
  // automatically.
  return placeNewObject(made.release(), name, false, false, vstring(), this, false);
}

int32_t seriesAlpha::displayMode() const {
  const int32_t mode = nvMatrix::displayMode();
  // Modes other than label display become 0, and so does label display itself when no value map is
  // attached.
  return mode == kLabelDisplayMode && valMap() != nullptr ? mode : 0;
}

viewObject* seriesAlpha::runView(int32_t code, int32_t flags) {
  // The stored code is resolved first, so repeating the last view can also reach the value map
  // branch.
  if (code < 0) code = lastViewCode();
  if (code == alphacode::kMakeMap) {
    (void)makeValueMap(vstring(), {});
    return nullptr;
  }
  return series::runView(code, flags);
}

viewObject* seriesAlpha::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (code < 0) code = lastViewCode();
  switch (code) {
    case alphacode::kSheet: setSheetOptions(options, arguments); return nullptr;
    case alphacode::kMakeMap: (void)makeValueMap(arguments, options); return nullptr;
    case alphacode::kValueMap: (void)attachValMap(arguments, false, false); return nullptr;
    case alphacode::kJustification:
      // The options are examined first; when they are refused, the justification stays unchanged.
      if (!refuseDisplayOptions(options)) (void)setJustification(arguments);
      return nullptr;
    default: return series::runProc(code, options, arguments);
  }
}

// Reads at most the first four options by their upper-case first letter; S and A set and clear bit
// 0, N and L set and clear bit 2. They apply in turn, so from 0 the options S, N, A give 1, 5 and
// then 4. An empty option still uses up one of the four places.
void seriesAlpha::setSheetOptions(std::span<const vstring> options, const vstring& /*arguments*/) {
  if (threadErrorPending()) return;
  uint8_t flags = displayCodeAt(0);
  for (size_t k = 0; k < options.size() && k < 4; ++k) {
    if (options[k].isEmpty()) continue;
    switch (options[k][0]) {
      case 'S': flags |= 1; break;
      case 'A': flags &= static_cast<uint8_t>(~1); break;
      case 'N': flags |= 4; break;
      case 'L': flags &= static_cast<uint8_t>(~4); break;
      default: break;
    }
  }
  setDisplayCode(0, flags);
  touch();
}

int32_t seriesAlpha::setJustification(const vstring& argument) {
  if (threadErrorPending()) return 0;
  vstring word(argument);
  word.removeBlanks();
  word.upperCaseAll();
  // Stays -1 when no word matches, which leads to the error below with the format untouched.
  int32_t code = -1;
  if (word.equalsChars("LEFT") || word.equalsChars("L")) code = 0;
  if (word.equalsChars("RIGHT") || word.equalsChars("R")) code = 2;
  if (word.equalsChars("CENTER") || word.equalsChars("C")) code = 4;
  if (word.equalsChars("AUTO") || word.equalsChars("A")) code = 1;
  if (code < 0) {
    threadErrorSetWithTexts(errorcode::kInvalidJustification, vstring(), word);
    return 0;
  }
  displayFormatRecord()->settings[1] = static_cast<uint8_t>(code);
  touch();
  return 1;
}

// With a value map the cell's text is looked up and the matching label returned; a text the map
// does not hold is shown as it is.
vstring& seriesAlpha::identifierLabel(int32_t obs) const {
  const std::string_view text = textAt(obs);
  if (valMap() != nullptr) {
    const int32_t index = valMap()->labelIndexOfText(text);
    if (index >= 0) return nextTempString().assign(valMap()->labelAt(index));
  }
  // The view carries no terminating zero of its own, so the std::string copy supplies the one a C
  // string needs.
  return nextTempString().assignChars(std::string(text).c_str());
}

}  // namespace tamrix
