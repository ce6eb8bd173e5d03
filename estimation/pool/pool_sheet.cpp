/*
 * Shows a pool's series as one stacked table and writes typed cells back into the series.
 * makePoolSpreadSheet resolves the names, fills a list with one group per member and hands it to
 * the sheet, whose constructor lays it out through rebuild. Display flags kept in the pool choose
 * the observations and the stacking order, so a toggle changes the flag and calls rebuild again.
 * memberAt and observationAt turn a row into a member and an observation for both drawing and
 * editing, which keeps an edit on the cell that was shown.
 */
#include "estimation/pool/pool_sheet.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_list.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/table/cell_format.h"
#include "output/table/table_section.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/group_sheet.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr uint32_t kHeadingWord = cellformat::kCentre | cellformat::kReadOnly;
constexpr int32_t kDefaultWidth = 130;
// Label width per identifier character.
constexpr int32_t kWidthPerIdChar = 10;


}  // namespace

PoolSpreadSheet::PoolSpreadSheet(Pool& pool, std::unique_ptr<PoolList> list)
    : pool_(&pool), list_(std::move(list)) {
  rebuild();
  // The label width is set after the first layout, and later layouts carry it over. Starting at 1
  // keeps it above zero without identifiers; a longest identifier of 3 characters asks for 30.
  size_t longest = 1;
  for (const std::string& id : pool.identifiers()) longest = std::max(longest, id.size());
  (void)pageObsLabelColumnWidth(*this, kWidthPerIdChar * static_cast<int32_t>(longest));
}

PoolSpreadSheet::~PoolSpreadSheet() = default;

nobject* PoolSpreadSheet::sourceObject() const { return pool_; }

const series_list* PoolSpreadSheet::list() const {
  return list_ != nullptr && list_->memberCount() > 0 ? &list_->memberGroup(0) : nullptr;
}

// Row 0 is the heading, so data rows count from 1. With 2 members and 3 observations, row 5 has
// index 4: stacked by member it is 4 / 3 = member 1, by date 4 % 2 = member 0. The range check
// also keeps both divisors from being zero.
int32_t PoolSpreadSheet::memberAt(int32_t row) const {
  const auto n = static_cast<int32_t>(obsIndex_.size());
  const int32_t members = list_->memberCount();
  if (row < 1 || n == 0 || row > n * members) return -1;
  const int32_t i = row - 1;
  return byDate_ ? i % members : i / n;
}

// Counterpart of memberAt, with quotient and remainder swapped. In the same example row 5 is
// position 4 % 3 = 1 when stacked by member and 4 / 2 = 2 by date; obsIndex_ turns that position
// into a page observation.
int32_t PoolSpreadSheet::observationAt(int32_t row) const {
  const auto n = static_cast<int32_t>(obsIndex_.size());
  const int32_t members = list_->memberCount();
  if (row < 1 || n == 0 || row > n * members) return -1;
  const int32_t i = row - 1;
  return obsIndex_[static_cast<size_t>(byDate_ ? i / members : i % n)];
}

void PoolSpreadSheet::rebuild() {
  if (threadErrorPending()) return;
  const uint8_t flags = pool_->displayCodeAt(0);
  sampleOnly_ = (flags & poolsheet::kSampleOnlyBit) != 0;
  byDate_ = (flags & poolsheet::kStackedByDateBit) != 0;
  const Page* page = currentPage();
  obsIndex_.clear();
  if (page != nullptr) {
    const auto* current = dynamic_cast<const vsample*>(page->currentSample());
    // If the current sample is not a vsample, the page range stands in for it, still filtered by
    // inclusion below.
    const vsample& range = sampleOnly_ && current != nullptr ? *current : page->range();
    for (int32_t t = std::max(range.first(), 0); t <= range.last(); ++t) {
      if (!sampleOnly_ || range.isIncluded(t)) obsIndex_.push_back(t);
    }
  }
  const std::vector<std::string> ids = pool_->identifiers();
  const int32_t members = list_->memberCount();
  const int32_t columns = list_->columnCount();
  const auto rows = static_cast<int32_t>(obsIndex_.size()) * members;
  const int32_t labelWidth = this->columns() > 0 ? columnWidth(0) : 0;
  // Laying out again (a switch of the sample or the order, a typed number)
  // keeps the edit mode the pane set and the title the user gave.
  const bool firstLayout = !laidOut_;
  const bool editing = firstLayout ? (flags & poolsheet::kEditModeBit) != 0 : settings().editMode != 0;
  // The label width and edit mode had to be read before this point, because the table is now
  // released and built afresh with default widths.
  releaseAll();
  constructSized(columns + 1, rows + 1, kDefaultWidth, false);
  if (threadErrorPending()) return;
  setLayoutKind(tablekind::kPoolSheet);
  settings().editMode = editing ? 1 : 0;
  // Set only once the table exists, so a failed first attempt still counts as the first layout
  // next time.
  laidOut_ = true;
  if (labelWidth > 0) setColumnWidth(0, labelWidth);
  if (firstLayout) setTitle(pool_->nameTempString());
  setText(0, 0, vstring("obs"), kHeadingWord);
  updateHeadingAlignment();
  for (int32_t c = 0; c < columns; ++c) {
    setText(c + 1, 0, vstring(list_->nameAt(c).c_str()), headingJustification() | cellformat::kReadOnly);
    setRangeIndent(c + 1, 0, c + 1, 0, headingIndent());
  }
  for (int32_t r = 1; r <= rows && page != nullptr; ++r) {
    const int32_t member = memberAt(r);
    const int32_t obs = observationAt(r);
    const std::string id = member < static_cast<int32_t>(ids.size()) ? ids[static_cast<size_t>(member)] : "";
    const std::string label = id + "-" + std::string(page->range().obsLabel(obs).view());
    setText(0, r, vstring(label.c_str()), kHeadingWord);
    const series_list& group = list_->memberGroup(member);
    for (int32_t c = 0; c < columns; ++c) {
      const nobject* o = group.memberAt(c);
      const auto* m = dynamic_cast<const nvMatrix*>(o);
      const DisplayFormat f = m != nullptr ? m->displayFormat() : DisplayFormat{};
      // Cells that cannot be edited are marked read-only; setTextChars applies the same test
      // before it stores anything.
      const bool changeable = o != nullptr && o->isChangeable() && dynamic_cast<const series*>(o) != nullptr;
      const uint32_t word = displayJustificationWord(f) | (changeable ? 0u : cellformat::kReadOnly);
      if (const auto* alpha = dynamic_cast<const seriesAlpha*>(o)) {
        // The list entry's lag shifts the observation read: observation 10 with a lag of -1 shows
        // the text at 9. A position outside the series leaves the cell blank.
        const int32_t at = obs + group.memberLag(c);
        vstring text;
        if (at >= 0 && at < alpha->obsCount()) text.assignView(alpha->textAt(at));
        setText(c + 1, r, text, word);
      } else {
        setNumberFormatted(c + 1, r, list_->valueAt(member, c, obs),
                           static_cast<uint16_t>(f.wordFor(o != nullptr ? o->valueKind() : 0)));
        setFormatWord(c + 1, r, word);
      }
    }
  }
}

