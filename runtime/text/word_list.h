#pragma once
// Word lists: texts of words separated by blanks. The list operations are
// operations of vstring; this is the one that reads a plain text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class vstring;

// Word number i counted from 0, where only blanks separate words (quotes and
// parentheses have no meaning here), as a temporary; "" when there are fewer.
vstring& nthWordOf(const vstring& text, int32_t i);

// Every word of a word list (blanks separate words; a quoted phrase or a
// parenthesised group is one), in order, as vstring::words(i, 1) gives word
// i, read in one pass; the views point into the text, which must outlive
// them. Reading stops where vstring::countWords stops.
std::vector<std::string_view> wordListWords(const vstring& text);

// The words of a text separated by runs of white space, as copies.
std::vector<std::string> whitespaceWords(std::string_view text);
// The words joined by single blanks.
std::string joinedWords(const std::vector<std::string>& words);

// Delimited word lists: words separated by runs of one delimiter (the
// blank, the tab or the comma), held as views into the text they came from,
// which must outlive them. Words compare byte by byte as unsigned
// characters, not by the user's collation, so sorted lists are the same
// everywhere.

// -1, 0 or 1 as a sorts before, with or after b.
int32_t compareWords(std::string_view a, std::string_view b);
// Splits the text at runs of the delimiter, leading ones skipped. With fill
// the words go to `words` as far as it holds them and the count stored is
// returned; without it the words are only counted.
int32_t splitWords(std::span<std::string_view> words, std::string_view text, char delimiter, bool fill);
void sortWords(std::span<std::string_view> words);
// Compacts a sorted list in place and returns the new count: the first word
// of every run of equal words, or with repeatedOnly one word of every run of
// two or more (words that occur once are dropped).
int32_t uniqueWords(std::span<std::string_view> words, bool repeatedOnly);
// Writes the words separated by one delimiter each, without a terminator, as
// far as the buffer holds them; returns the length of the whole text, so an
// empty buffer measures it.
int32_t joinWords(std::span<char> buffer, std::span<const std::string_view> words, char delimiter);
void joinWordsToString(vstring& out, std::span<const std::string_view> words, char delimiter);
// Replaces the array's contents with the words of the text; returns their count.
int32_t splitIntoArray(std::vector<std::string_view>& array, std::string_view text, char delimiter);
// The sorted union of the words of both texts, each word once, joined by the
// delimiter, as a temporary.
vstring& wordListUnion(std::string_view text1, std::string_view text2, char delimiter);

// The words of a text separated by blanks, sorted, made unique and joined
// back as its flags ask.
class WordList {
 public:
  static constexpr int32_t kJoined = 1;
  static constexpr int32_t kSorted = 2;
  static constexpr int32_t kUnique = 4;

  WordList(std::string_view text, int32_t flags);

  // Performs each step asked for that is not done yet, in the order sort,
  // unique, join.
  void applyFlags(int32_t flags);
  // The words joined by blanks.
  std::string_view text();
  int32_t count() const { return static_cast<int32_t>(words_.size()); }
  std::span<const std::string_view> words() const { return words_; }
  int32_t flags() const { return flags_; }

 private:
  std::vector<std::string_view> words_;
  int32_t flags_ = 0;
  std::string joined_;
};

}  // namespace tamrix
