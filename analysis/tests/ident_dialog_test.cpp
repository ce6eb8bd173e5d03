/*
 * Checks how the identification dialog turns two stored bytes into control values and back. The
 * order byte packs two numbers as 7 * choice + remainder: the choice selects radio 685, 686 or
 * 687, and the remainder belongs to another view and must survive an edit. A lag byte of 0 stands
 * for the default count.
 */
#include "analysis/filters/ident_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tamrix {
namespace {

TEST(IdentDialog, ShowsTheStoredSettingsOrTheDefault) {
  struct Case {
    uint8_t lagByte, orderByte;
    const char* lagText;
    int32_t checkedRadio;
  };
  // Default 24; the order byte keeps another view's remainder below 7.
  const Case cases[] = {{0, 0, "24", 685}, {1, 7 + 3, "24", 686}, {2, 14, "2", 687}, {30, 21 + 5, "30", 687}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lagText);
    const ui::DialogRequest request = identDialogRequest(c.lagByte, c.orderByte, 24);
    EXPECT_EQ(request.templateName, "SERIES_IDENT");
    EXPECT_EQ(request.values.text(701), c.lagText);
    for (int32_t radio : {685, 686, 687})
      EXPECT_EQ(request.values.number(radio), radio == c.checkedRadio ? 1 : 0);
  }
  // The residual correlogram's dialog shows a stored count of 1.
  EXPECT_EQ(correlogramDialogRequest(1, 24).values.text(340), "1");
  EXPECT_EQ(correlogramDialogRequest(0, 24).values.text(340), "24");
}

TEST(IdentDialog, StoresTheLagCountAndOrderByTheRules) {
  struct Case {
    const char* lagText;
    int32_t radio;  // the one checked
    uint8_t lagByte, orderByte;
  };
  // Default 24, previous order byte 7 + 4: the remainder 4 stays.
  const Case cases[] = {{"24", 685, 0, 4}, {"12", 686, 12, 11}, {"250", 687, 200, 18},
                        {"-3", 685, 0, 4}, {"abc", 686, 0, 11}, {"200", 686, 200, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lagText);
    ui::DialogValues values;
    values.setText(701, c.lagText);
    for (int32_t radio : {685, 686, 687}) values.setNumber(radio, radio == c.radio ? 1 : 0);
    // No case expects 99, so a lag byte left unwritten fails the comparison.
    uint8_t lagByte = 99, orderByte = 7 + 4;
    readIdentDialog(values, 24, lagByte, orderByte);
    EXPECT_EQ(lagByte, c.lagByte);
    EXPECT_EQ(orderByte, c.orderByte);
    ui::DialogValues lagOnly;
    lagOnly.setText(340, c.lagText);
    EXPECT_EQ(readCorrelogramDialog(lagOnly, 24), c.lagByte);
  }
}

}  // namespace
}  // namespace tamrix
