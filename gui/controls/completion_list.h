#pragma once
// The rules of the completion lists of edit controls, without widgets: the
// providers of entries (a page's series, alpha series and groups with their
// icons; the command history), the word at the caret, when a typed
// character opens the list by itself, what Ctrl+Space does and which entry
// the list selects for the word typed so far.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {
class workfile;
}

namespace tamrix::gui {

// The largest provider for which a list opens.
inline constexpr int32_t kMostCompletionEntries = 20000;

class ListProvider {
 public:
  virtual ~ListProvider() = default;
  // Entry i's text; nothing outside 0..count-1.
  virtual std::optional<std::string> entryText(int32_t i) const = 0;
  // The code of the picture drawn before entry i (the object list's type
  // codes); -1 for none.
  virtual int32_t entryIcon(int32_t /*i*/) const { return -1; }
  virtual int32_t entryCount() const = 0;
};

// Entries set by index, each with an icon code.
class NobjectInfoStruct final : public ListProvider {
 public:
  explicit NobjectInfoStruct(int32_t reserve = 100);
  void setEntryText(int32_t i, std::string text);
  void setEntryIcon(int32_t i, int32_t code);
  std::optional<std::string> entryText(int32_t i) const override;
  int32_t entryIcon(int32_t i) const override;
  int32_t entryCount() const override { return count_; }

 private:
  int32_t count_ = 0;
  std::vector<std::string> texts_;
  std::vector<int32_t> icons_;
};

// The page's series, alpha series and groups, in the page's order, with
// the codes of their pictures in object lists.
NobjectInfoStruct pageObjectEntries(workfile& page);

// The word around the caret: from after the last blank or non-printable
// character before it to the first such character after it.
struct WordBounds {
  int32_t start = 0;
  int32_t end = 0;
};
WordBounds wordAt(std::string_view text, int32_t caret);

// Whether the character just typed (the caret after it) starts a new word,
// which opens the list on it.
bool startsWord(std::string_view text, int32_t caret, char typed);

// The one entry that begins with the text (without case); nothing for none,
// several, an empty text or an empty provider.
std::optional<std::string> uniquePrefixMatch(const ListProvider& provider, std::string_view text);

// The entry the list selects for the word: the first that begins with it
// (selected), else the first that begins with the longest prefix of the word
// that finds one (the caret only; entry 0 when none does).
struct ListChoice {
  int32_t index = 0;
  bool selected = false;
};
ListChoice choiceForWord(const ListProvider& provider, std::string_view word);

// What Ctrl+Space does with the word at the caret.
struct CompletionAction {
  enum class Kind : uint8_t { Nothing, Complete, Open };
  Kind kind = Kind::Nothing;
  std::string text;     // Complete: the entry that replaces the word
  ListChoice at;        // Open: where the list stands
};
CompletionAction completeWord(const ListProvider* provider, std::string_view word);

}  // namespace tamrix::gui
