// The label view of an object.

#include "output/table/label_table.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "objects/label_record.h"
#include "objects/nobject.h"
#include "platform/text/ascii_case.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

constexpr uint32_t kLabelWord = cellformat::kReadOnly | cellformat::kRight;
constexpr uint32_t kNamePlaceholder = 0x80000 | cellformat::kRight;
constexpr uint32_t kValuePlaceholder = 0x100000 | cellformat::kReadOnly;

// Compares two names without regard to ASCII case. The sizes are compared first because std::equal
// reads as many characters of b as a holds.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return textchars::asciiLower(x) == textchars::asciiLower(y);
         });
}

// An attribute line: "[name] value".
void splitAttribute(std::string_view line, std::string& name, std::string& value) {
  // Both outputs are cleared before the line is read, so the line must not be a view of either of
  // them. "[Units] Dollars" gives the name "Units" and the value "Dollars".
  name.clear();
  value.clear();
  const size_t open = line.find('[');
  const size_t close = line.find(']');
  // Unless the first '[' stands before the first ']', the line has no name and its whole trimmed
  // text becomes the value.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    value = trimmedText(line, BlankSet::kCSpace);
    return;
  }
  name = trimmedText(line.substr(open + 1, close - open - 1), BlankSet::kCSpace);
  value = trimmedText(line.substr(close + 1), BlankSet::kCSpace);
}

// An empty value gives "[Units] " with nothing after the blank; the destructor recognises such a
// line, once trimmed, by its closing ']'.
std::string attributeLine(std::string_view name, std::string_view value) {
  return "[" + std::string(name) + "] " + std::string(value);
}

// An index outside the list or a null entry gives an empty text. cellAt relies on this for the
// blank remark row and for the rows below the last history line.
std::string lineAt(const PtrList<vstring>& list, int32_t i) {
  if (i < 0 || i >= list.count() || list.at(i) == nullptr) return {};
  return std::string(list.at(i)->view());
}

}  // namespace

// The object is held by plain pointer and must outlive the table, because the destructor still
// edits its label record. With a null owner the title is just " Attributes" and cellAt answers
// null.
void LabelTable::construct(nobject* owner) {
  owner_ = owner;
  constructSized(2, kRows, 100, false);
  setColumnWidth(0, kLabelWidth);
  setColumnWidth(1, kValueWidth);
  setLayoutKind(tablelayout::kLabels);
  settings().columnLabelBar = 1;
  settings().gridLines = 1;
  settings().headerRow = 0;
  setSheetFlag(true);
  setRowFlags(0, rowflag::kLongText);
  std::string title(owner_ != nullptr ? owner_->typeName().view() : std::string_view());
  // A type name such as "SERIES" becomes "Series", which makes the title "Series Attributes".
  for (char& ch : title) ch = textchars::asciiLower(ch);
  if (!title.empty()) title[0] = textchars::asciiUpper(title[0]);
  title += " Attributes";
  setTitle(vstring(title.c_str()));
}

LabelTable::~LabelTable() {
  if (owner_ == nullptr) return;
  LabelRecord* record = owner_->labelRecord(false);
  if (record == nullptr) return;
  // Walks from the last line to the first, so that removing one does not shift the lines still to
  // be visited.
  for (int32_t i = record->fields.count() - 1; i >= 0; --i) {
    const std::string line = trimmedText(lineAt(record->fields, i), BlankSet::kCSpace);
    // A line goes when it is blank, a lone ":", without a ']', or ends in ']' and so has no value.
    // The lines kept are stored back trimmed.
    const bool drop =
        line.empty() || line == ":" || line.find(']') == std::string::npos || line.back() == ']';
    if (drop) {
      record->fields.removeAt(i);
    } else if (record->fields.at(i) != nullptr) {
      record->fields.at(i)->assignView(line);
    }
  }
}

int32_t LabelTable::attributeCount() const {
  const LabelRecord* record = owner_ == nullptr ? nullptr : owner_->labelRecord();
  return record == nullptr ? 0 : record->fields.count();
}

int32_t LabelTable::remarkCount() const {
  const LabelRecord* record = owner_ == nullptr ? nullptr : owner_->labelRecord();
  return record == nullptr ? 0 : record->remarks.count();
}

// Answers the index of the first line with this name, ignoring case, or -1. Lines without a name
// are passed over, so an empty name matches nothing.
int32_t LabelTable::findAttribute(std::string_view name) const {
  const LabelRecord* record = owner_ == nullptr ? nullptr : owner_->labelRecord();
  if (record == nullptr) return -1;
  std::string n;
  std::string v;
  for (int32_t i = 0; i < record->fields.count(); ++i) {
    splitAttribute(lineAt(record->fields, i), n, v);
    if (!n.empty() && sameName(n, name)) return i;
  }
  return -1;
}

