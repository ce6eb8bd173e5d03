#include "graph/device/draw_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/device/canvas_backend.h"
#include "graph/tests/quiet_backend.h"
#include "platform/draw/canvas.h"
#include "platform/draw/colour.h"
#include "platform/draw/font_metrics.h"
#include "platform/draw/image_surface.h"

namespace tamrix {
namespace {

// A backend that measures every character at a fixed width and records
// what it is asked to draw.
class FakeBackend final : public testing::QuietBackend {
 public:
  struct Text {
    int32_t x, y;
    std::string text;
  };
  struct Gradient {
    DeviceRect rect;
    uint32_t from, to;
  };

  int32_t charWidth = 10;
  int32_t externalLeading = 0;
  std::vector<DevicePen> pens;
  std::vector<std::vector<DevicePoint>> polygons;
  std::vector<DeviceRect> rectangles, clips, fills;
  std::vector<uint32_t> fillColours;
  std::vector<Gradient> gradients;
  std::vector<Text> texts;
  int32_t measurements = 0;

  void selectPen(const DevicePen& pen) override { pens.push_back(pen); }
  void polygon(std::span<const DevicePoint> p) override { polygons.emplace_back(p.begin(), p.end()); }
  void rectangle(const DeviceRect& r) override { rectangles.push_back(r); }
  void fillRect(const DeviceRect& r, uint32_t c) override {
    fills.push_back(r);
    fillColours.push_back(c);
  }
  void gradientRect(const DeviceRect& r, uint32_t from, uint32_t to, bool) override {
    gradients.push_back({r, from, to});
  }
  void setClip(const DeviceRect& r) override { clips.push_back(r); }
  DeviceTextMetrics textMetrics() override { return {20, 16, 4, 2, externalLeading, charWidth}; }
  int32_t textWidth(std::string_view text) override {
    ++measurements;
    return charWidth * static_cast<int32_t>(text.size());
  }
  void textOut(int32_t x, int32_t y, std::string_view text) override {
    texts.push_back({x, y, std::string(text)});
  }
};

struct Fixture {
  FakeBackend device;
  DrawContext context;
  explicit Fixture(DrawContextKind kind = DrawContextKind::Screen) {
    context.setKind(kind);
    context.attach(&device, 200, 100);
    context.loadTextMetrics();
  }
};

TEST(DrawContextColour, HlsConversionMatchesTheWorkedValues) {
  uint16_t h = 0, l = 0, s = 0;
  colorRGBToHLS(0x808080, h, l, s);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(h, 160);
  // Blue 128 over red 255: delta_b = (127 * 40 + 127) / 255 = 20, delta_g
  // = 40, so the hue is 20 - 40 + 240.
  colorRGBToHLS(0x8000FF, h, l, s);
  EXPECT_EQ(h, 220);
  EXPECT_EQ(l, 120);
  EXPECT_EQ(s, 240);
  for (uint16_t hue : {0, 80, 239, 300}) EXPECT_EQ(colorHLSToRGB(hue, 120, 0), 0x7F7F7Fu);
  // Pure red goes there and back.
  colorRGBToHLS(0x0000FF, h, l, s);
  EXPECT_EQ(colorHLSToRGB(h, l, s), 0x0000FFu);
}

TEST(DrawContextPens, DevicePenFollowsTheKind) {
  struct Case {
    DrawContextKind kind;
    uint32_t style;
    uint32_t colour;
    uint32_t deviceColour;
    uint32_t deviceStyle;
  } cases[] = {
      {DrawContextKind::EnhancedMetafile, kPenSolid, 0, 0x010101, kPenSolid},
      {DrawContextKind::Screen, kPenSolid, 0, 0, kPenSolid},
      {DrawContextKind::Metafile, kPenEndCapFlat, 0x123456, 0x123456, kPenSolid},
      {DrawContextKind::Printer, kPenEndCapFlat, 0x123456, 0x123456, kPenEndCapFlat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Fixture f(c.kind);
    GraphPen pen(c.style, 2, c.colour, &f.context, false);
    EXPECT_EQ(pen.colour(), c.colour);
    ASSERT_EQ(f.device.pens.size(), 1u);
    EXPECT_EQ(f.device.pens[0].colour, c.deviceColour);
    EXPECT_EQ(f.device.pens[0].style, c.deviceStyle);
  }
}

TEST(DrawContextPens, GreyModeMapsPensAndFillsButNotWhite) {
  Fixture f;
  f.context.setColourFlag(0);
  GraphPen pen(kPenSolid, 1, 0x0000FF, &f.context, false);
  EXPECT_EQ(pen.colour(), draw::colourToGrey(0x0000FF));
  f.context.fillRect({0, 0, 5, 5}, 0x00FF00);
  f.context.fillRectWhite({0, 0, 5, 5});
  EXPECT_EQ(f.device.fillColours, (std::vector<uint32_t>{draw::colourToGrey(0x00FF00), 0xFFFFFF}));
  // The white fill covers its bottom row too.
  EXPECT_EQ(f.device.fills[1], (DeviceRect{0, 0, 5, 6}));
}

TEST(DrawContextShapes, ClipAndRectangleFollowTheKind) {
  Fixture screen;
  screen.context.setClipRect(1, 2, 10, 20);
  EXPECT_EQ(screen.device.clips, (std::vector<DeviceRect>{{1, 2, 11, 21}}));
  screen.context.rectangle(0, 0, 10, 10);
  EXPECT_EQ(screen.device.rectangles.size(), 1u);

  Fixture wmf(DrawContextKind::Metafile);
  wmf.context.setClipRect(1, 2, 10, 20);
  EXPECT_TRUE(wmf.device.clips.empty());

  Fixture emf(DrawContextKind::EnhancedMetafile);
  emf.context.rectangle(0, 0, 10, 10);
  ASSERT_EQ(emf.device.polygons.size(), 1u);
  EXPECT_EQ(emf.device.polygons[0], (std::vector<DevicePoint>{{0, 0}, {0, 9}, {9, 9}, {9, 0}}));

  DrawContext none;
  none.setClipRect(0, 0, 1, 1);
  none.rectangle(0, 0, 10, 10);
  EXPECT_EQ(none.measureText("abc"), 0);
}

TEST(DrawContextFills, GradientLightensADarkColourFirst) {
  // 0x6A6A6A has luminance 100; lightened to 110 it is the grey
  // (110 * 17) >> 4 = 116. The dark shade is 25 less, the light one the
  // grey of luminance 175: 185. A luminance up to 200 puts the middle at
  // 40% of the extent from the far end: 60 of 100 units.
  Fixture f;
  f.context.gradientFillRect({0, 0, 50, 100}, 0x6A6A6A, false, false);
  ASSERT_EQ(f.device.gradients.size(), 2u);
  EXPECT_EQ(f.device.gradients[0].rect, (DeviceRect{0, 0, 50, 40}));
  EXPECT_EQ(f.device.gradients[0].from, 0x5B5B5Bu);
  EXPECT_EQ(f.device.gradients[0].to, 0x747474u);
  EXPECT_EQ(f.device.gradients[1].rect, (DeviceRect{0, 40, 50, 100}));
  EXPECT_EQ(f.device.gradients[1].to, 0xB9B9B9u);
}

TEST(DrawContextFills, BackgroundModes) {
  struct Case {
    uint16_t mode;
    uint32_t firstFrom;
  } cases[] = {{0x4000, 0xB9B9B9}, {0x8000, 0x5B5B5B}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Fixture f;
    f.context.fillBackground(0x6A6A6A, c.mode, nullptr);
    ASSERT_EQ(f.device.gradients.size(), 2u);
    EXPECT_EQ(f.device.gradients[0].from, c.firstFrom);
  }
  Fixture plain;
  const DeviceRect inner{10, 10, 190, 90};
  plain.context.fillBackground(0x123456, 0, &inner);
  EXPECT_EQ(
      plain.device.fills,
      (std::vector<DeviceRect>{
          {0, 0, 10, 100}, {190, 0, 200, 100}, {10, 0, 190, 10}, {10, 90, 190, 100}, {10, 10, 190, 91}}));
  Fixture off;
  off.context.setDrawingEnabled(false);
  off.context.fillBackground(0x123456, 0, nullptr);
  EXPECT_TRUE(off.device.fills.empty());
}

TEST(DrawContextLog, ReplayGivesTheRecordedMeasurementsThenMeasures) {
  Fixture f;
  f.context.startRecording();
  f.context.loadTextMetrics();
  std::string long_text(3000, 'x');
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(f.context.measureText(std::string_view(long_text).substr(0, 1 + i % 7)), 10 * (1 + i % 7));
  EXPECT_EQ(f.context.measureLog().size(), 3006u);

  // The replaying device measures twice as wide; the recorded values win
  // until the log runs out.
  f.device.charWidth = 20;
  f.context.startReplay();
  f.context.loadTextMetrics();
  EXPECT_EQ(f.context.textMetrics().digitWidth, 10);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(f.context.measureText("ab"), 10 * (1 + i % 7));
  const int32_t before = f.device.measurements;
  EXPECT_EQ(f.context.measureText("ab"), 40);
  EXPECT_EQ(f.device.measurements, before + 1);
  f.context.stopMeasureLog();
  EXPECT_TRUE(f.context.measureLog().empty());
}

TEST(DrawContextText, NextTabSegmentSplitsAtTabs) {
  size_t pos = 0;
  bool more = false;
  EXPECT_EQ(nextTabSegment("ab\t\tc", pos, more), "ab");
  EXPECT_TRUE(more);
  EXPECT_EQ(nextTabSegment("ab\t\tc", pos, more), "");
  EXPECT_TRUE(more);
  EXPECT_EQ(nextTabSegment("ab\t\tc", pos, more), "c");
  EXPECT_FALSE(more);
}

TEST(DrawContextText, TabbedTextStepsToTabStops) {
  // Digit width 10, four digits a stop: "ab" ends at 20, the next piece
  // starts at the stop 40.
  Fixture f;
  EXPECT_EQ(f.context.drawTabbedText(5, 50, "ab\tcd", 4, true, 0, 0), 60);
  ASSERT_EQ(f.device.texts.size(), 2u);
  EXPECT_EQ(f.device.texts[1].x, 45);
  EXPECT_EQ(f.device.texts[1].y, 50);

  // Turned 90 degrees the pieces go up the device, x unchanged.
  Fixture up;
  up.context.drawTabbedText(5, 50, "ab\tcd", 4, true, 900, 0);
  ASSERT_EQ(up.device.texts.size(), 2u);
  EXPECT_EQ(up.device.texts[1].x, 5);
  EXPECT_EQ(up.device.texts[1].y, 10);
}

TEST(DrawContextText, AlignmentMovesTheStart) {
  struct Case {
    int32_t alignment;
    int32_t angle;
    int32_t x, y;
  } cases[] = {{1, 0, 50, 50}, {2, 0, 75, 50}, {1, 90, 100, 100}, {0, 0, 100, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment * 1000 + c.angle);
    Fixture f;
    f.context.drawTextAligned("abcde", 100, 50, c.alignment, c.angle, 1.0);
    ASSERT_EQ(f.device.texts.size(), 1u);
    EXPECT_EQ(f.device.texts[0].x, c.x);
    EXPECT_EQ(f.device.texts[0].y, c.y);
  }
}

TEST(DrawContextText, WhetherTextIsPlacedCharacterByCharacter) {
  struct Case {
    DrawContextKind kind;
    bool kern;
    const char* text;
    double spacing;
    size_t pieces;
  } cases[] = {
      {DrawContextKind::Screen, true, "abcde", 1.0, 1},
      {DrawContextKind::EnhancedMetafile, true, "abcde", 1.0, 5},
      {DrawContextKind::BitmapPng, true, "ab", 1.0, 1},
      {DrawContextKind::Printer, false, "abcd", 1.0, 4},
      {DrawContextKind::EnhancedMetafile, false, "abcd", 1.0, 1},
      {DrawContextKind::Screen, true, "abc", 1.2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + c.text);
    Fixture f(c.kind);
    f.context.setKernText(c.kern);
    f.context.drawTextAligned(c.text, 0, 0, 0, 0, c.spacing);
    EXPECT_EQ(f.device.texts.size(), c.pieces);
  }
}

TEST(DrawContextText, KernedSpacingGoesToGapsSpacesAndLetters) {
  // Width 100, spacing 1.5: 50 extra units. One to each of the 9 gaps
  // first (41 left); a space (width 10) takes at most 10/2 - 1 = 4 in all,
  // so 3 more each (35 left), which the 7 letter gaps share: 6 each.
  Fixture f;
  EXPECT_EQ(f.context.drawKernedText(0, 0, "ab cd efgh", 0, 0, 1.5), 150);
  std::vector<int32_t> xs;
  for (const auto& t : f.device.texts) xs.push_back(t.x);
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 16, 32, 46, 62, 78, 92, 108, 124, 140}));
}

