#include "platform/draw/font_metrics.h"

#include <cairo-ft.h>
#include <errno.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/draw/font_cairo.h"
#include "platform/draw/font_match_store.h"
#include "platform/sys/file_access.h"
#include "platform/text/ascii_case.h"
#include "platform/text/code_page.h"

namespace tamrix::draw {

namespace {

// Faces of the first platform's dialogs that free systems do not install,
// and the family that stands in for each. The metric-compatible faces
// ("Arial", "Courier New", "Times New Roman") are left to Fontconfig's own
// aliases.
constexpr std::pair<std::string_view, std::string_view> kStandIns[] = {
    {"MS Shell Dlg", "DejaVu Sans"}, {"MS Shell Dlg 2", "DejaVu Sans"}, {"Segoe UI", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},       {"MS Sans Serif", "DejaVu Sans"},
};

std::string standInFamily(std::string_view face) {
  for (const auto& [stored, family] : kStandIns) {
    if (stored.size() != face.size()) continue;
    bool same = true;
    for (size_t i = 0; i < face.size() && same; ++i) {
      same = textchars::asciiLower(face[i]) ==
             textchars::asciiLower(stored[i]);
    }
    if (same) return std::string(family);
  }
  return platform::utf8OfProgramText(face);
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// Fontconfig's configuration is process-wide; its calls and our caches are
// serialised by one lock.
std::mutex& fontLock() {
  static std::mutex lock;
  return lock;
}

// The system's font configuration (its file, or the one the environment
// names), read as Fontconfig's own start reads it, with its fonts taken from
// their caches. Fontconfig's own start also parses every configuration file
// the system offers but does not use, for their descriptions, which takes
// longer than the rules in force and changes no match. Null where the file
// cannot be read or names no cache folder, for Fontconfig's own start and
// its fallbacks to handle.
FcConfig* systemFontConfiguration() {
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return nullptr;
  bool usable = FcConfigParseAndLoad(config, nullptr, FcTrue) == FcTrue;
  if (usable) {
    FcStrList* caches = FcConfigGetCacheDirs(config);
    usable = caches != nullptr && FcStrListNext(caches) != nullptr;
    if (caches != nullptr) FcStrListDone(caches);
  }
  if (!usable || FcConfigBuildFonts(config) != FcTrue) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

// The stored matches are read from their file at most once a run, and the
// file is written again after each match Fontconfig made: read whole, up
// to a size no store of its most matches reaches. Each write is of the
// whole store, so a run of many fonts keeps only the first hundred or so.
constexpr size_t kLargestStore = size_t{4} << 20;
constexpr size_t kMostStoredMatches = 128;

std::optional<std::string> storeFileText(const std::string& path) {
  const std::string system = platform::utf8OfProgramText(path);
  const int fd = ::open(system.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> text;
  // The store names files that fonts are made from: one that another user
  // owns, or that others may change, is not ours to trust.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      (info.st_mode & 077) == 0 && info.st_size > 0 && static_cast<size_t>(info.st_size) <= kLargestStore) {
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got == bytes.size()) text = std::move(bytes);
  }
  ::close(fd);
  return text;
}

// The drawing layer's fonts are matched in a configuration of its own, not
// in Fontconfig's current one, which the window toolkit keeps for itself:
// the system's, read as above, or else Fontconfig's own start's. A run
// reads it only for a font the stored matches lack (font_match_store.h):
// most runs make every font from them. Fontconfig and Cairo keep their
// caches for the life of the process; at exit, after our fonts are gone,
// both are told to let go of them, so that nothing they hold outlives the
// program.
struct FontLibraries {
  FontLibraries() = default;
  ~FontLibraries() {
    if (freetype != nullptr) FT_Done_FreeType(freetype);
    if (config != nullptr) FcConfigDestroy(config);
    cairo_debug_reset_static_data();
    FcFini();
  }
  FontLibraries(const FontLibraries&) = delete;
  FontLibraries& operator=(const FontLibraries&) = delete;

  FcConfig* configuration() {
    if (!configured) {
      configured = true;
      config = systemFontConfiguration();
      if (config == nullptr) config = FcInitLoadConfigAndFonts();
    }
    return config;
  }

  // The stored match for the key, when the store holds one with its file.
  PatternPtr storedMatch(const FontMatchKey& key) {
    if (!storeRead) {
      storeRead = true;
      storePath = fontMatchStorePath();
      if (!storePath.empty()) {
        if (const std::optional<std::string> text = storeFileText(storePath)) {
          std::optional<FontMatchStore> read = parseFontMatchStore(*text);
          if (read && stampsHold(*read)) {
            store = std::move(*read);
            storeHolds = true;
          }
        }
      }
    }
    const auto found = store.matches.find(key);
    if (found == store.matches.end()) return nullptr;
    if (!opensAsFont(found->second)) {
      // A store that names what is no font was not written by us as it is
      // now: Fontconfig matches every font again, and the store is made anew.
      store = {};
      storeHolds = false;
      return nullptr;
    }
    return PatternPtr(patternOfStoredMatch(found->second));
  }

  // Whether the match names a regular file that FreeType opens as a font
  // at the match's face index: a device, a pipe (which would block every
  // drawing), a folder, a missing file or an index past the file's faces
  // would draw no text.
  bool opensAsFont(const StoredFontMatch& match) {
    const auto file = std::find_if(match.begin(), match.end(), [](const StoredFontValue& v) {
      return v.object == FC_FILE && v.type == 's';
    });
    if (file == match.end()) return false;
    long index = 0;
    for (const StoredFontValue& v : match) {
      if (v.object != FC_INDEX) continue;
      char* end = nullptr;
      errno = 0;
      index = std::strtol(v.text.c_str(), &end, 10);
      if (v.type != 'i' || v.text.empty() || *end != '\0' || errno != 0 || index < 0) return false;
    }
    struct stat info {};
    if (::stat(file->text.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (freetype == nullptr && FT_Init_FreeType(&freetype) != 0) {
      freetype = nullptr;
      return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(freetype, file->text.c_str(), index, &face) != 0) return false;
    FT_Done_Face(face);
    return true;
  }

  // Keeps a match Fontconfig made in the store, written again at once.
  void keep(const FontMatchKey& key, const FcPattern* matched) {
    if (storePath.empty() || config == nullptr) return;
    if (!storeHolds) {
      store = {};
      stampConfiguration(store, config);
      storeHolds = true;
    }
    if (store.matches.size() >= kMostStoredMatches) return;
    StoredFontMatch values = storedFontMatch(matched);
    for (const StoredFontValue& value : values) {
      if (value.object == FC_FILE) store.stamps.emplace(value.text, stampOfPath(value.text));
    }
    store.matches[key] = std::move(values);
    // A store lost or half written in a crash is not used (its checksum) and
    // is made again, so it is replaced in one step but without a sync.
    (void)platform::replaceSystemFileWithBytes(std::filesystem::path(platform::utf8OfProgramText(storePath)),
                                               fontMatchStoreText(store), platform::ReplacementAccess::ownerOnly,
                                               platform::ReplacementSync::whileRuns);
  }

  FcConfig* config = nullptr;
  FT_Library freetype = nullptr;
  bool configured = false;
  FontMatchStore store;
  std::string storePath;
  bool storeRead = false;
  bool storeHolds = false;  // the store's stamps are those of the configuration read
};

FontLibraries& fontLibraries() {
  static FontLibraries libraries;
  return libraries;
}

FcConfig* ensureFontLibraries() { return fontLibraries().configuration(); }

PatternPtr configurationMatch(FcConfig* config, const FontMatchKey& key) {
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(key.family.c_str()));
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, key.pixelHeight);
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenTypeDouble(key.weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr matched(FcFontMatch(config, pattern.get(), &result));
  return matched;
}

FontMatchKey matchKeyOf(const FontSpec& font) {
  return {standInFamily(font.face), font.pixelHeight, font.weight, font.italic};
}

// The match for the font: the stored one, or else Fontconfig's, then kept.
PatternPtr matchedPattern(const FontSpec& font) {
  FontLibraries& libraries = fontLibraries();
  const FontMatchKey key = matchKeyOf(font);
  if (PatternPtr stored = libraries.storedMatch(key)) return stored;
  PatternPtr matched = configurationMatch(libraries.configuration(), key);
  if (matched != nullptr) libraries.keep(key, matched.get());
  return matched;
}

// A Cairo scaled font for the spec, with hinting off so that advances are
// the font's own design widths scaled to the size.
class ScaledFont {
 public:
  explicit ScaledFont(const FontSpec& font) : ScaledFont(matchedPattern(font), font.pixelHeight) {}
  ScaledFont(PatternPtr matched, double pixelHeight) {
    if (matched == nullptr) return;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(matched.get());
    cairo_matrix_t scale;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&scale, pixelHeight, pixelHeight);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    font_ = cairo_scaled_font_create(face, &scale, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    if (cairo_scaled_font_status(font_) != CAIRO_STATUS_SUCCESS) {
      cairo_scaled_font_destroy(font_);
      font_ = nullptr;
    }
  }
  ~ScaledFont() {
    if (font_ != nullptr) cairo_scaled_font_destroy(font_);
  }
  ScaledFont(const ScaledFont&) = delete;
  ScaledFont& operator=(const ScaledFont&) = delete;

  cairo_scaled_font_t* font() const { return font_; }

  // Whether the font has a glyph of its own for the character (not the
  // box it draws for any character it lacks).
  bool hasGlyph(char32_t code) {
    if (font_ == nullptr) return false;
    int8_t* low = code < latinCovers_.size() ? &latinCovers_[code] : nullptr;
    if (low != nullptr && *low >= 0) return *low != 0;
    if (const auto known = covers_.find(code); low == nullptr && known != covers_.end()) return known->second;
    std::string utf8;
    platform::appendUtf8(utf8, code);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const bool has = cairo_scaled_font_text_to_glyphs(font_, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                      &glyphs, &count, nullptr, nullptr, nullptr) ==
                         CAIRO_STATUS_SUCCESS &&
                     count == 1 && glyphs[0].index != 0;
    cairo_glyph_free(glyphs);
    if (low != nullptr) {
      *low = has ? 1 : 0;
    } else {
      covers_.emplace(code, has);
    }
    return has;
  }

  double width(const std::string& utf8) const {
    if (font_ == nullptr) return 0;
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(font_, utf8.c_str(), &extents);
    return extents.x_advance;
  }
  FontMetrics heights() const {
    FontMetrics m;
    if (font_ == nullptr) return m;
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font_, &extents);
    m.ascent = extents.ascent;
    m.descent = extents.descent;
    m.height = extents.ascent + extents.descent;
    return m;
  }
  FontMetrics metrics() const {
    FontMetrics m = heights();
    if (font_ == nullptr) return m;
    m.averageCharWidth = width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    return m;
  }

 private:
  cairo_scaled_font_t* font_ = nullptr;
  // Whether it has each character: -1 until asked.
  std::array<int8_t, 256> latinCovers_ = filledCovers();
  std::map<char32_t, bool> covers_;

  static std::array<int8_t, 256> filledCovers() {
    std::array<int8_t, 256> a{};
    a.fill(-1);
    return a;
  }
};

using FontKey = std::tuple<std::string, double, int32_t, bool>;

FontKey keyOf(const FontSpec& font) { return {font.face, font.pixelHeight, font.weight, font.italic}; }

ScaledFont& scaledFont(const FontSpec& font) {
  // Constructed first, so torn down after the fonts below.
  (void)fontLibraries();
  static std::map<FontKey, std::unique_ptr<ScaledFont>> fonts;
  auto& slot = fonts[keyOf(font)];
  if (slot == nullptr) slot = std::make_unique<ScaledFont>(font);
  return *slot;
}

// The font that draws a character the font lacks: Fontconfig's best match
// for the font's family, size and style among the fonts that have the
// character (as the window toolkit falls back for its text); the font itself
// where no installed font has it. Kept per font and character, and each
// fallback font once per font.
ScaledFont& fallbackFont(const FontSpec& font, ScaledFont& primary, char32_t code) {
  static std::map<std::pair<FontKey, char32_t>, ScaledFont*> chosen;
  static std::map<std::pair<FontKey, std::string>, std::unique_ptr<ScaledFont>> fallbacks;
  const auto key = std::make_pair(keyOf(font), code);
  if (const auto found = chosen.find(key); found != chosen.end()) return *found->second;
  ScaledFont* use = &primary;
  FcConfig* config = fontLibraries().configuration();
  const FontMatchKey match = matchKeyOf(font);
  PatternPtr pattern(FcPatternCreate());
  FcCharSet* wanted = FcCharSetCreate();
  if (config != nullptr && pattern != nullptr && wanted != nullptr) {
    FcCharSetAddChar(wanted, code);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(match.family.c_str()));
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, match.pixelHeight);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenTypeDouble(match.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, match.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr matched(FcFontMatch(config, pattern.get(), &result));
    FcChar8* file = nullptr;
    FcCharSet* has = nullptr;
    if (matched != nullptr && FcPatternGetString(matched.get(), FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(matched.get(), FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, code)) {
      auto& slot = fallbacks[std::make_pair(keyOf(font), std::string(reinterpret_cast<const char*>(file)))];
      if (slot == nullptr) slot = std::make_unique<ScaledFont>(std::move(matched), font.pixelHeight);
      if (slot->hasGlyph(code)) use = slot.get();
    }
  }
  if (wanted != nullptr) FcCharSetDestroy(wanted);
  chosen.emplace(key, use);
  return *use;
}

// A program text cut into runs of characters that one font draws: the
// font's own, or the fallback for characters it lacks.
struct FontRun {
  ScaledFont* font;
  std::string utf8;
};

std::vector<FontRun> fontRuns(const FontSpec& font, std::string_view text) {
  ScaledFont& primary = scaledFont(font);
  std::vector<FontRun> runs;
  for (const char32_t code : platform::programTextCodePoints(text)) {
    // Controls and blanks stay with the font itself: they draw nothing.
    ScaledFont* use = code <= 0x20 || primary.hasGlyph(code) ? &primary : &fallbackFont(font, primary, code);
    if (runs.empty() || runs.back().font != use) runs.push_back({use, {}});
    platform::appendUtf8(runs.back().utf8, code);
  }
  return runs;
}

}  // namespace

int32_t pointsToPixels(int32_t points, int32_t pixelsPerInch) {
  const int64_t product = int64_t{points} * pixelsPerInch;
  const int64_t half = product >= 0 ? 36 : -36;
  return static_cast<int32_t>((product + half) / 72);
}

std::string resolvedFamily(std::string_view face) {
  const std::lock_guard<std::mutex> guard(fontLock());
  FontSpec spec;
  spec.face = std::string(face);
  PatternPtr matched = matchedPattern(spec);
  FcChar8* family = nullptr;
  if (matched == nullptr || FcPatternGetString(matched.get(), FC_FAMILY, 0, &family) != FcResultMatch)
    return {};
  return reinterpret_cast<const char*>(family);
}

std::vector<std::string> installedFontFamilies() {
  const std::lock_guard<std::mutex> guard(fontLock());
  FcConfig* const config = ensureFontLibraries();
  PatternPtr pattern(FcPatternCreate());
  FcObjectSet* properties = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern.get(), properties);
  FcObjectSetDestroy(properties);
  std::vector<std::string> families;
  if (fonts != nullptr) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
      const std::string_view utf8 = reinterpret_cast<const char*>(family);
      std::string text = platform::utf8ToCp1252(utf8, '\x01');
      if (text.find('\x01') != std::string::npos) continue;
      families.push_back(std::move(text));
    }
    FcFontSetDestroy(fonts);
  }
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

