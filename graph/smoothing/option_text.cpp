/*
 * Finds keyword values in a command's option slots, evaluates the number texts kept from them, and
 * splits or joins option text. Readers that match a slot note its text in the innermost
 * ConsultedOptions open on the thread, reached through thread-local pointers, so a caller can ask
 * afterwards which slots were used. A value usually passes through fieldText into a record and is
 * evaluated by number or integer when it is needed. Those two return at once while an error is
 * pending, so they clear only errors raised by their own evaluation.
 */
#include "graph/smoothing/option_text.h"

#include <algorithm>

#include "objects/status_message.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix::spectext {

namespace {

// Both pointers are null while no tally is open; otherwise openAsked points into the object
// openTally points to, so the two must change together.
thread_local ConsultedOptions* openTally = nullptr;
thread_local std::vector<std::string>* openAsked = nullptr;

void markAsked(std::string_view option) {
  if (openAsked != nullptr && !option.empty()) openAsked->emplace_back(option);
}

// The slots a name=value or a word alone of that name matches, by the one
// rule of the option readers.
void markMatching(const char* name, OptionList list, int32_t count, bool setting) {
  if (openAsked == nullptr || list == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    const OptionParts parts = optionParts(list[i].view());
    // A setting and a bare word are told apart: asking for the setting q leaves a slot holding
    // just the word q unmarked.
    if (parts.isSetting == setting && isSameOptionName(parts.name, name)) markAsked(list[i].view());
  }
}

}  // namespace

ConsultedOptions::ConsultedOptions() : outer_(openTally) {
  openTally = this;
  openAsked = &asked_;
}

// Tallies nest as a stack, so they must be destroyed in reverse order of construction, on the
// thread that made them. Marks made while an inner tally is open go to it alone.
ConsultedOptions::~ConsultedOptions() {
  openTally = outer_;
  openAsked = outer_ != nullptr ? &outer_->asked_ : nullptr;
}

// Compares the exact text, case and blanks included, so pass the slot as it was written.
bool ConsultedOptions::asked(std::string_view option) const {
  return std::find(asked_.begin(), asked_.end(), option) != asked_.end();
}

void markSetting(const char* name, OptionList list, int32_t count) { markMatching(name, list, count, true); }

std::string value(const char* name, OptionList list) {
  if (list == nullptr) return {};
  // The slot counts as asked for even when its value turns out blank.
  markMatching(name, list, kCommandOptionSlots, true);
  // Without the blanks at its ends that a field of the value drops, so
  // that a value of blanks alone is no value, as it is when read again.
  const std::string_view found = optionValue(name, list, kCommandOptionSlots).view();
  return std::string(trimmedRightView(trimmedView(found, BlankSet::kTextBlank), BlankSet::kTextBlank));
}

std::string lowerValue(const char* name, OptionList list) {
  vstring v(value(name, list).c_str());
  v.lowerCaseOutsideQuotes();
  return std::string(v.view());
}

bool present(const char* word, OptionList list) {
  markMatching(word, list, kCommandOptionSlots, false);
  return list != nullptr && hasOptionWord(list, kCommandOptionSlots, word);
}

std::string_view at(OptionList list, int32_t i) { return list == nullptr ? std::string_view() : list[i].view(); }

void taken(std::string_view option) { markAsked(option); }

std::string fieldText(std::string_view text, size_t limit) {
  // A value keeps no blanks at its ends, before or after the cut to the
  // field: read again, the option reader would drop them.
  vstring v;
  // With limit 3, "ab cd" is cut to "ab " and the second trim leaves "ab".
  v.assignView(trimmedRightView(trimmedView(text, BlankSet::kTextBlank).substr(0, limit), BlankSet::kTextBlank));
  v.applyNameCase(false);
  return std::string(v.view());
}

double numberKeepingError(const std::string& text) {
  if (threadErrorPending()) return NA;
  vstring v(text.c_str());
  v.upperCaseOutsideQuotes();
  return evaluateNumber(v);
}

int32_t integerKeepingError(const std::string& text) {
  if (threadErrorPending()) return 0;
  vstring v(text.c_str());
  v.upperCaseOutsideQuotes();
  return evaluateInteger(v);
}

double number(const std::string& text) {
  if (threadErrorPending()) return NA;
  const double x = numberKeepingError(text);
  threadErrorClear();
  return x;
}

int32_t integer(const std::string& text) {
  if (threadErrorPending()) return 0;
  const int32_t n = integerKeepingError(text);
  // A failed evaluation answers 0 whatever value came back with the error.
  if (threadErrorPending()) {
    threadErrorClear();
    return 0;
  }
  return n;
}

double numberReading(const vstring& text) { return number(std::string(text.view())); }

double integerReading(const vstring& text) { return integer(std::string(text.view())); }

// The constant 0 lets a validator return this call directly as its own failure. The prefix is used
// in the status line only; the command error carries the detail alone.
int32_t reportInvalid(int32_t commandMode, const char* prefix, const std::string& detail) {
  if (commandMode != 0) {
    threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(), vstring(detail.c_str()));
    return 0;
  }
  std::string line(prefix);
  line += detail;
  showStatusMessage(vstring(line.c_str()));
  return 0;
}

std::string formatted(double x, const char* format) {
  // Formatting a number must not disturb the caller's error state.
  const ThreadErrorScope keep;
  return std::string(formatWithDisplayFormat(x, format).view());
}

std::string decimal(int64_t v) { return std::to_string(v); }

// Quotes and parentheses stay part of the item: hist(a,b),q=r gives the slots hist(a,b) and q=r.
std::array<vstring, 20> splitOptions(const std::string& text) {
  std::array<vstring, 20> slots;
  size_t slot = 0;
  std::string item;
  int32_t depth = 0;
  bool quoted = false;
  const auto flush = [&]() {
    size_t b = item.find_first_not_of(" \t");
    size_t e = item.find_last_not_of(" \t");
    // An item of blanks alone takes no slot, so a,,b fills slots 0 and 1.
    if (b != std::string::npos && slot < slots.size())
      slots[slot++].assignView(std::string_view(item).substr(b, e - b + 1));
    item.clear();
  };
  // The text ends at a NUL, as the option slots it fills do.
  for (const char c : std::string_view(text.c_str())) {
    // A closing parenthesis with none open leaves the depth at 0, so later commas still split. An
    // unclosed parenthesis or quote keeps the rest of the text in one item.
    if (c == '"')
      quoted = !quoted;
    else if (!quoted && c == '(')
      ++depth;
    else if (!quoted && c == ')' && depth > 0)
      --depth;
    if (c == ',' && !quoted && depth == 0) {
      flush();
      continue;
    }
    item += c;
  }
  // The last item has no comma after it to flush it.
  flush();
  return slots;
}

void appendPart(std::string& text, std::string_view part) {
  if (part.empty()) return;
  if (!text.empty()) text += ',';
  text += part;
}

void appendSetting(std::string& text, std::string_view name, std::string_view value) {
  appendPart(text, optionSettingText(name, value));
}

}  // namespace tamrix::spectext
