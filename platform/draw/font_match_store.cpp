/*
 * Turns font matches and file states into a checksummed text and back, so that a later run can
 * rebuild Fontconfig patterns without loading a configuration. On the way out, a matched pattern
 * becomes typed text values, the paths behind it are stamped, and both are written as
 * tab-separated lines under a header that records the environment. On the way in, the text is
 * parsed into a store, the stamps are held against the disk as a separate step, and a stored match
 * becomes a pattern again. Nothing here opens the store's file: the caller reads and writes it at
 * the path worked out from the same environment line.
 */
#include "platform/draw/font_match_store.h"

#include <errno.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/sys/system_paths.h"

namespace tamrix::draw {
namespace {

// The parser compares this line whole, so changing it makes every store written before unusable. A
// change of layout needs that, or old lines would be read by new rules.
constexpr std::string_view kFirstLine = "tamrix font matches 1";

// What changes the configuration Fontconfig reads or a match it makes
// without a file changing: the files and folders the environment names, the
// home they are found from, the languages the match prefers.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
                                        "HOME",            "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                        "XDG_CACHE_HOME",  "FC_LANG",         "LANGUAGE",
                                        "LC_ALL",          "LC_CTYPE",        "LC_MESSAGES",
                                        "LANG"};

// The largest 64-bit value has 20 digits, so 24 bytes hold it and the conversion's error needs no
// check.
void appendNumber(std::string& out, uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void appendSigned(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The whole text must be the number: "12x", an empty field and a value too large for T all fail. A
// caller must not use the value after false.
template <typename T>
bool readNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A field of a line: its control bytes, '%' and the field separator as %XX.
void appendField(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == '%') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

// Undoes appendField: "a%09b" gives a, tab, b. A raw control byte, a cut-off escape such as "%4"
// or one with other than hex digits gives nullopt, because the writer makes none of these.
std::optional<std::string> fieldText(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (size_t i = 0; i < field.size();) {
    const size_t escape = std::min(field.find('%', i), field.size());
    for (size_t k = i; k < escape; ++k) {
      if (static_cast<unsigned char>(field[k]) < 0x20) return std::nullopt;
    }
    text.append(field.substr(i, escape - i));
    if (escape == field.size()) break;
    unsigned value = 0;
    if (escape + 2 >= field.size()) return std::nullopt;
    const auto [end, error] = std::from_chars(field.data() + escape + 1, field.data() + escape + 3, value, 16);
    if (error != std::errc() || end != field.data() + escape + 3) return std::nullopt;
    text += static_cast<char>(value);
    i = escape + 3;
  }
  return text;
}

// Empty fields are kept, so "a", two tabs and "b" give three fields, and even an empty line gives
// one; callers can therefore read fields[0] unasked. The views point into the line and last no
// longer than its text.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The line after the first: Fontconfig's version, the program's name (a
// rule may match it) and the environment, each variable set or not.
std::string environmentLine() {
  std::string line = "fontconfig\t";
  appendNumber(line, static_cast<uint64_t>(FcGetVersion()));
  line += '\t';
  appendField(line, program_invocation_short_name);
  for (const char* name : kEnvironment) {
    line += '\t';
    line += name;
    // A variable set to nothing writes "LANG=" and one not set writes "LANG", so the two count as
    // different environments.
    if (const char* value = std::getenv(name); value != nullptr) {
      line += '=';
      appendField(line, value);
    }
  }
  return line;
}

void appendTime(std::string& out, const struct timespec& time) {
  appendSigned(out, time.tv_sec);
  out += '.';
  appendSigned(out, time.tv_nsec);
}

// Takes over the list and frees it. Each path is copied out first, and emplace leaves a path that
// was stamped earlier with its first stamp.
void stampList(FontMatchStore& store, FcStrList* list) {
  if (list == nullptr) return;
  while (const FcChar8* path = FcStrListNext(list)) {
    const std::string name = reinterpret_cast<const char*>(path);
    store.stamps.emplace(name, stampOfPath(name));
  }
  FcStrListDone(list);
}

// An unset or relative value counts as empty, since a relative path would name another place in
// each working folder.
std::string absoluteEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : "";
}

}  // namespace

// A property with several values, such as a family with its aliases, gives one entry for each in
// the pattern's order. The texts are copied, so the result outlives the pattern.
StoredFontMatch storedFontMatch(const FcPattern* matched) {
  StoredFontMatch values;
  FcPatternIter iter;
  FcPatternIterStart(matched, &iter);
  if (!FcPatternIterIsValid(matched, &iter)) return values;
  do {
    const char* object = FcPatternIterGetObject(matched, &iter);
    const int count = FcPatternIterValueCount(matched, &iter);
    for (int i = 0; i < count; ++i) {
      FcValue value;
      if (FcPatternIterGetValue(matched, &iter, i, &value, nullptr) != FcResultMatch) continue;
      StoredFontValue stored{object, 's', {}};
      switch (value.type) {
        case FcTypeBool:
          stored.type = 'b';
          stored.text = value.u.b != FcFalse ? "1" : "0";
          break;
        case FcTypeInteger:
          stored.type = 'i';
          appendSigned(stored.text, value.u.i);
          break;
        case FcTypeString:
          stored.text = reinterpret_cast<const char*>(value.u.s);
          break;
        default:  // sizes, matrices, character and language sets: not read by Cairo's fonts
          // Goes on with the next value of the loop, so nothing is stored for this one.
          continue;
      }
      values.push_back(std::move(stored));
    }
  } while (FcPatternIterNext(matched, &iter));
  return values;
}

// The add calls append, so repeated properties come back in their stored order. One value that
// does not fit, such as 'i' with "12x", discards the whole pattern rather than giving a font made
// from part of a match.
FcPattern* patternOfStoredMatch(const StoredFontMatch& match) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  for (const StoredFontValue& value : match) {
    bool added = false;
    int number = 0;
    if (value.type == 's') {
      added = FcPatternAddString(pattern, value.object.c_str(), reinterpret_cast<const FcChar8*>(value.text.c_str()));
    } else if (value.type == 'i' && readNumber(value.text, number)) {
      added = FcPatternAddInteger(pattern, value.object.c_str(), number);
    } else if (value.type == 'b' && (value.text == "0" || value.text == "1")) {
      added = FcPatternAddBool(pattern, value.object.c_str(), value.text == "1" ? FcTrue : FcFalse);
    }
    if (!added) {
      FcPatternDestroy(pattern);
      return nullptr;
    }
  }
  return pattern;
}

