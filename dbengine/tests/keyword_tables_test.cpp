/*
 * Checks how numeric codes turn into words and words into codes, for type, conversion and
 * interpolation words. Two helpers run the writers and readers through common signatures, start
 * the failure flag at zero and turn a raised flag into a value the tests can compare. Beyond the
 * words themselves, the tests fix which pairs survive a round trip and how much room a writer
 * demands.
 */
#include "dbengine/core/keyword_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace tamrix {
namespace {

using Writer = int32_t (*)(int32_t&, char*, int32_t, int32_t);
using Reader = void (*)(int32_t&, const char*, int32_t, int32_t&);

// The buffer has 32 bytes whatever capacity says, so capacity must stay at 32 or less. The text is
// built from the returned length, not from a terminator.
std::string written(Writer writer, int32_t code, int32_t capacity = 32) {
  char buffer[32] = {};
  int32_t failed = 0;
  const int32_t n = writer(failed, buffer, capacity, code);
  return failed != 0 ? "<failed>" : std::string(buffer, static_cast<size_t>(n));
}

// The code read, or -1 when the text is refused.
int32_t read(Reader reader, const std::string& text) {
  int32_t failed = 0;
  int32_t code = 0;
  reader(failed, text.data(), static_cast<int32_t>(text.size()), code);
  return failed != 0 ? -1 : code;
}

TEST(RecordKeywordTables, TypeWordsWriteAndReadAsTheTableSays) {
  struct Case {
    int32_t code;
    const char* word;
    int32_t readBack;  // -1: the word does not read back
  };
  // Codes 34 and 38 share the word group, which reads back as 38. A code without a word of its own
  // is written as type and its number, so 1234 gives type1234; type-3 is written but refused on
  // reading.
  const Case cases[] = {
      {0, "xobject", -1},       {1, "sample", 1},   {3, "equation", 3}, {7, "program", -1},
      {13, "sspace", 13},       {14, "logl", 14},   {19, "type19", 19}, {31, "type31", 31},
      {34, "group", 38},        {36, "type36", 36}, {38, "group", 38},  {40, "sym", 40},
      {44, "series", 44},       {45, "link", 45},   {46, ".", -1},      {199, "type199", 199},
      {1234, "type1234", 1234}, {-3, "type-3", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(written(type_code_to_word, c.code), c.word);
    EXPECT_EQ(read(type_word_to_code, c.word), c.readBack);
  }
}

// A word has to match just the start of the text: seriesx gives 44, while serie is too short for
// series and is refused. Matching is case-sensitive, and type alone, without a number, is no word.
TEST(RecordKeywordTables, TypeReadingTakesTheFirstWordThatStartsTheText) {
  const std::pair<const char*, int32_t> cases[] = {
      {"statespace", 13}, {"sspace", 13}, {"loglike", 14}, {"seriesx", 44}, {"Series", -1}, {"?", 199},
      {"valmap", 16},     {"var", 10},    {"vector", 42},  {"text", 6},     {"string", 11}, {"svector", 2},
      {"spool", 18},      {"scalar", 35}, {"type", -1},    {"typex", -1},   {"", -1},       {"serie", -1}};
  for (const auto& [text, code] : cases) EXPECT_EQ(read(type_word_to_code, text), code) << text;
}

TEST(RecordKeywordTables, TypeWordsNeedTheirWholeLengthOfRoom) {
  EXPECT_EQ(written(type_code_to_word, 44, 6), "series");
  EXPECT_EQ(written(type_code_to_word, 3, 6), "<failed>");
  EXPECT_EQ(written(type_code_to_word, 199, 7), "type199");
  EXPECT_EQ(written(type_code_to_word, 199, 6), "<failed>");
}

TEST(RecordKeywordTables, ConversionWordsCarryTheNaVariant) {
  EXPECT_EQ(read(conversion_word_to_code, "average_na"), 129);
  EXPECT_EQ(written(conversion_code_to_word, 129), "average_na");
  EXPECT_EQ(read(conversion_word_to_code, "max"), 5);
  // The _na ending adds 128 to the code of the word, so min_na is 128 + 6 = 134. The ending _nb is
  // not refused and adds nothing.
  EXPECT_EQ(read(conversion_word_to_code, "min_na"), 134);
  EXPECT_EQ(read(conversion_word_to_code, "sum_nb"), 2);
  EXPECT_EQ(read(conversion_word_to_code, "Average"), -1);
  EXPECT_EQ(written(conversion_code_to_word, 9), "?");
  EXPECT_EQ(written(conversion_code_to_word, 7), "none");
  // Room for the word and two more; with "_na" for the word and three more.
  EXPECT_EQ(written(conversion_code_to_word, 1, 9), "average");
  // The seven letters of average need 7 + 2 = 9 bytes and average_na needs 7 + 3 = 10, so 8 fails
  // although the letters alone would fit.
  EXPECT_EQ(written(conversion_code_to_word, 1, 8), "<failed>");
  EXPECT_EQ(written(conversion_code_to_word, 129, 10), "average_na");
  EXPECT_EQ(written(conversion_code_to_word, 129, 9), "<failed>");
}

TEST(RecordKeywordTables, InterpolationWordsLiveInBitsEightToEleven) {
  const std::pair<int32_t, const char*> words[] = {{0, "default"},  {256, "const_a"}, {512, "const_s"},
                                                   {768, "quad_a"}, {1024, "quad_s"}, {1280, "linear"},
                                                   {1536, "cubic"}, {1792, "none"}};
  for (const auto& [value, word] : words) {
    EXPECT_EQ(written(interpolation_code_to_word, value), word);
    EXPECT_EQ(read(interpolation_word_to_code, word), value);
  }
  // The named values are 0 to 7 times 256; 2048 is 8 times 256 and has no word.
  EXPECT_EQ(written(interpolation_code_to_word, 2048), "?");
  EXPECT_EQ(written(interpolation_code_to_word, 1536 | 129), "cubic");  // the low byte is the other method's
  EXPECT_EQ(read(interpolation_word_to_code, "spline"), -1);
  EXPECT_EQ(written(interpolation_code_to_word, 1536, 6), "<failed>");
}

}  // namespace
}  // namespace tamrix
