// Word lists: counting and picking words, set operations, sorting,
// interleaving and crossing two lists.

#include "runtime/text/word_list.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/text/code_page.h"
#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/hash_table.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/text/word_reader.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

// The words are copies, so they stay valid after the text is gone.
std::vector<std::string> whitespaceWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // After trailing white space the scan reaches the end with nothing read; the test keeps that
    // from adding an empty word.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

using textchars::asciiLower, textchars::asciiUpper, textchars::isBlank;
using wordlist::Word;
using wordlist::WordReader;
using wordlist::WordWriter;

namespace {

// The hash table size the set operations ask for, by the length of their own text.
int32_t hashSizeFor(int32_t length) {
  // The three cases join without a drop: 67 gives 16, 68 gives 17, 8191 gives 2047 and 8192 gives
  // 2048.
  if (length < 68) return 16;
  if (length >= 8192) return 2048;
  return length / 4;
}

// Records each word of a list in `seen` and, when `out` is given, writes the
// words that were not there yet; a failed insertion ends the list.
void addNewWords(HashTable& seen, const vstring& list, WordWriter* out) {
  WordReader reader(list, false);
  Word word;
  while (reader.next(word)) {
    // Set to nonzero by insert() for a word that is new to the table. A table kept from one list
    // to the next therefore also holds back words repeated across the lists.
    int32_t inserted = 0;
    if (seen.insert(inserted, word.text) == nullptr) break;
    if (out != nullptr && inserted != 0) out->add(word.text);
  }
}

std::vector<Word> readWords(const vstring& text, bool stripQuotes) {
  std::vector<Word> words;
  WordReader reader(text, stripQuotes);
  Word word;
  while (reader.next(word)) words.push_back(word);
  return words;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// Words of a text picked by their 1-based numbers first .. first + n - 1.
vstring& pickWords(const vstring& text, int32_t first, int32_t n) {
  WordWriter out;
  WordReader reader(text, false);
  Word word;
  // Held in 64 bits because the sum can pass the 32-bit range: first 5 with n 2147483647 gives
  // 2147483651.
  const int64_t last = static_cast<int64_t>(first) + n - 1;
  for (int64_t number = 1; number <= last && reader.next(word); ++number) {
    if (number >= first) out.add(word.text);
  }
  return out.result();
}

// Patterns of a word list: plain words are looked up in a set, and only
// the patterns with wildcards are matched one by one.
class PatternSet {
 public:
  // Keeps views of the pattern texts, so the words passed in must outlive the set.
  explicit PatternSet(const std::vector<Word>& patterns) {
    for (const Word& p : patterns) {
      if (p.text.find_first_of("*?") == std::string_view::npos) {
        plain_.insert(p.text);
      } else {
        wildcards_.push_back(p.text);
      }
    }
  }
  // Both ways respect case, and a pattern without wildcards matches only its own text, so the
  // lookup answers as the matcher would.
  bool matches(std::string_view word) const {
    if (plain_.count(word) != 0) return true;
    return std::any_of(wildcards_.begin(), wildcards_.end(),
                       [word](std::string_view p) { return wildcardMatch(word, p, false); });
  }

 private:
  std::unordered_set<std::string_view> plain_;
  std::vector<std::string_view> wildcards_;
};

// Words keep their order and their repeats. With no patterns nothing matches, so keepMatches gives
// an empty list when true and all the words when false.
vstring& keepWordsMatching(const vstring& text, const vstring& patterns, bool keepMatches) {
  const std::vector<Word> patternWords = readWords(patterns, true);
  const PatternSet set(patternWords);
  WordWriter out;
  WordReader reader(text, true);
  Word word;
  while (reader.next(word)) {
    if (set.matches(word.text) == keepMatches) out.addRead(word);
  }
  return out.result();
}

// The command tokens of a text with their quotes undone; an empty quoted
// phrase is an empty word.
std::vector<std::string> readUnquotedTokens(const vstring& text) {
  std::vector<std::string> tokens;
  command line(text);
  for (;;) {
    vstring token(line.nextToken());
    // Tested before the quotes are undone: the token "" still has two characters here and becomes
    // an empty word below, while a truly empty token ends the text.
    if (token.isEmpty()) break;
    token.unquoteDoubled();
    tokens.emplace_back(token.view());
  }
  return tokens;
}

}  // namespace

// Counts from 0, unlike the 1-based members of vstring: 1 picks "b" from "a b c". Only blanks
// separate words, so quotes do not hold a phrase together. A negative or too large number runs to
// the end of the text and gives an empty result.
vstring& nthWordOf(const vstring& text, int32_t i) {
  const std::string_view v = text.view();
  size_t p = 0;
  for (int32_t number = 0;; ++number) {
    while (p < v.size() && isBlank(v[p])) ++p;
    if (p >= v.size()) return nextTempString().clear();
    const size_t start = p;
    while (p < v.size() && !isBlank(v[p])) ++p;
    if (number == i) return nextTempString().assignView(v.substr(start, p - start));
  }
}

// Counting and picking.

std::vector<std::string_view> wordListWords(const vstring& text) {
  // The result holds views, not copies, so it is usable only while the text lives unchanged.
  std::vector<std::string_view> all;
  WordReader reader(text, false);
  Word word;
  while (reader.next(word)) all.push_back(word.text);
  return all;
}

// Reads with the same WordReader setting as pickWords; lastWords needs this, as its starting
// number would be wrong if the two split a text differently.
int32_t vstring::countWords() const {
  WordReader reader(*this, false);
  Word word;
  int32_t count = 0;
  while (reader.next(word)) ++count;
  return count;
}

// Gives the 1-based number of the first equal word, or 0 when there is none.
int32_t vstring::findWord(const vstring& word, bool ignoreCase) const {
  WordReader reader(*this, false);
  Word candidate;
  for (int32_t number = 1; reader.next(candidate); ++number) {
    if (candidate.text == word.view() || (ignoreCase && equalIgnoringCase(candidate.text, word.view()))) {
      return number;
    }
  }
  return 0;
}

vstring& vstring::firstWords(int32_t n) const {
  if (n <= 0) return nextTempString().clear();
  return pickWords(*this, 1, n);
}

vstring& vstring::words(int32_t first, int32_t n) const {
  // A start below 1 is not moved up: words(0, 3) is empty, not the first two words.
  if (first <= 0 || n <= 0) return nextTempString().clear();
  return pickWords(*this, first, n);
}

vstring& vstring::lastWords(int32_t n) const {
  if (threadErrorPending() || n <= 0) return nextTempString().clear();
  const int32_t count = countWords();
  if (count == 0) return nextTempString().clear();
  // The whole text is returned as it stands, with its own spacing. Otherwise the start is counted
  // back from the end: 2 of 5 words start at number 5 - 2 + 1 = 4.
  if (n >= count) return nextTempString().assign(*this);
  return pickWords(*this, count - n + 1, n);
}

// Sets.

vstring& vstring::uniqueWords() const {
  HashTable seen;
  seen.init(hashSizeFor(length()));
  WordWriter out;
  addNewWords(seen, *this, &out);
  seen.destroy();
  return out.result();
}

vstring& vstring::unionWords(const vstring& other) const {
  HashTable seen;
  seen.init(hashSizeFor(length()));
  WordWriter out;
  // One table serves both lists, so a word of the second that the first has is not written again.
  // The result follows the order of first appearance.
  for (const vstring* list : {this, &other}) addNewWords(seen, *list, &out);
  seen.destroy();
  return out.result();
}

vstring& vstring::intersectWords(const vstring& other) const {
  // The longer text sets the order of the result and the shorter one fills the table; at equal
  // length this text sets the order. "a b" with "c b a d" gives "b a".
  const bool otherLonger = other.length() > length();
  const vstring& ordering = otherLonger ? other : *this;
  const vstring& lookup = otherLonger ? *this : other;
  HashTable present;
  present.init(hashSizeFor(length()));
  WordReader lookupReader(lookup, false);
  Word word;
  while (lookupReader.next(word)) {
    int32_t inserted = 0;
    HashEntry* entry = present.insert(inserted, word.text);
    if (entry == nullptr) break;
    // The value marks whether the word has been written: 0 for not yet, 1 once it is in the
    // result.
    entry->value = 0;
  }
  WordWriter out;
  WordReader reader(ordering, false);
  while (reader.next(word)) {
    HashEntry* entry = present.find(word.text);
    if (entry == nullptr || entry->value != 0) continue;
    entry->value = 1;  // each once
    out.add(word.text);
  }
  present.destroy();
  return out.result();
}

vstring& vstring::uniqueWordsNotIn(const vstring& other) const {
  HashTable seen;
  seen.init(hashSizeFor(length()));
  // Without a writer the other list's words are only recorded. The second pass then writes what is
  // missing from the table and records it too, so "a b a c" without "b" gives "a c".
  addNewWords(seen, other, nullptr);
  WordWriter out;
  addNewWords(seen, *this, &out);
  seen.destroy();
  return out.result();
}

vstring& vstring::wordsAlsoIn(const vstring& patterns) const {
  return keepWordsMatching(*this, patterns, true);
}

// Takes wildcard patterns and keeps repeated words, where uniqueWordsNotIn compares whole words
// and writes each once.
vstring& vstring::wordsNotIn(const vstring& patterns) const {
  return keepWordsMatching(*this, patterns, false);
}

// Rearranging.

vstring& vstring::sortWords(const vstring& order) const {
  std::vector<Word> words = readWords(*this, true);
  // Empty words (a quoted empty phrase) go to the end, out of the sort.
  const auto firstEmpty =
      std::stable_partition(words.begin(), words.end(), [](const Word& w) { return !w.text.empty(); });
  std::stable_sort(words.begin(), firstEmpty, [](const Word& a, const Word& b) {
    return platform::compareUserText(a.text, b.text) < 0;
  });
  // Only the first letter of `order` counts, in either case; anything but D sorts upwards. The
  // reversal also turns round words that compare equal, and it stops at firstEmpty so that the
  // empty words stay last.
  if (!order.isEmpty() && asciiUpper(order[0]) == 'D') std::reverse(words.begin(), firstEmpty);
  WordWriter out;
  for (const Word& word : words) out.addRead(word);
  return out.result();
}

vstring& vstring::interleaveWords(const vstring& other, int32_t n1, int32_t n2) const {
  if (n1 <= 0 || n2 <= 0) {
    threadErrorSet(errorcode::kArgumentOutOfRange);
    return nextTempString().clear();
  }
  const std::vector<Word> mine = readWords(*this, false);
  const std::vector<Word> theirs = readWords(other, false);
  WordWriter out;
  size_t i = 0;
  size_t j = 0;
  // Runs in full rounds until both lists are used up, and fills gaps with a quoted empty word. "a
  // b c" with "x", taken 2 and 1 at a time, gives a b x c "" "".
  while (i < mine.size() || j < theirs.size()) {
    for (int32_t k = 0; k < n1; ++k, ++i) {
      // Tested before each word and not once a round, because n1 and n2 have no upper limit and
      // one round could go on long after the result is full.
      if (out.overflowed()) return nextTempString().clear();
      out.add(i < mine.size() ? mine[i].text : "\"\"");
    }
    for (int32_t k = 0; k < n2; ++k, ++j) {
      if (out.overflowed()) return nextTempString().clear();
      out.add(j < theirs.size() ? theirs[j].text : "\"\"");
    }
  }
  return out.result();
}

vstring& vstring::crossWords(const vstring& other, const vstring& pattern) const {
  const vstring trimmedPattern(trimmedCopy(pattern));
  const std::string_view core = trimmedPattern.view();
  // These stay empty for an empty pattern, which joins each pair with nothing between.
  std::string_view prefix, middle, suffix;
  if (!core.empty()) {
    const size_t q1 = core.find('?');
    const size_t q2 = q1 == std::string_view::npos ? q1 : core.find('?', q1 + 1);
    // The pattern must hold exactly two "?", the first for the left word and the second for the
    // right. "a?b?c" has them at 1 and 3, which gives the prefix "a", the middle "b" and the
    // suffix "c".
    if (q2 == std::string_view::npos || core.find('?', q2 + 1) != std::string_view::npos) {
      threadErrorSet(2115);
      return nextTempString().clear();
    }
    prefix = core.substr(0, q1);
    middle = core.substr(q1 + 1, q2 - q1 - 1);
    suffix = core.substr(q2 + 1);
  }
  const std::vector<std::string> left = readUnquotedTokens(*this);
  const std::vector<std::string> right = readUnquotedTokens(other);
  WordWriter out;
  // The left list is the outer loop: "a b" crossed with "x y" by "?_?" gives a_x a_y b_x b_y.
  for (const std::string& a : left) {
    for (const std::string& b : right) {
      if (out.overflowed()) return nextTempString().clear();
      std::string item;
      item.reserve(prefix.size() + a.size() + middle.size() + b.size() + suffix.size());
      item.append(prefix).append(a).append(middle).append(b).append(suffix);
      // An item with a space is quoted so that it stays one word in the result.
      if (item.find(' ') == std::string::npos) {
        out.add(item);
        continue;
      }
      vstring quoted;
      quoted.assignView(item);
      out.add(quoted.quoteDoubled().view());
    }
  }
  return out.result();
}

// Delimited word lists.

int32_t compareWords(std::string_view a, std::string_view b) {
  // From byte 128 up this order differs from the signed one of wildcardPrefixCompare: 0xE9 comes
  // after "z" here and before it there.
  const int c = a.compare(b);  // char_traits<char> compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A run of delimiters counts as one, and those at the ends add nothing: ",a,,b" has two words.
// Without `fill` the words are only counted and the span may be empty. With it the scan stops when
// the span is full, and the result is the number stored. The stored views point into `text`.
int32_t splitWords(std::span<std::string_view> words, std::string_view text, char delimiter, bool fill) {
  int32_t found = 0;
  size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && text[p] == delimiter) ++p;
    if (p >= text.size()) break;
    const size_t start = p;
    while (p < text.size() && text[p] != delimiter) ++p;
    if (fill) {
      if (static_cast<size_t>(found) >= words.size()) break;
      words[static_cast<size_t>(found)] = text.substr(start, p - start);
    }
    ++found;
  }
  return found;
}

