#include "runtime/text/vstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/missing_value.h"
#include "runtime/text/string_pool.h"
#include "runtime/text/text_buffer.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// A block cut for `bytes`, or a free chunk taken whole because the rest would
// be below the pool's split minimum of 16 bytes.
::testing::AssertionResult servesRequest(int32_t recordedSize, int32_t bytes) {
  const int32_t cut = stringPoolChunkSize(bytes);
  if (recordedSize >= cut && recordedSize < cut + 16) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "recorded size " << recordedSize << " for a request of " << bytes;
}

TEST(VString, EmptyFormsHaveNoBlock) {
  vstring s("abc");
  for (int form = 0; form < 5; ++form) {
    SCOPED_TRACE(form);
    s.assignChars("abc");
    switch (form) {
      case 0: s.assignChars(nullptr); break;
      case 1: s.assignChars(""); break;
      case 2: s.assignChar('\0'); break;
      case 3: s.assignBytes("xyz", 0); break;
      case 4: s.assignBytes("\0yz", 3); break;
    }
    EXPECT_EQ(s.recordedSize(), 0);
    EXPECT_STREQ(s.text(), "");
    EXPECT_TRUE(s.isEmpty());
  }
}

// A string made from a text or another string takes a block of its own of
// the text's length, none for an empty text, and a huge one is flagged as an
// assignment flags it.
TEST(VString, MadeStringsTakeABlockOfTheirOwn) {
  const char* none = nullptr;
  for (const vstring& empty : {vstring(none), vstring(""), vstring(vstring())}) EXPECT_EQ(empty.recordedSize(), 0);
  const vstring made("abcdefgh");
  const vstring copy(made);
  EXPECT_EQ(copy.view(), "abcdefgh");
  EXPECT_NE(copy.text(), made.text());
  EXPECT_EQ(copy.length(), 8);
  EXPECT_TRUE(servesRequest(made.recordedSize(), 8 + 9));
  EXPECT_TRUE(servesRequest(copy.recordedSize(), 8 + 9));
  const std::string big(kStringTooLarge, 'q');
  const vstring huge(big.c_str());
  EXPECT_EQ(huge.length(), kStringTooLarge);
  EXPECT_EQ(currentThreadErrorCode(), 2121);
  threadErrorClear();
}

TEST(VString, OfATextTakesItsCharactersUpToTheFirstNul) {
  // A view inside a longer text ends where the view ends, not at a NUL.
  const std::string whole = "abcdef";
  EXPECT_EQ(vstringOf(std::string_view(whole).substr(1, 3)).view(), "bcd");
  EXPECT_EQ(vstringOf(std::string_view("ab\0cd", 5)).view(), "ab");
  EXPECT_EQ(vstringOf(std::string("\0x", 2)).recordedSize(), 0);
  EXPECT_EQ(vstringOf(whole).view(), whole);
}

TEST(VString, SelfAssignmentAndAliasedSources) {
  vstring s("hello world");
  s.assign(s);
  EXPECT_STREQ(s.text(), "hello world");
  s.assignChars(s.text() + 6);
  EXPECT_STREQ(s.text(), "world");
  s.assignSubstring(s, 1, 3);
  EXPECT_STREQ(s.text(), "orl");
  s.append(s);
  EXPECT_STREQ(s.text(), "orlorl");
}

TEST(VString, BlockLayoutCapacityAndSlackRule) {
  vstring s;
  s.reserve(100);
  EXPECT_TRUE(servesRequest(s.recordedSize(), 109));
  EXPECT_EQ(s.capacity(), s.recordedSize() - 13);
  EXPECT_EQ(s.length(), 100);
  EXPECT_EQ(s.text()[0], '\0');

  struct Case {
    int32_t blockFor;  // characters the block was made for
    int32_t n;         // characters reserved next
    bool kept;
  };
  // The recorded size of a block made for m characters is m + 17 rounded up to 4.
  const Case cases[] = {
      {110, 100, true},   // slack in 0..23 is kept
      {590, 600, false},  // a block too small is replaced
      {627, 600, true},   // slack 24 or more is kept while below n / 16
      {127, 100, false},  // slack 24 or more at n = 100 (100 / 16 = 6) is replaced
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    vstring t;
    t.reserve(c.blockFor);
    const char* before = t.text();
    const int32_t sizeBefore = t.recordedSize();
    const int32_t slack = sizeBefore - c.n - 13;
    SCOPED_TRACE(slack);
    t.reserve(c.n);
    // The heap may hand out a larger free block than the one asked for, and
    // then the case's slack is not the one it was made for: the rule holds
    // for the slack the block has.
    const bool assumedSize = sizeBefore == ((c.blockFor + 17 + 3) & ~3);
    const bool wanted = assumedSize ? c.kept : (slack >= 0 && slack <= 23) || (slack >= 24 && slack < c.n / 16);
    if (wanted) {
      EXPECT_TRUE(t.text() == before && t.recordedSize() == sizeBefore) << "a kept block stays as it was";
    } else {
      // A released block may be handed back whole at the same address, so
      // only what the new block must do is certain: it serves n, and a block
      // that was too small has grown.
      EXPECT_GE(t.recordedSize(), c.n + 13);
      if (slack < 0) {
        EXPECT_GT(t.recordedSize(), sizeBefore);
      }
    }
    EXPECT_EQ(t.length(), c.n);
  }
}

TEST(VString, ReserveZeroReleasesTheBlock) {
  vstring s("abc");
  const char* area = s.reserve(0);
  EXPECT_EQ(area, s.text());
  EXPECT_STREQ(area, "");
  EXPECT_EQ(s.recordedSize(), 0);
}

