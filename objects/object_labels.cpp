// The label operations of named objects: the LabelRecord in the header, its
// attribute text, fields by keyword, history lines and the two index spaces
// of label lines that the label view and its callers use. Operations that
// change labels do nothing while an error is pending.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "objects/keywords/option_words.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// Position that setLabelField's callers pass to address a field by keyword alone.
constexpr int32_t kFieldByKeyword = 200;

// The text behind a heading and the one blank that follows it.
std::string_view afterHeading(std::string_view entry, std::string_view heading) {
  // The caller has already matched the heading, so only its length counts here, not its case. A
  // single blank goes and no more: "[Description]  x" keeps the second blank in front of x.
  std::string_view rest = entry.substr(heading.size());
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return rest;
}

// The heading of a field entry ("[Units] m" gives UNITS), trimmed and upper-cased.
vstring fieldHeading(const vstring& entry) {
  // findChar counts from 1 and gives 0 for no match, while assignSubstring starts at index 0. In
  // "[Units] m" the bracket is at 7, so 7 - 2 = 5 characters from index 1 give Units. An entry
  // that does not open with a bracketed part gives an empty heading.
  const int32_t close = entry.findChar(']');
  if (entry.isEmpty() || entry[0] != '[' || close == 0) return vstring();
  vstring heading;
  heading.assignSubstring(entry, 1, close - 2);
  trimInPlace(heading);
  return upperCaseCopy(heading);
}

vstring titleCase(const vstring& keyword) {
  vstring out(keyword);
  out.capitalizeWords();
  return out;
}

// Builds the form "[Keyword] value" that fieldHeading, labelFieldByKeyword and labelFieldEntry
// take apart again at the closing bracket.
vstring fieldEntry(const vstring& keyword, const vstring& value) {
  vstring entry("[");
  entry.append(titleCase(keyword)).appendChars("] ").append(value);
  return entry;
}

