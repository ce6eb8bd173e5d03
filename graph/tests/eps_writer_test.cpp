#include "graph/device/eps_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graph/device/draw_context.h"
#include "graph/tests/image_probes.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

using testing::freshTestPath;
using testing::readFileBytes;
using testing::writeFileBytes;

// The file text the writer makes for a picture, with the drawing between
// the page set-up and the end done by `draw`.
template <typename Draw>
std::string epsText(const EpsPicture& picture, Draw draw) {
  const auto path = freshTestPath("picture.eps");
  EpsWriter w(picture);
  EXPECT_TRUE(w.open(path.string()));
  EXPECT_TRUE(w.allocateBuffer());
  w.setPageGeometry();
  if (picture.boundingBox) w.writeBoundingBox();
  w.writeProlog();
  w.writePageSetup();
  w.writeScale();
  draw(w);
  EXPECT_TRUE(w.finish());
  return readFileBytes(path);
}

// The drawing of the writer's text alone, after the set-up lines.
template <typename Draw>
std::string drawnText(Draw draw) {
  const std::string all = epsText(EpsPicture{2, 1, 1, 1, false, false}, draw);
  const std::string start = "0.1 0.1 scale\n\n";
  const size_t from = all.find(start) + start.size();
  const size_t to = all.rfind("end\ncounttomark\n");
  return all.substr(from, to - from);
}

