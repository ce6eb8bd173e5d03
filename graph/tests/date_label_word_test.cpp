/*
 * Builds label preference words and label requests, turns them into date pictures, and compares
 * the picture for a one-row axis with the pair for a two-row axis. A request goes through
 * setLabelPictures, where the word's mode decides between a listed format, a custom picture and
 * pictures chosen from the unit. Single preferences are read back with dateHintPicture and changed
 * with withDateHintIndex, which returns a new word.
 */
#include "graph/axis/date_label_word.h"

#include <gtest/gtest.h>

namespace tamrix {
namespace {

// Packs the mode from bit 60, the choice into bits 56 to 59 and the four-digit flag into bit 52.
// Mode 4, choice 2 with four digits gives 0x4210000000000000. A choice above 15 would spill into
// the mode.
uint64_t modeWord(uint64_t mode, uint64_t choice, bool fourDigit) {
  return (mode << 60) | (choice << 56) | (fourDigit ? uint64_t{1} << 52 : 0);
}

TEST(DateLabelWord, DefaultPreferencesFollowTheDayFirstSetting) {
  // The day fields of the default word are "not set": the day-first entry
  // when dates show day first, the first entry otherwise.
  EXPECT_EQ(dateHintPicture(kDefaultDateLabelWord, kHintDayMonth, true), "dd/mm");
  EXPECT_EQ(dateHintPicture(kDefaultDateLabelWord, kHintDayMonthYear, true), "dd/mm/YY");
  EXPECT_EQ(dateHintPicture(kDefaultDateLabelWord, kHintDayMonth, false), "mm/dd");
  // The remaining fields have no day-first variant: even with day first on, an unset field gives
  // entry 0.
  for (DateHintField f : {kHintQuarter, kHintQuarterYear, kHintMonth, kHintMonthYear, kHintYear, kHintHour,
                          kHintMinute, kHintDay}) {
    SCOPED_TRACE(dateHintLabel(f));
    EXPECT_EQ(dateHintPicture(kDefaultDateLabelWord, f, true), dateHintEntry(f, 0));
  }
  // The dialog's choice goes into its field only.
  const uint64_t changed = withDateHintIndex(kDefaultDateLabelWord, kHintMonth, 5);
  EXPECT_EQ(dateHintPicture(changed, kHintMonth, false), "Month");
  // The mask clears the month field's four bits. Equality therefore also needs those bits to be
  // zero in the default word.
  EXPECT_EQ(changed & ~uint64_t{0xF}, kDefaultDateLabelWord);
}

TEST(DateLabelWord, FormatModePictures) {
  struct Case {
    uint64_t mode, choice;
    bool fourDigit;
    const char *oneRow, *firstRow, *secondRow;
  } cases[] = {
      {4, 2, true, "YYYY[M]MM", "[M]MM", "YYYY"},
      {4, 2, false, "YY[M]MM", "[M]MM", "YY"},
      {3, 3, false, "qr", "qr", "YYYY"},
      {3, 3, true, "qr", "qr", "YYYY"},
      {6, 3, true, "ddMonYYYY", "dd", "MonYYYY"},
      {7, 6, false, "Mon dd", "dd", "Mon"},
      // A choice past the list takes the first entry.
      {1, 9, false, "YY", "YYYY", ""},
      {9, 4, false, "mm/DD hmam", "hmam", "mm/DD"},
  };
  for (const Case& c : cases) {
    // Mode and choice read as one number in a failure message: mode 7, choice 6 shows as 706.
    SCOPED_TRACE(c.mode * 100 + c.choice);
    DatePictures p;
    LabelPictureRequest r;
    r.word = modeWord(c.mode, c.choice, c.fourDigit);
    setLabelPictures(r, p);
    EXPECT_EQ(p.oneRow, c.oneRow);
    EXPECT_EQ(p.firstRow, c.firstRow);
    EXPECT_EQ(p.secondRow, c.secondRow);
  }
  DatePictures none;
  // The listed formats lie between these two modes: 0 and 10 are both refused, and 10 is the mode
  // the custom picture test uses.
  EXPECT_FALSE(dateFormatPictures(0, 0, false, none));
  EXPECT_FALSE(dateFormatPictures(10, 0, false, none));
}

TEST(DateLabelWord, AutomaticPicturesByUnit) {
  struct Case {
    int32_t unit;
    bool fourDigit;
    // The number of labels shown can change the second row: for unit 11 it is "[M]mm" at 30 but
    // gains the year at 20.
    int32_t included;
    const char *oneRow, *firstRow, *secondRow;
  } cases[] = {
      {1, false, 30, "YY", "YY", ""},
      {1, true, 30, "YYYY", "YYYY", ""},
      {3, false, 30, "YYYY[q]Q", "QR", "YYYY"},
      {4, false, 30, "YYYY[m]mm", "[M]mm", "YYYY"},
      {11, false, 30, "mm/dd/YY", "dd", "[M]mm"},
      {11, false, 20, "mm/dd/YY", "dd", "YYYY[m]mm"},
      {12, false, 30, "mm/dd hh:MI", "hh:MI", "mm/dd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    LabelPictureRequest r;
    r.unit = c.unit;
    r.fourDigit = c.fourDigit;
    r.includedCount = c.included;
    DatePictures p;
    setLabelPictures(r, p);
    EXPECT_EQ(p.oneRow, c.oneRow);
    EXPECT_EQ(p.firstRow, c.firstRow);
    EXPECT_EQ(p.secondRow, c.secondRow);
  }
  // The Year preference wins over the four-digit decision.
  LabelPictureRequest years;
  years.unit = 1;
  years.fourDigit = true;
  // Without this entry the request would match the second case above and give "YYYY".
  years.word = withDateHintIndex(kDefaultDateLabelWord, kHintYear, 2);
  DatePictures p;
  setLabelPictures(years, p);
  EXPECT_EQ(p.oneRow, "YY");
}

TEST(DateLabelWord, SecondsPutTheirMarkerAfterTheSeconds) {
  // Minute preference "hm:MI AM" (entry 4): "hm:MI" + ":00" + "am".
  LabelPictureRequest r;
  r.unit = 14;
  r.word = withDateHintIndex(kDefaultDateLabelWord, kHintMinute, 4);
  DatePictures p;
  setLabelPictures(r, p);
  EXPECT_EQ(p.firstRow, "hm:MI:00am");
  EXPECT_EQ(p.oneRow, "mm/dd hm:MI:00am");
  // The request and the pictures are used again, so this also shows that a second call replaces
  // the earlier texts. The default minute entry has no marker to move.
  r.word = kDefaultDateLabelWord;
  setLabelPictures(r, p);
  EXPECT_EQ(p.firstRow, "hh:MI:00");
}

TEST(DateLabelWord, CustomModeTakesThePicture) {
  LabelPictureRequest r;
  r.word = modeWord(10, 0, false);
  r.customPicture = "YYYY-mm";
  // The rows start with marker texts, so a write to the first row would show. Custom mode replaces
  // the one-row picture and leaves the first row as it was.
  DatePictures p{"", "keep", "rows"};
  setLabelPictures(r, p);
  EXPECT_EQ(p.oneRow, "YYYY-mm");
  EXPECT_EQ(p.firstRow, "keep");
}

}  // namespace
}  // namespace tamrix