void sortWords(std::span<std::string_view> words) {
  std::sort(words.begin(), words.end(),
            [](std::string_view a, std::string_view b) { return compareWords(a, b) < 0; });
}

// Compares neighbours only, so the words must be sorted for every repeat to be found. Kept words
// move to the front and the caller cuts the rest off by the returned count. With repeatedOnly, a a
// b c c leaves a c and returns 2.
int32_t uniqueWords(std::span<std::string_view> words, bool repeatedOnly) {
  size_t kept = 0;
  size_t i = 0;
  while (i < words.size()) {
    size_t runEnd = i + 1;
    while (runEnd < words.size() && words[runEnd] == words[i]) ++runEnd;
    if (!repeatedOnly || runEnd - i >= 2) words[kept++] = words[i];
    i = runEnd;
  }
  return static_cast<int32_t>(kept);
}

// Returns the full length even when the buffer is too short, so an empty buffer serves to measure.
// "ab" and "c" joined by a comma into 2 bytes store "ab" and return 4. No closing zero is written.
int32_t joinWords(std::span<char> buffer, std::span<const std::string_view> words, char delimiter) {
  size_t length = 0;
  auto put = [&](char c) {
    if (length < buffer.size()) buffer[length] = c;
    ++length;
  };
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) put(delimiter);
    for (const char c : words[i]) put(c);
  }
  return static_cast<int32_t>(length);
}

