// The font matches kept from one run for the next: a stored match draws the
// pixels of Fontconfig's own, a store reads back whole and a damaged one is
// not used, and the stamps see every change to what a match came from.

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/font_match_store.h"
#include "platform/testing/test_support.h"
#include "platform/tests/fontconfig_match.h"

namespace tamrix::draw {
namespace {

namespace fs = std::filesystem;

// The pinned fonts with rendering rules of their own, as a system sets
// them: one face drawn without antialiasing and fully hinted, one made bold
// by the renderer, subpixel order for all.
constexpr char kRenderingRules[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <cachedir prefix="xdg">tamrix-test-fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d/30-metric-aliases.conf</include>
  <match target="font">
    <test name="family"><string>DejaVu Serif</string></test>
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
  </match>
  <match target="font">
    <test name="family"><string>Liberation Mono</string></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
  </match>
  <match target="font"><edit name="rgba" mode="assign"><const>rgb</const></edit></match>
</fontconfig>
)";


// The bytes of a picture of text drawn in the font made from the pattern,
// as the drawing layer makes its fonts.
std::string drawnText(FcPattern* pattern, double pixels) {
  // The picture lives in memory and starts fully transparent, so it is painted white before the
  // black text is drawn.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 40);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // The face takes its font file and its rendering settings from the pattern, so two patterns that
  // differ in a setting that matters give different pictures.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  cairo_matrix_t scale;
  cairo_matrix_t identity;
  // The font size goes in through the scale matrix: the text is the given number of pixels high,
  // and the identity matrix adds no further change.
  cairo_matrix_init_scale(&scale, pixels, pixels);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &scale, &identity, options);
  cairo_set_scaled_font(cr, font);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // The start lies between whole pixels in both directions, so the edges of the letters depend on
  // antialiasing and hinting, and differences in those settings show up.
  cairo_move_to(cr, 3.3, 28.6);
  cairo_show_text(cr, "Qgaj 0123 AWxy \xc3\xa9");
  // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
  cairo_surface_flush(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  // Copies all 40 rows. At four bytes a pixel a row of 240 pixels takes 960 bytes, which makes
  // 38400 in all. The copy has to be made before the surface is destroyed, because cairo owns the
  // data.
  std::string bytes(reinterpret_cast<const char*>(data),
                    static_cast<size_t>(cairo_image_surface_get_stride(surface)) * 40);
  // Cairo counts references, and each object created above is released once here; those still used
  // by another stay alive until that one goes.
  cairo_scaled_font_destroy(font);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return bytes;
}

// Takes six families in two weights, two slants and two sizes, 48 matches in all. Each goes from
// Fontconfig's pattern to the stored form and back to a pattern, and both patterns must draw the
// same bytes.
TEST(FontMatchStore, AStoredMatchDrawsThePixelsOfFontconfigsOwn) {
  // The configuration belongs to this test and is passed to the match explicitly, so the process's
  // default configuration is left alone.
  FcConfig* config = FcConfigCreate();
  ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kRenderingRules), FcTrue));
  ASSERT_TRUE(FcConfigBuildFonts(config));
  int differsFromFileAlone = 0;
  for (const char* family : {"Arial", "Times New Roman", "Courier New", "DejaVu Serif", "DejaVu Sans", "serif"}) {
    for (const int weight : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
      for (const int slant : {FC_SLANT_ROMAN, FC_SLANT_ITALIC}) {
        for (const double pixels : {9.0, 16.0}) {
          SCOPED_TRACE(std::string(family) + " " + std::to_string(weight) + " " + std::to_string(slant) + " " +
                       std::to_string(pixels));
          FcPattern* own = fonttest::fontconfigMatch(config, family, pixels, weight, slant);
          ASSERT_NE(own, nullptr);
          const StoredFontMatch stored = storedFontMatch(own);
          FcPattern* made = patternOfStoredMatch(stored);
          ASSERT_NE(made, nullptr);
          // Storing the rebuilt pattern must give the same record again, so nothing is lost or
          // added on the way round.
          EXPECT_EQ(storedFontMatch(made), stored);
          const std::string drawn = drawnText(own, pixels);
          // Comparing inside EXPECT_TRUE makes a failure print this message and not tens of
          // thousands of raw picture bytes.
          EXPECT_TRUE(drawnText(made, pixels) == drawn) << "the stored match draws other pixels";
          // The font file alone draws the rule-free picture: the rules'
          // faces tell the test's cases apart from a check that cannot fail.
          FcChar8* file = nullptr;
          int index = 0;
          // The returned string belongs to the pattern and must not be freed; it stays valid until
          // the pattern is destroyed at the end of the turn.
          ASSERT_EQ(FcPatternGetString(own, FC_FILE, 0, &file), FcResultMatch);
          ASSERT_EQ(FcPatternGetInteger(own, FC_INDEX, 0, &index), FcResultMatch);
          // This pattern names only the file and the face within it, so none of the configured
          // rendering rules reach the picture.
          FcPattern* bare = FcPatternCreate();
          FcPatternAddString(bare, FC_FILE, file);
          FcPatternAddInteger(bare, FC_INDEX, index);
          if (drawnText(bare, pixels) != drawn) ++differsFromFileAlone;
          FcPatternDestroy(bare);
          FcPatternDestroy(made);
          FcPatternDestroy(own);
        }
      }
    }
  }
  // One family is drawn 2 x 2 x 2 = 8 times, so 16 is the worth of two families whose pictures the
  // rules change in all their cases.
  EXPECT_GE(differsFromFileAlone, 16) << "the rendering rules changed no picture";
  FcConfigDestroy(config);
}