// The exclusive or flips just this bit and leaves the other display flags alone. The pool has to
// be updated first because rebuild reads the flag from there.
void PoolSpreadSheet::toggleSampleOnly() {
  pool_->setDisplayCode(0, static_cast<uint8_t>(pool_->displayCodeAt(0) ^ poolsheet::kSampleOnlyBit));
  rebuild();
}

void PoolSpreadSheet::toggleWideLayout() {
  pool_->setDisplayCode(0, static_cast<uint8_t>(pool_->displayCodeAt(0) ^ poolsheet::kStackedByDateBit));
  rebuild();
}

void PoolSpreadSheet::touch() {
  ListSpreadSheet::touch();
  const uint8_t code = pool_->displayCodeAt(0);
  // Copies the sheet's edit mode into the pool's flag byte: 0x09 becomes 0x0B with editing on, and
  // 0x0B goes back to 0x09 with it off. The pool is written only when the byte changes.
  const auto wanted = static_cast<uint8_t>(settings().editMode != 0 ? (code | poolsheet::kEditModeBit)
                                                                     : (code & ~poolsheet::kEditModeBit));
  if (wanted != code) pool_->setDisplayCode(0, wanted);
}

// Stores typed text in the series behind a cell. Headings, labels, cells outside the table and
// series that cannot be changed are ignored without an error.
void PoolSpreadSheet::setTextChars(int32_t c, int32_t r, const char* chars) {
  if (threadErrorPending() || c < 1 || r < 1 || c >= columns() || r >= rows()) return;
  const int32_t member = memberAt(r);
  const int32_t obs = observationAt(r);
  if (member < 0 || obs < 0) return;
  const series_list& group = list_->memberGroup(member);
  auto* s = dynamic_cast<series*>(group.memberAt(c - 1));
  if (s == nullptr || !s->isChangeable()) return;
  // The same lag shift as in drawing, so the value lands on the observation the cell displays.
  const int32_t at = obs + group.memberLag(c - 1);
  if (at < 0 || at >= s->obsCount()) return;
  const std::string text(chars != nullptr ? chars : "");
  if (auto* alpha = dynamic_cast<seriesAlpha*>(s)) {
    (void)alpha->setTextAt(at, text, true);
  } else {
    (void)s->setFromTextAt(at, vstring(text.c_str()));
  }
  s->notifyDependents(kUpdateChanged, true);
  if (threadErrorPending()) showThreadError();
  // One series can fill several cells, for instance under different lags, so the whole sheet is
  // laid out again and not just the edited cell.
  rebuild();
}

PoolSpreadSheet* makePoolSpreadSheet(Pool& pool, const std::string& list, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  // Names read as the command line reads them, whether typed there or in
  // the list dialog.
  const std::string names = asciiUpperOutsideQuotes(pool.askSeriesList(list, true, false, options));
  // A blank list returns null without setting an error here, so null alone does not tell the
  // caller that something failed.
  if (threadErrorPending() || names.find_first_not_of(' ') == std::string::npos) return nullptr;
  auto stacked = std::make_unique<PoolList>(pool);
  if (!stacked->fill(names, true, true)) return nullptr;
  auto sheet = std::make_unique<PoolSpreadSheet>(pool, std::move(stacked));
  // The constructor's layout can fail and leaves its error pending; the half-made sheet is then
  // destroyed together with its list. On success the caller takes ownership of the released
  // pointer.
  if (threadErrorPending()) return nullptr;
  return sheet.release();
}

}  // namespace tamrix