void joinWordsToString(vstring& out, std::span<const std::string_view> words, char delimiter) {
  // The first call measures and the second fills. `out` is assigned only after that, so the words
  // may be views into its old text.
  std::string joined(static_cast<size_t>(joinWords({}, words, delimiter)), '\0');
  (void)joinWords(joined, words, delimiter);
  out.assignView(joined);
}

int32_t splitIntoArray(std::vector<std::string_view>& array, std::string_view text, char delimiter) {
  // A counting pass sizes the array exactly, so the filling pass cannot run out of room.
  array.assign(static_cast<size_t>(splitWords({}, text, delimiter, false)), std::string_view());
  return splitWords(array, text, delimiter, true);
}

vstring& wordListUnion(std::string_view text1, std::string_view text2, char delimiter) {
  std::vector<std::string_view> first, second;
  splitIntoArray(first, text1, delimiter);
  splitIntoArray(second, text2, delimiter);
  // Sorting puts equal words side by side, which uniqueWords needs, and gives both lists the order
  // that the merge below relies on.
  sortWords(first);
  sortWords(second);
  first.resize(static_cast<size_t>(uniqueWords(first, false)));
  second.resize(static_cast<size_t>(uniqueWords(second, false)));
  std::vector<std::string_view> merged;
  merged.reserve(first.size() + second.size());
  size_t i = 0, j = 0;
  while (i < first.size() || j < second.size()) {
    // A list that is used up yields to the other. Equal words are taken from the first list and
    // skipped in the second, so "b a b" and "c a" give "a b c".
    const int32_t order = i >= first.size() ? 1 : j >= second.size() ? -1 : compareWords(first[i], second[j]);
    if (order <= 0)
      merged.push_back(first[i++]);
    else
      merged.push_back(second[j++]);
    if (order == 0) ++j;
  }
  vstring& out = nextTempString();
  joinWordsToString(out, merged, delimiter);
  return out;
}

