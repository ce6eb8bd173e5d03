// The drawing layer on an image surface: solid fills replace, clipping
// limits, one-unit pens cover one row of pixels, and text lands inside the
// box its measured width gives.

#include "platform/draw/canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/image_surface.h"

namespace tamrix::draw {
namespace {

// Pixels hold alpha in the top byte, then red, green and blue. Opaque black is therefore not 0,
// and a pixel never painted can be told from a black one.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlack = 0xFF000000;

TEST(Canvas, FillsReplaceAndTheClipLimitsThem) {
  ImageSurface surface(10, 8);
  EXPECT_EQ(surface.pixel(0, 0), 0u);  // a new surface is clear
  Canvas canvas(surface);
  canvas.fillRect({0, 0, 10, 8}, {255, 255, 255});
  canvas.save();
  // The box is left, top, width and height: columns 2 to 5 and rows 2 to 4, 12 of the 80 pixels.
  // The red fill asks for the whole surface, so only the clip can hold it back.
  canvas.clip({2, 2, 4, 3});
  canvas.fillRect({0, 0, 10, 8}, {255, 0, 0});
  canvas.restore();
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
      EXPECT_EQ(surface.pixel(x, y), inside ? kRed : kWhite) << x << "," << y;
    }
  }
  // Column 10 is one past the last. Reading on into the next row would give white, so 0 shows that
  // the bounds are checked.
  EXPECT_EQ(surface.pixel(10, 0), 0u);  // outside the surface
}

TEST(Canvas, OneUnitPensCoverWholePixels) {
  ImageSurface surface(12, 12);
  Canvas canvas(surface);
  canvas.fillRect({0, 0, 12, 12}, {255, 255, 255});
  canvas.setPen({{0, 0, 0}, 1});
  // Both end points are drawn, so columns 1 to 10 are black. The loop leaves out columns 0 and 11,
  // where the outline crosses these rows.
  canvas.drawLine(1, 5, 10, 5);
  canvas.drawRect({0, 0, 12, 12});
  for (int32_t x = 1; x <= 10; ++x) {
    EXPECT_EQ(surface.pixel(x, 5), kBlack) << x;
    EXPECT_EQ(surface.pixel(x, 4), kWhite) << x;
    EXPECT_EQ(surface.pixel(x, 6), kWhite) << x;
  }
  // The outline sits on the box's own edge pixels.
  EXPECT_EQ(surface.pixel(0, 8), kBlack);
  // A box 12 wide starting at 0 has its right edge on column 0 + 12 - 1 = 11, not on 12.
  EXPECT_EQ(surface.pixel(11, 8), kBlack);
  EXPECT_EQ(surface.pixel(1, 8), kWhite);
}

TEST(Canvas, WideLinesAreCentredOnTheirPath) {
  // Odd widths straddle the named pixel; even ones lie half on each side
  // of its top (left) edge.
  struct Case {
    // Width 3 is centred on 10.5, the middle of pixel 10, and spans 9 to 12, which is pixels 9 to
    // 11. Width 2 is centred on 10 and spans 9 to 11, which is pixels 9 and 10.
    double width;
    int32_t first, last;
  };
  for (const Case c : {Case{1, 10, 10}, Case{2, 9, 10}, Case{3, 9, 11}, Case{4, 8, 11}, Case{5, 8, 12}}) {
    ImageSurface surface(21, 21);
    Canvas canvas(surface);
    canvas.fillRect({0, 0, 21, 21}, {255, 255, 255});
    canvas.setPen({{0, 0, 0}, c.width, LineCap::Flat});
    canvas.drawLine(2, 10, 18, 10);
    canvas.drawLine(10, 2, 10, 6);
    // Column 15 meets only the horizontal stroke, as the vertical one reaches column 12 at its
    // widest. Row 4 below meets only the vertical stroke, as the horizontal one starts at row 8 at
    // its highest.
    for (int32_t y = 7; y < 21; ++y) {
      const bool covered = y >= c.first && y <= c.last;
      EXPECT_EQ(surface.pixel(15, y), covered ? kBlack : kWhite) << "width " << c.width << ", row " << y;
    }
    for (int32_t x = 0; x < 21; ++x) {
      const bool covered = x >= c.first && x <= c.last;
      EXPECT_EQ(surface.pixel(x, 4), covered ? kBlack : kWhite) << "width " << c.width << ", column " << x;
    }
  }
}

