// The message boxes' text rules and layout, without widgets: a fake font of
// 6 pixels per character, and layouts worked out by hand from the rules.

#include "gui/layout/message_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamrix::gui {
namespace {

constexpr int32_t kCharWidth = 6;
const TextWidth kFixedWidth = [](std::string_view text) {
  return static_cast<int32_t>(text.size()) * kCharWidth;
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return lines;
    at = end + 1;
  }
}

std::string repeat(std::string_view piece, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += piece;
  return text;
}

TEST(MessageText, EveryKindOfLineEndCountsAsOne) {
  const struct {
    const char* text;
    const char* normalised;
  } cases[] = {
      {"a\r\nb", "a\nb"},      {"a\n\rb", "a\nb"},       {"a\rb", "a\nb"},
      {"a\nb", "a\nb"},        {"a\r\n\r\nb", "a\n\nb"}, {"a\n\n\rb", "a\n\nb"},
      {"text  \n \t", "text"}, {"  lead", "  lead"},     {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(normaliseMessageText(c.text), c.normalised);
  }
}

TEST(MessageText, WidthsOfTheStandardLayout) {
  EXPECT_EQ(messageLineLimit(13), 350);
  EXPECT_EQ(messageLineLimit(14), 400);
  const struct {
    size_t length;
    int32_t h;
    int32_t width;
  } cases[] = {{400, 13, 300}, {401, 13, 360}, {10, 8, 300}, {10, 16, 300 * 16 / 14}, {500, 28, 720}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(messageWrapWidth(c.length, c.h), c.width);
  }
}

// Words of four letters and a blank: a line of 300 pixels holds 50
// characters (ten words, the last blank not measured), one of 360 holds 60.
TEST(MessageText, LongTextsWrapAtTheWidthTheirLengthGives) {
  const struct {
    std::string text;
    int32_t lines;
    int32_t width;
  } cases[] = {
      {normaliseMessageText(repeat("abcd ", 80)), 8, 49 * kCharWidth},        // 399 characters: 300
      {normaliseMessageText(repeat("abcd ", 80) + "x"), 7, 59 * kCharWidth},  // 401 characters: 360
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    const int32_t wrap = messageWrapWidth(c.text.size(), 13);
    const FittedMessage fitted = fitMessageText(c.text, messageLineLimit(13), wrap, 13, kFixedWidth);
    EXPECT_EQ(fitted.lineCount, c.lines);
    EXPECT_EQ(fitted.width, c.width);
    for (const std::string& line : linesOf(fitted.text)) {
      EXPECT_LE(kFixedWidth(normaliseMessageText(line)), wrap) << line;
    }
    std::string joined;
    for (const std::string& line : linesOf(fitted.text)) joined += line;
    EXPECT_EQ(joined, c.text) << "wrapping only inserts line feeds";
  }
}

TEST(MessageText, ShortTextsKeepTheirLines) {
  const FittedMessage fitted = fitMessageText("one\ntwo lines", 350, 300, 13, kFixedWidth);
  EXPECT_EQ(fitted.text, "one\ntwo lines");
  EXPECT_EQ(fitted.lineCount, 2);
  EXPECT_EQ(fitted.width, 9 * kCharWidth);
  // Below the limit a line wider than the wrap width stays whole.
  const std::string wide(55, 'w');
  EXPECT_EQ(fitMessageText(wide, 350, 300, 13, kFixedWidth).text, wide);
}

TEST(MessageText, PathsWithoutBlanksBreakAtTheirSeparators) {
  const std::string path = "/data/projects/quarterly/" + repeat("series_", 3) + "/archive/" +
                           repeat("figures/", 4) + "final_report_of_the_year.wf1";
  const std::string text = "Cannot open " + path + " for reading, which is needed now.";
  const FittedMessage fitted = fitMessageText(text, 350, 300, 13, kFixedWidth);
  const std::vector<std::string> lines = linesOf(fitted.text);
  ASSERT_GT(lines.size(), 1u);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_LE(kFixedWidth(normaliseMessageText(lines[i])), 300);
    const char next = lines[i + 1].front();
    const char last = lines[i].back();
    EXPECT_TRUE(next == '/' || last == ' ' || last == '.') << "broken inside a name before: " << lines[i + 1];
  }
}

TEST(MessageText, LineFeedsAreNotDoubledAndWordsWithoutBreaksAreCut) {
  const std::string text = repeat("word ", 70) + "\nlast";
  const FittedMessage fitted = fitMessageText(text, 350, 300, 13, kFixedWidth);
  EXPECT_EQ(fitted.text.find("\n\n"), std::string::npos);
  EXPECT_EQ(linesOf(fitted.text).back(), "last");

  const std::string word(130, 'x');
  const FittedMessage cut = fitMessageText(word, 350, 300, 13, kFixedWidth);
  EXPECT_EQ(linesOf(cut.text),
            (std::vector<std::string>{std::string(50, 'x'), std::string(50, 'x'), std::string(30, 'x')}));
}

