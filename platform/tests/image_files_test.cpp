#include "platform/draw/image_files.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/draw/canvas.h"
#include "platform/draw/image_surface.h"
#include "platform/testing/test_support.h"

namespace tamrix::draw {
namespace {

using tamrix::testing::freshTestPath;
using tamrix::testing::runCommand;

// White with a red block in the top left quarter and a blue one in the
// bottom right, so that a flipped or mirrored file shows.
std::unique_ptr<ImageSurface> quarterPicture() {
  auto surface = std::make_unique<ImageSurface>(40, 30);
  Canvas canvas(*surface);
  canvas.fillRect(Box{0, 0, 40, 30}, Rgb{255, 255, 255});
  canvas.fillRect(Box{0, 0, 20, 15}, Rgb{255, 0, 0});
  canvas.fillRect(Box{20, 15, 20, 15}, Rgb{0, 0, 255});
  return surface;
}

// What python3-pil reads of a file: "format width height dpi p1 p2 p3"
// with the pixels (5, 5), (30, 25) and (30, 5) as hexadecimal RGB.
std::string pilReading(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
      "d = im.info.get('dpi', (0, 0)); c = im.convert('RGB'); "
      "print(im.format, im.size[0], im.size[1], round(d[0]), "
      "*['%02x%02x%02x' % c.getpixel(p) for p in [(5, 5), (30, 25), (30, 5)]])\" " +
      path;
  std::string out = runCommand(command);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(ImageFiles, EachFormatReadsBackWithItsSizeResolutionAndPixels) {
  const auto surface = quarterPicture();
  struct Case {
    ImageFileFormat format;
    const char* name;
    const char* reading;
  } cases[] = {
      {ImageFileFormat::Bmp, "a.bmp", "BMP 40 30 150 ff0000 0000ff ffffff"},
      {ImageFileFormat::Gif, "a.gif", "GIF 40 30 0 ff0000 0000ff ffffff"},
      {ImageFileFormat::Jpeg, "a.jpg", "JPEG 40 30 150 ff0000 0000ff ffffff"},
  };
  // JPEG is lossy: its probes are compared within a few steps a channel.
  auto sameReading = [](const std::string& got, const std::string& want, int32_t tolerance) {
    std::istringstream g(got), w(want);
    std::string a, b;
    for (int i = 0; i < 7; ++i) {
      if (!(g >> a) || !(w >> b)) return false;
      if (i < 4 ? a != b : false) return false;
      if (i >= 4) {
        const uint32_t x = std::stoul(a, nullptr, 16), y = std::stoul(b, nullptr, 16);
        for (int shift : {0, 8, 16})
          if (std::abs(static_cast<int32_t>((x >> shift) & 0xFF) - static_cast<int32_t>((y >> shift) & 0xFF)) >
              tolerance)
            return false;
      }
    }
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = freshTestPath(c.name).string();
    ASSERT_TRUE(writeImageFile(*surface, c.format, 150, path));
    const std::string reading = pilReading(path);
    EXPECT_TRUE(sameReading(reading, c.reading, c.format == ImageFileFormat::Jpeg ? 16 : 0)) << reading;
  }
}

TEST(ImageFiles, PngDecodesThroughCairo) {
  const auto surface = quarterPicture();
  const std::string path = freshTestPath("a.png").string();
  ASSERT_TRUE(writeImageFile(*surface, ImageFileFormat::Png, 96, path));
  cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), 40);
  EXPECT_EQ(cairo_image_surface_get_height(back), 30);
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(back) +
                                                      25 * cairo_image_surface_get_stride(back));
  EXPECT_EQ(row[30] & 0xFFFFFF, 0x0000FFu);
  cairo_surface_destroy(back);
}

// What python3-pil decodes of a PNG: its mode, size and a digest of every
// pixel's bytes.
std::string pilPixels(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c \"import sys, hashlib; from PIL import Image; im = Image.open(sys.argv[1]); "
      "print(im.format, im.mode, im.size[0], im.size[1], hashlib.sha256(im.tobytes()).hexdigest())\" " +
      path;
  return runCommand(command);
}