TEST(DrawContextText, KernedSpacingWithATabGoesToTheTab) {
  // "ab\tcd" measures 60; spacing 2 adds 60, all of it after the tab.
  Fixture f;
  f.context.drawKernedText(0, 0, "ab\tcd", 4, 0, 2.0);
  ASSERT_EQ(f.device.texts.size(), 2u);
  EXPECT_EQ(f.device.texts[1].x, 100);
}

TEST(DrawContextText, APieceTooLongForItsStopIsSqueezed) {
  // "abcdef\tx" measures 80 + 10; spacing 0.5 takes 45 from the tab, so
  // "abcdef" (60) must end at 80 - 45 = 35 and its letters are drawn 5
  // apart.
  Fixture f;
  f.context.drawKernedText(0, 0, "abcdef\tx", 4, 0, 0.5);
  ASSERT_GT(f.device.texts.size(), 2u);
  EXPECT_EQ(f.device.texts.back().text, "x");
  EXPECT_EQ(f.device.texts.back().x, 35);
  EXPECT_EQ(f.device.texts[f.device.texts.size() - 2].x, 25);
}

TEST(CanvasBackendDrawing, ClipIncludesRightAndBottomAndHatchesTile) {
  draw::ImageSurface surface(40, 40);
  draw::Canvas canvas(surface);
  CanvasBackend backend(canvas, 96);
  DrawContext context;
  context.attach(&backend, 40, 40);
  context.fillRect({0, 0, 40, 40}, 0xFFFFFF);
  context.setClipRect(0, 0, 9, 9);
  context.fillRect({0, 0, 40, 40}, 0x0000FF);
  EXPECT_EQ(surface.pixel(9, 9), 0xFFFF0000u);
  EXPECT_EQ(surface.pixel(10, 10), 0xFFFFFFFFu);
  context.resetClip();

  // A diagonal cross hatch over white: the tile's two diagonals are set.
  GraphBrush brush;
  brush.createHatched(5, 0x000000, &context);
  brush.select(context);
  context.setBackgroundOpaque(true);
  GraphPen none(kPenNull, 1, 0, &context, false);
  const DevicePoint square[] = {{16, 16}, {32, 16}, {32, 32}, {16, 32}};
  context.polygon(square);
  EXPECT_EQ(surface.pixel(16, 16), 0xFF000000u);
  EXPECT_EQ(surface.pixel(17, 17), 0xFF000000u);
  EXPECT_EQ(surface.pixel(23, 16), 0xFF000000u);
  EXPECT_EQ(surface.pixel(18, 16), 0xFFFFFFFFu);
}

