/*
 * Exports a small drawn picture as WMF, EMF, EPS and bitmaps and judges the files from outside.
 * Headers and records are read byte by byte, and wmf2svg, emf2svg-conv, gs, Python's PIL and cairo
 * read the files back, so those tools have to be installed. The exporters call the picture to lay
 * itself out and draw on its own DrawContext. A failed export returns false and leaves an error
 * pending on the thread, which the fixture clears before and after each test.
 */
#include "graph/device/graph_export.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graph/device/draw_context.h"
#include "graph/tests/image_probes.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::freshTestPath;
using testing::readFileBytes;
using testing::writeFileBytes;

// A picture of a grey background, a red block in the top left quarter, a
// blue outline round the whole and a label; `lines` more diagonal lines
// make the file long when a test needs that.
class QuarterPicture final : public ExportPicture {
 public:
  QuarterPicture(double widthInches, double heightInches) : width_(widthInches), height_(heightInches) {}

  void naturalExtent(int32_t& width, int32_t& height) override {
    // Inches become 7200ths of an inch, so 7.5 by 5 gives 54000 by 36000; the cast drops any
    // fraction.
    width = static_cast<int32_t>(width_ * 7200);
    height = static_cast<int32_t>(height_ * 7200);
  }
  DrawContext& drawContext() override { return dc_; }
  // Notes the rectangle and device kind in force during the export, because the context is back on
  // the screen when the test looks.
  void layout() override {
    ++layouts;
    laidOutRect = dc_.drawingRect();
    laidOutKind = dc_.kind();
  }
  void draw() override {
    const DeviceRect r = dc_.drawingRect();
    dc_.fillRect(r, 0xC0C0C0);
    // Drawing colours are 0x00BBGGRR, so this is red, while the pixel checks below are in RGB and
    // expect 0xFF0000.
    dc_.fillRect(DeviceRect{0, 0, r.right / 2, r.bottom / 2}, 0x0000FF);
    // A hundredth of the width, but at least 1, so that a picture under 100 units wide still gets
    // a pen.
    GraphPen pen(kPenSolid, std::max(r.right / 100, 1), 0xFF0000, &dc_, false);
    // The offsets repeat every seven lines, so thousands of lines stay in the same narrow band and
    // just make the file longer.
    for (int32_t i = 0; i < lines; ++i) {
      dc_.moveTo(r.right / 2, r.bottom / 2 + i % 7);
      dc_.lineTo(r.right - 1, r.bottom - 1 - i % 7);
    }
    dc_.selectHollowBrush();
    dc_.rectangle(0, 0, r.right, r.bottom);
    LogFont f;
    // A tenth of the height with a floor of 8: 100 units give -10, while 50 give -8 instead of -5.
    f.height = -std::max(r.bottom / 10, 8);
    f.setFaceName("Arial");
    GraphFont font;
    font.create(f, 0x000000, &dc_);
    dc_.textOut(r.right / 2 + 10, 10, label);
  }

  std::string label = "Label";
  int32_t lines = 1;
  int32_t layouts = 0;
  DeviceRect laidOutRect;
  DrawContextKind laidOutKind = DrawContextKind::Screen;

 private:
  double width_;
  double height_;
  DrawContext dc_;
};

// Returns the command's output and error text together and adds the status only when it is not
// zero, so an empty result means the tool succeeded and had nothing to say. The number is the raw
// value from pclose, so exit code 1 shows as 256; a pipe that can't be opened gives -1.
std::string runWithStatus(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  if (status != 0) out += "\n[exit " + std::to_string(status) + "]";
  return out;
}

// Reads the low byte first. The bytes pass through uint8_t because char may be signed, and 0xD7
// would then spread its sign over the high byte. The caller has to keep at + 1 inside the string.
uint16_t word16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// The upper half is widened before the shift, since 0x9AC6 moved up 16 bits would not fit a signed
// int.
uint32_t word32(const std::string& b, size_t at) { return word16(b, at) | (uint32_t{word16(b, at + 2)} << 16); }

class GraphExport : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    // This setting is a global that outlives a test, so each test starts from the same value.
    exportTransparentBackground = 0;
  }
  void TearDown() override { threadErrorClear(); }
};

