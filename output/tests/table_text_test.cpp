// Tables as text with "=" rules, wrapped rows of long texts, and the header
// lines of result tables.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "output/table/dense_table.h"
#include "output/table/table_text.h"
#include "output/tests/table_cells.h"
#include "output/text/text_object.h"
#include "platform/draw/font_metrics.h"
#include "platform/text/code_page.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

using cellformat::kCentre;
using cellformat::kDoubleRule;
using cellformat::kJustifyMask;
using cellformat::kLeft;
using cellformat::kRight;

using testing::textAt;

class TableText : public testing::ThreadErrorFixture {
 protected:
  // An estimation-like table three columns of ten characters wide.
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    t_.constructSized(3, 5, 100, false);
    t_.settings().headerRow = 0;
    t_.settings().firstBodyRow = 0;
    t_.setText(0, 0, vstring("Variable"), kLeft);
    t_.setText(1, 0, vstring("Coef"), kRight);
    t_.setText(2, 0, vstring("Prob."), kRight);
    t_.setText(0, 1, vstring("C"), kLeft);
    t_.setText(1, 1, vstring("1.5000"), kRight);
    t_.setText(2, 1, vstring("0.0012"), kCentre);
    t_.setText(0, 2, vstring("hidden"), kLeft);
    t_.setRowFlags(2, rowflag::kHidden);
    t_.setText(1, 3, vstring("centred note"), kLeft);
    t_.setRowFlags(3, rowflag::kLongText);
    t_.showRow(4);
  }
  DenseTable t_;
};

TEST_F(TableText, LayoutFollowsJustificationRulesAndHiddenRows) {
  t_.setTitle(vstring("Dependent Variable: Y"));
  auto text = t_.toTextObject(-1, -1, -1, -1, false);
  ASSERT_NE(text, nullptr);
  const std::vector<std::string> expected = {
      "    Dependent Variable: Y",  // (30 - 21) / 2 blanks
      std::string(30, '='),
      "Variable        Coef     Prob.",  // right-justified in their ten characters
      std::string(30, '='),              // the rule after the header row
      "C             1.5000  0.0012",    // right: 10 - 6; centred: (10 - 6) / 2
      "              centred note",      // long text over the rest: (30 - 12 - 10) / 2
      std::string(30, '='),              // the rule row; no second closing rule
  };
  EXPECT_EQ(text->allLines(), expected);
}

