// The text reader's item buffer and the option helpers of foreign reads.

#include <gtest/gtest.h>

#include <string>

#include "import/services/foreign_file_options.h"
#include "import/services/item_buffer.h"

namespace tamrix {
namespace {

std::string pattern(int32_t n) {
  std::string s;
  for (int32_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26 + (i / 26) % 3));
  return s;
}

TEST(ItemBuffer, DoublesOnlyOnThePushIntoAFullBufferAndKeepsEveryCharacter) {
  ItemBuffer buffer;
  EXPECT_EQ(buffer.capacity, 16384);
  EXPECT_EQ(buffer.length, 0);
  const std::string text = pattern(16385);
  const char* first = buffer.data();
  for (int32_t i = 0; i < 16384; ++i) buffer.push(text[static_cast<size_t>(i)]);
  EXPECT_EQ(buffer.capacity, 16384);
  EXPECT_EQ(buffer.data(), first) << "a full buffer that is not pushed into does not grow";
  buffer.push(text.back());
  EXPECT_EQ(buffer.capacity, 32768);
  EXPECT_EQ(buffer.length, 16385);
  EXPECT_EQ(buffer.text(), text);
  buffer.terminate();
  EXPECT_EQ(std::string(buffer.data()), text);

  // Two more doublings: still exactly the characters pushed, in order.
  const std::string longer = pattern(70000);
  buffer.empty();
  for (char c : longer) buffer.push(c);
  EXPECT_EQ(buffer.capacity, 131072);
  buffer.terminate();
  EXPECT_EQ(std::string(buffer.data()), longer);
}

TEST(ItemBuffer, EmptyingKeepsTheBlock) {
  ItemBuffer buffer;
  for (char c : pattern(20000)) buffer.push(c);
  const char* block = buffer.data();
  buffer.empty();
  EXPECT_EQ(buffer.length, 0);
  EXPECT_EQ(buffer.capacity, 32768);
  for (char c : std::string("next,item")) buffer.push(c);
  EXPECT_EQ(buffer.data(), block);
  EXPECT_EQ(buffer.text(), "next,item");
}

TEST(ItemReadResult, InitClearsTheReadFlagsAndSetsHasItem) {
  ItemReadResult r;
  r.isNumber = 1;
  r.atEndOfFile = 1;
  EXPECT_EQ(&r.init(1), &r);
  EXPECT_EQ(r.isNumber, 0);
  EXPECT_EQ(r.atEndOfFile, 0);
  EXPECT_EQ(r.hasItem, 1);
  r.isNumber = 1;
  r.init(0);
  EXPECT_EQ(r.isNumber + r.atEndOfFile + r.hasItem, 0);
}

TEST(ForeignFileOptions, OnlyTheMatrixTypesAreMatrixDestinations) {
  const struct {
    int32_t type;
    int32_t matrix;
  } cases[] = {{40, 1}, {41, 1}, {42, 1}, {43, 1}, {36, 0}, {39, 0}, {44, 0}, {12, 0}, {0, 0}, {38, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ForeignFileOptions options;
    options.targetType = c.type;
    EXPECT_EQ(options.isMatrixTarget(), c.matrix);
  }
}

TEST(TextFormat, TakeDelimiterChoiceCopiesTabSpaceCommaOnly) {
  const struct {
    ImportExportDialogData chosen;
    int32_t tab, space, comma;
  } cases[] = {
      {{1, 0, 0}, 1, 0, 0},
      {{0, 1, 0}, 0, 1, 0},
      {{0, 0, 1}, 0, 0, 1},
      {{0, 0, 0}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab * 4 + c.space * 2 + c.comma);
    TextFormat format;
    format.multipleAsOne = 1;
    format.alphaDelim = 1;
    format.customDelim = 1;
    format.tabDelim = 1 - c.tab;
    format.spaceDelim = 1 - c.space;
    format.commaDelim = 1 - c.comma;
    format.takeDelimiterChoice(c.chosen);
    EXPECT_EQ(format.tabDelim, c.tab);
    EXPECT_EQ(format.spaceDelim, c.space);
    EXPECT_EQ(format.commaDelim, c.comma);
    EXPECT_EQ(format.multipleAsOne + format.alphaDelim + format.customDelim, 3);
  }
}

}  // namespace
}  // namespace tamrix