TEST(Canvas, TextIsDrawnWithinItsMeasuredWidth) {
  const FontSpec font{"Arial", 14, 400, false};
  const double width = measureTextWidth(font, "Wage");
  ASSERT_GT(width, 10);
  ImageSurface surface(80, 30);
  Canvas canvas(surface);
  canvas.fillRect({0, 0, 80, 30}, {255, 255, 255});
  canvas.setFont(font);
  canvas.setTextColour({0, 0, 0});
  canvas.drawText(5, 5, "Wage");
  int32_t inked = 0;
  // The limits start reversed so that the first inked pixel sets both. On a blank surface they
  // would still pass the checks on left and right, so the count of inked pixels is what catches
  // missing text.
  int32_t left = 80;
  int32_t right = 0;
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 80; ++x) {
      if (surface.pixel(x, y) == kWhite) continue;
      ++inked;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  EXPECT_GT(inked, 20);
  EXPECT_GE(left, 5);
  // The cast drops the fraction and the 1 makes up for it: a width of 33.6 allows ink up to column
  // 39.
  EXPECT_LE(right, 5 + static_cast<int32_t>(width) + 1);
}

// The families Fontconfig lists as having the character.
std::vector<std::string> familiesWith(char32_t code) {
  char command[96];
  // The code goes in as bare hexadecimal, 65e5 for U+65E5. If fc-list is not installed its
  // complaint is discarded and the list stays empty, which makes the test skip.
  std::snprintf(command, sizeof command, "fc-list ':charset=%x' family 2>/dev/null", static_cast<unsigned>(code));
  std::vector<std::string> families;
  std::FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return families;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string family(line);
    // A line may give several names for one family, separated by commas. The first is kept, and
    // the cut also takes off the line's end.
    family = family.substr(0, family.find_first_of(",\n"));
    if (!family.empty()) families.push_back(family);
  }
  pclose(pipe);
  return families;
}

// The pixels of a text drawn in a font.
std::vector<uint32_t> drawnPixels(const FontSpec& font, std::string_view text) {
  // Size, position and colours are the same for each call, so two results can be compared pixel by
  // pixel and differ only through the font.
  ImageSurface surface(60, 30);
  Canvas canvas(surface);
  canvas.fillRect({0, 0, 60, 30}, {255, 255, 255});
  canvas.setFont(font);
  canvas.setTextColour({0, 0, 0});
  canvas.drawText(2, 2, text);
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 60; ++x) pixels.push_back(surface.pixel(x, y));
  }
  return pixels;
}

// A character the font lacks is drawn and measured in an installed font
// that has it, as the window toolkit draws it: the same pixels and advance
// as in that font itself, not the font's box for a missing character.
TEST(Canvas, CharactersTheFontLacksAreDrawnInAFontThatHasThem) {
  const std::vector<std::string> families = familiesWith(U'\u65E5');
  if (families.empty()) GTEST_SKIP() << "no installed font has U+65E5 (Debian's fonts-ipafont-gothic has it)";
  const FontSpec arial{"Arial", 20, 400, false};
  const std::string sun = "\xE6\x97\xA5";  // U+65E5
  const std::vector<uint32_t> drawn = drawnPixels(arial, sun);
  bool sameAsAFontWithIt = false;
  for (const std::string& family : families) {
    const FontSpec with{family, 20, 400, false};
    // Several installed fonts may have the character, and the test does not say which one must be
    // chosen. Fonts that draw it differently are passed over, and the flag demands that at least
    // one agrees.
    if (drawnPixels(with, sun) != drawn) continue;
    sameAsAFontWithIt = true;
    EXPECT_NEAR(measureTextWidth(arial, sun), measureTextWidth(with, sun), 1e-9) << family;
    // Mixed text must change font for the one character and return to the first font after it, so
    // the total is the sum of three separately measured parts.
    EXPECT_NEAR(measureTextWidth(arial, "a" + sun + "b"),
                measureTextWidth(arial, "a") + measureTextWidth(with, sun) + measureTextWidth(arial, "b"), 1e-9)
        << "each character in the font that draws it";
  }
  EXPECT_TRUE(sameAsAFontWithIt) << "drawn as in none of the " << families.size() << " fonts that have U+65E5";
  // Outlines are asked for through a function of their own, which must find a substitute font too
  // and agree with the measured advance.
  const GlyphOutline outline = characterOutline(arial, U'\u65E5');
  EXPECT_TRUE(outline.found);
  EXPECT_GT(outline.segments.size(), 8u);
  EXPECT_NEAR(outline.advance, measureTextWidth(arial, sun), 1e-9);
}