// Builds a store full of awkward content: tabs, a newline, percent signs, a control character,
// letters outside ASCII, a negative number, and the same value name twice in one match.
FontMatchStore sampleStore() {
  FontMatchStore store;
  store.stamps["/etc/fonts/fonts.conf"] = "64768:12 2048 1675203848.0 1675203848.5";
  // The path holds the literal text %41. If the percent sign were written as it stands, reading it
  // back as an escape would turn it into the letter A and name another path.
  store.stamps["/a folder\twith a tab/%41\n"] = "missing";
  // The size is part of the key and is compared exactly, so the written form has to bring back the
  // same double and not a rounded 13.33.
  store.matches[{"Times New Roman", 13.333333333333334, 700, true}] = {
      {"family", 's', "Liberation Serif"}, {"family", 's', "Times New Roman\xc3\xa9"},
      {"file", 's', "/usr/share/fonts/a b%c.ttf"}, {"index", 'i', "-65536"},
      {"antialias", 'b', "0"}, {"hinting", 'b', "1"}, {"style", 's', "Bold\tItalic\x7f"}};
  // An empty family name and a match with no values must survive the round trip too.
  store.matches[{"", 8, 400, false}] = {};
  return store;
}

// Ends a body with a line holding its CRC-32 in decimal. The tests use it to give altered text a
// matching checksum, so that a refusal must come from the form of the text.
std::string withChecksum(const std::string& body) {
  const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return body + "end\t" + std::to_string(sum) + "\n";
}

