#include "platform/text/code_page.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace tamrix::platform {
namespace {

TEST(CodePage, RoundTripOfEveryMappedByte) {
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(CodePage, KnownCharacters) {
  EXPECT_EQ(cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(utf8ToCp1252("\xE2\x80\x9Cq\xE2\x80\x9D"), "\x93q\x94");  // curly quotes
  EXPECT_EQ(utf8ToCp1252("\xCE\xA9"), "?") << "omega is not in the code page";
  EXPECT_EQ(utf8ToCp1252("a\xFF"
                         "b"),
            "a?b")
      << "malformed UTF-8";
}

// Program text: the code page where it holds every character, the UTF-8
// kept whole where it does not, and every boundary reading both forms back.
TEST(CodePage, ProgramTextKeepsWhatTheCodePageLacks) {
  const struct {
    const char* utf8;
    const char* program;
    size_t length;
  } cases[] = {
      {"plain", "plain", 5},
      {"Donn\xC3\xA9" "es", "Donn\xE9" "es", 7},
      {"\xE2\x82\xAC 5", "\x80 5", 3},
      {"\xC3\x9Cn\xC3\xAF \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC",
       "\xC3\x9Cn\xC3\xAF \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC", 8},
      {"\xD0\x9B\xD0\xB8\xD1\x81\xD1\x82", "\xD0\x9B\xD0\xB8\xD1\x81\xD1\x82", 4},
      {"caf\xE9", "caf\xE9", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string program = programTextOfUtf8(c.utf8);
    EXPECT_EQ(program, c.program);
    EXPECT_EQ(programTextLength(program), c.length);
    const std::string back = utf8OfProgramText(program);
    EXPECT_TRUE(isUtf8(back));
    EXPECT_EQ(back, isUtf8(c.utf8) ? std::string(c.utf8) : cp1252ToUtf8(c.utf8));
  }
  EXPECT_EQ(utf8OfProgramText("caf\xE9\n\xD0\x9B\xD0\xB8\ncaf\xE9"), "caf\xC3\xA9\n\xD0\x9B\xD0\xB8\ncaf\xC3\xA9")
      << "a program's lines, each in its own form";
  EXPECT_EQ(joinProgramTexts("caf\xE9", "\xE6\x97\xA5"), "caf\xC3\xA9\xE6\x97\xA5") << "one form after a join";
  EXPECT_EQ(joinProgramTexts("\xE6\x97\xA5", "caf\xE9"), "\xE6\x97\xA5" "caf\xC3\xA9");
  EXPECT_EQ(joinProgramTexts("caf\xE9", "\xE8"), "caf\xE9\xE8") << "the code page's texts stay its bytes";
  EXPECT_EQ(joinProgramTexts("\xE6\x97\xA5", "ok"), "\xE6\x97\xA5ok");
  EXPECT_FALSE(isUtf8ProgramText("caf\xE9"));
  EXPECT_FALSE(isUtf8ProgramText("plain"));
  EXPECT_TRUE(isUtf8ProgramText("\xCE\xA9"));
}

// A program text a character at a time: whole UTF-8 sequences where it is
// kept as UTF-8, single bytes of the code page otherwise.
TEST(CodePage, ProgramTextCharactersEndWhereTheirBytesDo) {
  using Ends = std::vector<size_t>;
  EXPECT_EQ(programTextCharacterEnds(""), Ends{});
  EXPECT_EQ(programTextCharacterEnds("ab"), (Ends{1, 2}));
  EXPECT_EQ(programTextCharacterEnds("Z\xFCrich"), (Ends{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(programTextCharacterEnds("Z\xC3\xBCrich"), (Ends{1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(programTextCharacterEnds("\xE6\x97\xA5x\xF0\x9F\x98\x80"), (Ends{3, 4, 8}));
  // Bytes that only look like a sequence's start are the code page's.
  EXPECT_EQ(programTextCharacterEnds("\xC3x"), (Ends{1, 2}));
  for (const char* text : {"Gr\xC3\xB6\xC3\x9F" "e", "Gr\xF6\xDF" "e"}) {
    EXPECT_EQ(programTextCharacterEnds(text).size(), programTextLength(text)) << text;
    EXPECT_EQ(programTextCodePoints(text), U"Gr\u00F6\u00DFe") << text;
  }
  EXPECT_EQ(programTextCodePoints("\x80\x9F"), U"\u20AC\u0178");
  EXPECT_EQ(programTextCodePoints("\xE6\x97\xA5x\xF0\x9F\x98\x80"), U"\u65E5x\U0001F600");
}

// Positions count characters in both forms: the code page's bytes one by
// one, a UTF-8 text by code points, never cutting inside a character.
TEST(CodePage, ProgramTextPositionsCountCharacters) {
  // "Ünï – 日本" as UTF-8 (8 characters, 16 bytes) and "café" in the code page.
  const std::string mixed = "\xC3\x9Cn\xC3\xAF \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC";
  const std::string cafe = "caf\xE9";
  EXPECT_EQ(programTextLength(mixed), 8u);
  EXPECT_EQ(programTextOffset(mixed, 0), 0u);
  EXPECT_EQ(programTextOffset(mixed, 1), 2u);
  EXPECT_EQ(programTextOffset(mixed, 7), 13u);
  EXPECT_EQ(programTextOffset(mixed, 8), mixed.size());
  EXPECT_EQ(programTextOffset(mixed, 99), mixed.size());
  EXPECT_EQ(programTextOffset(cafe, 3), 3u);
  const struct {
    const std::string* text;
    size_t first;
    size_t count;
    const char* slice;
  } slices[] = {
      // A part the code page holds whole comes back as its bytes.
      {&mixed, 0, 2, "\xDCn"},
      {&mixed, 6, 2, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {&mixed, 6, 99, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {&mixed, 4, 3, "\xE2\x80\x93 \xE6\x97\xA5"},
      {&mixed, 4, 1, "\x96"},
      {&mixed, 8, 1, ""},
      {&cafe, 3, 1, "\xE9"},
      {&cafe, 1, 2, "af"},
  };
  for (const auto& c : slices) {
    SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.count));
    EXPECT_EQ(programTextSlice(*c.text, c.first, c.count), c.slice);
  }
  // Finding counts in characters of the text searched, whatever form the
  // part is in: the code page's é finds the UTF-8 é.
  const std::string utf8Cafe = "\xE6\x97\xA5 caf\xC3\xA9 caf\xC3\xA9";
  EXPECT_EQ(programTextFind(utf8Cafe, cafe, 1), 3u);
  EXPECT_EQ(programTextFind(utf8Cafe, cafe, 2), 8u);
  EXPECT_EQ(programTextFind(utf8Cafe, cafe, 3), 0u);
  EXPECT_EQ(programTextFind(mixed, "\xE6\x9C\xAC", 1), 8u);
  EXPECT_EQ(programTextFind(cafe, "\xE9", 1), 4u);
  EXPECT_EQ(programTextFind("aaa", "aa", 2), 2u) << "occurrences may overlap";
  EXPECT_EQ(programTextFind("abc", "", 1), 0u);
  EXPECT_EQ(programTextFind("abc", "b", 0), 0u);
  // A code page byte never matches inside a UTF-8 character: \xE9 is the
  // lead byte of 険 (E9 99 BA).
  EXPECT_EQ(programTextFind("\xE9\x99\xBA", "\xE9", 1), 0u);

  std::string a = "caf\xE9";
  std::string b = "\xE6\x97\xA5";
  EXPECT_TRUE(programTextsInOneForm({&a, &b}));
  EXPECT_EQ(a, "caf\xC3\xA9");
  EXPECT_EQ(b, "\xE6\x97\xA5");
  std::string c = "caf\xE9";
  std::string d = "na\xEFve";
  EXPECT_FALSE(programTextsInOneForm({&c, &d}));
  EXPECT_EQ(c, "caf\xE9");
}

// Case mapping keeps each form: the code page's table for its bytes, the
// code points' partners for UTF-8, which stays well-formed (a byte-wise
// mapping would turn the lead byte E6 of 日 into C6).
TEST(CodePage, ProgramTextCaseKeepsItsForm) {
  EXPECT_EQ(programTextUpperCase("caf\xE9 \xFF"), "CAF\xC9 \x9F");
  EXPECT_EQ(programTextLowerCase("CAF\xC9"), "caf\xE9");
  EXPECT_EQ(programTextUpperCase("\xC3\xBC\xE6\x97\xA5\xD0\xB8"), "\xC3\x9C\xE6\x97\xA5\xD0\x98");
  EXPECT_EQ(programTextLowerCase("\xD0\x9B\xE6\x97\xA5"), "\xD0\xBB\xE6\x97\xA5");
  // A character beyond the code page whose partner is inside it: the text
  // goes back to the code page.
  EXPECT_EQ(programTextUpperCase("\xC4\xB1x"), "IX");
}

// Texts that may be UTF-8: converted only when they are UTF-8 with a
// character beyond ASCII; a sample cut inside a character still counts.
TEST(CodePage, TextsThatMayBeUtf8) {
  const struct {
    const char* text;
    bool utf8;
    bool cutSample;
    const char* inCodePage;
  } cases[] = {
      {"plain", true, true, "plain"},
      {"caf\xC3\xA9", true, true, "caf\xE9"},
      {"caf\xE9!", false, false, "caf\xE9!"},
      {"\xC3\xA9t\xE9s", false, false, "\xC3\xA9t\xE9s"},
      {"\xE2\x82\xAC 5", true, true, "\x80 5"},
      {"5 \xE2\x82", false, true, "5 \xE2\x82"},
      {"5 \x82", false, false, "5 \x82"},
      {"\xC0\xAF", false, false, "\xC0\xAF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isUtf8(c.text), c.utf8);
    EXPECT_EQ(isUtf8(c.text, true), c.cutSample);
    EXPECT_EQ(cp1252OfUtf8Text(c.text), c.inCodePage);
  }
  EXPECT_EQ(utf16ToCp1252(u"caf\u00e9 \u20ac \u03a9 \U0001F600"), "caf\xE9 \x80 ? ?")
      << "omega and a character beyond the first plane are not in the code page";
  EXPECT_EQ(utf16ToCp1252(std::u16string(1, u'\xD800')), "?") << "an unpaired surrogate";
}

TEST(CodePage, CasePartners) {
  EXPECT_EQ(upperCase1252(0xE9), 0xC9);
  EXPECT_EQ(lowerCase1252(0x9F), 0xFF);
  EXPECT_EQ(upperCase1252(0xDF), 0xDF);
  EXPECT_EQ(upperCase1252('z'), 'Z');
  EXPECT_EQ(upperCase1252('~'), '~');
  // ASCII is mapped without the code page's tables; it must agree with ICU's
  // simple case mapping all the same.
  for (unsigned char c = 0; c < 0x80; ++c) {
    EXPECT_EQ(upperCase1252(c), static_cast<unsigned char>(u_toupper(c))) << "byte " << int{c};
    EXPECT_EQ(lowerCase1252(c), static_cast<unsigned char>(u_tolower(c))) << "byte " << int{c};
  }
}

TEST(Collation, OrderOfCasePunctuationDigitsAndAccents) {
  EXPECT_EQ(collationLocale(), "en_US");
  // Each text sorts before the next.
  const char* ordered[] = {"_x", "-y", "10", "2",     "a",    "A",    "\xE1",
                           "ab", "b",  "B",  "co-op", "coop", "\xE9", "f"};
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_LT(compareUserText(ordered[i], ordered[i + 1]), 0) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_GT(compareUserText(ordered[i + 1], ordered[i]), 0) << ordered[i + 1] << " > " << ordered[i];
  }
  EXPECT_EQ(compareUserText("abc", "abc"), 0);
  EXPECT_LT(compareUserText("", "a"), 0);
}

TEST(Collation, FollowsTheChosenLocale) {
  // Swedish sorts the o with diaeresis after z; English beside o.
  EXPECT_LT(compareUserText("\xF6", "z"), 0);
  setCollationLocale("sv_SE");
  EXPECT_GT(compareUserText("\xF6", "z"), 0);
  setCollationLocale("en_US");
  EXPECT_LT(compareUserText("\xF6", "z"), 0);
}

// Keys compared byte by byte give every comparison's answer, equal texts
// included, in both locales.
TEST(Collation, SortKeysOrderAsTheComparisonDoes) {
  const char* texts[] = {"",      "_x",   "-y",   "10", "2",    "a", "A",   "\xE1", "ab",   "b", "B",
                         "co-op", "coop", "\xE9", "f",  "\xF6", "z", "a b", "\x85", "\xFF", "ab"};
  for (const char* locale : {"en_US", "sv_SE"}) {
    setCollationLocale(locale);
    std::vector<std::string> keys;
    for (const char* t : texts) {
      std::string key = "prefix";
      const size_t length = appendUserTextSortKey(t, key);
      ASSERT_EQ(key.size(), 6 + length);
      key.erase(0, 6);
      ASSERT_FALSE(key.empty());
      EXPECT_EQ(key.back(), '\0');
      EXPECT_EQ(key.find('\0'), key.size() - 1) << "no zero byte inside a key";
      keys.push_back(key);
    }
    for (size_t i = 0; i < std::size(texts); ++i) {
      for (size_t j = 0; j < std::size(texts); ++j) {
        const int byKey = keys[i].compare(keys[j]);
        const int byText = compareUserText(texts[i], texts[j]);
        EXPECT_EQ((byKey > 0) - (byKey < 0), byText) << locale << ": " << texts[i] << " vs " << texts[j];
      }
    }
  }
  setCollationLocale("en_US");
}

// Threads compare while the locale changes under them: every answer is one
// of the two locales' answers, and no thread ever uses a collator that the
// change has closed (the sanitizer builds catch that).
TEST(Collation, ComparisonsGoOnWhileTheLocaleChanges) {
  std::atomic<bool> stop{false};
  std::atomic<int32_t> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      while (!stop.load()) {
        const int r = compareUserText("\xF6", "z");
        if (r != -1 && r != 1) bad.fetch_add(1);
        if (compareUserText("a", "B") >= 0) bad.fetch_add(1);
      }
    });
  }
  for (int round = 0; round < 40; ++round) setCollationLocale(round % 2 == 0 ? "sv_SE" : "en_US");
  setCollationLocale("en_US");
  stop.store(true);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_LT(compareUserText("\xF6", "z"), 0);
}

}  // namespace
}  // namespace tamrix::platform