TEST(CanvasBackendDrawing, PolygonOutlinesLieCentredOnTheirCornersAsLinesDo) {
  // A hollow square from (4, 10) to (16, 20): the rows its top side covers
  // at column 10, for each pen width, are those a line of that width
  // covers: odd widths about the pixel row, even ones about its top edge.
  struct Case {
    int32_t width, first, last;
  };
  for (const Case c : {Case{1, 10, 10}, Case{2, 9, 10}, Case{3, 9, 11}, Case{4, 8, 11}}) {
    draw::ImageSurface surface(24, 30);
    draw::Canvas canvas(surface);
    canvas.setAntialias(false);
    CanvasBackend backend(canvas, 96);
    backend.fillRect({0, 0, 24, 30}, 0xFFFFFF);
    backend.selectBrush(DeviceBrush{0, kBrushHollow});
    backend.selectPen(DevicePen{0, c.width, kPenSolid});
    const DevicePoint square[] = {{4, 10}, {16, 10}, {16, 20}, {4, 20}};
    backend.polygon(square);
    for (int32_t y = 4; y < 16; ++y) {
      const bool covered = y >= c.first && y <= c.last;
      EXPECT_EQ(surface.pixel(10, y), covered ? 0xFF000000u : 0xFFFFFFFFu)
          << "width " << c.width << ", row " << y;
    }
    // The left side the same way across the columns at row 15.
    for (int32_t x = 0; x < 9; ++x) {
      const bool covered = x >= c.first - 6 && x <= c.last - 6;
      EXPECT_EQ(surface.pixel(x, 15), covered ? 0xFF000000u : 0xFFFFFFFFu)
          << "width " << c.width << ", column " << x;
    }
  }
}