// Splits an attribute text at tabs that lie outside double quotes and
// parentheses: each part trimmed, the empty ones left out (views of the
// text), the last first, so that the next to read is the back.
std::vector<std::string_view> splitEntries(std::string_view t) {
  std::vector<std::string_view> entries;
  const auto add = [&entries](std::string_view part) {
    const std::string_view entry = trimmedView(part, BlankSet::kTextBlank);
    if (!entry.empty()) entries.push_back(entry);
  };
  // Most texts hold neither quotes nor parentheses: each tab ends an entry.
  if (t.find('"') == std::string_view::npos && t.find('(') == std::string_view::npos) {
    // When the text ends in a tab, start becomes equal to its size; substr then gives an empty
    // part, which add drops.
    for (size_t start = 0;;) {
      const size_t tab = t.find('\t', start);
      add(t.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    std::reverse(entries.begin(), entries.end());
    return entries;
  }
  // With parts a, (b tab c) and d parted by tabs, the tab inside the parentheses is met at depth 1
  // and skipped, so three entries result, returned as d, (b tab c), a.
  size_t start = 0;
  bool quoted = false;
  int32_t depth = 0;
  for (size_t i = 0; i <= t.size(); ++i) {
    // A tab is made up one place past the end so that the last part is added by the same step as
    // the others. The size checks below let it through even inside an open quote or parenthesis,
    // so an unbalanced text still keeps its tail.
    const char c = i < t.size() ? t[i] : '\t';
    if (c == '"') quoted = !quoted;
    if (quoted && i < t.size()) continue;
    if (c == '(') ++depth;
    // A stray closing parenthesis must not take the depth below zero, or the next opening one
    // would only bring it back to zero and its tabs would split the entry.
    if (c == ')' && depth > 0) --depth;
    if (c != '\t' || (depth > 0 && i < t.size())) continue;
    add(t.substr(start, i - start));
    start = i + 1;
  }
  std::reverse(entries.begin(), entries.end());
  return entries;
}

// A carriage return stands between lines but not after the last, so a single remark comes back
// unchanged and an empty list gives an empty text.
vstring joinRemarks(const PtrList<vstring>& remarks) {
  std::string joined;
  for (int32_t i = 0; i < remarks.count(); ++i) {
    if (i > 0) joined.push_back('\r');
    joined.append(remarks.at(i)->view());
  }
  vstring out;
  out.assignView(joined);
  return out;
}

// Writes into line i of a list: a text replaces it, an empty text deletes it.
void writeListLine(PtrList<vstring>& list, int32_t i, const vstring& text) {
  // The index must already be in range; both callers check it against the list's count. Deleting
  // moves the later lines down by one, so indexes a caller took before the call no longer fit.
  if (text.isEmpty())
    list.removeAt(i);
  else
    list.at(i)->assign(text);
}

// A text's entries into the record's parts: the entries are parts of the
// one copy of the text, so nothing the record stores is copied twice on the
// way.
void parseEntries(LabelRecord& r, std::string_view all) {
  // Used as a stack: the branches below may take the following entry early or push entries back to
  // be read next. The section remembers which list an entry without a heading belongs to.
  std::vector<std::string_view> entries = splitEntries(all);
  enum class Section { description, remarks, history } section = Section::description;
  while (!entries.empty()) {
    const std::string_view e = entries.back();
    entries.pop_back();
    if (asciiStartsWithNoCase(e, "[Display Name]")) {
      r.displayName.assignView(afterHeading(e, "[Display Name]"));
      section = Section::description;
    } else if (asciiStartsWithNoCase(e, "[Description]")) {
      r.description.assignView(afterHeading(e, "[Description]"));
      section = Section::description;
    } else if (asciiStartsWithNoCase(e, "[History]")) {
      LabelRecord::appendLine(r.history, afterHeading(e, "[History]"));
      section = Section::history;
    } else if (asciiStartsWithNoCase(e, "[LinkId]")) {
      // Unlike the other headings this one leaves the section alone, so a history or remarks list
      // goes on behind it.
      r.linkId.assignView(afterHeading(e, "[LinkId]"));
    } else if (asciiStartsWithNoCase(e, "[Remarks]")) {
      const std::string_view rest = trimmedView(afterHeading(e, "[Remarks]"), BlankSet::kTextBlank);
      if (!rest.empty() && rest[0] == '[' && rest.find(']') != std::string_view::npos) {
        // A field written right behind the heading: read it, then the bare
        // heading, which opens the remarks that follow.
        entries.emplace_back("[Remarks]");
        entries.push_back(rest);
        section = Section::description;
      } else if (!rest.empty()) {
        LabelRecord::appendLine(r.remarks, rest);
        section = Section::remarks;
      }
    } else if (e.front() == '[' && e.find(']', 1) != std::string_view::npos) {
      // Entries are trimmed, so a bracket in last place means a field without a value, which is
      // dropped: "[Units]" has it at index 6 of 7 characters, and 6 + 1 < 7 fails. "[Units] m" has
      // 9 characters and is stored whole, heading included.
      if (e.find(']', 1) + 1 < e.size()) LabelRecord::appendLine(r.fields, e);
      section = Section::description;
    } else if (section == Section::history) {
      LabelRecord::appendLine(r.history, e);
    } else if (section == Section::remarks) {
      LabelRecord::appendLine(r.remarks, e);
    } else if (e.starts_with("Modified:")) {
      // History lines are recognised by their opening word even without a heading. One that ends
      // in " =>" continues on the next entry, which is taken unseen so that it is not mistaken for
      // a description, remark or field.
      LabelRecord::appendLine(r.history, e);
      if (e.ends_with(" =>") && !entries.empty()) {
        LabelRecord::appendLine(r.history, entries.back());
        entries.pop_back();
      }
    } else if (r.description.isEmpty()) {
      // Outside the history and remarks sections the first plain entry becomes the description and
      // later ones become remarks: a, b and c in turn give the description a and the remarks b and
      // c.
      r.description.assignView(e);
    } else {
      LabelRecord::appendLine(r.remarks, e);
    }
  }
}

// A text the header keeps before it is parsed: a block holding the text's
// length and its characters, its address marked in the slot by the lowest
// bit (which the block's alignment leaves clear). The slot is read and
// written atomically where threads may look at once.
constexpr uintptr_t kWaitingTextMark = 1;
// An alignment above 1 keeps the lowest bit of every block's address clear, which leaves it free
// for the mark. The second check lets the header's plain pointer be used through atomic_ref.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ > kWaitingTextMark);
static_assert(alignof(LabelRecord*) >= std::atomic_ref<LabelRecord*>::required_alignment);

// A null slot has the bit clear and counts as not waiting, so a caller must deal with null
// separately.
bool holdsWaitingText(const LabelRecord* slot) {
  return (reinterpret_cast<uintptr_t>(slot) & kWaitingTextMark) != 0;
}

char* waitingBlock(const LabelRecord* slot) {
  return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(slot) & ~kWaitingTextMark);
}

// The view points into the block and lives only as long as it does. The length is copied out of
// the front of the block because no NUL ends the text.
std::string_view waitingText(const LabelRecord* slot) {
  const char* block = waitingBlock(slot);
  int32_t length = 0;
  std::memcpy(&length, block, sizeof length);
  return {block + sizeof length, static_cast<size_t>(length)};
}

// The slot's mark for a copy of the text; null with the error pending for
// a text longer than a string may be.
LabelRecord* keptAsWaiting(std::string_view text) {
  // Tested before the length is narrowed to 32 bits and before anything is allocated, so this path
  // has nothing to free.
  if (text.size() >= static_cast<size_t>(kStringTooLarge)) {
    threadErrorSet(errorcode::kStringTooLarge);
    return nullptr;
  }
  const auto length = static_cast<int32_t>(text.size());
  auto* block = static_cast<char*>(::operator new(sizeof length + text.size()));
  std::memcpy(block, &length, sizeof length);
  std::memcpy(block + sizeof length, text.data(), text.size());
  return reinterpret_cast<LabelRecord*>(reinterpret_cast<uintptr_t>(block) | kWaitingTextMark);
}

// The header's labels, their text parsed into a record first when it waits:
// once, by whichever thread looks first, the others finding the record whole.
LabelRecord* parsedLabels(ObjectHeader& h) {
  // The acquire load pairs with the release store below: a thread that sees the record's address
  // also sees everything parsed into it. Once parsed, or when there are no labels, the lock is not
  // taken.
  LabelRecord* held = std::atomic_ref<LabelRecord*>(h.labels).load(std::memory_order_acquire);
  if (!holdsWaitingText(held)) return held;
  static std::mutex parsing;
  const std::lock_guard<std::mutex> lock(parsing);
  const std::atomic_ref<LabelRecord*> slot(h.labels);
  // Looked at again under the lock, since another thread may have parsed the text while this one
  // waited; parsing twice would free the block twice. Relaxed order is enough because the mutex
  // already orders the two threads.
  held = slot.load(std::memory_order_relaxed);
  if (!holdsWaitingText(held)) return held;
  auto* parsed = new LabelRecord();
  parseEntries(*parsed, waitingText(held));
  // The record replaces the text before the block is freed, so the slot does not name freed
  // memory. Threads outside the lock test only the mark bit and read the block's text only after
  // taking the lock.
  slot.store(parsed, std::memory_order_release);
  ::operator delete(waitingBlock(held));
  return parsed;
}

}  // namespace