TEST_F(GraphExport, DefaultSizeKeepsWithinSevenAndAHalfByNineAndAHalfInches) {
  // Sizes shrink in proportion and are never enlarged. For 10 x 20 the width alone would give 7.5
  // x 15, still too high, so the height decides: 9.5 / 20 = 0.475 gives 4.75 x 9.5.
  struct Case {
    double w, h, wantW, wantH;
  } cases[] = {{10, 6, 7.5, 4.5}, {4, 12, 4 * 9.5 / 12, 9.5}, {5, 5, 5, 5}, {10, 20, 4.75, 9.5}, {7.5, 9.5, 7.5, 9.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    QuarterPicture picture(c.w, c.h);
    double w = 0;
    double h = 0;
    defaultExportSize(picture, w, h);
    EXPECT_NEAR(w, c.wantW, 1e-9);
    EXPECT_NEAR(h, c.wantH, 1e-9);
  }
}

TEST_F(GraphExport, WindowsMetafileHasThePlaceableHeaderAndConverts) {
  QuarterPicture picture(7.5, 5);
  const std::string path = freshTestPath("Quarter.WMF").string();
  ASSERT_TRUE(exportMetafile(picture, MetafileExport{path, 1, 7.5, 5}));
  // The context is back on the screen after the export.
  EXPECT_EQ(picture.drawContext().kind(), DrawContextKind::Screen);
  EXPECT_FALSE(picture.drawContext().hasDevice());
  const std::string b = readFileBytes(path);
  ASSERT_GT(b.size(), 40u);
  EXPECT_EQ(word32(b, 0), 0x9AC6CDD7u);
  EXPECT_EQ(word16(b, 4), 0);
  const uint16_t box[] = {word16(b, 6), word16(b, 8), word16(b, 10), word16(b, 12)};
  // The box is in 720ths of an inch: 7.5 inches are 5400 and 5 inches are 3600.
  EXPECT_EQ(box[2], 5400);
  EXPECT_EQ(box[3], 3600);
  EXPECT_EQ(word16(b, 14), 720);
  // The checksum is the exclusive or of the ten words in bytes 0 to 19. It sits in the word at 20,
  // so the metafile proper starts at byte 22.
  uint16_t checksum = 0;
  for (size_t i = 0; i < 20; i += 2) checksum ^= word16(b, i);
  EXPECT_EQ(word16(b, 20), checksum);
  // The metafile header: its size in words is the rest of the file.
  EXPECT_EQ(word16(b, 22 + 2), 9);
  EXPECT_EQ(word32(b, 22 + 6) * 2, b.size() - 22);

  const std::string svg = freshTestPath("quarter-wmf.svg").string();
  const std::string out = runWithStatus("wmf2svg -o " + svg + " " + path);
  ASSERT_EQ(out, "");
  const std::string text = readFileBytes(svg);
  // The label is placed character by character at its measured advances.
  const size_t first = text.find(">L</text>");
  EXPECT_NE(first, std::string::npos) << text.substr(0, 3000);
  EXPECT_LT(first, text.find(">l</text>"));
  EXPECT_NE(text.find("fill:red"), std::string::npos);
  EXPECT_NE(text.find("<polygon"), std::string::npos);
}

TEST_F(GraphExport, MetafilePastItsSixteenBitBoxIsRefused) {
  // At 720 per inch, 46 inches are 33120, past the 32767 a signed 16-bit coordinate can hold.
  QuarterPicture picture(46, 5);
  const std::string path = freshTestPath("wide.wmf").string();
  EXPECT_FALSE(exportMetafile(picture, MetafileExport{path, 1, 46, 5}));
  EXPECT_THAT(0, HasPendingError(kErrorRenderSize));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GraphExport, EnhancedMetafileRecordsWalkToTheEndAndConvert) {
  QuarterPicture picture(3, 2);
  const std::string path = freshTestPath("quarter.emf").string();
  ASSERT_TRUE(exportEnhancedMetafile(picture, EnhancedMetafileExport{path, 1, 3, 2, 1, 1}));
  EXPECT_EQ(picture.laidOutRect, (DeviceRect{0, 0, 2160, 1440}));
  const std::string b = readFileBytes(path);
  ASSERT_GE(b.size(), 108u);
  EXPECT_EQ(word32(b, 0), 1u);
  EXPECT_EQ(word32(b, 40), 0x464D4520u);
  // The header holds the file's length at byte 48 and its record count at 52; the count is
  // compared after the walk below.
  EXPECT_EQ(word32(b, 48), b.size());
  // Frame in hundredths of a millimetre: 3 by 2 inches.
  EXPECT_EQ(word32(b, 32), 7620u);
  EXPECT_EQ(word32(b, 36), 5080u);
  size_t at = 0;
  uint32_t records = 0;
  uint32_t last = 0;
  while (at + 8 <= b.size()) {
    const uint32_t size = word32(b, at + 4);
    // The walk moves on by this size, so a record of size 0 would keep it in place for ever; the
    // assertion ends the test instead.
    ASSERT_GE(size, 8u);
    ASSERT_EQ(size % 4, 0u);
    last = word32(b, at);
    at += size;
    ++records;
  }
  // The last record has to end exactly at the end of the file and be of type 14, the format's
  // end-of-file record.
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(last, 14u);
  EXPECT_EQ(records, word32(b, 52));

  const std::string svg = freshTestPath("quarter-emf.svg").string();
  ASSERT_EQ(runWithStatus("emf2svg-conv -i " + path + " -o " + svg), "");
  const std::string text = readFileBytes(svg);
  EXPECT_NE(text.find("Label"), std::string::npos);
  EXPECT_NE(text.find("#FF0000"), std::string::npos) << text.substr(0, 2000);
}

// A metafile's text in any language: the enhanced format's UTF-16 text of
// either form of the program's text, as a second reader of the file (a
// converter to SVG) finds it.
TEST_F(GraphExport, EnhancedMetafileTextReadsBackInAnyLanguage) {
  // The lone byte 0xFC is not valid UTF-8 and has to come out as the two bytes C3 BC, while the
  // other texts are UTF-8 already and stay as they are. The literal is split before the "e"
  // because it would otherwise be read as another hex digit of \x9F.
  const struct {
    const char* program;
    const char* utf8;
  } cases[] = {
      {"Z\xFCrich", "Z\xC3\xBCrich"},
      {"Gr\xC3\xB6\xC3\x9F" "e", "Gr\xC3\xB6\xC3\x9F" "e"},
      {"\xCE\xA9mega", "\xCE\xA9mega"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    QuarterPicture picture(3, 2);
    picture.label = c.program;
    const std::string path = freshTestPath("letters.emf").string();
    ASSERT_TRUE(exportEnhancedMetafile(picture, EnhancedMetafileExport{path, 1, 3, 2, 1, 1}));
    const std::string svg = freshTestPath("letters.svg").string();
    ASSERT_EQ(runWithStatus("emf2svg-conv -i " + path + " -o " + svg), "");
    EXPECT_NE(readFileBytes(svg).find(c.utf8), std::string::npos) << readFileBytes(svg).substr(0, 3000);
  }
}

TEST_F(GraphExport, EpsRendersAtItsSize) {
  QuarterPicture picture(2, 1);
  const std::string path = freshTestPath("quarter.eps").string();
  ASSERT_TRUE(exportEps(picture, EpsExport{path, 1, 0, 1, 2, 1, 1, 1}));
  const std::string b = readFileBytes(path);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // box is 144 by 72 points, 2 by 1 inches, with its top edge at 792.
  EXPECT_EQ(b.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 720 144 792\n", 0), 0u);
  const std::string ppm = freshTestPath("quarter.ppm").string();
  // At 72 per inch one pixel is one point, and EPSCrop cuts the page to the bounding box, which
  // gives the 144 by 72 image expected below.
  ASSERT_EQ(runWithStatus("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=ppmraw -r72 -sOutputFile=" +
                          ppm + " " + path),
            "");
  const RgbImage image = readPpm(readFileBytes(ppm));
  ASSERT_EQ(image.width, 144);
  ASSERT_EQ(image.height, 72);
  EXPECT_TRUE(nearColour(image.at(20, 15), 0xFF0000, 30)) << std::hex << image.at(20, 15);
  EXPECT_TRUE(nearColour(image.at(40, 60), 0xC0C0C0, 30)) << std::hex << image.at(40, 60);
}

TEST_F(GraphExport, BitmapsHaveTheirPixelSizeResolutionAndPixels) {
  struct Case {
    GraphExportFileType format;
    const char* name;
    // JPEG is lossy and gets some room; the BMP and GIF pixels have to match exactly.
    int32_t tolerance;
  } cases[] = {{GraphExportFileType::Bmp, "q.bmp", 0},
               {GraphExportFileType::Gif, "q.gif", 0},
               {GraphExportFileType::Jpeg, "q.jpg", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuarterPicture picture(2, 1);
    const std::string path = freshTestPath(c.name).string();
    ASSERT_TRUE(exportBitmap(picture, BitmapExport{path, c.format, 1, 2, 1, 100}));
    // The script prints width, height, resolution (0 if the file has none) and two pixels in hex:
    // (20, 10) in the red quarter and (150, 80) in the grey.
    const std::string reading = runWithStatus(
        "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "c = im.convert('RGB'); print(im.size[0], im.size[1], round(im.info.get('dpi', (0, 0))[0]), "
        "*['%02x%02x%02x' % c.getpixel(p) for p in [(20, 10), (150, 80)]])\" " +
        path);
    unsigned w = 0, h = 0, dpi = 0, a = 0, z = 0;
    // Five fields read means the script ran through; an error text from Python fails here and is
    // shown.
    ASSERT_EQ(std::sscanf(reading.c_str(), "%u %u %u %x %x", &w, &h, &dpi, &a, &z), 5) << reading;
    EXPECT_EQ(w, 200u);
    EXPECT_EQ(h, 100u);
    // GIF has no field for dots per inch, so the resolution is checked for the other formats only.
    if (c.format != GraphExportFileType::Gif) {
      EXPECT_EQ(dpi, 100u);
    }
    EXPECT_TRUE(nearColour(a, 0xFF0000, c.tolerance)) << std::hex << a;
    EXPECT_TRUE(nearColour(z, 0xC0C0C0, c.tolerance)) << std::hex << z;
  }
  QuarterPicture picture(2, 1);
  const std::string png = freshTestPath("q.png").string();
  ASSERT_TRUE(exportBitmap(picture, BitmapExport{png, GraphExportFileType::Png, 1, 2, 1, 50}));
  cairo_surface_t* back = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), 100);
  EXPECT_EQ(cairo_image_surface_get_height(back), 50);
  // The stride counts bytes and may exceed four times the width, so row 5 is found on the byte
  // pointer before the cast to 32-bit pixels.
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(back) +
                                                      5 * cairo_image_surface_get_stride(back));
  EXPECT_EQ(row[10], 0xFFFF0000u);
  cairo_surface_destroy(back);
}

TEST_F(GraphExport, FailuresRaiseTheirErrorAndKeepTheOldFile) {
  QuarterPicture picture(2, 1);
  // A bitmap whose pixel count passes 32 bits, though each check of inches does not.
  const std::string big = freshTestPath("big.png").string();
  // 100 inches at 1000 per inch are 100000 pixels a side, so 10,000,000,000 in all, against about
  // 4.29 billion in 32 bits.
  EXPECT_FALSE(exportBitmap(picture, BitmapExport{big, GraphExportFileType::Png, 1, 100, 100, 1000}));
  EXPECT_THAT(0, HasPendingError(kErrorRenderSize));
  EXPECT_FALSE(std::filesystem::exists(big));
  // A pending error stays until it is cleared, and this one must not be taken for the result of
  // the next export.
  threadErrorClear();

  // A folder no file can be made in, even by the superuser.
  for (const std::string& path : {std::string("/proc/tamrix-export.png"),
                                  (freshTestPath("missing") / "q.eps").string()}) {
    SCOPED_TRACE(path);
    const bool ok = path.ends_with(".png")
                        ? exportBitmap(picture, BitmapExport{path, GraphExportFileType::Png, 1, 1, 1, 10})
                        : exportEps(picture, EpsExport{path, 1, 0, 1, 1, 1, 1, 1});
    EXPECT_FALSE(ok);
    EXPECT_THAT(0, HasPendingError(kErrorGraphicsFile));
    EXPECT_NE(std::string(threadErrorRecord().detail.text()).find(path), std::string::npos);
    threadErrorClear();
  }

  // A write that fails half way (the file size limit) leaves the old file.
  const auto folder = freshTestPath("limited");
  std::filesystem::create_directories(folder);
  const std::string target = (folder / "Old.eps").string();
  writeFileBytes(target, "old picture");
  // Enough lines to take the file past the 20000 bytes allowed below; the size check at the end
  // confirms that.
  picture.lines = 5000;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails instead, and the exporter can report it.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = exportEps(picture, EpsExport{target, 1, 0, 1, 2, 1, 1, 1});
  // Limit and signal are put back before the first check, so that neither the test's own output
  // nor a failed assertion meets the small limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_THAT(0, HasPendingError(kErrorGraphicsFile));
  EXPECT_EQ(readFileBytes(target), "old picture");
  // One entry means just the old file: a partly written file left beside it would make two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  threadErrorClear();
  // Without the limit the same export replaces it, keeping the name's case.
  ASSERT_TRUE(exportEps(picture, EpsExport{target, 1, 0, 1, 2, 1, 1, 1}));
  EXPECT_GT(readFileBytes(target).size(), 20000u);
}

}  // namespace
}  // namespace tamrix
