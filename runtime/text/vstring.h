#pragma once
// The counted string of the program. Its text block comes from the string pool
// and holds, in front of the characters, the pool's size word and a 32-bit
// length; a string without a block is the empty string. Functions that return a
// string by value hand back a slot of the thread's ring of temporaries, valid
// until 96 further temporaries have been taken on that thread.
//
// The text operations share one set of rules: a blank is a byte from 1 to 32,
// bytes from 128 up are text characters, a double quote toggles a quoted state
// in which case changes, separators and comment marks do not apply, and
// parentheses are counted outside quotes. Positions that searches return are
// 1-based, 0 meaning none. Operations marked "in place" change the string and
// return it; the others leave it unchanged and return a temporary.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tamrix {

class FileSpecification;
class TextBuffer;

// The text every string without a block reads as.
inline constinit char vstringEmptyText[1] = {'\0'};

// Texts of this many characters or more set error 2121 "String too large".
inline constexpr int32_t kStringTooLarge = 1500000;

// The program's counted string, its text block from the string pool.
class vstring {
 public:
  vstring() = default;
  vstring(const char* text);  // NOLINT: C strings convert implicitly, as everywhere in the program
  vstring(const vstring& other);
  vstring(vstring&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  explicit vstring(TextBuffer& buffer);
  // Inline: most strings that go are empty, and give nothing back.
  ~vstring() {
    if (text_ != nullptr) release();
  }

  vstring& operator=(const vstring& other) { return assign(other); }
  vstring& operator=(vstring&& other) noexcept {
    swap(other);
    return *this;
  }
  vstring& operator=(const char* text) { return assignChars(text); }

  // Reading. A string without a block reads as the shared empty text.
  // Inline: every read of a string asks.
  const char* text() const { return text_ == nullptr ? vstringEmptyText : text_; }
  const char* charPtrAt(int32_t offset) const { return text() + offset; }
  // The length word sits in the 4 bytes before the characters.
  int32_t length() const {
    if (text_ == nullptr) return 0;
    int32_t n = 0;
    std::memcpy(&n, text_ - 4, sizeof n);
    return n;
  }
  bool isEmpty() const { return length() == 0; }
  std::string_view view() const { return {text(), static_cast<size_t>(length())}; }
  char operator[](int32_t i) const { return text()[i]; }

  // A writable area for exactly n characters; the length becomes n and the first
  // character NUL. Reserving 0 releases the block and returns the shared empty
  // text. Null when the pool is exhausted (error 4 pending; the string is empty).
  char* reserve(int32_t n);
  // A fresh block for n characters, without releasing the current one.
  char* allocateBlock(int32_t n);
  vstring& clear();
  void swap(vstring& other) noexcept;

  // The characters the block can hold without a new block (0 without a block).
  int32_t capacity() const;
  // The pool's size word of the block (0 without a block).
  int32_t recordedSize() const;

  vstring& assign(const vstring& source);
  vstring& assignChars(const char* text);
  vstring& assignView(std::string_view text);
  vstring& assignChar(char c);
  vstring& assignBytes(const char* bytes, int32_t n);
  vstring& assignSubstring(const vstring& source, int32_t offset, int32_t n);
  vstring& assignUpper(const char* text);
  vstring& assignUpperOutsideQuotes(const char* text);
  vstring& assignFromBuffer(TextBuffer& buffer);
  // The number as formatNumber writes it for the format code and flags.
  vstring& assignNumber(double value, float spec, int32_t flags);
  // The number under a digits code: 0 and up decimals, -1 to -999 significant
  // digits, below -999 the exponent form.
  vstring& assignNumberDigits(double value, int32_t code);

  vstring& append(const vstring& other);
  vstring& appendChars(const char* text);
  vstring& appendChar(char c);
  vstring& appendParenthesizedNumber(int32_t n);
  vstring& appendParenthesizedPair(int32_t a, int32_t b);

  // Concatenations into the thread's temporaries; the operands are unchanged.
  vstring& concat(const vstring& other) const;
  vstring& concatChars(const char* text) const;
  vstring& concatChar(char c) const;

  int32_t toInt() const;
  int32_t toLong() const;
  double toDouble() const;
  // An amount as people write it ("$ 1,234.50", "-1,000", ".5"); NA when no
  // digit comes where the number must start.
  double parseNumberLenient() const;
  // NA in any case, or a number the scanner reads (see isNumericText).
  bool isNumericText() const;
  // Optional blanks, an optional sign and one or more digits up to the end.
  bool isDigitString() const;

  bool equals(const vstring& other) const;
  bool equalsChars(const char* text) const;
  bool differs(const char* text) const { return !equalsChars(text); }
  bool equalsIgnoreCase(const char* text) const;
  // One command token with no blanks around it: the text equals the first
  // token command::nextToken reads from it (whose errors stay pending).
  bool isSingleToken() const;

  vstring& upperCaseAll();
  vstring& lowerCaseAll();
  vstring& capitalize();

  // Copies out; the caller's buffer holds the text and its NUL.
  char* copyTo(char* buffer) const;
  char* copyToRaw(char* buffer, bool noTerminator) const;
  char* copyToLower(char* buffer) const;
  char* copyToUpper(char* buffer) const;
  // The text after applyNameCase(multibyte).
  char* copyWithNameCase(char* buffer, bool multibyte) const;
  // The text lower-cased outside quotes.
  char* copyToLowerOutsideQuotes(char* buffer) const;

  // Searching.
  // The first (last) c; NUL is never found.
  int32_t findChar(char c) const;
  int32_t findLastChar(char c) const;
  // The start of the n-th occurrence; each search restarts one character
  // after the previous start, so occurrences may overlap. An empty search
  // text is never found.
  int32_t findNth(const vstring& substring, int32_t n) const;
  // The first apostrophe outside quotes.
  int32_t findCommentMark() const;
  bool hasBlank() const;  // white space by the C library's rule
  bool hasExpressionDelimiter() const;

  // Substrings. Counts of 0 or less give ""; counts past the end are cut.
  vstring& left(int32_t n) const;
  // From the 1-based start (0 or less counts as 1).
  vstring& mid(int32_t start, int32_t n) const;
  vstring& right(int32_t n) const;
  // In place: keeps the first n characters.
  vstring& truncateAt(int32_t n);
  // In place: the other's characters over the text from the 0-based pos, as
  // far as the text reaches; the length stays.
  vstring& overwriteAt(const vstring& other, int32_t pos);

  // Replacing, in place. At most maxCount non-overlapping occurrences from
  // the left, the scan going on behind each replacement; with ignoreCase the
  // letters A to Z match their lower case. An empty search text changes
  // nothing. A result too long for the thread's scratch buffer is error 4,
  // the string unchanged.
  vstring& replaceCounted(const vstring& search, const vstring& replacement, int32_t maxCount,
                          bool ignoreCase);
  vstring& replace(const vstring& search, const vstring& replacement, bool firstOnly, bool ignoreCase);
  vstring& replaceNoCase(const vstring& search, const vstring& replacement, bool firstOnly);
  // In place: the other after the first n characters (appended when n is
  // past the end); nothing for n of 0 or less.
  vstring& insertAfter(const vstring& other, int32_t n);

  // Removing characters, in place.
  vstring& removeBlanks();
  vstring& removeBlanksOutsideQuotes();
  vstring& keepAlphanumeric();  // A to Z, a to z, 0 to 9
  vstring& removeChar(char c);
  vstring& tabsToBlanks();
  // CR LF, LF CR and lone CR or LF each become one LF.
  vstring& normalizeLineBreaks() const;
  // Every "&" doubled, for texts shown where "&" marks a shortcut letter.
  vstring& escapeAmpersands() const;

  // Case outside quotes, in place. The plain forms change only A to Z; the
  // multibyte forms follow the code page's case rules.
  vstring& upperCaseOutsideQuotes();
  vstring& makeUpper() { return upperCaseOutsideQuotes(); }
  vstring& lowerCaseOutsideQuotes();
  vstring& upperCaseOutsideQuotesMultibyte();
  vstring& lowerCaseOutsideQuotesMultibyte();
  // The case that names and command text are stored in: lower or upper by
  // the lower-case names setting, by the code page's rules when multibyte.
  vstring& applyNameCase(bool multibyte);
  // In each run of non-blanks, the first letter upper and the rest lower.
  vstring& capitalizeWords();

  // Quotes, brackets and comments, in place.
  vstring& stripQuotes();
  vstring& addQuotes();
  // Encloses in quotes and doubles every quote inside; unquoteDoubled undoes
  // it, but leaves a text whose outer quotes do not enclose one quoted string
  // (two quoted words with a plain word between) as it is.
  vstring& quoteDoubled();
  vstring& quoteIfHasBlank();
  vstring& unquoteDoubled();
  // Quotes a name for command text when a blank, quote, apostrophe or
  // parenthesis in it could change how the command reads.
  vstring& quoteForCommand();
  // Removes "(" and ")" around the text when they match each other.
  vstring& stripOuterParens();
  vstring& stripBraces();
  // Cuts before the comment mark; with atLine, a text that starts with "@"
  // and a blank, or is "@", is emptied first.
  vstring& stripComment(bool atLine);
  // Trims, then cuts a trailing parenthesised group: X(-1) becomes X.
  vstring& findTrailingGroup();

  // Puts the text on the clipboard as plain text; false while an error is
  // pending or when the clipboard cannot be taken.
  bool copyToClipboard() const;

  // Argument lists and delimited items.
  // Splits name(arg, arg, ...) into its arguments and leaves the name: see
  // argument_list.cpp. With null slots a table of 20 of the thread's own is
  // used (count -k: its first k). Returns the slots used.
  vstring* splitArguments(vstring* slots, int32_t count);
  // Items between commas in a table of 20 of the thread's own: at most 19,
  // the slot after the last emptied as an end mark.
  vstring* splitCommaList() const;
  // Items between separators into at most count slots.
  void splitByChar(vstring* slots, int32_t count, char separator) const;
  // In place: appends "(" + the slots upper-cased outside quotes and joined
  // by "," + ")", trailing empty slots left out; nothing when all are empty.
  vstring& appendArgumentList(const vstring* slots, int32_t count);
  bool isParenthesizedGroup() const;
  // In place: parentheses around a text that holds an operator or connector
  // outside parentheses after its first character.
  vstring& parenthesizeIfCompound();
  // a=b=5,c=2 becomes a=5,b=5,c=2.
  vstring& expandChainedAssignments() const;
  // The list with its delimiter changed; C, S and T stand for comma, blank
  // and tab; other letters, digits and the quote are error 2112.
  vstring& changeDelimiters(const vstring& from, const vstring& to) const;

  // Word lists: words separated by blanks, a quoted phrase or parenthesised
  // group counting as one word. Results are temporaries joined by single blanks.
  int32_t countWords() const;
  // The 1-based number of the first word equal to the given word; 0 when none.
  int32_t findWord(const vstring& word, bool ignoreCase) const;
  vstring& firstWords(int32_t n) const;
  vstring& words(int32_t first, int32_t n) const;
  vstring& lastWords(int32_t n) const;
  // Set operations: each word once unless said otherwise; the text's order.
  vstring& uniqueWords() const;
  vstring& unionWords(const vstring& other) const;
  // In the order of the longer of the two texts.
  vstring& intersectWords(const vstring& other) const;
  vstring& uniqueWordsNotIn(const vstring& other) const;
  // Words matching (not matching) any word of the patterns, duplicates kept.
  vstring& wordsAlsoIn(const vstring& patterns) const;
  vstring& wordsNotIn(const vstring& patterns) const;
  // By the user's collation; descending when the order text starts with "d".
  vstring& sortWords(const vstring& order) const;
  vstring& interleaveWords(const vstring& other, int32_t n1, int32_t n2) const;
  // Every word with every word of the other list through a pattern with two "?".
  vstring& crossWords(const vstring& other, const vstring& pattern) const;
  bool hasWildcards() const;
  vstring& replaceWordsByPattern(const vstring& source, const vstring& destination) const;
  vstring& applyNamePattern(const vstring& destination) const;
  // The first word matches, case aside, a word of the pattern list.
  bool matchesAnyPattern(const vstring& patternList) const;
  bool applyNameFilter(bool current, const vstring& include, const vstring& exclude, int32_t mode) const;
  // Words naming a group of the active page replaced by its members; every
  // word is followed by a blank.
  vstring& expandGroupNames() const;
  // The files that match the path pattern in the text.
  vstring& listFiles() const;

  // Specification texts.
  // The 1-based position of the "=" of an explicit equation; 0 for none or a list.
  int32_t topLevelEqualsPosition() const;
  // Whether the text is a list or an equation, linear in its coefficients,
  // with AR (1) and MA (2) terms; true when no error is pending at the end.
  bool classifySpecification(int32_t* isList, int32_t* isLinear, int32_t* armaFlags) const;
  // The 0-based offset of the first whole word "C"; -1 when none.
  int32_t findConstantTerm() const;
  bool hasConstantTerm() const { return findConstantTerm() >= 0; }
  // In place, rebuilt from the command tokens, each followed by a blank.
  vstring& removeConstantWord();
  vstring& moveConstantTo(int32_t n);
  // In place: the first whole-name occurrence of the word; true when one was replaced.
  bool replaceFirstWord(const vstring& word, const vstring& replacement);
  // In place: a valid object name for the active page; true when it had to
  // become a new name not used in the page.
  bool makeValidName(bool keepExisting, bool allowExtraWords);

  // File names (runtime/files/file_names.cpp): '/' and '\' both separate
  // folders; a name's extension is as getFileExtension finds it.
  // In place: the bare name, without quotes, folder and extension.
  vstring& toBaseFileName();
  // The last part of the name with its extension; quoted again when the
  // name began with a double quote.
  vstring& stripDirectory() const;
  // The text before the first "::" goes to `before` and the text after it to
  // `after`; without "::" all of it goes to `after` and `before` is emptied.
  void splitAtDoubleColon(vstring& after, vstring& before) const;
  // What follows the last separator goes to `name`, what precedes it to
  // `directory`; without one the whole text goes to `name`.
  void splitAtLastBackslash(vstring& name, vstring& directory) const;
  // In place: each leading "../" climbs one folder up from the directory
  // (empty: the default directory). Error 415, the name unchanged and false
  // when the directory has too few levels.
  bool resolveParentPrefixes(const vstring& directory);

  // Reads one line of an open file (LF or CR LF ends it; the byte 255 ends
  // the input). False at the end of the input with nothing read, and for a
  // line too long for a string (error 2121; the string is left empty).
  bool readLine(FileSpecification& file, int32_t reportFlags);
  // Writes the text and a line feed (file_formatted_io.cpp).
  void writeLine(FileSpecification& file) const;

 private:
  void release();
  void setLength(int32_t n);
  bool pointsIntoText(const char* p) const;
  vstring& appendBytes(const char* bytes, int32_t n);

  char* text_ = nullptr;
};

// A new string of the text's characters up to its first NUL (all of them
// when it has none), as the C string of those characters gives: for texts
// held as a std::string or a view, which need not end in a NUL.
vstring vstringOf(std::string_view text);

// A new string of the text with every letter upper-cased (upperCaseAll).
vstring upperCaseCopy(const vstring& text);

// A C string, or one character, followed by the string, as a temporary.
vstring& concatCharsWithString(const char* text, const vstring& s);
vstring& concatCharWithString(char c, const vstring& s);

}  // namespace tamrix