// The slot is emptied first and can then be filled again. A waiting text came from operator new as
// raw bytes and must go back the same way, at its address without the mark; running a LabelRecord
// destructor over it would be undefined. A null slot falls to the plain delete, which does
// nothing.
void deleteHeaderLabels(LabelRecord*& slot) {
  LabelRecord* held = std::exchange(slot, nullptr);
  if (holdsWaitingText(held))
    ::operator delete(waitingBlock(held));
  else
    delete held;
}

LabelRecord* nobject::labelRecord(bool create) {
  ObjectHeader* h = header();
  if (h == nullptr) return nullptr;
  // A waiting text is not null, so asking for creation does not replace it: the call below parses
  // it and its labels are kept.
  if (h->labels == nullptr && create) h->labels = new LabelRecord();
  return parsedLabels(*h);
}

// Although const, this may parse a waiting text and put the record in the header. It creates
// nothing for an object without labels and returns null then, as it does without a header.
const LabelRecord* nobject::labelRecord() const {
  ObjectHeader* h = header();
  return h == nullptr ? nullptr : parsedLabels(*h);
}

void nobject::copyLabelsFrom(const LabelRecord* record) {
  ObjectHeader* h = header();
  // When the record is the one this header holds, deleting the old labels first would destroy the
  // source of the copy. Passing null simply removes the labels, as labelProc does for its clearing
  // option.
  if (h == nullptr || h->labels == record) return;
  deleteHeaderLabels(h->labels);
  if (record != nullptr) h->labels = new LabelRecord(*record);
}

