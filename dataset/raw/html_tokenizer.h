#pragma once
// A forgiving reader of HTML pages for the tables they hold. It knows only
// the tags that matter for tables and text and skips all other markup,
// decodes the common character entities, collapses white space outside
// `pre`, and closes elements whose end tags may be omitted. One scan of the
// page lists every table and block of text that looks like data; a chosen
// one is then read row by row (tables) or line by line (text blocks).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/core/name_table.h"

namespace tamrix {
class seekable_stream;
}

namespace tamrix::dataset {

// The tags the tokenizer knows, by their type codes.
enum html_tag : int32_t {
  kTagHtml = 1,
  kTagHead,
  kTagBody,
  kTagBr,
  kTagP,
  kTagTable,
  kTagCaption,
  kTagTr,
  kTagTh,
  kTagTd,
  kTagUl,
  kTagOl,
  kTagLi,
  kTagDl,
  kTagDt,
  kTagDd,
  kTagPre,
  kTagScript,
  kTagStyle,
};

// Event kinds of next_event.
inline constexpr int32_t kHtmlCharacter = 1;
inline constexpr int32_t kHtmlStart = 2;
inline constexpr int32_t kHtmlEnd = 3;
inline constexpr int32_t kHtmlEmpty = 4;

// Record kinds of the table scan.
inline constexpr int32_t kHtmlKindTable = 6;
inline constexpr int32_t kHtmlKindText = 17;

// Elements deeper than this are not kept open; their end tags match nothing.
inline constexpr int32_t kHtmlDeepestNesting = 64;
// A cell spans at most this many columns, whatever its colspan says.
inline constexpr int32_t kHtmlWidestSpan = 1000;

// One start tag: its tag, where its "<" stands and its attributes.
struct html_element {
  int32_t tag = 0;
  uint32_t flags = 0;
  int64_t position = 0;
  attribute_list attributes;
};

// The reader of an HTML page's tables and text.
class html_tokenizer {
 public:
  // Reads `stream` from where it stands now; `sourceName` names the page in
  // error messages. The tokenizer only borrows the stream.
  html_tokenizer(seekable_stream& stream, std::string sourceName);
  ~html_tokenizer();
  html_tokenizer(const html_tokenizer&) = delete;
  html_tokenizer& operator=(const html_tokenizer&) = delete;

  // Moves to `position` with no element open.
  void seek(int64_t position);
  // The next event: a character in `ch`, or a start, end or empty tag in
  // `element` (valid until the next call). False at the end of the input or
  // at markup that cannot be parsed.
  [[nodiscard]] bool next_event(int32_t& kind, const html_element*& element, int32_t& ch);
  // True when the last false of next_event came from markup that cannot be
  // parsed rather than from the end of the input.
  [[nodiscard]] bool malformed() const { return malformed_; }
  // The scan and the rows take a run of plain text at once, each byte as
  // next_event gives it; off, they take it one event at a time. For the
  // tests that read pages both ways.
  void setPlainRunsForTesting(bool on) { plainRuns_ = on; }

  // The tables and text blocks the scan kept; the first of these calls
  // scans the page, raising 1500 when its markup cannot be parsed.
  [[nodiscard]] int32_t table_count();
  // False for an index outside the list.
  [[nodiscard]] bool table_info(int32_t index, int32_t& rows, int32_t& columns, int32_t& firstWideRow,
                                bool& isTable, std::string& caption);
  // The kept record with the most rows times fewest cells; -1 when none.
  [[nodiscard]] int32_t default_table();
  // Goes to the start of that record; false for an index outside the list.
  [[nodiscard]] bool select_table(int32_t index);

  // The next row of the selected table into `text` (emptied first): cell
  // texts each followed by `separator` once per column the cell spans, a
  // `br` or `p` end as `lineBreak`. At most `capacity` bytes: a longer row
  // is cut there and `cut` is set; the rest comes with the next call. False
  // when the table has no more rows. `cells` gets the cells started.
  [[nodiscard]] bool read_row(std::string& text, int32_t& cells, char separator, char lineBreak,
                              size_t capacity, bool& cut);
  [[nodiscard]] bool skip_row();
  // The next line of the selected text block, without its line end; cut
  // like read_row.
  [[nodiscard]] bool read_line(std::string& text, size_t capacity, bool& cut);
  [[nodiscard]] bool skip_line();

 private:
  struct table_record;
  struct decoded;

  void prime();
  void resetText();
  // Raw bytes: the byte `ahead` places on (-1 past the end), and taking one
  // with line ends and NULs made plain.
  int32_t peekByte(int32_t ahead);
  int32_t takeByte();
  void fill(int32_t wanted);
  // The next character of text with entities decoded; false at the end.
  bool takeChar(decoded& out);
  // The bytes next in the text, at most `most`, that next_event would give
  // one by one as characters of their own (no markup, entity, white space
  // or byte the reading changes), taken with the state it leaves; empty
  // where it has something else to give first. The view stands until the
  // next read.
  std::string_view takePlainRun(size_t most);
  bool decodeEntity(decoded& out);
  // Markup after a "<": 0 not markup (the "<" is text), 1 skipped, 2 a tag
  // in current_, -1 cannot be parsed.
  int32_t readMarkup(int64_t position);
  bool skipUntil(const char* closing, bool dashRun);
  int32_t readTag(int64_t position, bool endTag);
  void readAttributes(bool keep, bool& empty, bool& closed);
  bool skipScript();
  // Where an element of `tag` is open across the ones that may close; -1 when
  // none.
  int32_t openIndex(int32_t tag, bool endTag) const;
  void scan();
  void finishTextLine(table_record& r, int32_t& words, bool& inWord);
  [[nodiscard]] bool readRowInto(std::string* text, int32_t& cells, char separator, char lineBreak,
                                 size_t capacity, bool& cut);
  [[nodiscard]] bool readLineInto(std::string* text, size_t capacity, bool& cut);

  seekable_stream& stream_;
  std::string source_;
  int64_t start_ = 0;
  name_table tags_;

  // The byte window over the stream.
  std::vector<unsigned char> buffer_;
  int64_t bufferOffset_ = 0;
  int32_t bufferFill_ = 0;
  int32_t bufferRead_ = 0;
  bool streamEnded_ = false;

  std::vector<std::unique_ptr<html_element>> stack_;
  // Tags opened past the deepest nesting, so that their ends match nothing.
  std::vector<int32_t> overflow_;
  int32_t pendingDepth_ = -1;
  std::unique_ptr<html_element> pendingStart_;
  std::unique_ptr<html_element> current_;
  std::unique_ptr<html_element> closed_;
  int32_t currentKind_ = 0;
  bool malformed_ = false;

  int32_t preDepth_ = 0;
  bool suppressBlank_ = true;
  bool lastBlank_ = false;
  bool swallowLineFeed_ = false;
  bool endOfBlock_ = false;
  int32_t owedSeparators_ = 0;
  std::string carry_;
  int32_t blockDepth_ = 0;
  bool inCaption_ = false;
  int32_t selected_ = -1;

  bool plainRuns_ = true;
  bool scanned_ = false;
  std::vector<table_record> tables_;
  int32_t defaultTable_ = -1;
};

}  // namespace tamrix::dataset
