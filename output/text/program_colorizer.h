#pragma once
// The colouring rules of the command language in program editors: which
// spans of a logical line are comments, strings and keywords. One instance
// serves every editor; the editors apply its spans as formats that never
// enter the undo history.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

enum class ColourKind : uint8_t { Comment, String, Keyword };

struct ColourSpan {
  int32_t start = 0;
  int32_t length = 0;
  ColourKind kind = ColourKind::Keyword;
  friend bool operator==(const ColourSpan&, const ColourSpan&) = default;
};

// The colours of the three kinds, as RGB.
inline constexpr uint32_t kCommentColour = 0x009600;  // green
inline constexpr uint32_t kStringColour = 0xDC0000;   // red
inline constexpr uint32_t kKeywordColour = 0x0000FF;  // blue

class ProgramColorizer {
 public:
  ProgramColorizer();

  // The coloured spans of one logical line, in order.
  std::vector<ColourSpan> colourLine(std::string_view line) const;

 private:
  // Word classes.
  static constexpr uint8_t kQuote = 0;
  static constexpr uint8_t kComment = 1;
  static constexpr uint8_t kFlow = 2;     // a keyword only as the first word of a line
  static constexpr uint8_t kKeyword = 3;
  static constexpr uint8_t kContext = 4;  // a keyword only after its context word
  static constexpr uint8_t kDelimiter = 5;
  static constexpr uint8_t kNothing = 7;

  struct Word {
    std::string word;     // upper case
    std::string context;  // upper case; class 4 only
    uint8_t wordClass = kNothing;
  };

  void addWords(std::string_view list, uint8_t wordClass, std::string_view contexts = {});
  void addWord(std::string word, uint8_t wordClass, std::string context);
  bool isDelimiter(char ch) const { return classOf(ch) == kDelimiter && !isQuoteOrComment(ch); }
  bool isQuoteOrComment(char ch) const { return ch == '"' || ch == '\''; }
  uint8_t classOf(char ch) const { return firstCharClass_[static_cast<unsigned char>(ch)]; }
  bool endsWord(std::string_view text, size_t at) const;
  bool hasContext(std::string_view upper, size_t wordAt, const Word& w) const;

  std::array<uint8_t, 256> firstCharClass_{};
  std::vector<Word> words_;  // ordered by word; equal words keep their order of registration
};

// The one colorizer of the program.
const ProgramColorizer& programColorizer();

}  // namespace tamrix