void nobject::takeLabelsFrom(nobject& source) {
  ObjectHeader* h = header();
  ObjectHeader* from = source.header();
  if (h == nullptr || from == nullptr || &source == this) return;
  // Only the pointer moves, so a waiting text changes hands unparsed. The source is left without
  // labels, and if it had none, this object ends without labels too.
  LabelRecord* taken = std::exchange(from->labels, nullptr);
  deleteHeaderLabels(h->labels);
  h->labels = taken;
}

void nobject::setLabelsFromAttributeText(const vstring& text) { setLabelsFromAttributeText(text.view()); }

void nobject::setLabelsFromAttributeText(std::string_view text) {
  ObjectHeader* h = header();
  if (threadErrorPending() || h == nullptr) return;
  if (h->labels != nullptr) deleteHeaderLabels(h->labels);
  // A text of blanks and tabs alone holds no entry: the object has no
  // labels. Any other is kept whole and parsed when the labels are first
  // looked at.
  const bool anyEntry =
      std::any_of(text.begin(), text.end(), [](char c) { return !isBlankIn(c, BlankSet::kTextBlank); });
  // On a text that is too long the slot stays null with the error pending; the former labels are
  // already gone by then.
  if (anyEntry) h->labels = keptAsWaiting(text);
}

void nobject::setLabelsFromAttributeTextAndTouch(const vstring& text) {
  setLabelsFromAttributeText(text);
  touch();
}

// The answer is a temporary string, empty both for a missing field and for an empty one. The
// description, display name and remarks live outside the field list and are tested first; among
// fields with the same heading the first one wins.
vstring& nobject::labelFieldByKeyword(const vstring& keyword) const {
  const LabelRecord* r = labelRecord();
  if (r == nullptr) return nextTempString().clear();
  const vstring key = upperCaseCopy(keyword);
  if (key.equalsChars("DESCRIPTION")) return nextTempString().assign(r->description);
  if (key.equalsChars("DISPLAY") || key.equalsChars("DISPLAY NAME")) {
    return nextTempString().assign(r->displayName);
  }
  if (key.equalsChars("REMARKS")) return nextTempString().assign(joinRemarks(r->remarks));
  for (int32_t i = 0; i < r->fields.count(); ++i) {
    const vstring& entry = *r->fields.at(i);
    if (!fieldHeading(entry).equals(key)) continue;
    vstring value;
    // The 1-based position of the bracket is also the 0-based index of the character after it: in
    // "[Units] m" it is 7, leaving " m", which is trimmed to m.
    value.assignView(entry.view().substr(static_cast<size_t>(entry.findChar(']'))));
    return trimmedCopy(value);
  }
  return nextTempString().clear();
}

