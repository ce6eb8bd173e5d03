/*
 * Presents a value map as an editable table of two columns, value and label. Edits go into
 * buffer_, a copy of the map's entries, and reach the map when updateMap runs, by command or from
 * closeQuery. seen_ keeps the entries as last read from the map, which lets followMap tell changes
 * made elsewhere from the user's own and merge the two. Records 0 and 1 are the fixed blank and NA
 * entries, shown in rows 1 and 2; row 3 is a separator, and the user's records start with record 2
 * in row 4.
 */
#include "data/valmap/valmap_table.h"

#include <algorithm>
#include <string>

#include "objects/dependency_spec.h"
#include "output/table/cells.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr uint32_t kFixedWord = 0x20004;
constexpr uint32_t kSeparatorWord = 0x2000c;
constexpr uint32_t kValueWord = 4;
constexpr uint16_t kEntryRowFlag = 2;
// Rows before the first user entry: header, blank, NA and the separator.
constexpr int32_t kFirstEntryRow = 4;
// Subtracting this from a row gives the record for user entries: row 4 is record 2, row 5 is
// record 3. Rows 1 and 2 do not follow the rule and are mapped by hand.
constexpr int32_t kRowOffset = 2;

ValLabel blankRecord() { return ValLabel{}; }

// The bounds are left out, since parseValueText derives them from the value text.
bool sameEntry(const ValLabel& a, const ValLabel& b) {
  return a.valueText.view() == b.valueText.view() && a.label.view() == b.label.view() && a.kind == b.kind;
}

bool sameEntries(const std::vector<ValLabel>& a, const std::vector<ValLabel>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameEntry);
}

// The entry of `entries` (from 2) with the value text, or null.
const ValLabel* entryOfValue(const std::vector<ValLabel>& entries, const vstring& valueText) {
  for (size_t i = 2; i < entries.size(); ++i)
    if (entries[i].valueText.view() == valueText.view()) return &entries[i];
  return nullptr;
}

std::string trimmedInput(const char* chars) {
  std::string t = trimmedText(chars == nullptr ? std::string() : std::string(chars), BlankSet::kCSpace);
  // cellText shows blocked values in quotes, so a value typed back as it is displayed loses one
  // pair of quotes here. Blanks inside the quotes are kept.
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
  return t;
}

}  // namespace

ValMapTable::ValMapTable(ValMap& map) : map_(&map), seen_(entriesOfMap()) {
  const int32_t n = map.entryCount();
  buffer_.assign(static_cast<size_t>(n + kSpareRows), blankRecord());
  std::copy(seen_.begin(), seen_.end(), buffer_.begin());
  usedRows_ = n;
  constructSized(2, n + kSpareRows, kValueWidth, false);
  setColumnWidth(0, kValueWidth);
  setColumnWidth(1, kLabelWidth);
  setSheetFlag(true);
  for (int32_t r = 1; r < rows(); ++r) setRowFlags(r, kEntryRowFlag);
  changed_ = false;
}

std::string ValMapTable::cellText(int32_t c, int32_t r) const {
  if (c < 0 || c > 1 || r < 0) return {};
  if (r == 0) return c == 0 ? "Value" : "Label";
  if (r == 3) return {};
  // Row 3 has returned already, so the rule for user entries starts at row 4.
  const int32_t i = r == 1 ? 0 : r == 2 ? 1 : r - kRowOffset;
  if (i >= static_cast<int32_t>(buffer_.size())) return {};
  const ValLabel& v = buffer_[static_cast<size_t>(i)];
  if (c == 1) {
    if (r == 1 && v.label.isEmpty()) return "<blank>";
    return std::string(v.label.view());
  }
  if (r == 1) return "<blank>";
  if (r == 2) return "<  NA  >";
  std::string text(v.valueText.view());
  return isBlocked(v) ? "\"" + text + "\"" : text;
}

// The table keeps no cells. A prototype is refilled from cellText for each request, so a caller
// should not rely on the content of the returned cell after asking for another one.
cell* ValMapTable::cellAt(int32_t c, int32_t r) {
  if (!isValidCell(c, r, false)) return nullptr;
  uint32_t word = 0;
  if (r == 0 || (c == 0 && (r == 1 || r == 2))) {
    word = kFixedWord;
  } else if (r == 3) {
    word = kSeparatorWord;
  } else if (c == 0) {
    word = kValueWord;
  }
  strRefCell& prototype = textPrototype();
  prototype.reset(defaultDisplayWord());
  prototype.setFromText(vstring(cellText(c, r).c_str()));
  prototype.setFormatWord(word);
  return &prototype;
}

