#pragma once
// The line rules of program editors that do not depend on the widget: block
// indent, outdent and format, commenting, and the indent Enter gives a new
// line. Lines are logical lines (between hard line ends), without their ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// A block operation refuses selections (or, for format, new text) of this
// many characters: error 2013.
inline constexpr int32_t kLargestBlock = 10000;
inline constexpr int32_t kBlockTooLarge = 2013;

// Each line gets one tab after its leading blanks.
std::vector<std::string> indentLines(const std::vector<std::string>& lines);
// Each line loses its first indent unit: the leading characters through the
// first tab; a line led by blanks only loses them all when there are at most
// tabSize of them, else tabSize + 1 of them.
std::vector<std::string> outdentLines(const std::vector<std::string>& lines, int32_t tabSize);
// Lines re-indented by their block words, starting from the indent of the
// nearest earlier non-empty line. Nothing when the new text reaches
// kLargestBlock characters.
std::optional<std::vector<std::string>> formatLines(const std::vector<std::string>& lines,
                                                    std::string_view previousLine, int32_t tabSize);

// The first word of a line (letters and digits), lower case.
std::string firstWordOf(std::string_view line);
// The leading blanks and tabs of a line.
std::string_view leadingIndent(std::string_view line);

// What Enter does with "Program AutoIndent" above 0 after the line it ended
// (from its start to the caret): the ended line as it should now read, the
// indent of the new line, and a closing line to put below it (empty for none).
struct EnterIndent {
  std::string endedLine;
  std::string newIndent;
  std::string closingLine;
};
EnterIndent indentAfterEnter(std::string_view endedLine, int32_t autoIndent, int32_t tabSize, bool restIsEmpty);

}  // namespace tamrix
