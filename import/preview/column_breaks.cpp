/*
 * Converts between field widths and break positions and edits the breaks by mouse. takeFromSpec
 * sums the widths up, and storeBreakWidths takes the differences again. A drag is a press that
 * removes a plain break and a release that inserts one at the new boundary; the two share
 * pressPosition_, and a double click sets a flag that the next release reads and clears. Insertion
 * keeps ascending breaks in order, which the widths rely on.
 */
#include "import/preview/column_breaks.h"

#include <algorithm>

#include "import/preview/read_spec.h"

namespace tamrix {

void ColumnBreakEditor::takeFromSpec(const ReadSpec& spec, bool baseline) {
  breaks_.clear();
  int32_t position = 0;
  const size_t n = spec.fieldWidths.size();
  for (size_t i = 0; i < n; ++i) {
    // Widths 5, 3 and 4 give breaks at 5, 8 and 12, the last one always ending a line.
    position += spec.fieldWidths[i];
    const bool nextStartsLine = i + 1 < spec.newRecordMarks.size() && spec.newRecordMarks[i + 1] != 0;
    breaks_.push_back({position, i + 1 == n || nextStartsLine});
  }
  if (baseline) baseline_ = breaks_;
}

void ColumnBreakEditor::setPlain(const std::vector<int32_t>& positions) {
  breaks_.clear();
  for (const int32_t p : positions) breaks_.push_back({p, false});
}

void ColumnBreakEditor::storeBreakWidths(ReadSpec& spec) const {
  const size_t n = breaks_.size();
  if (spec.fieldWidths.size() != n) {
    spec.fieldWidths.resize(n, 0);
    spec.newRecordMarks.resize(n, 0);
    // The types belonged to the columns as they were.
    spec.typesSet = 0;
  }
  if (spec.newRecordMarks.size() != n) spec.newRecordMarks.resize(n, 0);
  if (n > 0) spec.newRecordMarks[0] = 0;
  int32_t previous = 0;
  for (size_t i = 0; i < n; ++i) {
    spec.fieldWidths[i] = breaks_[i].position - previous;
    previous = breaks_[i].position;
    // The mark belongs to the column after the break, so the last break's own flag is not stored.
    if (i + 1 < n) spec.newRecordMarks[i + 1] = breaks_[i].endOfLine ? 1 : 0;
  }
}

int32_t ColumnBreakEditor::find(int32_t position) const {
  for (size_t i = 0; i < breaks_.size(); ++i)
    if (breaks_[i].position == position) return static_cast<int32_t>(i);
  return -1;
}

void ColumnBreakEditor::insert(ColumnBreak b) {
  const auto at = std::find_if(breaks_.begin(), breaks_.end(),
                               [&](const ColumnBreak& e) { return e.position > b.position; });
  breaks_.insert(at, b);
}

ColumnBreakEditor::PressResult ColumnBreakEditor::press(int32_t b, int32_t total) {
  if (b > total) return PressResult::Outside;
  pressPosition_ = b;
  const int32_t at = find(b);
  if (at >= 0 && breaks_[static_cast<size_t>(at)].endOfLine) {
    pressPosition_ = -1;
    return PressResult::EndOfLine;
  }
  // The break is gone until release; dropped onto another break it is not inserted again, which
  // merges the two.
  if (at >= 0) breaks_.erase(breaks_.begin() + at);
  return PressResult::Following;
}

int32_t ColumnBreakEditor::release(int32_t b, int32_t total) {
  b = std::clamp(b, 0, std::max(total, 0));
  const int32_t at = find(b);
  if (at < 0) {
    if (!doubleClicked_ && pressPosition_ != -1) insert({b, false});
  } else if (!breaks_[static_cast<size_t>(at)].endOfLine && b == pressPosition_) {
    breaks_.erase(breaks_.begin() + at);
  }
  doubleClicked_ = false;
  pressPosition_ = -1;
  return b;
}

bool ColumnBreakEditor::doubleClick(int32_t b, int32_t total) {
  // Set even when nothing gets deleted, so that the release that follows does not create a break
  // here.
  doubleClicked_ = true;
  if (b < 0 || b > total) return false;
  const int32_t at = find(b);
  if (at < 0 || breaks_[static_cast<size_t>(at)].endOfLine) return false;
  breaks_.erase(breaks_.begin() + at);
  return true;
}

}  // namespace tamrix