void ValMapTable::setTextChars(int32_t c, int32_t r, const char* chars) {
  if (!isValidCell(c, r, true)) return;
  // The values of the blank and NA rows are fixed, but their labels in column 1 can be edited.
  if (c > 1 || r == 0 || r == 3 || (c == 0 && (r == 1 || r == 2))) return;
  const int32_t i = r == 1 ? 0 : r == 2 ? 1 : r - kRowOffset;
  if (i >= static_cast<int32_t>(buffer_.size())) return;
  changed_ = true;
  const vstring text(trimmedInput(chars).c_str());
  // Typing below the last record takes in the rows between. With 3 records in use, text in row 9
  // goes to record 7 and usedRows_ becomes 8; the blank records in the gap are dropped by
  // updateMap.
  usedRows_ = std::max(usedRows_, i + 1);
  if (c == 1) {
    buffer_[static_cast<size_t>(i)].label = text;
  } else {
    markValue(i, text);
  }
}

// Parses the text and blocks the record when its numbers overlap a record that is numeric and
// unblocked. With [1,5] in place, a 3 typed elsewhere keeps its numeric kind but also gets the
// kText bit.
void ValMapTable::markValue(int32_t record, const vstring& text) {
  ValLabel& v = buffer_[static_cast<size_t>(record)];
  // Saved before parsing overwrites it, because it decides below whether the old value could have
  // been blocking others.
  const int32_t previousKind = v.kind;
  parseValueText(text, v.low, v.high, v.kind);
  v.valueText = text;
  if ((v.kind & valkind::kText) == 0) {
    for (int32_t j = 2; j < usedRows_; ++j) {
      if (j == record) continue;
      const ValLabel& other = buffer_[static_cast<size_t>(j)];
      if ((other.kind & valkind::kText) == 0 && other.overlaps(v)) {
        v.kind |= valkind::kText;
        break;
      }
    }
  }
  // A value that was text or blocked held no numbers, so its going frees nobody. This also ends
  // the recursion: releaseBlocked calls back with blocked records only, and those return here.
  if ((previousKind & valkind::kText) != 0) return;
  releaseBlocked(record);
}

// Records the old value of `except` may have blocked are tried again.
void ValMapTable::releaseBlocked(int32_t except) {
  // Records are tried from the top, so when two blocked ones overlap each other, the upper one
  // becomes numeric and the lower one stays blocked.
  for (int32_t j = 2; j < usedRows_; ++j) {
    if (j == except || !isBlocked(buffer_[static_cast<size_t>(j)])) continue;
    // A copy, as markValue writes to the very record the text comes from.
    const vstring own = buffer_[static_cast<size_t>(j)].valueText;
    markValue(j, own);
  }
}

// Resizing may move the records, so references into buffer_ must not be held across this call.
void ValMapTable::growBuffer() {
  buffer_.resize(buffer_.size() + kSpareRows, blankRecord());
  const int32_t before = rows();
  setSize(2, static_cast<int32_t>(buffer_.size()), 0, 0);
  for (int32_t r = before; r < rows(); ++r) setRowFlags(r, kEntryRowFlag);
}

void ValMapTable::insertRow(int32_t currentRow) {
  // An insert asked for above the first user entry goes to record 2, which keeps the blank and NA
  // records in place.
  const int32_t at = currentRow >= kFirstEntryRow ? currentRow - kRowOffset : 2;
  // Every record in use: the buffer and the table take another block
  // rather than losing the last record.
  if (usedRows_ >= static_cast<int32_t>(buffer_.size())) growBuffer();
  const int32_t end = std::max(usedRows_, at);
  if (end >= static_cast<int32_t>(buffer_.size())) growBuffer();
  // Moves from the end backwards so that no record is overwritten before it is copied. With 5 in
  // use and an insert at 3, record 4 goes to 5 and 3 goes to 4. Inserting past the last used
  // record moves nothing.
  for (int32_t i = end; i > at; --i) buffer_[static_cast<size_t>(i)] = buffer_[static_cast<size_t>(i - 1)];
  buffer_[static_cast<size_t>(at)] = blankRecord();
  usedRows_ = std::max(usedRows_, at) + 1;
}

