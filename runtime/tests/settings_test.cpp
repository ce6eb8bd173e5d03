/*
 * Checks the values a new settings record starts with, the date order hint that follows from the
 * day-first flag, and that a SettingsScope puts the shared global record back when it ends.
 */
#include "runtime/settings/settings.h"

#include <gtest/gtest.h>

namespace tamrix {
namespace {

TEST(Settings, ProgramDefaultsAndTheDateOrderHint) {
  const Settings defaults;
  EXPECT_EQ(defaults.dayFirstDates, 0);
  EXPECT_EQ(defaults.frequencyLetterDates, 1);
  EXPECT_EQ(defaults.twoDigitYearPivot, 30);
  EXPECT_EQ(defaults.bracketPeriodDates, 0);
  EXPECT_EQ(defaults.dateOrderHint(), 0x12);
  Settings dayFirst;
  dayFirst.dayFirstDates = 1;
  EXPECT_EQ(dayFirst.dateOrderHint(), 0x24);
}

TEST(Settings, ScopeRestoresTheGlobalRecord) {
  const int32_t before = globalSettings().twoDigitYearPivot;
  {
    // Has to stand before the writes below, because its end is what undoes them.
    SettingsScope scope;
    globalSettings().twoDigitYearPivot = 50;
    globalSettings().dayFirstDates = 1;
    EXPECT_EQ(globalSettings().twoDigitYearPivot, 50);
  }
  EXPECT_EQ(globalSettings().twoDigitYearPivot, before);
  EXPECT_EQ(globalSettings().dayFirstDates, 0);
}

}  // namespace
}  // namespace tamrix