TEST(Canvas, AntialiasingSmoothsOnlyWhenAskedFor) {
  // A diagonal stroke leaves partly covered pixels only when smoothed.
  auto greys = [](bool smooth) {
    ImageSurface surface(20, 20);
    Canvas canvas(surface);
    canvas.fillRect({0, 0, 20, 20}, {255, 255, 255});
    canvas.setAntialias(smooth);
    canvas.setPen({{0, 0, 0}, 2});
    // The stroke goes 17 across and 13 down, so its edges cut through pixels instead of following
    // their borders.
    const Point line[] = {{1, 2}, {18, 15}};
    canvas.strokePolyline(line);
    int32_t partial = 0;
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 20; ++x) {
        const uint32_t p = surface.pixel(x, y);
        // With black on white, any other value is a blend of the two and so a partly covered
        // pixel.
        if (p != kWhite && p != kBlack) ++partial;
      }
    }
    return partial;
  };
  EXPECT_EQ(greys(false), 0);
  EXPECT_GT(greys(true), 0);
}

TEST(Canvas, GradientsRunFromOneColourToTheOther) {
  ImageSurface surface(100, 10);
  Canvas canvas(surface);
  canvas.fillGradient({0, 0, 100, 10}, {0, 0, 0}, {255, 255, 255}, true);
  // Shifting by 16 brings the red byte down. The colours are greys, so one channel is enough to
  // follow the gradient.
  const auto red = [&](int32_t x) { return static_cast<int32_t>((surface.pixel(x, 5) >> 16) & 0xFF); };
  EXPECT_LT(red(0), 5);
  EXPECT_GT(red(99), 250);
  // The middle of column 50 lies at 50.5 of 100, and 0.505 * 255 is about 129, well within the
  // tolerance.
  EXPECT_NEAR(red(50), 128, 4);
}

TEST(VectorSurface, WritesAPdfAndRefusesAPathItCannotOpen) {
  // The temporary directory follows TMPDIR, which the test main points into the run directory.
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "page.pdf";
  {
    // The inner block ends the canvas and then the surface before the file is read back, so
    // nothing still holds the output open or unwritten.
    VectorSurface page(VectorSurface::Format::Pdf, path.string(), 200, 100);
    ASSERT_TRUE(page.isValid());
    Canvas canvas(page);
    canvas.fillRect({10, 10, 50, 20}, {0, 0, 255});
    canvas.drawTextRotated(20, 50, "Up", 90);
    page.finish();
  }
  std::ifstream in(path, std::ios::binary);
  // The string starts as five zero characters, so a missing or shorter file fails the comparison
  // below.
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  std::filesystem::remove(path);

  // The file's folder does not exist, so it cannot be created. The surface reports this through
  // isValid, not by an exception.
  VectorSurface nowhere(VectorSurface::Format::Svg, "/nonexistent-folder/page.svg", 10, 10);
  EXPECT_FALSE(nowhere.isValid());
}

TEST(ImageSurface, DeviceScaleMultipliesThePixels) {
  ImageSurface surface(10, 4, 2.0);
  EXPECT_EQ(surface.pixelWidth(), 20);
  EXPECT_EQ(surface.pixelHeight(), 8);
  // 20 pixels of 4 bytes need 80 bytes a row. The check allows more, as rows may be padded.
  EXPECT_GE(surface.stride(), 80);
  // Resizing replaces the scale as well as the size: 3 units now give 3 pixels, where the old
  // scale would give 6.
  surface.resize(3, 3, 1.0);
  EXPECT_EQ(surface.pixelWidth(), 3);
}

}  // namespace
}  // namespace tamrix::draw