TEST(CanvasBackendDrawing, AKernedTextEndsWithinTheWidthItIsGiven) {
  // A device with fractional advances rounds each letter measured alone:
  // the letters must still end where the text's own width, times the
  // spacing, says, or a squeezed legend runs into its frame.
  const std::string text = "Kernel (Epanech., h=0.7793)";
  for (const double spacing : {1.0, 0.97, 0.9, 1.05}) {
    draw::ImageSurface surface(400, 40);
    draw::Canvas canvas(surface);
    CanvasBackend backend(canvas, 96);
    DrawContext context;
    context.attach(&backend, 400, 40);
    context.fillRect({0, 0, 400, 40}, 0xFFFFFF);
    LogFont font;
    font.height = -11;
    font.setFaceName("Arial");
    GraphFont graphFont;
    graphFont.create(font, 0, &context);
    context.selectFont(graphFont);
    context.loadTextMetrics();
    context.setKernText(true);
    const int32_t width = context.drawKernedText(10, 10, text, 10, 0, spacing);
    int32_t inkEnd = 0;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 400; ++x)
        if (surface.pixel(x, y) != 0xFFFFFFFFu) inkEnd = std::max(inkEnd, x);
    EXPECT_LE(inkEnd, 10 + width) << "spacing " << spacing << ", width " << width;
    EXPECT_GE(inkEnd, 10 + width - 3) << "spacing " << spacing << ", width " << width;
  }
}

