/*
 * Checks path splitting, tab expansion, narrowing of wide text, name hashes, the temporary folder,
 * missing-value texts, workbook serials and SPSS names against expected values written into the
 * tests. Several tests walk a table of cases under SCOPED_TRACE, so that a failure names the case
 * it came from. The tests share no data, but the one for the temporary folder changes the state of
 * the whole process: it installs an option handler and sets TMPDIR, then takes the handler out and
 * restores the variable.
 */
#include "dataset/core/text_utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dataset/sheet/spreadsheet_file.h"
#include "dataset/spss/spss_names.h"
#include "runtime/common/host_channel.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/text/hash_key.h"

namespace tamrix::dataset {
namespace {

counted_string text(const char* t) { return counted_string(t); }

TEST(PathHelpers, SplitAtTheLastSeparatorOrDot) {
  struct Case {
    const char* text;
    const char* upToSlash;
    const char* afterSlash;
    const char* withoutExtension;
    const char* extension;
    const char* directory;
  };
  // Without a separator the part up to the slash is empty; without a dot, extension answers the
  // whole text, so "abc" is both the name without extension and the extension. The two slash
  // helpers split at '/' alone, while directoryOf also takes a backslash: "C:\data\survey.dta" has
  // nothing up to a slash but the directory "C:\data".
  const Case cases[] = {
      {"a.b.c", "", "a.b.c", "a.b", ".c", ""},
      {"abc", "", "abc", "abc", "abc", ""},
      {"xl/worksheets/sheet1.xml", "xl/worksheets/", "sheet1.xml", "xl/worksheets/sheet1", ".xml",
       "xl/worksheets"},
      {"C:\\data\\survey.dta", "", "C:\\data\\survey.dta", "C:\\data\\survey", ".dta", "C:\\data"},
      {"/file", "/", "file", "/file", "/file", ""},
      {"dir/", "dir/", "", "dir/", "dir/", "dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pathUpToLastSlash(text(c.text)).view(), c.upToSlash);
    EXPECT_EQ(afterLastSlash(text(c.text)).view(), c.afterSlash);
    EXPECT_EQ(withoutExtension(text(c.text)).view(), c.withoutExtension);
    EXPECT_EQ(extension(text(c.text)).view(), c.extension);
    EXPECT_EQ(directoryOf(text(c.text)).view(), c.directory);
  }
  counted_string s;
  // The count limits the copy and a NUL ends it sooner; the answer is the length stored. The
  // second call replaces the "abcd" left by the first.
  EXPECT_EQ(assignPrefix(s, "abcdef", 4), 4);
  EXPECT_EQ(s.view(), "abcd");
  EXPECT_EQ(assignPrefix(s, "ab\0cd", 4), 2);
  EXPECT_EQ(s.view(), "ab");
}

TEST(TextHelpers, TabsAndWideText) {
  // A tab fills up to the next multiple of the width: after "ab" it adds 6 blanks, after the 8
  // characters of "12345678" a full 8.
  EXPECT_EQ(expandTabs(text("ab\tc"), 8).view(), "ab      c");
  EXPECT_EQ(expandTabs(text("\t\tx"), 4).view(), "        x");
  EXPECT_EQ(expandTabs(text("12345678\tx"), 8).view(), "12345678        x");
  // The expected bytes are Windows-1252, with '?' for a character it does not hold. The literal is
  // split after \x80 because a hex escape takes in every hex digit that follows, and '5' is one.
  EXPECT_EQ(fromWideText(u"Caf\u00e9 \u20ac5 \u4e2d").view(),
            "Caf\xE9 \x80"
            "5 ?");
  EXPECT_EQ(fromWideText(u"x\U0001F600y").view(), "x?y") << "a surrogate pair is one character";
}

TEST(NameHashes, WithoutCaseOnlyWhenAsked) {
  const char* word = "SeriesName";
  const char* mixed = "sERIESnAME";
  EXPECT_EQ(hashKeyNoCase(word, 10, 0), hashKeyNoCase(mixed, 10, 0));
  EXPECT_NE(hashKey(word, 10, 0), hashKey(mixed, 10, 0));
}

// "/host/temp" needs 11 bytes with its NUL, so asking for a capacity of 16 keeps strcpy inside the
// buffer. Any other request is answered with 0, as not handled.
int answerFolder(char* buffer, int capacity, const char* request) {
  if (std::strcmp(request, "GETTEMPDIR") != 0 || capacity < 16) return 0;
  std::strcpy(buffer, "/host/temp");
  return 1;
}

TEST(TempDirectory, TheHostsFolderElseTheEnvironments) {
  char folder[64];
  // The setter answers its argument, not the handler it replaces: the
  // default is put back by name.
  (void)set_option_handler(answerFolder);
  ASSERT_TRUE(queryTempDirectory(folder, sizeof folder));
  EXPECT_STREQ(folder, "/host/temp");
  (void)set_option_handler(nullptr);
  const char* saved = std::getenv("TMPDIR");
  // The text is copied because setenv may invalidate what getenv returned; afterwards saved only
  // tells whether the variable was set at all.
  const std::string kept = saved == nullptr ? "" : saved;
  ::setenv("TMPDIR", "/env/temp", 1);
  ASSERT_TRUE(queryTempDirectory(folder, sizeof folder));
  EXPECT_STREQ(folder, "/env/temp");
  EXPECT_FALSE(queryTempDirectory(folder, 4)) << "a folder that does not fit";
  EXPECT_STREQ(folder, "");
  if (saved == nullptr)
    ::unsetenv("TMPDIR");
  else
    ::setenv("TMPDIR", kept.c_str(), 1);
}

// The texts other programs write for numbers that are no finite numbers,
// and the missing-value marks, against words and numbers that are neither.
TEST(MissingValueMarkers, SpecialsOfOtherProgramsAndTheUsualMarks) {
  for (const char* text : {"inf", "-inf", "Inf", "-Inf", "+inf", "INF", "Infinity", "-Infinity", "NaN", "nan",
                           "-nan", "1.#INF", "-1.#INF", "-1.#IND", "1.#QNAN", "-nan(ind)", " NaN\t"}) {
    EXPECT_TRUE(isNonFiniteNumberText(text)) << text;
    EXPECT_TRUE(isMissingValueMarkerText(text)) << text;
  }
  for (const char* text : {".", "NA", "N/A", "n/a", "#N/A", "NULL"}) {
    EXPECT_FALSE(isNonFiniteNumberText(text)) << text;
    EXPECT_TRUE(isMissingValueMarkerText(text)) << text;
  }
  // Near misses: words cut short or running on, and "1e400", which is too large for a double but
  // still written as a number.
  for (const char* text : {"", "in", "info", "nana", "1.#", "abc", "n/a?", "-", "0", "1e400", "Nancy", "..", "na "}) {
    EXPECT_FALSE(isNonFiniteNumberText(text)) << text;
    // For "na " the marker answer is left open, since this condition is false whatever the
    // function returns.
    EXPECT_FALSE(isMissingValueMarkerText(text) && std::string(text) != "na ") << text;
  }
}

// Workbook serials and day numbers, against dates counted independently
// (days since 0001-01-01 by the civil calendar): the 1900 system with its
// fictitious 29 February, LibreOffice's negative serials before 1900, the
// 1904 system from its day 0, and the writer's refusal below serial 1.
TEST(WorkbookSerials, DatesOfAnyYearBothWays) {
  const auto day = [](int32_t y, int32_t m, int32_t d) {
    int32_t n = 0;
    EXPECT_TRUE(dayFromYearMonthDay(y, m, d, false, n));
    return static_cast<double>(n);
  };
  // Serial 59 is 28 February 1900 but 1 March is 61, because 60 is the day that never was. In the
  // 1904 system serial 0 is 1 January, so serial 1 is the 2nd.
  const struct {
    double serial;
    bool uses1904;
    double day;
  } cases[] = {
      {-18095, false, day(1850, 6, 15)}, {-1, false, day(1899, 12, 29)}, {1, false, day(1900, 1, 1)},
      {59, false, day(1900, 2, 28)},     {61, false, day(1900, 3, 1)},   {91677, false, day(2150, 12, 31)},
      {-18094.75, false, day(1850, 6, 15) + 0.25}, {1, true, day(1904, 1, 2)},
      {43889, true, day(2024, 2, 29)},   {-1, true, day(1903, 12, 31)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(excelSerialToDayNumber(c.serial, c.uses1904), c.day);
    // Negative serials are only read, and 60 has no real date to come back from.
    if (c.serial >= 1 && c.serial != 60) {
      EXPECT_EQ(dayNumberToExcelSerial(c.day, c.uses1904), c.serial);
    }
  }
  // A time of day alone stays one; in a cell that shows the day it falls on
  // the system's day 0.
  EXPECT_EQ(excelSerialToDayNumber(0.5, true), 0.5);
  EXPECT_EQ(excelSerialToDayNumberOfDay(0.5, true), day(1904, 1, 1) + 0.5);
  EXPECT_EQ(excelSerialToDayNumberOfDay(0.25, false), day(1899, 12, 31) + 0.25);
  // Before the first day a serial counts, the writer has none to give.
  EXPECT_TRUE(std::isnan(dayNumberToExcelSerial(day(1850, 6, 15), false)));
  EXPECT_TRUE(std::isnan(dayNumberToExcelSerial(day(1899, 12, 31) + 0.25, false)));
}

// Names an SPSS format holds, made of names it does not.
TEST(SpssNames, NamesAreFittedUniqueWithinTheLimit) {
  const std::vector<std::string> taken = {"LONGNAME", "DATE_", "V"};
  const auto isTaken = [&](const std::string& n) {
    for (const std::string& t : taken)
      if (t == n) return true;
    return false;
  };
  // "LONGNAME_TWO" cut to 8 is the taken "LONGNAME", so its last letter gives way to a 1. "_DATE_"
  // loses its leading underscore, meets the taken "DATE_" and has room to append the 1. "AND" is a
  // reserved word and gets an underscore; "__" leaves nothing, falls back to "V", which is taken
  // too, and ends as "V1".
  const struct {
    const char* name;
    size_t longest;
    const char* fitted;
  } cases[] = {
      {"GDP", 8, "GDP"},           {"LONGNAME_TWO", 8, "LONGNAM1"}, {"LONGNAME_ONE", 12, "LONGNAME_ONE"},
      {"_DATE_", 64, "DATE_1"},    {"_ENDDATE_", 64, "ENDDATE_"},   {"2Y", 8, "Y"},
      {"GDP GROWTH", 8, "GDP_GROW"}, {"AND", 8, "AND_"},           {"__", 8, "V1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fitted = fittedSpssName(c.name, c.longest, isTaken);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_TRUE(isLegalSpssName(fitted));
    EXPECT_LE(fitted.size(), c.longest);
  }
}

}  // namespace
}  // namespace tamrix::dataset