FontMetrics measureFontMetrics(const FontSpec& font) {
  const std::lock_guard<std::mutex> guard(fontLock());
  static std::map<FontKey, FontMetrics> measured;
  const FontKey key = keyOf(font);
  if (const auto found = measured.find(key); found != measured.end()) return found->second;
  const FontMetrics m = scaledFont(font).metrics();
  measured.emplace(key, m);
  return m;
}

FontMetrics measureFontHeights(const FontSpec& font) {
  const std::lock_guard<std::mutex> guard(fontLock());
  return scaledFont(font).heights();
}

bool isFaceInstalled(std::string_view face) {
  const std::lock_guard<std::mutex> guard(fontLock());
  FontSpec spec;
  spec.face = std::string(face);
  PatternPtr matched = matchedPattern(spec);
  FcChar8* family = nullptr;
  if (matched == nullptr || FcPatternGetString(matched.get(), FC_FAMILY, 0, &family) != FcResultMatch)
    return false;
  // Fontconfig always answers some family; the face is there only when the
  // answer is the family asked for (or the one that stands in for it).
  const std::string wanted = standInFamily(face);
  const std::string_view got = reinterpret_cast<const char*>(family);
  if (got.size() != wanted.size()) return false;
  for (size_t i = 0; i < got.size(); ++i) {
    if (textchars::asciiLower(got[i]) != textchars::asciiLower(wanted[i]))
      return false;
  }
  return true;
}