// A graph's text metrics no longer measure the 52 letters' mean advance
// unless the ten digits measure under ten pixels, where the digit width
// falls back on it: every font, from the tiny ones of that fallback to
// large, bold and italic ones, must give the six metrics the full
// measurement gave.
TEST(CanvasBackendText, TheMetricsAGraphTakesAreThoseOfTheFullMeasurement) {
  struct Case {
    const char* face;
    int32_t height;  // pixels, as a graph's fonts give them (negative)
    int32_t weight;
    bool italic;
  };
  const Case cases[] = {
      {"Arial", -1, 400, false},           {"Courier New", -1, 700, false},    {"Times New Roman", -1, 400, true},
      {"Arial", -2, 400, false},           {"Arial", -3, 700, false},
      {"Courier New", -2, 400, false},     {"Times New Roman", -2, 400, true}, {"Arial", -4, 400, false},
      {"Arial", -11, 400, false},          {"Arial", -13, 700, true},          {"Times New Roman", -16, 400, false},
      {"Courier New", -20, 700, false},    {"Arial", -37, 400, false},
  };
  int fallbacks = 0;
  int fallbacksOnALetterWidth = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
    draw::ImageSurface surface(40, 20);
    draw::Canvas canvas(surface);
    CanvasBackend backend(canvas, 96);
    DrawContext context;
    context.attach(&backend, 40, 20);
    LogFont font;
    font.height = c.height;
    font.weight = c.weight;
    font.italic = c.italic ? 1 : 0;
    font.setFaceName(c.face);
    GraphFont graphFont;
    graphFont.create(font, 0, &context);
    context.selectFont(graphFont);
    context.loadTextMetrics();

    const draw::FontSpec spec = fontSpecOf(font);
    const draw::FontMetrics full = draw::measureFontMetrics(spec);
    const int32_t ascent = static_cast<int32_t>(std::lround(full.ascent));
    const int32_t descent = static_cast<int32_t>(std::lround(full.descent));
    const int32_t letters = static_cast<int32_t>(std::lround(full.averageCharWidth));
    const int32_t digits = static_cast<int32_t>(std::lround(draw::measureTextWidth(spec, "0123456789"))) / 10;
    const TextMetrics& m = context.textMetrics();
    EXPECT_EQ(m.lineHeight, ascent + descent);
    EXPECT_EQ(m.descent, descent);
    EXPECT_EQ(m.internalLeading, std::max(ascent + descent - static_cast<int32_t>(std::lround(spec.pixelHeight)), 0));
    EXPECT_EQ(m.externalLeading, 0);
    EXPECT_EQ(m.digitWidth, digits > 0 ? digits : letters);
    EXPECT_EQ(draw::measureFontHeights(spec).height, full.height);
    if (digits <= 0) {
      ++fallbacks;
      if (letters > 0) ++fallbacksOnALetterWidth;
    }
  }
  // The table reaches the fallback, and one where the letters give it a width.
  EXPECT_GE(fallbacks, 2);
  EXPECT_GE(fallbacksOnALetterWidth, 1);
}

}  // namespace
}  // namespace tamrix