void ValMapTable::deleteRows(int32_t firstRow, int32_t lastRow) {
  // A selection that ends at the separator or above holds no user entry.
  if (lastRow - kRowOffset <= 1) return;
  const int32_t first = firstRow >= kFirstEntryRow ? firstRow - kRowOffset : 2;
  if (first >= usedRows_) return;
  // The selection is cut to the records in use. With 6 in use, rows 5 to 6 mean records 3 and 4,
  // so the count is 2; record 5 then moves to 3 and records 4 and 5 are blanked.
  const int32_t count = std::min(lastRow - kRowOffset, usedRows_ - 1) - first + 1;
  if (count <= 0) return;
  const std::string question = "Delete " + std::to_string(count) + " rows?";
  if (ui::messageBox("MSG_QUESTION_YN", question) == ui::kAnswerNo) return;
  for (int32_t i = first; i + count < usedRows_; ++i)
    buffer_[static_cast<size_t>(i)] = buffer_[static_cast<size_t>(i + count)];
  for (int32_t i = usedRows_ - count; i < usedRows_; ++i) buffer_[static_cast<size_t>(i)] = blankRecord();
  usedRows_ -= count;
  changed_ = true;
}

void ValMapTable::editCommand(int32_t command, int32_t currentRow, int32_t firstSelected, int32_t lastSelected) {
  switch (command) {
    case kInsertRowCommand: insertRow(currentRow); break;
    case kDeleteRowsCommand: deleteRows(firstSelected, lastSelected); break;
    case kUpdateMapCommand: (void)updateMap(true); break;
    default: break;
  }
}

std::vector<ValLabel> ValMapTable::entriesOfMap() const {
  std::vector<ValLabel> entries;
  entries.reserve(static_cast<size_t>(map_->entryCount()));
  for (int32_t i = 0; i < map_->entryCount(); ++i) entries.push_back(map_->entry(i));
  return entries;
}

// The result is an index into buffer_, not a table row, and -1 when no user record has the text.
int32_t ValMapTable::rowOfValue(const vstring& valueText) const {
  for (int32_t i = 2; i < usedRows_; ++i)
    if (buffer_[static_cast<size_t>(i)].valueText.view() == valueText.view()) return i;
  return -1;
}

// Takes over changes made to the map since seen_ was read. Without edits the buffer is simply
// reloaded. With edits it is a three-way merge in which a change to the map is adopted only where
// the user left that entry alone. Returns whether the map had changed.
bool ValMapTable::followMap() {
  std::vector<ValLabel> now = entriesOfMap();
  if (sameEntries(now, seen_)) return false;
  if (!changed_) {
    if (now.size() + kSpareRows > buffer_.size()) {
      buffer_.resize(now.size() + kSpareRows, blankRecord());
      setSize(2, static_cast<int32_t>(buffer_.size()), 0, 0);
      for (int32_t r = 1; r < rows(); ++r) setRowFlags(r, kEntryRowFlag);
    }
    // Blanked first, so that a map that has become shorter leaves no old records behind the new
    // ones.
    std::fill(buffer_.begin(), buffer_.end(), blankRecord());
    std::copy(now.begin(), now.end(), buffer_.begin());
    usedRows_ = static_cast<int32_t>(now.size());
    seen_ = std::move(now);
    return true;
  }
  // The blank and NA labels the user left as they were.
  for (size_t i = 0; i < 2 && i < now.size() && i < seen_.size(); ++i) {
    if (buffer_[i].label.view() == seen_[i].label.view()) buffer_[i].label = now[i].label;
  }
  // Entries the map lost, where the user left them as they were.
  for (size_t k = 2; k < seen_.size(); ++k) {
    if (entryOfValue(now, seen_[k].valueText) != nullptr) continue;
    const int32_t row = rowOfValue(seen_[k].valueText);
    // A record the user has relabelled stays, even though its entry is gone from the map.
    if (row < 0 || buffer_[static_cast<size_t>(row)].label.view() != seen_[k].label.view()) continue;
    // Adding a blank record after the erase keeps the buffer at its size, so the table needs no
    // resizing.
    buffer_.erase(buffer_.begin() + row);
    buffer_.push_back(blankRecord());
    --usedRows_;
  }
  // Entries the map relabelled or gained.
  for (size_t k = 2; k < now.size(); ++k) {
    const ValLabel& entry = now[k];
    const ValLabel* before = entryOfValue(seen_, entry.valueText);
    const int32_t row = rowOfValue(entry.valueText);
    // The entry was known before. Its new label is taken if the row still shows the old one; if
    // the user removed the row, it stays removed.
    if (before != nullptr) {
      if (row >= 0 && before->label.view() != entry.label.view() &&
          buffer_[static_cast<size_t>(row)].label.view() == before->label.view())
        buffer_[static_cast<size_t>(row)].label = entry.label;
      continue;
    }
    // The user has typed the same new value already, and that record is kept with its own label.
    if (row >= 0) continue;
    if (usedRows_ >= static_cast<int32_t>(buffer_.size())) growBuffer();
    buffer_[static_cast<size_t>(usedRows_)] = entry;
    ++usedRows_;
    // A numeric entry over a value the user typed is blocked as a typed
    // one would be.
    markValue(usedRows_ - 1, entry.valueText);
  }
  // Replaced last, because all the comparisons above need the former state.
  seen_ = std::move(now);
  return true;
}