TEST(VString, AppendGrowsOnlyWhenTheBlockIsFull) {
  vstring s;
  s.appendChars("");
  EXPECT_EQ(s.recordedSize(), 0) << "appending nothing allocates nothing";
  s.appendChar('a');
  EXPECT_TRUE(servesRequest(s.recordedSize(), 1 + 9));
  const char* block = s.text();
  const int32_t room = s.capacity();
  while (s.length() < room) s.appendChar('b');
  EXPECT_EQ(s.text(), block) << "the rounding of the block gives room for later appends";
  s.appendChar('c');
  EXPECT_NE(s.text(), block);
  EXPECT_EQ(s.length(), room + 1);
  EXPECT_EQ(s.view(), "a" + std::string(room - 1, 'b') + "c");
}

TEST(VString, AppendFormsAndConcatenation) {
  vstring s("x");
  s.appendParenthesizedNumber(4).appendParenthesizedPair(1, -12).append(vstring("!"));
  EXPECT_STREQ(s.text(), "x(4)(1,-12)!");

  const vstring left("ab");
  EXPECT_STREQ(left.concat(vstring("cd")).text(), "abcd");
  EXPECT_STREQ(left.concatChars("e").text(), "abe");
  EXPECT_STREQ(left.concatChar('f').text(), "abf");
  EXPECT_STREQ(concatCharsWithString("<", left).text(), "<ab");
  EXPECT_STREQ(concatCharWithString('>', left).text(), ">ab");
  EXPECT_TRUE(vstring().concatChars("").isEmpty());
  EXPECT_STREQ(left.text(), "ab");
}

TEST(VString, ConcatenationOfATemporaryIntoItsOwnSlot) {
  vstring& first = nextTempString().assignChars("start");
  for (int i = 0; i < kTempRingSize - 1; ++i) (void)nextTempString();
  // The next temporary is `first` itself.
  vstring& result = first.concatChars("-end");
  EXPECT_EQ(&result, &first);
  EXPECT_STREQ(result.text(), "start-end");
}

TEST(VString, NumericConversions) {
  EXPECT_TRUE(isNA(vstring("NA").toDouble()));
  EXPECT_EQ(vstring("na").toDouble(), 0.0);
  EXPECT_EQ(vstring(" NA").toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(vstring(" 12.5x").toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(vstring("+1e3").toDouble(), 1000.0);
  EXPECT_DOUBLE_EQ(vstring("-.25").toDouble(), -0.25);
  EXPECT_TRUE(std::isinf(vstring("1e999").toDouble()));
  EXPECT_EQ(vstring("0.0001e-400").toDouble(), 0.0);
  EXPECT_EQ(vstring("abc").toDouble(), 0.0);
  EXPECT_EQ(vstring(" \t-42abc").toInt(), -42);
  EXPECT_EQ(vstring("99999999999").toLong(), INT32_MAX);
  EXPECT_EQ(vstring("x1").toInt(), 0);
}

TEST(VString, ComparisonsAndCase) {
  const vstring s("Abc");
  EXPECT_TRUE(s.equalsChars("Abc"));
  EXPECT_TRUE(s.differs("abc"));
  EXPECT_TRUE(s.equalsIgnoreCase("aBC"));
  EXPECT_FALSE(s.equalsIgnoreCase("aBCd"));
  EXPECT_TRUE(s.equals(vstring("Abc")));

  vstring t("m\xFCller");
  EXPECT_STREQ(t.upperCaseAll().text(), "M\xDCLLER");
  EXPECT_STREQ(t.lowerCaseAll().text(), "m\xFCller");
  vstring name("hELLO wORLD");
  EXPECT_STREQ(name.capitalize().text(), "Hello world");

  vstring u;
  u.assignUpper("abc\xE9");
  EXPECT_STREQ(u.text(), "ABC\xE9") << "the C run time upper-cases ASCII letters only";
  u.assignUpperOutsideQuotes("show \"a b\" c");
  EXPECT_STREQ(u.text(), "SHOW \"a b\" C");
}

TEST(VString, CopiesOut) {
  const vstring s("MiX");
  char buffer[8] = "zzzzzzz";
  EXPECT_STREQ(s.copyTo(buffer), "MiX");
  EXPECT_STREQ(s.copyToLower(buffer), "mix");
  EXPECT_STREQ(s.copyToUpper(buffer), "MIX");
  char raw[8] = "zzzzzzz";
  s.copyToRaw(raw, true);
  EXPECT_EQ(std::string(raw, 7), "MiXzzzz");
}

TEST(VString, HugeTextIsStoredButFlagged) {
  const std::string big(kStringTooLarge, 'q');
  vstring s;
  s.assignView(big);
  EXPECT_EQ(s.length(), kStringTooLarge);
  EXPECT_EQ(currentThreadErrorCode(), 2121);
  threadErrorClear();
  s.assignView(std::string(kStringTooLarge - 1, 'q'));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(VString, MoveAndSwapTransferTheBlock) {
  vstring a("first");
  const char* block = a.text();
  vstring b(std::move(a));
  EXPECT_EQ(b.text(), block);
  EXPECT_TRUE(a.isEmpty());  // NOLINT(bugprone-use-after-move): moved-from strings are empty
  vstring c("second");
  c.swap(b);
  EXPECT_STREQ(c.text(), "first");
  EXPECT_STREQ(b.text(), "second");
}

TEST(VString, FromTextBuffer) {
  TextBuffer buffer;
  buffer.appendChars("abc");
  buffer.appendInt(12);
  const vstring s(buffer);
  EXPECT_STREQ(s.text(), "abc12");
}

}  // namespace
}  // namespace tamrix