// Returns -1 in every case but one: a field found by keyword, given an empty value while
// removeEmpty is false, is left as it is and its index is returned. Does not call touch(); callers
// that want the change stamped do so themselves.
int32_t nobject::setLabelField(int32_t position, const vstring& keyword, const vstring& value,
                               bool removeEmpty) {
  if (threadErrorPending() || position < 0) return -1;
  // Only a keyword may bring a record into being. Addressing by position needs an existing field,
  // so without a record there is nothing to change.
  LabelRecord* r = labelRecord(!keyword.isEmpty());
  if (r == nullptr) return -1;
  const vstring key = upperCaseCopy(keyword);
  if (!key.isEmpty()) {
    if (key.equalsChars("DESCRIPTION")) {
      r->description = value;
      return -1;
    }
    if (key.equalsChars("DISPLAY") || key.equalsChars("DISPLAY NAME")) {
      r->displayName = value;
      return -1;
    }
    if (key.equalsChars("REMARKS")) {
      // Remarks differ from the other keywords: a value is added behind the existing lines instead
      // of replacing them, and an empty value deletes them all.
      if (value.isEmpty())
        r->remarks.deleteAll();
      else
        LabelRecord::appendLine(r->remarks, value);
      return -1;
    }
    for (int32_t i = 0; i < r->fields.count(); ++i) {
      if (!fieldHeading(*r->fields.at(i)).equals(key)) continue;
      if (!value.isEmpty()) {
        r->fields.at(i)->assign(fieldEntry(keyword, value));
        return -1;
      }
      if (!removeEmpty) return i;
      r->fields.removeAt(i);
      return -1;
    }
  }
  const int32_t n = r->fields.count();
  vstring entry;
  if (!key.isEmpty() || position >= n) {
    entry = fieldEntry(keyword, value);
  } else {
    const vstring& old = *r->fields.at(position);
    // Addressed by position alone, the field keeps its heading up to and including the bracket,
    // and the value goes right behind it with no blank put between.
    entry.assignSubstring(old, 0, old.findChar(']'));
    entry.append(value);
  }
  // An empty keyword with a position past the end stores nothing: the entry built above is
  // dropped, as no heading was given for it.
  if (position < n)
    r->fields.at(position)->assign(entry);
  else if (!key.isEmpty())
    LabelRecord::appendLine(r->fields, entry);
  return -1;
}

void nobject::setDisplayName(const vstring& value) {
  setLabelField(kFieldByKeyword, vstring("Display"), value, true);
}

void nobject::setDescriptionLabel(const vstring& value) {
  setLabelField(kFieldByKeyword, vstring("Description"), value, true);
}

void nobject::setSourceLabel(const vstring& value) {
  setLabelField(kFieldByKeyword, vstring("Source"), value, true);
}

void nobject::setUnitsLabel(const vstring& value) {
  setLabelField(kFieldByKeyword, vstring("Units"), value, true);
}

vstring& nobject::sourceLabel() const { return labelFieldByKeyword(vstring("Source")); }

vstring& nobject::unitsLabel() const { return labelFieldByKeyword(vstring("Units")); }

// An empty display name counts as none, so the object's own name is given in both cases.
vstring& nobject::displayNameOrName() const {
  const LabelRecord* r = labelRecord();
  if (r != nullptr && !r->displayName.isEmpty()) return nextTempString().assign(r->displayName);
  return nameTempString();
}

void nobject::addLabelText(const vstring& text) {
  if (threadErrorPending() || text.isEmpty()) return;
  const int32_t close = text.findChar(']');
  // A text such as "[Units] m" sets the field Units to m, replacing an earlier value. Without a
  // closing bracket findChar gives 0, and the text is treated as plain: it fills an empty
  // description or else becomes a further remark.
  if (text[0] == '[' && close > 1) {
    vstring fieldName;
    fieldName.assignSubstring(text, 1, close - 2);
    vstring value;
    value.assignView(text.view().substr(static_cast<size_t>(close)));
    setLabelField(kFieldByKeyword, trimmedCopy(fieldName), trimmedCopy(value), true);
  } else if (LabelRecord* r = labelRecord(true)) {
    if (r->description.isEmpty())
      r->description = text;
    else
      LabelRecord::appendLine(r->remarks, text);
  }
  touch();
}

void nobject::appendRemark(const vstring& text) {
  if (threadErrorPending() || text.isEmpty()) return;
  if (LabelRecord* r = labelRecord(true)) LabelRecord::appendLine(r->remarks, text);
  touch();
}

// The text goes in with no continuation line. Callers that make several changes can pass false and
// call touch() once themselves.
void nobject::appendHistoryText(const vstring& text, bool touchObject) {
  if (threadErrorPending() || text.isEmpty()) return;
  if (LabelRecord* r = labelRecord(true)) r->addHistoryLines(text, nullptr);
  if (touchObject) touch();
}