void showFontText(cairo_t* cr, const FontSpec& font, double x, double y, std::string_view text) {
  const std::lock_guard<std::mutex> guard(fontLock());
  ScaledFont& scaled = scaledFont(font);
  if (scaled.font() == nullptr) return;
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaled.font(), &extents);
  cairo_move_to(cr, x, y + extents.ascent);
  // Each run goes on from where the one before ended.
  for (const FontRun& run : fontRuns(font, text)) {
    if (run.font->font() == nullptr) continue;
    cairo_set_scaled_font(cr, run.font->font());
    cairo_show_text(cr, run.utf8.c_str());
  }
}

GlyphOutline characterOutline(const FontSpec& font, char32_t code) {
  const std::lock_guard<std::mutex> guard(fontLock());
  GlyphOutline out;
  ScaledFont& primary = scaledFont(font);
  ScaledFont& use = primary.hasGlyph(code) ? primary : fallbackFont(font, primary, code);
  if (use.font() == nullptr) return out;
  std::string utf8;
  platform::appendUtf8(utf8, code);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(use.font(), 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
    return out;
  }
  if (count == 1) {
    out.found = glyphs[0].index != 0;
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(use.font(), glyphs, 1, &extents);
    out.advance = extents.x_advance;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_scaled_font(cr, use.font());
    cairo_glyph_path(cr, glyphs, 1);
    cairo_path_t* path = cairo_copy_path(cr);
    if (path != nullptr && path->status == CAIRO_STATUS_SUCCESS) {
      for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        GlyphOutline::Segment segment{};
        switch (d->header.type) {
          case CAIRO_PATH_MOVE_TO: segment.step = GlyphOutline::Step::Move; break;
          case CAIRO_PATH_LINE_TO: segment.step = GlyphOutline::Step::Line; break;
          case CAIRO_PATH_CURVE_TO: segment.step = GlyphOutline::Step::Curve; break;
          case CAIRO_PATH_CLOSE_PATH: segment.step = GlyphOutline::Step::Close; break;
        }
        // A curve's three points, or the end of a move or line last.
        const int points = d->header.type == CAIRO_PATH_CURVE_TO ? 3 : d->header.type == CAIRO_PATH_CLOSE_PATH ? 0 : 1;
        for (int k = 0; k < points; ++k) {
          const int slot = points == 3 ? k : 2;
          segment.x[slot] = d[k + 1].point.x;
          segment.y[slot] = d[k + 1].point.y;
        }
        out.segments.push_back(segment);
      }
    }
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  cairo_glyph_free(glyphs);
  return out;
}

FcConfig* drawingFontConfiguration() {
  const std::lock_guard<std::mutex> guard(fontLock());
  return ensureFontLibraries();
}

double measureTextWidth(const FontSpec& font, std::string_view text) {
  const std::lock_guard<std::mutex> guard(fontLock());
  double width = 0;
  for (const FontRun& run : fontRuns(font, text)) width += run.font->width(run.utf8);
  return width;
}

}  // namespace tamrix::draw
