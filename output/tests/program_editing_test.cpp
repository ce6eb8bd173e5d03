// The colouring of program lines and the line rules of the program editor's
// block operations and Enter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/text/block_editing.h"
#include "output/text/program_colorizer.h"

namespace tamrix {
namespace {

// The coloured words of a line, each as "k:TEXT", "s:TEXT" or "c:TEXT".
std::string colouredWords(const std::string& line) {
  std::string out;
  for (const ColourSpan& s : programColorizer().colourLine(line)) {
    const char kind = s.kind == ColourKind::Keyword ? 'k' : s.kind == ColourKind::String ? 's' : 'c';
    if (!out.empty()) out += ' ';
    out += std::string(1, kind) + ":" + line.substr(static_cast<size_t>(s.start), static_cast<size_t>(s.length));
  }
  return out;
}

TEST(ProgramColouring, KeywordsStringsAndComments) {
  struct Case {
    const char* line;
    const char* coloured;
  };
  const Case cases[] = {
      {"if x then", "k:if k:then"},
      {"x = 1 then", ""},                           // THEN without IF
      {"x = 1 endif", ""},                          // a flow word mid-line
      {"else if y then", "k:else k:if k:then"},     // IF after ELSE, THEN after IF
      {"if x = \"abc then", "k:if k:then"},         // an unclosed quote colours nothing
      {"if x = \"a then\" then", "k:if s:\"a then\" k:then"},
      {"for !i = 1 to 10 step 2", "k:for k:to k:step"},
      {"x = 'c", "c:'c"},
      {"x = 1 'if then", "c:'if then"},
      {"  While !i < 3", "k:While"},                // any case, after leading blanks
      {"xif y then", ""},                           // glued to a letter
      {"ifx = 1", ""},                              // a letter right after the word
      {"call(x)", "k:call"},
      {"next", "k:next"},
      {"subroutine local f(x)", "k:subroutine k:local"},
      {"for !total = 1 to 5 step 1", "k:for k:to"},  // only the first TO counts, inside TOTAL
      {"endsub", "k:endsub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(colouredWords(c.line), c.coloured);
  }
}

TEST(BlockEditing, IndentAndOutdent) {
  EXPECT_EQ(indentLines({"  x = 1", "", "\ty"}), (std::vector<std::string>{"  \tx = 1", "\t", "\t\ty"}));
  struct Case {
    const char* line;
    const char* outdented;
  };
  const Case cases[] = {
      {"\tx", "x"},
      {"  \tx", "x"},                // through the first tab
      {"     x", "x"},               // five blanks: at most the tab size
      {"       x", " x"},            // seven: tab size + 1 go
      {"x", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(outdentLines({c.line}, 5).at(0), c.outdented);
  }
}

TEST(BlockEditing, FormatFollowsTheBlockWords) {
  const std::vector<std::string> lines = {"for !i = 1 to 3", "if x then", "y = 1", "else", "y = 2", "endif",
                                          "next"};
  const auto formatted = formatLines(lines, "  smpl @all", 5);
  ASSERT_TRUE(formatted.has_value());
  EXPECT_EQ(*formatted, (std::vector<std::string>{"  for !i = 1 to 3", "  \tif x then", "  \t\ty = 1",
                                                   "  \telse", "  \t\ty = 2", "  \tendif", "  next"}));
  const auto afterIf = formatLines({"x"}, "\tif a then", 5);
  ASSERT_TRUE(afterIf.has_value());
  EXPECT_EQ(afterIf->at(0), "\t\tx");
  const std::vector<std::string> big(1000, "abcdefghij");  // 11,000 characters with the ends
  EXPECT_FALSE(formatLines(big, "", 5).has_value());
}

TEST(BlockEditing, EnterIndents) {
  struct Case {
    const char* ended;
    int32_t autoIndent;
    bool restEmpty;
    const char* endedAfter;
    const char* newIndent;
    const char* closing;
  };
  const Case cases[] = {
      {"  if x then", 2, true, "  if x then", "  \t", "  endif"},
      {"  if x then", 2, false, "  if x then", "  \t", ""},  // text after the caret: no closing line
      {"  if x then", 1, true, "  if x then", "  \t", ""},
      {"for !i = 1 to 2", 2, true, "for !i = 1 to 2", "\t", "next"},
      {"\t\tendif", 1, true, "\tendif", "\t", ""},
      {"\t\tendif", 2, true, "\t\tendif", "\t\t", ""},       // 2 leaves closing words alone
      {"       next", 1, true, "  next", "  ", ""},          // up to five blanks
      {"\telse", 1, true, "else", "\t", ""},
      {"else if y then", 1, true, "else if y then", "\t\t", ""},
      {"  x = 1", 2, true, "  x = 1", "  ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ended);
    const EnterIndent e = indentAfterEnter(c.ended, c.autoIndent, 5, c.restEmpty);
    EXPECT_EQ(e.endedLine, c.endedAfter);
    EXPECT_EQ(e.newIndent, c.newIndent);
    EXPECT_EQ(e.closingLine, c.closing);
  }
}

}  // namespace
}  // namespace tamrix