void nobject::recordHistory(const vstring& commandText, const vstring* sampleText) {
  // Checked before the sample text is fetched and before labelRecord(true), so with recording
  // turned off no empty record is made.
  if (globalSettings().recordObjectHistory == 0 || threadErrorPending()) return;
  vstring sample;
  if (sampleText != nullptr)
    sample = *sampleText;
  else if (const Page* page = currentPage())
    sample = page->currentSampleText();
  vstring first;
  vstring continuation;
  buildHistoryLines(sample, commandText, first, continuation);
  LabelRecord* r = labelRecord(true);
  if (r == nullptr) return;
  // The continuation is stored only when the first line ends in " =>", the same ending by which
  // parseEntries keeps the two lines together when it reads a text back.
  r->addHistoryLines(first, first.view().ends_with(" =>") ? &continuation : nullptr);
  touch();
}

// Asks for the record without creating one, so an object without labels stays that way. Neither
// this nor clearRemarks calls touch().
void nobject::clearHistory() {
  if (LabelRecord* r = labelRecord(false)) r->history.deleteAll();
}

void nobject::clearRemarks() {
  if (LabelRecord* r = labelRecord(false)) r->remarks.deleteAll();
}

vstring& nobject::lastHistoryLine() const {
  const LabelRecord* r = labelRecord();
  if (r == nullptr || r->history.count() == 0) return nextTempString().clear();
  return nextTempString().assign(*r->history.at(r->history.count() - 1));
}

vstring& nobject::labelText(int32_t index) const {
  const LabelRecord* r = labelRecord();
  // Answered before the test for a missing record, so objects without labels report their time as
  // well.
  if (index == 50) return lastUpdatedText();
  if (r == nullptr) return nextTempString().clear();
  if (index == 0) return nextTempString().assign(r->description);
  if (index == 1) return nextTempString().assign(r->displayName);
  return nextTempString().clear();
}

vstring& nobject::lastUpdatedText() const {
  if (header() == nullptr) return nextTempString().assignChars("Last updated: unknown");
  const int64_t seconds = stamp().seconds;
  return formatLastUpdated(&seconds);
}

// Index 0 is the time line, then come the description if there is one, the remarks and the
// history, without gaps. With a description, 2 remarks and 3 history lines, 1 is the description,
// 2 and 3 are remarks and 4 to 6 history: index 4 gives i = 3, then 2 behind the description, then
// 0 behind the remarks.
vstring& nobject::labelLine(int32_t index) const {
  if (index == 0) return lastUpdatedText();
  const LabelRecord* r = labelRecord();
  if (r == nullptr || index < 0) return nextTempString().clear();
  int32_t i = index - 1;
  if (!r->description.isEmpty()) {
    if (i == 0) return nextTempString().assign(r->description);
    --i;
  }
  if (i < r->remarks.count()) return nextTempString().assign(*r->remarks.at(i));
  i -= r->remarks.count();
  if (i < r->history.count()) return nextTempString().assign(*r->history.at(i));
  return nextTempString().clear();
}

void nobject::setLabelLine(int32_t index, const vstring& text) {
  if (threadErrorPending() || index <= 0) return;
  LabelRecord* r = labelRecord(!text.isEmpty());
  if (r == nullptr) return;
  int32_t i = index - 1;
  // Taken before any change, because an empty text written to the description would alter the
  // answer.
  const bool hasDescription = !r->description.isEmpty();
  if (hasDescription && i == 0) {
    r->description = text;
  } else {
    if (hasDescription) --i;
    if (i < r->remarks.count()) {
      writeListLine(r->remarks, i, text);
    } else if (i - r->remarks.count() < r->history.count()) {
      writeListLine(r->history, i - r->remarks.count(), text);
    } else if (!text.isEmpty()) {
      // A text past the end goes to an empty description first and otherwise behind the remarks,
      // never into the history. It may therefore turn up at a smaller index than the one passed.
      if (r->description.isEmpty())
        r->description = text;
      else
        LabelRecord::appendLine(r->remarks, text);
    }
  }
  touch();
}