// Links are followed, so the stamp is that of the target. Whatever makes stat fail, a refused
// folder included, reads as "missing".
std::string stampOfPath(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "missing";
  std::string stamp;
  appendNumber(stamp, info.st_dev);
  stamp += ':';
  appendNumber(stamp, info.st_ino);
  stamp += ' ';
  appendSigned(stamp, info.st_size);
  stamp += ' ';
  // Nanoseconds are written without leading zeros, so 5 ns after second 7 is "7.5". That is enough
  // because stamps are only compared as text, not read back as times.
  appendTime(stamp, info.st_mtim);
  stamp += ' ';
  // The status change time also moves when a file's modification time is set back by hand, which
  // the time before it would not show.
  appendTime(stamp, info.st_ctim);
  return stamp;
}

// Expects the configuration to be loaded already, as its lists are read from it. With HOME at
// /home/u and XDG_CONFIG_HOME unset, the places added are fonts.conf and conf.d in
// /home/u/.config/fontconfig, then /home/u/.fonts.conf and /home/u/.fonts.conf.d.
void stampConfiguration(FontMatchStore& store, FcConfig* config) {
  stampList(store, FcConfigGetConfigFiles(config));
  stampList(store, FcConfigGetConfigDirs(config));
  stampList(store, FcConfigGetFontDirs(config));
  // The user's own configuration, which the system's includes where it
  // exists: one made later is seen by its stamp, "missing" before.
  std::string home = absoluteEnvironment("HOME");
  std::string config_home = absoluteEnvironment("XDG_CONFIG_HOME");
  if (config_home.empty() && !home.empty()) config_home = home + "/.config";
  std::vector<std::string> places;
  if (!config_home.empty()) {
    places.push_back(config_home + "/fontconfig/fonts.conf");
    places.push_back(config_home + "/fontconfig/conf.d");
  }
  if (!home.empty()) {
    places.push_back(home + "/.fonts.conf");
    places.push_back(home + "/.fonts.conf.d");
  }
  for (const std::string& place : places) store.stamps.emplace(place, stampOfPath(place));
}

// Parsing does not look at the disk, so this must pass before a parsed store is used. It stops at
// the first difference; a path stamped "missing" holds while it is still absent.
bool stampsHold(const FontMatchStore& store) {
  for (const auto& [path, stamp] : store.stamps) {
    if (stampOfPath(path) != stamp) return false;
  }
  return true;
}