// Splits at spaces only, and the words are views, so the text must outlive the list.
WordList::WordList(std::string_view text, int32_t flags) {
  splitIntoArray(words_, text, ' ');
  applyFlags(flags);
}

// Each step runs once, when its flag is asked for and not yet set. With both flags given, sorting
// goes first so that removing repeats finds them side by side; kUnique alone drops only
// neighbouring ones.
void WordList::applyFlags(int32_t flags) {
  if ((flags & kSorted) != 0 && (flags_ & kSorted) == 0) {
    sortWords(words_);
    // Changing the words clears kJoined, so the joined text is built anew when next asked for.
    flags_ = (flags_ | kSorted) & ~kJoined;
  }
  if ((flags & kUnique) != 0 && (flags_ & kUnique) == 0) {
    words_.resize(static_cast<size_t>(uniqueWords(words_, false)));
    flags_ = (flags_ | kUnique) & ~kJoined;
  }
  if ((flags & kJoined) != 0 && (flags_ & kJoined) == 0) {
    joined_.assign(static_cast<size_t>(joinWords({}, words_, ' ')), '\0');
    (void)joinWords(joined_, words_, ' ');
    flags_ |= kJoined;
  }
}

// Joins on first demand and returns a view into joined_, which holds until the text is joined
// again or the list ends.
std::string_view WordList::text() {
  applyFlags(kJoined);
  return joined_;
}

std::string joinedWords(const std::vector<std::string>& words) {
  std::string out;
  // The blank depends on `out` being empty, not on the word's place: "" and "a" give "a", while an
  // empty word between "a" and "b" leaves two blanks.
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

}  // namespace tamrix
