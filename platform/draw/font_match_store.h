#pragma once
// Font matches kept from one run for the next (private to platform/draw).
// For each family, size, weight and slant the drawing layer asked for, the
// store keeps the properties of Fontconfig's match that Cairo makes the font
// from (its file and index, its rendering settings, its family names: every
// boolean, integer and text of the match), with the state of every file and
// folder the match came from: the configuration's files and folders, the
// font folders, the user's configuration places whether they exist or not,
// and the matched font files. A run that finds all of them as they were
// makes its fonts from the stored matches and never starts Fontconfig, whose
// start parses the whole system configuration. A store written under
// another environment or version, one whose files or folders changed, and
// one that is damaged (its checksum does not agree, a line does not parse)
// is not used.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _FcPattern FcPattern;
typedef struct _FcConfig FcConfig;

namespace tamrix::draw {

// What a font is matched for: the family asked for (UTF-8, after the
// stand-ins), its height in pixels, weight and slant.
struct FontMatchKey {
  std::string family;
  double pixelHeight = 0;
  int32_t weight = 0;
  bool italic = false;
  friend auto operator<=>(const FontMatchKey&, const FontMatchKey&) = default;
};

// One value of a match: its property, its type ('b' boolean, 'i' integer,
// 's' text) and the value as text.
struct StoredFontValue {
  std::string object;
  char type = 's';
  std::string text;
  friend bool operator==(const StoredFontValue&, const StoredFontValue&) = default;
};
using StoredFontMatch = std::vector<StoredFontValue>;

struct FontMatchStore {
  // Each stamped file or folder (system bytes) with its state as it was
  // when the store was made.
  std::map<std::string, std::string> stamps;
  std::map<FontMatchKey, StoredFontMatch> matches;
};

// The values kept of a match, in its own order.
StoredFontMatch storedFontMatch(const FcPattern* matched);
// A pattern of those values for Cairo to make the font from; the caller
// destroys it. Null when a value does not fit its type.
FcPattern* patternOfStoredMatch(const StoredFontMatch& match);

// The state of a file or folder: its inode, size and change times, or
// "missing".
std::string stampOfPath(const std::string& path);
// Stamps what the configuration was read from and finds its fonts in, and
// the user's configuration places.
void stampConfiguration(FontMatchStore& store, FcConfig* config);
// Whether every stamped file and folder is as it was.
bool stampsHold(const FontMatchStore& store);

// The store as the text of its file, and back: nullopt for a text of
// another environment, version or layout, or whose checksum does not agree.
std::string fontMatchStoreText(const FontMatchStore& store);
std::optional<FontMatchStore> parseFontMatchStore(std::string_view text);

// The store's file for this environment (a configuration named by the
// environment, another home or language keeps its own) in the program's
// cache folder; empty when there is no cache folder.
std::string fontMatchStorePath();

}  // namespace tamrix::draw