TEST_F(TableText, WithoutTitleOnlyTheRuleOpensAndAClosingRuleIsAdded) {
  t_.setRowFlags(4, 0);
  t_.setFormatWord(2, 4, kDoubleRule);
  t_.setText(0, 4, vstring("end"), kLeft);
  auto text = t_.toTextObject(-1, -1, -1, -1, false);
  ASSERT_NE(text, nullptr);
  const std::vector<std::string> lines = text->allLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), std::string(30, '='));
  EXPECT_EQ(lines[lines.size() - 2], "end" + std::string(17, ' ') + std::string(10, '='))
      << "a double-rule cell is drawn as its width of \"=\"";
  EXPECT_EQ(lines.back(), std::string(30, '='));

  // A block with headers: the label column and the header row in front.
  auto block = t_.toTextObject(2, 2, 1, 1, true);
  ASSERT_NE(block, nullptr);
  const std::vector<std::string> expected = {std::string(20, '='), "Variable       Prob.",
                                             std::string(20, '='), "C           0.0012",
                                             std::string(20, '=')};
  EXPECT_EQ(block->allLines(), expected);

  threadErrorSet(5);
  EXPECT_EQ(t_.toTextObject(-1, -1, -1, -1, false), nullptr);
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Columns are laid out in characters: a UTF-8 text of three CJK characters
// (nine bytes) and one of the code page take as many places as their
// letters, so right-justified texts end where an ASCII one ends; the text
// object is then UTF-8 throughout, its code page letters converted. A table
// of the code page alone stays in it.
TEST_F(TableText, ColumnsCountCharactersOfEitherForm) {
  DenseTable t;
  t.constructSized(1, 4, 120, false);
  t.setText(0, 0, vstring("pi"), kRight);
  t.setText(0, 1, vstring("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), kRight);
  t.setText(0, 2, vstring("caf\xE9"), kRight);
  t.setText(0, 3, vstring("\xC3\x9Cn\xC3\xAF"), kCentre);
  t.setTitle(vstring("\xE6\x97\xA5"));
  auto text = t.toTextObject(-1, -1, -1, -1, false);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(platform::isUtf8ProgramText(text->view()));
  const std::vector<std::string> expected = {
      std::string(5, ' ') + "\xE6\x97\xA5",  // (12 - 1) / 2 blanks before the title
      std::string(12, '='),
      std::string(10, ' ') + "pi",
      std::string(9, ' ') + "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
      std::string(8, ' ') + "caf\xC3\xA9",
      std::string(4, ' ') + "\xC3\x9Cn\xC3\xAF",  // (12 - 3) / 2
      std::string(12, '='),
  };
  EXPECT_EQ(text->allLines(), expected);

  t.setText(0, 1, vstring("na\xEFve"), kRight);
  t.setTitle(vstring(""));
  text = t.toTextObject(-1, -1, -1, -1, false);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->allLines()[2], std::string(7, ' ') + "na\xEFve") << "the code page's bytes stay";
}

// A wrapped UTF-8 text is cut between characters: the rows hold the text's
// words in order, none split, each row a program text of its own form.
TEST_F(TableText, WrappedUtf8TextIsCutBetweenCharacters) {
  std::string sample = "Sample:";
  for (int i = 0; i < 12; ++i) sample += " \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E caf\xC3\xA9";
  int32_t counter = 0;
  t_.appendWrappedText(counter, vstring(sample.c_str()));
  ASSERT_GT(counter, 1);
  std::vector<std::string> joined;
  for (int32_t r = 0; r <= counter; ++r) {
    const std::string row = textAt(t_, 0, r);
    // Each row in its own form: UTF-8 where it holds a CJK letter, else the
    // code page's bytes.
    EXPECT_EQ(platform::programTextOfUtf8(platform::utf8OfProgramText(row)), row) << "row " << r;
    for (const std::string& w : words(platform::utf8OfProgramText(row))) joined.push_back(w);
  }
  EXPECT_EQ(joined, words(sample));
}


TEST_F(TableText, WrappedTextFitsBreaksAtBlanksAndIndentsContinuations) {
  const std::string sample =
      "Sample: 1990Q1 2010Q4 IF INCOME>1000 AND REGION=3 AND AGE+TENURE*2 < 75 OR @TREND > 10 AND LASTWORD";
  int32_t counter = 0;
  t_.appendWrappedText(counter, vstring(sample.c_str()));
  ASSERT_GT(counter, 1);
  const draw::FontSpec font = t_.fontObject(96, false, -1);
  const double limit = 29 * draw::measureFontMetrics(font).averageCharWidth;
  std::vector<std::string> joined;
  for (int32_t r = 0; r <= counter; ++r) {
    const std::string row = textAt(t_, 0, r);
    EXPECT_LT(draw::measureTextWidth(font, row), limit) << row;
    if (r > 0) {
      EXPECT_EQ(row.rfind("        ", 0), 0u) << row;
      EXPECT_NE(row[8], ' ') << row;
    }
    for (const std::string& w : words(row)) joined.push_back(w);
  }
  EXPECT_EQ(joined, words(sample)) << "breaks fall between words: nothing split, lost or repeated";
}

TEST_F(TableText, WrappingOnATableTooNarrowForOneCharacterStillEnds) {
  DenseTable narrow;
  narrow.constructSized(1, 1, 10, false);
  int32_t counter = 0;
  narrow.appendWrappedText(counter, vstring("ABCDEFGHIJ"));
  EXPECT_EQ(counter, 9) << "one character of the text on each row";
  EXPECT_EQ(textAt(narrow, 0, 0), "A");
  EXPECT_EQ(textAt(narrow, 0, 9), "        J");
}

class FixedSample : public ResultSample {
 public:
  vstring outputDescription() const override { return vstring("1990Q1 1995Q4"); }
  int32_t includedObservations() const override { return 24; }
  std::vector<vstring> adjustedSampleLines() override {
    return {vstring("Sample (adjusted): 1990Q2 1995Q4"), vstring(),
            vstring("Included observations: 23 after adjustments")};
  }
};

TEST_F(TableText, ResultHeadersWriteTheirLinesAndAdvanceTheCounter) {
  DenseTable result;
  result.constructSized(3, 2, 200, false);
  FixedSample s;
  int32_t counter = 0;
  result.writeEstimationHeader(s, counter, true);
  EXPECT_EQ(counter, 4);
  EXPECT_EQ(textAt(result, 0, 0).rfind("Date: ", 0), 0u);
  EXPECT_NE(textAt(result, 0, 0).find("   Time: "), std::string::npos);
  EXPECT_EQ(textAt(result, 0, 1), "Sample: 1990Q1 1995Q4");
  EXPECT_EQ(textAt(result, 0, 2), "Included observations: 24");
  EXPECT_EQ(result.cellFormatWord(0, 2) & kJustifyMask, kLeft);
  EXPECT_EQ(result.rowFlags(3), rowflag::kRule);

  result.writeDateSampleHeader(s, counter, false);
  EXPECT_EQ(counter, 7) << "the empty report line is skipped";
  EXPECT_EQ(textAt(result, 0, 5), "Sample (adjusted): 1990Q2 1995Q4");
  EXPECT_EQ(textAt(result, 0, 6), "Included observations: 23 after adjustments");
}

}  // namespace
}  // namespace tamrix