TEST(MessageText, LinesAfterTheTwentiethAreNeitherMeasuredNorWrapped) {
  std::string text;
  for (int i = 0; i < 19; ++i) text += "line\n";
  text += repeat("long ", 80) + "\n" + repeat("tail ", 80);
  const FittedMessage fitted = fitMessageText(normaliseMessageText(text), 350, 360, 13, kFixedWidth);
  EXPECT_EQ(fitted.lineCount, 20);
  const std::vector<std::string> lines = linesOf(fitted.text);
  EXPECT_EQ(lines.back(), normaliseMessageText(repeat("tail ", 80))) << "shown as it is";
}

// h 13, one line of 100 pixels, one button 75 x 23, sign, not boxed,
// measured by the client area. By the rules: M = max(4h/3 + 1, 26) = 26,
// L = 13, Bh = 62, g = 2, T = 100, text at x = 42 + 13 + 2 = 57, box width
// 168, dialog 170 x (6 + 23 + 6 + 62 + 1) = 98, the button at
// (170 - 75 + 1) / 2 = 48 on the row at 62 + 26 + 2 - 26 = 64.
TEST(MessageLayout, OneLineWithoutTheBoxCentresSignAndButton) {
  MessageBoxMetrics m;
  m.charHeight = 13;
  m.lineCount = 1;
  m.textWidth = 100;
  m.boxed = false;
  m.buttons = {{10, 60, 75, 23}};
  const MessageBoxLayout layout = layoutMessageBox(m);
  EXPECT_EQ(layout.dialog, (Size{170, 98}));
  EXPECT_EQ(layout.text, (Rect{57, 26, 108, 24}));
  EXPECT_FALSE(layout.groupBox.has_value());
  EXPECT_EQ(layout.icon, (Rect{11, 18, 32, 32}));
  ASSERT_EQ(layout.buttons.size(), 1u);
  EXPECT_EQ(layout.buttons[0], (Rect{48, 64, 75, 23}));
  EXPECT_NEAR(layout.buttons[0].x + 75 / 2.0, 170 / 2.0, 1.0) << "the OK button is centred";
  EXPECT_NEAR(layout.icon.y + 16, (layout.text.y - 26 - 1) + 62 / 2.0, 4.0) << "the sign sits mid-box";
}

// h 13, three lines 250 wide, four buttons 75 x 23, boxed, border 3,
// caption 18: M = 17, L = 39, Bh = 70, g = 13, Q = 305 - 13 - 42 = 250,
// dialog 318 + 32 - 2 = 348 wide and 23 + 18 + 39 + 3 + 70 + 1 = 154 high,
// gap min((348 - 300) / 9, 11) = 5, first button at (348 - 15 - 300 + 1)/2 - 3.
TEST(MessageLayout, BoxedRowOfFourButtons) {
  MessageBoxMetrics m;
  m.charHeight = 13;
  m.lineCount = 3;
  m.textWidth = 250;
  m.boxed = true;
  m.border = 3;
  m.captionHeight = 18;
  for (int k = 0; k < 4; ++k) m.buttons.push_back({10 + 55 * k, 60, 75, 23});
  const MessageBoxLayout layout = layoutMessageBox(m);
  EXPECT_EQ(layout.dialog, (Size{348, 154}));
  EXPECT_EQ(layout.text, (Rect{68, 28, 258, 50}));
  ASSERT_TRUE(layout.groupBox.has_value());
  EXPECT_EQ(*layout.groupBox, (Rect{12, 10, 318, 70}));
  EXPECT_EQ(layout.icon, (Rect{25, 33, 32, 32}));
  ASSERT_EQ(layout.buttons.size(), 4u);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(layout.buttons[static_cast<size_t>(k)], (Rect{14 + 80 * k, 94, 75, 23}));
}

TEST(MessageLayout, ButtonsNotInOneRowKeepTheirArrangement) {
  MessageBoxMetrics m;
  m.charHeight = 13;
  m.lineCount = 1;
  m.textWidth = 100;
  m.buttons = {{0, 0, 80, 20}, {0, 30, 60, 22}};
  EXPECT_FALSE(buttonsFormOneRow(m.buttons));
  const MessageBoxLayout layout = layoutMessageBox(m);
  ASSERT_EQ(layout.buttons.size(), 2u);
  EXPECT_EQ(layout.buttons[1].x - layout.buttons[0].x, 0);
  EXPECT_EQ(layout.buttons[1].y - layout.buttons[0].y, 30);
  EXPECT_EQ(layout.buttons[1].width, 60) << "each keeps its width";
  EXPECT_EQ(layout.buttons[1].height, 20) << "and takes the widest button's height";
  EXPECT_TRUE(buttonsFormOneRow(std::vector<Rect>{{0, 0, 50, 20}, {60, 5, 50, 20}}));
}

}  // namespace
}  // namespace tamrix::gui