TEST(EpsNumbers, GeneralFormsKeepThePointAndThreeExponentDigits) {
  struct Case {
    double value;
    int32_t digits;
    const char* text;
  } cases[] = {
      {792, 10, "792."},       {0.1, 10, "0.1"},     {1.0, 2, "1."},          {0.05, 10, "5.e-002"},
      {7920, 10, "7920."},     {57, 10, "57."},      {-35, 10, "-35."},       {0, 10, "0."},
      {540, 6, "540."},        {1234567, 6, "1.23457e+006"}, {0.25, 2, "0.25"}, {99.96, 2, "1.e+002"},
      {-90, 10, "-90."},       {288, 6, "288."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(epsGeneral(c.value, c.digits), c.text);
  }
}

TEST(EpsNumbers, ColourComponentsAndEscapes) {
  EXPECT_EQ(epsColorText(0x0000FF), "1 0 0 setrgbcolor\n");
  EXPECT_EQ(epsColorText(0x800000), "0 0 0.501960784314 setrgbcolor\n");
  EXPECT_EQ(escapePostScriptParens("f(x) (y)"), "f\\(x\\) \\(y\\)");
  // A label ending in a backslash must not escape the closing parenthesis.
  EXPECT_EQ(escapePostScriptParens("C:\\"), "C:\\\\");
}

TEST(EpsWriter, BoundingBoxAndPageSetupByOrientation) {
  const std::string portrait = epsText(EpsPicture{7.5, 7, 1, 1, false, true}, [](EpsWriter&) {});
  EXPECT_NE(portrait.find("%%BoundingBox: 0 288 540 792\n%%HiResBoundingBox: 0. 288. 540. 792.\n"),
            std::string::npos);
  EXPECT_EQ(portrait.find("90 rotate"), std::string::npos);
  const std::string landscape = epsText(EpsPicture{10, 7.5, 1, 1, true, true}, [](EpsWriter&) {});
  EXPECT_NE(landscape.find("%%BoundingBox: 0 0 540 720\n"), std::string::npos);
  EXPECT_NE(landscape.find("90 rotate\n0 -792. translate\n[1 0 0 -1 0 792.] concat\n"), std::string::npos);
  const std::string bare = epsText(EpsPicture{2, 1, 0.5, 2, false, false}, [](EpsWriter&) {});
  EXPECT_EQ(bare.find("%%BoundingBox"), std::string::npos);
  EXPECT_NE(bare.find("0.5 2. scale\n0.1 0.1 scale\n\n"), std::string::npos);
  EXPECT_TRUE(bare.ends_with("0.1 0.1 scale\n\nend\ncounttomark\n{pop} repeat\n%%EOF\n"));
}

TEST(EpsWriter, PrimitivesWriteOnlyTheStateTheyUse) {
  struct Case {
    const char* name;
    void (*draw)(EpsWriter&);
    const char* text;
  } cases[] = {
      {"null pen line is a moveto",
       [](EpsWriter& w) {
         w.setPen(DevicePen{0, 1, kPenNull});
         w.lineTo(5, 6);
       },
       "5 6 moveto\n"},
      {"flat pen of width 3",
       [](EpsWriter& w) {
         w.setPen(DevicePen{0, 3, kPenEndCapFlat});
         w.lineTo(5, 6);
       },
       "0 0 0 setrgbcolor\n3 setlinewidth\n0 setlinecap\n5 6 lineto stroke\n5 6 moveto\n"},
      {"default pen keeps its points",
       [](EpsWriter& w) {
         w.selectDefaultPen();
         w.lineTo(1, 2);
       },
       "0. 0. 0. setrgbcolor\n1. setlinewidth\n1 setlinecap\n1 2 lineto stroke\n1 2 moveto\n"},
      {"hollow rectangle only strokes",
       [](EpsWriter& w) {
         w.selectHollowBrush();
         w.rectangle(10, 20, 30, 50);
       },
       "0. 0. 0. setrgbcolor\n1. setlinewidth\n1 setlinecap\n10 50 20 -30 rectstroke\n\n"},
      {"hollow polygon is still filled",
       [](EpsWriter& w) {
         w.selectHollowBrush();
         const DevicePoint p[] = {{0, 0}, {10, 0}};
         w.polygon(p);
       },
       "/PolyforFill {newpath\n0. 0. moveto\n10. 0. lineto\nclosepath} def\ngsave\n0. 0. 0. setrgbcolor\n"
       "PolyforFill fill\ngrestore\n\ngsave\n0. 0. 0. setrgbcolor\n1. setlinewidth\n1 setlinecap\n"
       "PolyforFill stroke\n\ngrestore\n\n"},
      {"ellipse is a circle seven units wider",
       [](EpsWriter& w) {
         w.setPen(DevicePen{0, 1, kPenNull});
         w.selectWhiteBrush();
         w.ellipse(0, 0, 100, 60);
       },
       "/ellipse {newpath\n50. 30. 57. 0 360 arc\nclosepath} def\ngsave\n1. 1. 1. setrgbcolor\nellipse fill\n"
       "grestore\n\n"},
      {"pie arc runs from the end angle",
       [](EpsWriter& w) {
         w.selectHollowBrush();
         w.setPen(DevicePen{0, 1, kPenNull});
         w.pie(100, 200, 300, 0, 1.5707963267948966);
       },
       "\n/pie {newpath\n200. 300. moveto\n200. 300. 100. -90. -0. arc\nclosepath} def\ngsave\ngrestore\n\n"},
      {"clip and white fill",
       [](EpsWriter& w) {
         w.setClipRect(1, 2, 11, 22);
         w.fillRectWhite(DeviceRect{0, 0, 4, 3});
         w.resetClip();
       },
       "1. 22. 10. -20. rectclip\n\n\n1 1 1 setrgbcolor 0. 3. 4. -3. rectfill\n\n\ninitclip\n\n"},
      {"hatched fill writes its pattern once, when set",
       [](EpsWriter& w) {
         w.setFill(0xFF0000, 4);
         w.setPen(DevicePen{0, 1, kPenNull});
         w.rectangle(0, 0, 1, 1);
       },
       "<<\n/PatternType 1\n/PaintType 1\n/TilingType 1\n/BBox [0 0 50 50]\n/XStep 50\n/YStep 50\n"
       "/PaintProc{gsave\n0 0 1 setrgbcolor\n0.5 setlinewidth\n1 setlinecap\n0 10 moveto\n50 10 lineto stroke\n"
       "10 0 moveto\n10 50 lineto stroke\ngrestore\n} bind\n>>\nmatrix\nmakepattern\n/Hatch exch def\n"
       "/RectforFill {gsave newpath\n0 1 moveto\n1 0 rlineto\n0 -1 rlineto\n1 neg 0 rlineto\nclosepath\nfill\n"
       "grestore} def\ngsave\nHatch setpattern\nRectforFill\ngrestore\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawnText(c.draw), c.text);
  }
}

TEST(EpsWriter, FontNamesAndRotatedText) {
  const std::string bold = drawnText([](EpsWriter& w) {
    LogFont f;
    f.height = -1200;
    f.weight = 700;
    f.italic = 1;
    f.setFaceName("Times New Roman");
    w.selectFont(f);
  });
  // The font takes the code page's encoding under a name of its own.
  EXPECT_EQ(bold.substr(0, bold.find('\n')),
            "/TimesNewRoman-BoldItalic-TxWinAnsi /TimesNewRoman-BoldItalic findfont dup length dict begin");
  EXPECT_NE(bold.find("\n/TimesNewRoman-BoldItalic-TxWinAnsi 1200. selectfont\n"), std::string::npos) << bold;
  // A face name typed by a user cannot close the name and run as code.
  const std::string hostile = drawnText([](EpsWriter& w) {
    LogFont f;
    f.height = 90;
    f.setFaceName("A) pop (x/y{z}%");
    w.selectFont(f);
  });
  EXPECT_EQ(hostile.substr(0, hostile.find('\n')), "/Apopxyz-TxWinAnsi /Apopxyz findfont dup length dict begin");

  for (int32_t escapement : {900, 905}) {
    SCOPED_TRACE(escapement);
    const std::string turned = drawnText([escapement](EpsWriter& w) {
      LogFont f;
      f.height = 90;
      f.escapement = escapement;
      f.setFaceName("Helvetica");
      w.selectFont(f);
      w.showText(10, 20, "a");
    });
    // The cosine of 90 degrees in doubles is 6.12e-17, written as it is.
    EXPECT_NE(turned.find("/TransX {FontHeight 1 mul 10 add} def\n/TransY {FontHeight 6.12323399574e-17 mul neg "
                          "7920. add 20 sub} def\nTransX TransY translate\n90 rotate\n0 0 moveto\n(a) show\n"),
              std::string::npos)
        << turned;
  }
}

// Text in any language: the program's text in either form (the code
// page's bytes, or UTF-8 where it holds a character the code page lacks)
// reaches a viewer as its letters. Ghostscript's text device reads the
// picture back as UTF-8 through the fonts' encoding and the glyph names.
TEST(EpsWriter, TextInAnyLanguageReadsBackAsItsLetters) {
  const struct {
    const char* program;
    const char* read;
  } cases[] = {
      {"Z\xFCrich Gr\xF6\xDF" "e \x80 5", "Z\xC3\xBCrich Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC 5"},
      {"Z\xC3\xBCrich Gr\xC3\xB6\xC3\x9F" "e", "Z\xC3\xBCrich Gr\xC3\xB6\xC3\x9F" "e"},
      {"\xCE\xA9 = 2\xCF\x80 \xE4\xB8\xAD", "\xCE\xA9 = 2\xCF\x80 \xE4\xB8\xAD"},
      {"f(x) \\ y", "f(x) \\ y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    const auto path = freshTestPath("letters.eps");
    const std::string eps = epsText(EpsPicture{3, 1, 1, 1, false, true}, [&](EpsWriter& w) {
      LogFont f;
      f.height = 200;
      f.setFaceName("Helvetica");
      w.selectFont(f);
      w.textOut(100, 300, c.program);
    });
    // Nothing but ASCII in the file: the letters are escapes and names.
    for (const char ch : eps) ASSERT_LT(static_cast<unsigned char>(ch), 0x80);
    writeFileBytes(path, eps);
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=txtwrite -sOutputFile=- " +
                                path.string() + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string read;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) read += buffer;
    EXPECT_EQ(pclose(pipe), 0) << read;
    EXPECT_NE(read.find(c.read), std::string::npos) << read;
  }
}

// Whether an installed font has the character, for the tests that need
// one: Fontconfig's own list.
bool someFontHas(char32_t code) {
  char command[96];
  std::snprintf(command, sizeof command, "fc-list ':charset=%x' family 2>/dev/null", static_cast<unsigned>(code));
  std::FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return false;
  char buffer[256];
  const bool listed = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  pclose(pipe);
  return listed;
}

// The characters the code page lacks are drawn as well as read: each is
// carried in the file as its outline, from the font that draws it on the
// screen, so that a reader without that font inks it. Ghostscript at 72
// dots per inch inks each character's cell and leaves the cell beside it
// blank.
TEST(EpsWriter, CharactersBeyondTheCodePageAreDrawnFromTheirOutlines) {
  struct Case {
    char32_t code;
    const char* utf8;
  };
  const Case cases[] = {{U'\u03A9', "\xCE\xA9"}, {U'\u03BB', "\xCE\xBB"}, {U'\u65E5', "\xE6\x97\xA5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    if (!someFontHas(c.code)) {
      std::printf("skipped U+%04X: no installed font has it (Debian's fonts-ipafont-gothic has the Japanese)\n",
                  static_cast<unsigned>(c.code));
      continue;
    }
    const auto path = freshTestPath("outline.eps");
    const std::string eps = epsText(EpsPicture{2, 1, 1, 1, false, true}, [&](EpsWriter& w) {
      LogFont f;
      f.height = 400;
      f.setFaceName("Arial");
      w.selectFont(f);
      // The character in the left half, a blank cell in the right.
      w.textOut(100, 200, c.utf8);
    });
    writeFileBytes(path, eps);
    const auto ppm = freshTestPath("outline.ppm");
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=ppmraw -r72 -sOutputFile=" +
                                ppm.string() + " " + path.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const RgbImage image = readPpm(readFileBytes(ppm));
    ASSERT_EQ(image.width, 144);
    int32_t inked = 0;
    int32_t beside = 0;
    for (int32_t y = 0; y < image.height; ++y) {
      for (int32_t x = 0; x < image.width; ++x) {
        if (nearColour(image.at(x, y), 0xFFFFFF, 60)) continue;
        (x >= 10 && x < 10 + 40 ? inked : beside) += 1;
      }
    }
    EXPECT_GT(inked, 60) << "the character's cell is inked";
    EXPECT_EQ(beside, 0);
  }
}

TEST(EpsWriter, LongWritesGoStraightThroughInOrder) {
  const std::string longText(2500, 'x');
  const std::string text = drawnText([&](EpsWriter& w) {
    w.moveTo(1, 1);
    w.write(longText);
    w.moveTo(2, 2);
  });
  EXPECT_EQ(text, "1 1 moveto\n" + longText + "2 2 moveto\n");
}

TEST(EpsWriter, FailedWritesAreReported) {
  EpsWriter w(EpsPicture{1, 1});
  EXPECT_FALSE(w.open((freshTestPath("no-folder") / "x.eps").string()));
  EXPECT_FALSE(w.write("dropped"));
  EpsWriter full(EpsPicture{1, 1});
  ASSERT_TRUE(full.open("/dev/full"));
  ASSERT_TRUE(full.allocateBuffer());
  full.write(std::string(3000, 'x'));
  EXPECT_FALSE(full.finish());
}

// The picture drawn through a drawing context of the EPS kind, so that the
// context's pens, brushes and fonts reach the writer as an export's do.
void drawSmallPicture(DrawContext& dc) {
  GraphPen pen(kPenSolid | kPenEndCapFlat, 20, 0x0000FF, &dc, false);
  dc.moveTo(100, 100);
  dc.lineTo(1300, 900);
  GraphBrush brush;
  brush.createSolid(0xFF0000, &dc);
  brush.select(dc);
  dc.rectangle(200, 200, 600, 500);
  const DevicePoint triangle[] = {{800, 100}, {1300, 100}, {1050, 500}};
  dc.polygon(triangle);
  dc.ellipse(0, 0, 100, 60);
  LogFont f;
  f.height = -120;
  f.weight = 700;
  f.setFaceName("Helvetica");
  GraphFont font;
  font.create(f, 0x008000, &dc);
  dc.textOut(200, 600, "f(x)");
}

TEST(EpsWriter, SmallPictureMatchesTheGoldenFileAndRenders) {
  const auto path = freshTestPath("small.eps");
  EpsWriter w(EpsPicture{2, 1.5, 1, 1, false, true});
  ASSERT_TRUE(w.open(path.string()));
  ASSERT_TRUE(w.allocateBuffer());
  w.setPageGeometry();
  w.writeBoundingBox();
  w.writeProlog();
  w.writePageSetup();
  w.writeScale();
  EpsBackend backend(w);
  DrawContext dc;
  dc.setKind(DrawContextKind::Eps);
  dc.attach(&backend, 1440, 1080);
  drawSmallPicture(dc);
  dc.detach();
  ASSERT_TRUE(w.finish());
  EXPECT_EQ(readFileBytes(path), readFileBytes(TAMRIX_TEST_DATA_DIR "/eps/small_picture.eps"));

  // Ghostscript at 72 dots per inch: one pixel is ten device units.
  const auto ppm = freshTestPath("small.ppm");
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=ppmraw -r72 -sOutputFile=" +
                              ppm.string() + " " + path.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const RgbImage image = readPpm(readFileBytes(ppm));
  ASSERT_EQ(image.width, 144);
  ASSERT_EQ(image.height, 108);
  struct Probe {
    int32_t x, y;
    uint32_t rgb;
  } probes[] = {{40, 35, 0x0000FF}, {70, 50, 0xFF0000}, {105, 23, 0x0000FF}, {135, 100, 0xFFFFFF}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_TRUE(nearColour(image.at(p.x, p.y), p.rgb, 40)) << std::hex << image.at(p.x, p.y);
  }
}

}  // namespace
}  // namespace tamrix