// A different index space from labelLine: it has neither time nor description and keeps one empty
// index between the lists. With 2 remarks and 3 history lines, 0 and 1 are remarks, 2 is empty and
// 3 to 5 are history, as 3 - 2 - 1 = 0.
vstring& nobject::labelListEntry(int32_t index) const {
  const LabelRecord* r = labelRecord();
  if (r == nullptr || index < 0) return nextTempString().clear();
  if (index < r->remarks.count()) return nextTempString().assign(*r->remarks.at(index));
  const int32_t h = index - r->remarks.count() - 1;  // one empty index separates the two
  if (h >= 0 && h < r->history.count()) return nextTempString().assign(*r->history.at(h));
  return nextTempString().clear();
}

void nobject::setLabelListEntry(int32_t index, const vstring& text) {
  if (threadErrorPending() || index < 0) return;
  LabelRecord* r = labelRecord(!text.isEmpty());
  if (r == nullptr) return;
  // The gap gives -1 and falls through to the append. With 2 remarks, a text written at index 2
  // becomes the third remark, found at that same index, and the history then starts at 4 instead
  // of 3. Unlike setLabelLine, this does not call touch().
  const int32_t h = index - r->remarks.count() - 1;
  if (index < r->remarks.count())
    writeListLine(r->remarks, index, text);
  else if (h >= 0 && h < r->history.count())
    writeListLine(r->history, h, text);
  else if (!text.isEmpty())
    LabelRecord::appendLine(r->remarks, text);
}

// Both results are cleared first, so a bad index or an entry without a bracket leaves them empty
// instead of holding old values.
void nobject::labelFieldEntry(int32_t index, vstring& name, vstring& value) const {
  name.clear();
  value.clear();
  const LabelRecord* r = labelRecord();
  if (r == nullptr || index < 0 || index >= r->fields.count()) return;
  const vstring& entry = *r->fields.at(index);
  const int32_t close = entry.findChar(']');
  if (close == 0) return;
  // For "[Units] m" the first 7 - 1 = 6 characters are "[Units"; the opening bracket is then cut
  // off, and the value starts at index 7.
  name.assignSubstring(entry, 0, close - 1);
  if (!name.isEmpty() && name[0] == '[') name.assignView(name.view().substr(1));
  trimInPlace(name);
  value.assignView(entry.view().substr(static_cast<size_t>(close)));
  trimInPlace(value);
}

// Returns true only when there was neither a usable option nor any text, so nothing was done; a
// pending error gives false. The options are tried in a fixed order and the first that matches
// decides.
bool nobject::labelProc(const vstring& arguments, const vstring* options, int32_t optionCount) {
  if (threadErrorPending()) return false;
  // The text as typed, without enclosing quotes and with doubled quotes single.
  vstring text(arguments);
  trimInPlace(text);
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (text.length() >= 2 && text[0] == '"' && text[text.length() - 1] == '"') {
    text.assignView(text.view().substr(1, static_cast<size_t>(text.length() - 2)));
  }
  // Must follow the removal of the outer quotes: "say ""hi""" first becomes say ""hi"" and then
  // say "hi". In the other order the closing quotes would be paired wrongly.
  text.replace(vstring("\"\""), vstring("\""), false, false);
  if (hasOptionWord(options, optionCount, "C"_option)) {
    copyLabelsFrom(nullptr);
  } else if (hasOptionWord(options, optionCount, "D"_option)) {
    setDescriptionLabel(text);
  } else if (hasOptionWord(options, optionCount, "S"_option)) {
    setSourceLabel(text);
  } else if (hasOptionWord(options, optionCount, "U"_option)) {
    setUnitsLabel(text);
  } else if (hasOptionWord(options, optionCount, "R"_option)) {
    setLabelField(kFieldByKeyword, vstring("Remarks"), text, true);
  } else if (optionCount > 0 && !options[0].isEmpty()) {
    // Any other first option is taken as the keyword of the field to set, so an option word not
    // tested above names a field instead of failing.
    vstring field(options[0]);
    field.stripQuotes();
    setLabelField(kFieldByKeyword, field, text, true);
  } else if (!text.isEmpty()) {
    // addLabelText calls touch() itself, hence the return ahead of the touch() shared by the
    // option branches.
    addLabelText(text);
    return false;
  } else {
    return true;
  }
  touch();
  return false;
}

}  // namespace tamrix
