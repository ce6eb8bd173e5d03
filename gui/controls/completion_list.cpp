#include "gui/controls/completion_list.h"

#include <algorithm>

#include "objects/object_list.h"
#include "workfile/active_page.h"
#include "runtime/text/text_helpers.h"
#include "runtime/type_codes.h"

namespace tamrix::gui {
namespace {

bool isWordBreak(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  return byte <= ' ' || byte == 0x7F;
}

bool beginsWith(std::string_view entry, std::string_view word) {
  if (entry.size() < word.size()) return false;
  return asciiUpperCopy(entry.substr(0, word.size())) == asciiUpperCopy(word);
}

// The first entry beginning with the word; -1 for none.
int32_t firstBeginningWith(const ListProvider& provider, std::string_view word) {
  for (int32_t i = 0; i < provider.entryCount(); ++i) {
    const std::optional<std::string> text = provider.entryText(i);
    if (text && beginsWith(*text, word)) return i;
  }
  return -1;
}

bool opens(const ListProvider* provider) {
  return provider != nullptr && provider->entryCount() >= 1 && provider->entryCount() <= kMostCompletionEntries;
}

}  // namespace

NobjectInfoStruct::NobjectInfoStruct(int32_t reserve) {
  texts_.reserve(static_cast<size_t>(std::max(0, reserve)));
  icons_.assign(static_cast<size_t>(std::max(0, reserve)), -1);
}

void NobjectInfoStruct::setEntryText(int32_t i, std::string text) {
  if (i < 0) return;
  if (static_cast<size_t>(i) >= texts_.size()) texts_.resize(static_cast<size_t>(i) + 5);
  texts_[static_cast<size_t>(i)] = std::move(text);
  count_ = std::max(count_, i + 1);
}

void NobjectInfoStruct::setEntryIcon(int32_t i, int32_t code) {
  if (i < 0) return;
  if (static_cast<size_t>(i) >= icons_.size()) icons_.resize(static_cast<size_t>(i) + 5, -1);
  icons_[static_cast<size_t>(i)] = code;
}

std::optional<std::string> NobjectInfoStruct::entryText(int32_t i) const {
  if (i < 0 || i >= count_) return std::nullopt;
  return texts_[static_cast<size_t>(i)];
}

int32_t NobjectInfoStruct::entryIcon(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= icons_.size()) return -1;
  return icons_[static_cast<size_t>(i)];
}

NobjectInfoStruct pageObjectEntries(workfile& page) {
  NobjectInfoStruct entries;
  int32_t n = 0;
  for (int32_t i = 0; i < page.objects().count(); ++i) {
    object* o = page.objects().at(i);
    if (o == nullptr || !o->isListed()) continue;
    const int32_t type = o->typeCode();
    if (type != typecode::kSeries && type != typecode::kAlpha && type != typecode::kGroup) continue;
    if (o->name() == nullptr) continue;
    entries.setEntryText(n, o->name());
    // The code the object list draws the object's picture by (a series link
    // has its own).
    ObjectListLine line;
    line.typeCode = type;
    o->describeForList(line);
    entries.setEntryIcon(n, line.typeCode);
    ++n;
  }
  return entries;
}

WordBounds wordAt(std::string_view text, int32_t caret) {
  const auto size = static_cast<int32_t>(text.size());
  caret = std::clamp(caret, 0, size);
  WordBounds w{caret, caret};
  while (w.start > 0 && !isWordBreak(text[static_cast<size_t>(w.start - 1)])) --w.start;
  while (w.end < size && !isWordBreak(text[static_cast<size_t>(w.end)])) ++w.end;
  return w;
}

bool startsWord(std::string_view text, int32_t caret, char typed) {
  if (caret <= 0 || isWordBreak(typed)) return false;
  if (caret == 1) return true;
  if (static_cast<size_t>(caret) > text.size()) return false;
  return isWordBreak(text[static_cast<size_t>(caret - 2)]);
}

std::optional<std::string> uniquePrefixMatch(const ListProvider& provider, std::string_view text) {
  if (text.empty() || provider.entryCount() == 0) return std::nullopt;
  std::optional<std::string> found;
  for (int32_t i = 0; i < provider.entryCount(); ++i) {
    const std::optional<std::string> entry = provider.entryText(i);
    if (!entry || !beginsWith(*entry, text)) continue;
    if (found) return std::nullopt;
    found = entry;
  }
  return found;
}

ListChoice choiceForWord(const ListProvider& provider, std::string_view word) {
  const int32_t exact = firstBeginningWith(provider, word);
  if (exact >= 0) return {exact, true};
  // The longest shorter prefix that still finds an entry.
  for (size_t n = word.empty() ? 0 : word.size() - 1; n > 0; --n) {
    const int32_t at = firstBeginningWith(provider, word.substr(0, n));
    if (at >= 0) return {at, false};
  }
  return {0, false};
}

CompletionAction completeWord(const ListProvider* provider, std::string_view word) {
  CompletionAction action;
  if (!opens(provider)) return action;
  if (const std::optional<std::string> only = uniquePrefixMatch(*provider, word)) {
    action.kind = CompletionAction::Kind::Complete;
    action.text = *only;
    return action;
  }
  action.kind = CompletionAction::Kind::Open;
  action.at = choiceForWord(*provider, word);
  return action;
}

}  // namespace tamrix::gui