int32_t LabelTable::setAttribute(const vstring& name, const vstring& value) {
  // The record is requested with true before the search, since findAttribute answers -1 when there
  // is no record.
  LabelRecord* record = owner_->labelRecord(true);
  const std::string line = attributeLine(name.view(), value.view());
  const int32_t found = findAttribute(name.view());
  if (found >= 0) {
    // The entry cannot be null here, as a match needs a name read from it. The whole line is
    // replaced, so the name takes the newly typed spelling.
    record->fields.at(found)->assignView(line);
    return found;
  }
  LabelRecord::appendLine(record->fields, vstring(line.c_str()));
  return record->fields.count() - 1;
}

// Maps a row to its part of the record: 0 title, 1 to 4 fixed lines, then a attributes, one
// placeholder row, m remarks with one blank row after them, and the history. With a = 2 and m = 1
// the attributes are rows 5 and 6, the placeholder 7, the remarks 8 and 9, and the history starts
// at 10. setTextChars uses the same arithmetic, so the two must change together.
cell* LabelTable::cellAt(int32_t c, int32_t r) {
  if (c < 0 || c > 1 || r < 0 || r >= kRows || owner_ == nullptr) return nullptr;
  const LabelRecord* record = owner_->labelRecord();
  const int32_t a = attributeCount();
  const int32_t m = remarkCount();
  const bool hasHistory = record != nullptr && record->history.count() > 0;
  std::string text;
  uint32_t word = 0;
  if (r == 0) {
    text = c == 0 ? std::string(title().view()) : std::string();
    word = c == 0 ? cellformat::kReadOnly | cellformat::kCentre : cellformat::kReadOnly;
  } else if (r <= 4) {
    static constexpr const char* kLabels[] = {"", "Name:", "Display Name:", "Last Update:", "Description:"};
    if (c == 0) {
      text = kLabels[r];
      word = kLabelWord;
    } else if (r == 1) {
      text = owner_->hasName() ? std::string(owner_->name()) : std::string("Untitled");
      word = owner_->isWorkfileOwnObject() ? cellformat::kReadOnly : 0;
    } else if (r == 2) {
      text = record == nullptr ? std::string() : std::string(record->displayName.view());
    } else if (r == 3) {
      text = std::string(owner_->labelText(50).view());
      word = cellformat::kReadOnly;
    } else {
      text = record == nullptr ? std::string() : std::string(record->description.view());
    }
  } else if (r < 5 + a) {
    // This branch needs at least one attribute, which attributeCount reports only when there is a
    // record, so the record is not tested for null.
    std::string name;
    std::string value;
    splitAttribute(lineAt(record->fields, r - 5), name, value);
    text = c == 0 ? name + ":" : value;
    word = c == 0 ? cellformat::kRight : 0;
  } else if (r == 5 + a) {
    // The name cell lacks kReadOnly and so can take a new attribute; the value cell beside it has
    // the flag, and setTextChars ignores edits to it.
    word = c == 0 ? kNamePlaceholder : kValuePlaceholder;
  } else if (r <= 6 + a + m) {
    // The index runs from 0 to m. At m it is past the last remark and gives the blank line where a
    // new one is typed.
    const int32_t i = r - 6 - a;
    if (c == 0) {
      text = i == 0 ? "Remarks:" : "";
      word = kLabelWord;
    } else {
      text = record == nullptr ? std::string() : lineAt(record->remarks, i);
    }
  } else {
    const int32_t i = r - 7 - a - m;
    if (c == 0) {
      text = i == 0 && hasHistory ? "History:" : "";
      word = kLabelWord;
    } else {
      text = record == nullptr ? std::string() : lineAt(record->history, i);
      word = cellformat::kReadOnly;
    }
  }
  // The prototype is refilled for each cell asked for, so a caller must finish with one cell
  // before it asks for the next.
  strRefCell& prototype = textPrototype();
  prototype.reset(defaultDisplayWord());
  prototype.setFromText(vstring(text.c_str()));
  prototype.setFormatWord(word);
  prototype.setIndent(c == 0 ? 1 : 2);
  return &prototype;
}