std::string fontMatchStoreText(const FontMatchStore& store) {
  std::string text(kFirstLine);
  text += '\n';
  text += environmentLine();
  text += '\n';
  // Stamps go before the matches because the parser refuses a stamp once a match has begun.
  for (const auto& [path, stamp] : store.stamps) {
    text += "stamp\t";
    appendField(text, path);
    text += '\t';
    appendField(text, stamp);
    text += '\n';
  }
  for (const auto& [key, values] : store.matches) {
    text += "match\t";
    appendField(text, key.family);
    text += '\t';
    // The height is written as the bits of the double, 1.0 as 4607182418800017408, so that it
    // comes back exactly; keys are compared exactly, and a rounded height would not be found
    // again.
    appendNumber(text, std::bit_cast<uint64_t>(key.pixelHeight));
    text += '\t';
    appendSigned(text, key.weight);
    text += key.italic ? "\titalic\n" : "\troman\n";
    for (const StoredFontValue& value : values) {
      text += "value\t";
      appendField(text, value.object);
      text += '\t';
      text += value.type;
      text += '\t';
      appendField(text, value.text);
      text += '\n';
    }
  }
  // Covers every byte so far, with the newline before the "end" line but not that line itself; the
  // parser must sum the same range.
  const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  text += "end\t";
  appendNumber(text, sum);
  text += '\n';
  return text;
}

// The checksum is tested before any line is read, then the first two lines, then the rest by kind.
// One bad line refuses the whole text, so no partly filled store comes back.
std::optional<FontMatchStore> parseFontMatchStore(std::string_view text) {
  // The shortest closing line, "end", a tab, one digit and a newline, has 6 bytes. The size test
  // also keeps the subtractions below from wrapping.
  if (text.size() < 6 || text.back() != '\n') return std::nullopt;
  // The search starts before the final newline, so it finds the one that ends the line above
  // "end".
  const size_t last = text.rfind('\n', text.size() - 2);
  if (last == std::string_view::npos) return std::nullopt;
  const std::string_view body = text.substr(0, last + 1);
  const std::vector<std::string_view> end = fieldsOf(text.substr(last + 1, text.size() - last - 2));
  uLong sum = 0;
  if (end.size() != 2 || end[0] != "end" || !readNumber(end[1], sum) ||
      sum != crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())))
    return std::nullopt;
  FontMatchStore store;
  StoredFontMatch* current = nullptr;
  size_t start = 0;
  int line_number = 0;
  while (start < body.size()) {
    // The body ends in a newline, so one is found for every line.
    const size_t newline = body.find('\n', start);
    const std::string_view line = body.substr(start, newline - start);
    start = newline + 1;
    ++line_number;
    if (line_number == 1) {
      if (line != kFirstLine) return std::nullopt;
      continue;
    }
    if (line_number == 2) {
      if (line != environmentLine()) return std::nullopt;
      continue;
    }
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (fields[0] == "stamp" && fields.size() == 3 && current == nullptr) {
      auto path = fieldText(fields[1]);
      auto stamp = fieldText(fields[2]);
      if (!path || !stamp || path->empty()) return std::nullopt;
      store.stamps[*path] = *stamp;
    } else if (fields[0] == "match" && fields.size() == 5) {
      FontMatchKey key;
      auto family = fieldText(fields[1]);
      uint64_t bits = 0;
      if (!family || !readNumber(fields[2], bits) || !readNumber(fields[3], key.weight) ||
          (fields[4] != "italic" && fields[4] != "roman"))
        return std::nullopt;
      key.family = std::move(*family);
      key.pixelHeight = std::bit_cast<double>(bits);
      key.italic = fields[4] == "italic";
      // A key given twice refuses the text. Map entries stay where they are as others are added,
      // so the pointer kept for the following value lines remains valid.
      const auto [slot, added] = store.matches.try_emplace(std::move(key));
      if (!added) return std::nullopt;
      current = &slot->second;
    } else if (fields[0] == "value" && fields.size() == 4 && current != nullptr && fields[2].size() == 1) {
      auto object = fieldText(fields[1]);
      auto value = fieldText(fields[3]);
      const char type = fields[2][0];
      if (!object || object->empty() || !value || (type != 'b' && type != 'i' && type != 's')) return std::nullopt;
      // Whether the text fits its type is not tested here; patternOfStoredMatch finds that out and
      // returns null.
      current->push_back({std::move(*object), type, std::move(*value)});
    } else {
      return std::nullopt;
    }
  }
  // A body of the first line alone would otherwise pass without its environment having been
  // compared.
  if (line_number < 2) return std::nullopt;
  return store;
}

std::string fontMatchStorePath() {
  const std::string folder = platform::programCacheFolder();
  if (folder.empty()) return {};
  const std::string environment = environmentLine();
  // The sum only picks the file name. Should two environments share one, the full environment line
  // inside the file still tells them apart.
  const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(environment.data()), static_cast<uInt>(environment.size()));
  std::string path = folder + "font-matches-";
  appendNumber(path, sum);
  return path;
}

}  // namespace tamrix::draw