// Writes the buffer into the map. followMap comes first, since replaceEntries would otherwise drop
// whatever the map gained in the meantime.
int32_t ValMapTable::updateMap(bool refresh) {
  (void)followMap();
  for (int32_t i = 2; i < usedRows_; ++i) {
    ValLabel& v = buffer_[static_cast<size_t>(i)];
    if ((v.kind & valkind::kText) != 0 || !v.label.isEmpty()) continue;
    // A value without a label will not be stored, so it must not keep its numbers from a labelled
    // record that it blocks.
    v.kind |= valkind::kText;
    // Records blocked only by this label-less one may be numeric again.
    for (int32_t j = 2; j < usedRows_; ++j) {
      const ValLabel& other = buffer_[static_cast<size_t>(j)];
      if (j == i || !isBlocked(other) || other.label.isEmpty()) continue;
      const vstring own = other.valueText;
      markValue(j, own);
    }
  }
  std::vector<ValLabel> kept;
  for (int32_t i = 0; i < usedRows_; ++i) {
    const ValLabel& v = buffer_[static_cast<size_t>(i)];
    if (i >= 2) {
      if (v.label.isEmpty() || v.valueText.isEmpty()) continue;
      // The two fixed records are always kept first, so begin() + 2 is valid here. Of several
      // records with the same value text, the topmost one is stored.
      const bool seen = std::any_of(kept.begin() + 2, kept.end(), [&](const ValLabel& k) {
        return k.valueText.view() == v.valueText.view();
      });
      if (seen) continue;
    }
    kept.push_back(v);
  }
  map_->replaceEntries(kept);
  map_->rebuildIndexes();
  // Read back from the map, so the next followMap does not mistake this update for a change made
  // elsewhere. Dependents are told afterwards, when entries and indexes are both in place.
  seen_ = entriesOfMap();
  map_->notifyDependents(kUpdateValuesChanged, true);
  map_->touch();
  if (refresh) changed_ = false;
  return 1;
}

int32_t ValMapTable::printedRowCount() const {
  // The last used record, usedRows_ - 1, is shown in row usedRows_ + 1. From there the search goes
  // up past empty rows; the header row has text, so at least one row is printed.
  for (int32_t r = std::min(usedRows_ + 1, rows() - 1); r >= 0; --r) {
    if (!cellText(0, r).empty() || !cellText(1, r).empty()) return r + 1;
  }
  return 1;
}

void ValMapTable::print() {
  // The table stores no cells, so its row count can be cut for the print
  // and given back afterwards without losing anything.
  const int32_t all = rows();
  setSize(2, printedRowCount(), 0, 0);
  Table::print();
  setSize(2, all, 0, 0);
  // Resizing took rows away and brought them back, so the flags are set again on each row below
  // the header.
  for (int32_t r = 1; r < all; ++r) setRowFlags(r, kEntryRowFlag);
}

bool ValMapTable::closeQuery() {
  if (!changed_) return true;
  // A question would stop the program at whatever it was doing: the edits
  // go into the map.
  if (commandProcessorState().programRunning) {
    (void)updateMap(false);
    return true;
  }
  const int32_t answer = ui::messageBox(
      "MSG_QUESTION_YNC",
      "Changes have been made. Do you want to update the ValMap?\r\n\r\nAnswering No will discard changes.");
  // Cancel keeps the table open with its edits. No also lets it close, but without updateMap, so
  // the map stays as it was.
  if (answer == ui::kAnswerCancel) return false;
  if (answer == ui::kAnswerYes) (void)updateMap(false);
  return true;
}

}  // namespace tamrix