void LabelTable::setTextChars(int32_t c, int32_t r, const char* chars) {
  if (owner_ == nullptr || r < 0 || r >= kRows || c < 0 || c > 1) return;
  const std::string text = chars == nullptr ? std::string() : std::string(chars);
  // Cleared at the start of each accepted call, so that a row left by an earlier edit does not
  // move the view again.
  moveToRow_ = -1;
  // Both counts are taken before the record changes, so that the row is read against the layout on
  // display.
  const int32_t a = attributeCount();
  const int32_t m = remarkCount();
  bool changed = true;
  if (r == 0) {
    setTitle(vstring(text.c_str()));
  } else if (r == 1) {
    // The same test makes this cell read-only in cellAt.
    if (owner_->isWorkfileOwnObject()) {
      changed = false;
    } else {
      vstring name(trimmedText(text, BlankSet::kCSpace).c_str());
      name.upperCaseOutsideQuotes();
      // A refused name keeps the old one; the error stays pending for the
      // window to show.
      owner_->rename(name, true, true);
    }
  } else if (r == 2) {
    owner_->setDisplayName(vstring(text.c_str()));
  } else if (r == 3) {
    changed = false;
  } else if (r == 4) {
    owner_->setDescriptionLabel(vstring(text.c_str()));
  } else if (c == 1) {
    if (r >= 7 + a + m || r == 5 + a) {
      changed = false;
    } else if (r < 5 + a) {
      std::string name;
      std::string value;
      LabelRecord* record = owner_->labelRecord(true);
      // The name is read back from the stored line, because an edit of the value column replaces
      // only the value.
      splitAttribute(lineAt(record->fields, r - 5), name, value);
      record->fields.at(r - 5)->assignView(attributeLine(name, trimmedText(text, BlankSet::kCSpace)));
    } else {
      const size_t open = text.find('[');
      const size_t close = text.find(']');
      // A remark typed as "[name] value" is stored as an attribute instead of a remark.
      if (open != std::string::npos && close != std::string::npos && open < close) {
        const std::string name =
            trimmedText(std::string_view(text).substr(open + 1, close - open - 1), BlankSet::kCSpace);
        const std::string value = trimmedText(std::string_view(text).substr(close + 1), BlankSet::kCSpace);
        // The old value must be read before setAttribute overwrites it. The view is asked to move
        // only if the attribute existed with an empty value: filling in the one at index 1 gives
        // row 6.
        const int32_t existing = findAttribute(name);
        std::string oldName;
        std::string oldValue;
        if (existing >= 0)
          splitAttribute(lineAt(owner_->labelRecord(true)->fields, existing), oldName, oldValue);
        const int32_t index = setAttribute(vstring(name.c_str()), vstring(value.c_str()));
        if (existing >= 0 && oldValue.empty()) moveToRow_ = 5 + index;
      } else {
        LabelRecord* record = owner_->labelRecord(true);
        // With two attributes, row 8 is remark 0; with one remark stored, row 9 gives index 1,
        // equal to the count, and appends.
        const int32_t i = r - a - 6;
        // Clearing a remark removes its line and the later ones move up; on the blank row there is
        // nothing to remove.
        if (text.empty()) {
          if (i < record->remarks.count()) record->remarks.removeAt(i);
        } else if (i < record->remarks.count()) {
          record->remarks.at(i)->assignView(text);
        } else {
          LabelRecord::appendLine(record->remarks, vstring(text.c_str()));
        }
      }
    }
  } else if (r <= 5 + a) {
    // Trailing colons are stripped because cellAt shows names with one: "Units:" left in the cell
    // must read as "Units". The second trim removes blanks that stood before the colon.
    std::string name = trimmedText(text, BlankSet::kCSpace);
    while (!name.empty() && name.back() == ':') name.pop_back();
    name = trimmedText(name, BlankSet::kCSpace);
    LabelRecord* record = owner_->labelRecord(true);
    if (name.empty()) {
      // An empty name deletes the attribute of that row; on the placeholder row it does nothing. A
      // name already present, even the row's own, adds no second line and points the view to the
      // existing row.
      if (r < 5 + a) record->fields.removeAt(r - 5);
    } else if (const int32_t existing = findAttribute(name); existing >= 0) {
      moveToRow_ = 5 + existing;
    } else if (r < 5 + a) {
      record->fields.at(r - 5)->assignView(attributeLine(name, ""));
    } else {
      LabelRecord::appendLine(record->fields, vstring(attributeLine(name, "").c_str()));
    }
  } else {
    changed = false;
  }
  // Edits to read-only rows cleared the flag above, so they neither touch the object nor ask for
  // an update.
  if (changed) {
    owner_->touch();
    setPendingUpdate(3);
  }
}

}  // namespace tamrix