// Our PNG decodes to the pixels Cairo's own writer gives, for an opaque
// picture (RGB: a graph's texts, lines and gradient) and for pictures with
// clear and partly covered pixels (RGBA: every alpha and colour at once, and
// noise that fills several IDAT chunks).
TEST(ImageFiles, PngDecodesToThePixelsOfCairosOwnWriter) {
  auto drawn = std::make_unique<ImageSurface>(300, 200);
  {
    Canvas canvas(*drawn);
    canvas.fillRect(Box{0, 0, 300, 200}, Rgb{255, 255, 255});
    canvas.fillGradient(Box{10, 10, 280, 60}, Rgb{200, 30, 30}, Rgb{30, 30, 200}, true);
    const Rgb grey{90, 90, 90};
    canvas.drawEllipse(Box{40, 90, 120, 80}, &grey, true);
    canvas.drawLine(0, 199, 299, 100);
    canvas.drawText(170, 150, "Quarterly GDP, 1990Q1-2024Q4");
  }
  auto alpha = std::make_unique<ImageSurface>(256, 256);
  auto noise = std::make_unique<ImageSurface>(400, 300);
  uint32_t seed = 12345;
  for (ImageSurface* s : {alpha.get(), noise.get()}) {
    for (int32_t y = 0; y < s->pixelHeight(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(s->data() + static_cast<size_t>(y) * s->stride());
      for (int32_t x = 0; x < s->pixelWidth(); ++x) {
        seed = seed * 1664525u + 1013904223u;
        // Premultiplied: no channel above the alpha.
        const uint32_t a = s == alpha.get() ? static_cast<uint32_t>(y) : (seed >> 24);
        const uint32_t c = a == 0 ? 0 : (s == alpha.get() ? static_cast<uint32_t>(x) : seed >> 8) % (a + 1);
        row[x] = (a << 24) | (c << 16) | ((a - c) << 8) | (c / 2);
      }
    }
    cairo_surface_mark_dirty(s->cairoSurface());
  }
  const std::pair<const char*, ImageSurface*> cases[] = {{"drawn", drawn.get()}, {"alpha", alpha.get()},
                                                         {"noise", noise.get()}};
  for (const auto& [name, surface] : cases) {
    SCOPED_TRACE(name);
    const std::string ours = freshTestPath((std::string(name) + ".png").c_str()).string();
    const std::string cairos = freshTestPath((std::string(name) + ".cairo.png").c_str()).string();
    ASSERT_TRUE(writeImageFile(*surface, ImageFileFormat::Png, 96, ours));
    ASSERT_EQ(cairo_surface_write_to_png(surface->cairoSurface(), cairos.c_str()), CAIRO_STATUS_SUCCESS);
    const std::string want = pilPixels(cairos);
    EXPECT_EQ(want.substr(0, 8), std::string(name) == "drawn" ? "PNG RGB " : "PNG RGBA");
    EXPECT_EQ(pilPixels(ours), want);
  }
}

TEST(ImageFiles, UnwritableTargetsFail) {
  const auto surface = quarterPicture();
  for (ImageFileFormat f : {ImageFileFormat::Bmp, ImageFileFormat::Gif, ImageFileFormat::Jpeg, ImageFileFormat::Png}) {
    SCOPED_TRACE(static_cast<int>(f));
    EXPECT_FALSE(writeImageFile(*surface, f, 96, (freshTestPath("none") / "x").string()));
    EXPECT_FALSE(writeImageFile(*surface, f, 96, "/dev/full"));
  }
}

TEST(ImageFiles, ManyColoursReduceToTheFrequentOnes) {
  // 4096 distinct greys-and-hues plus two colours that cover most pixels.
  std::vector<uint32_t> px;
  for (uint32_t i = 0; i < 4096; ++i) px.push_back(((i & 0xF) << 20) | (((i >> 4) & 0xF) << 12) | ((i >> 8) << 4));
  px.insert(px.end(), 20000, 0xC81E1E);
  px.insert(px.end(), 20000, 0xFFFFFF);
  uint32_t palette[256];
  int32_t n = 0;
  std::vector<uint8_t> index(px.size());
  reduceToPalette(px.data(), px.size(), palette, n, index.data());
  EXPECT_EQ(n, 256);
  EXPECT_EQ(palette[index[4096]], 0xC81E1Eu);
  EXPECT_EQ(palette[index.back()], 0xFFFFFFu);
  // Every pixel lands on a palette colour near its own.
  int32_t worst = 0;
  for (size_t i = 0; i < px.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int32_t d = std::abs(static_cast<int32_t>((px[i] >> shift) & 0xFF) -
                                 static_cast<int32_t>((palette[index[i]] >> shift) & 0xFF));
      worst = std::max(worst, d);
    }
  }
  // Before the median cut, colours far from the frequent ones were off by 210.
  EXPECT_LE(worst, 40);
}

}  // namespace
}  // namespace tamrix::draw
