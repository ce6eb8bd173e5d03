/*
 * Checks how a date picture, such as mm/dd/YYYY, is turned into the 16-bit display word that
 * stands for it. The first test parses each dialog picture and then prints one value twice,
 * through the picture and through the word, so parser and formatter must agree. The second covers
 * other accepted spellings and the pictures that must be refused without touching the caller's
 * word.
 */
#include "runtime/date_picture_word.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_support.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

struct PictureCase {
  const char* picture;
  // The low byte picks the layout, 0x2000 puts the day before the month and 0x100 shortens the
  // year to two digits. So dd/mm/YY hh:MI:SS.SSS is 0x2192: layout 0x92 with both flags.
  int32_t word;
};

// The pictures of the format dialog's date lists and the words they select.
constexpr PictureCase kDialogPictures[] = {
    {"YYYY", 0x71},
    {"YYYY:S", 0x72},
    {"YYYY[S]S", 0x73},
    {"YYYY:Q", 0x74},
    {"YYYY[Q]Q", 0x75},
    {"YYYY:MM", 0x76},
    {"YYYY[M]MM", 0x77},
    {"YYYYMon", 0x78},
    {"YYYY-Mon", 0x79},
    {"Mon-YYYY", 0x7A},
    {"mm/dd/YYYY", 0x80},
    {"mm/DD/YYYY", 0x81},
    {"MM/DD/YYYY", 0x82},
    {"YYYY-MM-DD", 0x83},
    {"Mon dd YYYY", 0x84},
    {"Mon dd, YYYY", 0x85},
    {"Month dd YYYY", 0x86},
    {"Month dd, YYYY", 0x87},
    {"YYYY Mon dd", 0x88},
    {"YYYY Month dd", 0x89},
    {"dd/mm/YYYY", 0x2080},
    {"dd/MM/YYYY", 0x2081},
    {"DD/MM/YYYY", 0x2082},
    {"dd Mon YYYY", 0x2084},
    {"dd Mon, YYYY", 0x2085},
    {"dd Month YYYY", 0x2086},
    {"dd Month, YYYY", 0x2087},
    {"mm/dd/YYYY hh:MI", 0x90},
    {"mm/dd/YYYY hh:MI:SS", 0x91},
    {"mm/dd/YY hh:MI:SS.SSS", 0x192},
    {"mm/DD/YYYY HH:MI", 0x93},
    {"mm/DD/YYYY HH:MI:SS", 0x94},
    {"mm/DD/YY HH:MI:SS.SSS", 0x195},
    {"YYYY-MM-DD HH:MI", 0x96},
    {"YYYY-MM-DD HH:MI:SS", 0x97},
    {"YY-MM-DD HH:MI:SS.SSS", 0x198},
    {"dd/mm/YYYY hh:MI", 0x2090},
    {"dd/mm/YYYY hh:MI:SS", 0x2091},
    {"dd/mm/YY hh:MI:SS.SSS", 0x2192},
    {"dd/MM/YYYY HH:MI", 0x2093},
    {"dd/MM/YYYY HH:MI:SS", 0x2094},
    {"dd/MM/YY HH:MI:SS.SSS", 0x2195},
    {"hh:MI", 0xA0},
    {"hh:MI:SS", 0xA1},
    {"hh:MI:SS.SSS", 0xA2},
    {"HH:MI", 0xA3},
    {"HH:MI:SS", 0xA4},
    {"HH:MI:SS.SSS", 0xA5},
    {"hm:MI am", 0xA6},
    {"hm:MI:SS am", 0xA7},
    {"hm:MI:SS.SSS am", 0xA8},
};

// Each dialog picture selects its word, and the word shows a value exactly
// as the picture prints it.
TEST(DatePictureWord, DialogPicturesSelectWordsThatPrintAlike) {
  SettingsScope settings;
  globalSettings().frequencyLetterDates = 0;
  int32_t day = 0, ms = 0;
  ASSERT_TRUE(dayFromYearMonthDay(2001, 3, 5, false, day));
  // With one-digit month, day, minute and second, padded and unpadded fields print differently,
  // and hour 13 separates 24-hour from 12-hour pictures.
  ASSERT_TRUE(timeToMillis(13, 7, 9, 45, ms));
  const double value = datePairToNumber(DatePair{day, ms});
  for (const PictureCase& c : kDialogPictures) {
    SCOPED_TRACE(c.picture);
    int16_t word = 0x1000;  // other bits are kept
    ASSERT_TRUE(parseDatePicture(c.picture, word));
    EXPECT_EQ(static_cast<uint16_t>(word), static_cast<uint16_t>(c.word | 0x1000));
    char expected[64];
    ASSERT_TRUE(formatDateByPicture(DatePair{day, ms}, c.picture, expected, sizeof expected));
    EXPECT_STREQ(formatValueByDisplayCode(value, word, false), expected);
  }
}

TEST(DatePictureWord, LayoutsAndRejects) {
  // Surrounding quotes are ignored and yyyy works like YYYY.
  const PictureCase accepted[] = {
      {"Month dd, yyyy", 0x87}, {"Month dd yyyy", 0x86}, {"mm/dd/yy", 0x180}, {"mm/dd/yyyy HH:MI", 0x90},
      {"\"YYYY-MM-DD\"", 0x83}, {"mon dd yyyy", 0x84},   {"WF", 0x70},        {"yyyy", 0x71}};
  for (const PictureCase& c : accepted) {
    // The old layout bits, 0x30, must go as well; otherwise 0x87 would come back as 0xB7.
    int16_t word = 0x2130;  // bits 0x100 and 0x2000 start cleared
    ASSERT_TRUE(parseDatePicture(c.picture, word)) << c.picture;
    EXPECT_EQ(static_cast<uint16_t>(word), c.word) << c.picture;
  }
  // Case and separators matter here: minutes are MI and not mi, a quarter needs a colon or its
  // bracketed letter and not a blank, and hm needs an am marker.
  for (const char* picture : {"YYYY Q", "YYYY-MM-DDX", "DD-YYYY-MM", "MM/DD/YYYY hh:MI", "hh:mi",
                              "YYYY-MM-DD-DD", "hm:MI", "", "Q:YYYY"}) {
    SCOPED_TRACE(picture);
    int16_t word = 0x19;
    EXPECT_FALSE(parseDatePicture(picture, word));
    // A refused picture leaves the word as it was, so a caller keeps its former format.
    EXPECT_EQ(word, 0x19);
    EXPECT_THAT(nullptr, HasPendingError(errorcode::kInvalidDisplayFormat));
    EXPECT_STREQ(threadErrorRecord().detail.text(), picture);
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
