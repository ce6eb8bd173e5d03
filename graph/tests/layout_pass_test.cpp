#include "graph/model/layout_pass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/print/print_job.h"

namespace tamrix {
namespace {

TEST(LayoutPass, StartingUnitsSpreadOverTheMembers) {
  struct Case {
    DrawContextKind kind;
    int32_t members;
    int32_t font;
    double units;
  } cases[] = {
      {DrawContextKind::Screen, 1, 0, 200 / (1.3 * 7200)},
      {DrawContextKind::Screen, 2, 0, 200 / (2 * 1.3 * 7200)},
      // Nine members count as floor(sqrt(8)) + 1 = 3.
      {DrawContextKind::Screen, 9, 0, 200 / (3 * 1.3 * 7200)},
      {DrawContextKind::Metafile, 1, 0, 400 / (1.3 * 7200)},
      // A 1000-unit label font: floor(1000 u) = 7 device units.
      {DrawContextKind::Screen, 9, 1000, 0.007},
      {DrawContextKind::Printer, 1, 1000, 21.0 / 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    EXPECT_NEAR(startingUnits(c.kind, c.members, c.font), c.units, 1e-15);
  }
}

TEST(LayoutPass, TickAndLabelPensOfTheFrameLine) {
  EXPECT_DOUBLE_EQ(tickPenPoints(0.5), 0.5);
  EXPECT_NEAR(labelPenPoints(0.5), 0.38333333333333, 1e-12);
  EXPECT_DOUBLE_EQ(tickPenPoints(3), 1.5);
  EXPECT_DOUBLE_EQ(labelPenPoints(3), 0.8);
}

TEST(LayoutPass, ExtentMarginsByContext) {
  struct Case {
    const char* name;
    ExtentMarginRequest r;
    int32_t margin;
  } cases[] = {
      {"small graph on a printer", {DrawContextKind::Printer, false, false, false, 1000, 1000, 0, 0}, 50},
      {"single on a printer", {DrawContextKind::Printer, false, false, false, 43200, 28800, 0, 0}, 1512},
      {"no background on a printer", {DrawContextKind::Printer, true, false, false, 43200, 28800, 0, 0}, 864},
      {"screen", {DrawContextKind::Screen, false, false, false, 43200, 28800, 0, 0}, 864},
      {"printing from the screen", {DrawContextKind::Screen, false, false, true, 43200, 28800, 0, 0}, 5450},
      {"multiple on a metafile", {DrawContextKind::Metafile, false, true, false, 43200, 28800, 0, 0}, 1188},
      {"with a box", {DrawContextKind::Eps, false, false, false, 43200, 28800, 1000, 500}, 1533},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extentMargin(c.r), c.margin);
  }
}

TEST(LayoutPass, FittingKeepsUnitsPhysicalAndHonoursThePrintScale) {
  platform::PrintSetup setup;
  // A device twice as dense vertically: units y are twice units x, and the
  // deciding side spans the rectangle.
  for (int32_t w : {4000, 500}) {
    SCOPED_TRACE(w);
    const DeviceFit f = fitToDevice(DeviceRect{0, 0, 1000, 1000}, 100, 200, w, 1000, DrawContextKind::Screen, setup);
    EXPECT_DOUBLE_EQ(f.unitsY, 2 * f.unitsX);
    if (w == 4000) {
      EXPECT_DOUBLE_EQ(f.unitsX * w, 1000);
    } else {
      EXPECT_DOUBLE_EQ(f.unitsY * 1000, 1000);
    }
  }
  // A 4 x 3 inch graph on a letter page at 100 per cent: one frame inch is
  // one printed inch, centred.
  setup.options.graphSize = 1;
  const DeviceRect page{0, 0, 6120, 7920};
  DeviceFit f = fitToDevice(page, 720, 720, 28800, 21600, DrawContextKind::Printer, setup);
  EXPECT_DOUBLE_EQ(f.unitsX, 0.1);
  EXPECT_EQ(f.rect, (DeviceRect{1620, 2880, 4500, 5040}));
  // Too large for the page at that scale: fitted to the page instead.
  f = fitToDevice(page, 720, 720, 144000, 144000, DrawContextKind::Printer, setup);
  EXPECT_DOUBLE_EQ(f.unitsX, 6120.0 / 144000);
  // Aligned to the top whatever the rectangle's top was.
  setup.options.graphPosition = 0;
  f = fitToDevice(DeviceRect{0, 500, 6120, 7920}, 720, 720, 28800, 21600, DrawContextKind::Printer, setup);
  EXPECT_EQ(f.rect.top, 0);
  EXPECT_EQ(f.rect.bottom, 2160);
  // Half size by the user's percentage; a screen ignores the print set-up.
  setup.options.graphPosition = 1;
  setup.options.graphSize = 3;
  setup.options.graphPercent = "50";
  f = fitToDevice(page, 720, 720, 28800, 21600, DrawContextKind::Printer, setup);
  EXPECT_DOUBLE_EQ(f.unitsX, 0.05);
  f = fitToDevice(page, 720, 720, 28800, 21600, DrawContextKind::Screen, setup);
  EXPECT_DOUBLE_EQ(f.unitsX, 6120.0 / 28800);
}

TEST(LayoutPass, TheLayoutLockSerialisesTwoThreads) {
  std::atomic<int32_t> inside{0};
  std::atomic<int32_t> most{0};
  auto layOut = [&] {
    for (int i = 0; i < 50; ++i) {
      std::lock_guard<std::recursive_mutex> outer(graphLayoutLock());
      // A nested measurement on the same thread takes it again.
      std::lock_guard<std::recursive_mutex> nested(graphLayoutLock());
      const int32_t now = ++inside;
      most = std::max(most.load(), now);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      --inside;
    }
  };
  std::thread a(layOut);
  std::thread b(layOut);
  a.join();
  b.join();
  EXPECT_EQ(most.load(), 1);
}

}  // namespace
}  // namespace tamrix