TEST(FontMatchStore, AStoreReadsBackWholeAndADamagedOneIsNotUsed) {
  const FontMatchStore store = sampleStore();
  const std::string text = fontMatchStoreText(store);
  const std::optional<FontMatchStore> read = parseFontMatchStore(text);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->stamps, store.stamps);
  EXPECT_EQ(read->matches, store.matches);

  // Goes through the whole text, the checksum line and the last newline included. Flipping the
  // lowest bit turns a 0 into a 1, for example, and cutting at 0 leaves an empty text.
  for (size_t at = 0; at < text.size(); ++at) {
    std::string damaged = text;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    EXPECT_FALSE(parseFontMatchStore(damaged).has_value()) << "a bit changed at " << at;
    EXPECT_FALSE(parseFontMatchStore(text.substr(0, at)).has_value()) << "cut at " << at;
  }

  // Damage that keeps the checksum: a line out of place or of another form.
  const size_t end = text.rfind("end\t");
  const std::string body = text.substr(0, end);
  // The search finds the newline before the first stamp line. Adding 1 keeps that newline in the
  // head, so the head ends with a complete line and the cases can add theirs directly.
  const size_t firstStamp = body.find("\nstamp\t") + 1;
  const std::string head = body.substr(0, firstStamp);
  // These two must be accepted first: they show that the helper's checksum is right and that the
  // bare head is a valid store, so a case below that adds a line to it is refused for that line.
  ASSERT_TRUE(parseFontMatchStore(withChecksum(body)).has_value());
  ASSERT_TRUE(parseFontMatchStore(withChecksum(head)).has_value()) << "a store of no matches";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a value before any match", withChecksum(head + "value\tfile\ts\t/x.ttf\n")},
      {"a match of four fields", withChecksum(head + "match\tArial\t0\t400\n")},
      {"a slant of another name", withChecksum(head + "match\tArial\t0\t400\toblique\n")},
      {"a weight that is no number", withChecksum(head + "match\tArial\t0\tbold\troman\n")},
      {"the same match twice", withChecksum(head + "match\tArial\t0\t400\troman\nmatch\tArial\t0\t400\troman\n")},
      {"a value of another type", withChecksum(head + "match\tArial\t0\t400\troman\nvalue\tfile\tx\t/x.ttf\n")},
      {"an escape of no hex digits", withChecksum(head + "stamp\t/a%G1\tmissing\n")},
      {"an escape cut short", withChecksum(head + "stamp\t/a%4\tmissing\n")},
      {"a stamp of no path", withChecksum(head + "stamp\t\tmissing\n")},
      {"a line of another kind", withChecksum(head + "font\tArial\n")},
      {"an empty line", withChecksum(head + "\n")},
      {"a stamp after a match", withChecksum(head + "match\tArial\t0\t400\troman\nstamp\t/a\tmissing\n")},
      {"another version", withChecksum("tamrix font matches 2" + head.substr(head.find('\n')))},
      {"no environment line", withChecksum(head.substr(0, head.find('\n') + 1))},
      {"nothing", ""},
  };
  for (const auto& c : cases) EXPECT_FALSE(parseFontMatchStore(c.text).has_value()) << c.what;

  // A store written under another language or configuration file is not
  // this run's, and lives in a file of its own.
  const std::string path = fontMatchStorePath();
  for (const char* name : {"LANG", "FONTCONFIG_FILE"}) {
    SCOPED_TRACE(name);
    const char* was = std::getenv(name);
    // The text is copied because setenv may change or free what getenv pointed to. The pointer
    // itself is used later only to tell a variable that was unset from one that was empty.
    const std::string saved = was != nullptr ? was : "";
    setenv(name, "/another", 1);
    // These checks are EXPECT and not ASSERT, so a failure does not leave the test before the
    // variable is put back.
    EXPECT_FALSE(parseFontMatchStore(text).has_value());
    EXPECT_NE(fontMatchStorePath(), path);
    if (was != nullptr) {
      setenv(name, saved.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // The same text is accepted again once the variables are back, so it was the environment that
  // had it refused.
  EXPECT_TRUE(parseFontMatchStore(text).has_value());
}

TEST(FontMatchStore, StampsSeeEveryChangeToWhatAMatchCameFrom) {
  const fs::path folder = testing::testRunDirectory() / "font-stamps";
  fs::remove_all(folder);
  fs::create_directories(folder / "fonts");
  const std::string file = (folder / "fonts.conf").string();
  const std::string fonts = (folder / "fonts").string();
  const std::string missing = (folder / "user.conf").string();
  const auto write = [](const std::string& path, const char* text) { std::ofstream(path) << text; };
  // Sets both the access and the modification time, in whole seconds. A failed ASSERT in here
  // leaves only this function, not the test.
  const auto setTime = [](const std::string& path, time_t when) {
    const struct utimbuf times {when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  };
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"nothing", [] {}},
      {"a file written longer", [&] { write(file, "<fontconfig>  </fontconfig>"); }},
      {"a file's time alone", [&] { setTime(file, 1500000000); }},
      {"a file's permissions", [&] { fs::permissions(file, fs::perms::owner_read); }},
      {"a file put in its place", [&] {
         // The new file has the same text and so the same length as the old one; what differs is
         // which file it is and its times.
         write(file + ".new", "<fontconfig/>");
         fs::rename(file + ".new", file);
       }},
      {"a file removed", [&] { fs::remove(file); }},
      {"a missing file made", [&] { write(missing, "<fontconfig/>"); }},
      {"a font added to a folder", [&] { write(fonts + "/new.ttf", "x"); }},
  };
  // Each turn rebuilds the same starting state, since the case before may have removed the file,
  // changed its permissions or left an extra one behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(file, "<fontconfig/>");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(missing);
    fs::remove(fonts + "/new.ttf");
    // The times are set last, because the writes and removals above change them; removing a font
    // changes the time of its folder. A fixed time long past also makes a change visible that
    // happens within the same second as the stamp.
    setTime(file, 1600000000);
    setTime(fonts, 1600000000);
    FontMatchStore store;
    for (const std::string& path : {file, fonts, missing}) store.stamps[path] = stampOfPath(path);
    // A path that does not exist still gets a stamp, which is how a file that appears later is
    // noticed.
    EXPECT_EQ(store.stamps[missing], "missing");
    c.change();
    // The stamps may hold only in the case that changes nothing. The name is made a std::string so
    // that the comparison is of the text and not of two addresses.
    EXPECT_EQ(stampsHold(store), std::string(c.what) == "nothing");
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tamrix::draw
