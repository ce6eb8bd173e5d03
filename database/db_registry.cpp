/*
 * Turns text, options and dialog records into database entries, and finds entries again by alias,
 * by name or by matching fields. Lookups ask the registry first, then the session's list of open
 * entries, and last the default database of the settings. parseDatabaseEntrySpec builds on them
 * and adds a temporary entry to the open list when they find nothing. The pointers returned lead
 * into these lists or into the default's cache, so an entry has to be copied before a call that
 * can erase or replace it. The registry is loaded on first use, and saving merges its lines with
 * those the file holds at that moment.
 */
#include "database/db_registry.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>

#include "database/tx_database.h"
#include "dbengine/api/tx_dbase.h"
#include "objects/databases/database_links.h"
#include "platform/crypto/user_seal.h"
#include "platform/settings/merged_changes.h"
#include "platform/sys/file_access.h"
#include "platform/text/ascii_case.h"
#include "platform/text/code_page.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Fields up to each comma; commas inside double quotes or parentheses stay.
// After `count` fields the rest of the line is one more field.
std::vector<std::string> splitFields(std::string_view line, size_t count) {
  // With a count of 6, `"a,b",X(1,2),T` gives the three fields `"a,b"`, `X(1,2)` and `T`. The
  // quotes stay in the fields for unquotedText to remove, and a doubled quote switches the state
  // twice and so changes nothing. There is at least one field even for an empty line, which
  // fromText relies on.
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  int32_t depth = 0;
  size_t i = 0;
  for (; i < line.size() && fields.size() < count; ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    // A stray closing parenthesis must not take the depth below zero, or the commas after it would
    // no longer split.
    if (!quoted && c == ')' && depth > 0) --depth;
    if (c == ',' && !quoted && depth == 0) {
      fields.push_back(field);
      field.clear();
      continue;
    }
    field.push_back(c);
  }
  // The line ended before the count was reached, so what was gathered is the last field, and an
  // empty one after a final comma.
  if (fields.size() < count) {
    fields.push_back(field);
    return fields;
  }
  // `i` already stands past the last comma. The rest is taken raw, without regard to commas or
  // quotes, and is empty if that comma ended the line.
  fields.emplace_back(line.substr(i));
  return fields;
}

// A field that the reader would split, unquote or trim is written in
// double quotes, its quotes doubled: the reader trims the blanks of a typed
// line, a carriage return among them, from both ends of a field.
std::string quotedIfNeeded(std::string_view text) {
  // `a"b` is written as `"a""b"`, while a plain name goes out unchanged. An empty text stays
  // empty, with nothing between its commas.
  if (text.find_first_of(",\"()") == std::string_view::npos &&
      (text.empty() || (!isBlankIn(text.front(), BlankSet::kSpaceTabLine) &&
                        !isBlankIn(text.back(), BlankSet::kSpaceTabLine))))
    return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
  return out;
}

// Writes lower-case digits, the only letters bytesOfHex accepts: the byte 63 becomes `3f`.
std::string hexOf(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// An odd length or any character outside 0-9 and a-f gives no value at all, while an empty text
// gives an empty list. For `3f` the first digit sets 3, and the second makes it 3 * 16 + 15 = 63.
std::optional<std::vector<uint8_t>> bytesOfHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int value = 0;
    for (size_t k = i; k < i + 2; ++k) {
      const char c = text[k];
      value <<= 4;
      if (c >= '0' && c <= '9') value |= c - '0';
      else if (c >= 'a' && c <= 'f') value |= c - 'a' + 10;
      else return std::nullopt;
    }
    out.push_back(static_cast<uint8_t>(value));
  }
  return out;
}

// Read from the settings once per run, so a later change of the setting is not seen. A missing or
// malformed setting leaves it empty, and passwords in the old form then open as empty ones.
std::optional<LegacyScramble>& legacyScrambleSetting() {
  static std::optional<LegacyScramble> scramble;
  static bool read = false;
  if (!read) {
    read = true;
    const std::string text =
        SettingsStore(globalSettings()).readTextNamed(settingssection::kOptions, kLegacyScrambleKey);
    if (text != kMissingText) scramble = parseLegacyScramble(text);
  }
  return scramble;
}

// Format 0 accepts any format. `found` is set as soon as the alias exists, also when its format
// differs, so a caller can tell a wrong format from an unknown alias. It is not reset here, so the
// caller has to start it at false.
int32_t indexByAlias(const dbRegistryList& list, std::string_view alias, int32_t format, bool* found) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (!asciiEqualsNoCase(list[i]->alias, alias)) continue;
    if (found != nullptr) *found = true;
    if (format == 0 || list[i]->format == format) return static_cast<int32_t>(i);
  }
  return -1;
}

// The same rules as for the alias, applied to the name exactly as given. findByName adds the
// attempt with the full path.
int32_t indexByName(const dbRegistryList& list, std::string_view name, int32_t format, bool* found) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (!asciiEqualsNoCase(list[i]->name, name)) continue;
    if (found != nullptr) *found = true;
    if (format == 0 || list[i]->format == format) return static_cast<int32_t>(i);
  }
  return -1;
}

// An empty server or a zero format in the probe matches anything, but the name has to agree. The
// first match wins, so the order of the list decides between entries that differ only in server or
// format.
int32_t indexMatching(const dbRegistryList& list, const DBRegistryEntry& probe) {
  for (size_t i = 0; i < list.size(); ++i) {
    const DBRegistryEntry& e = *list[i];
    if (!asciiEqualsNoCase(e.name, probe.name)) continue;
    if (!probe.server.empty() && !asciiEqualsNoCase(e.server, probe.server)) continue;
    if (probe.format != 0 && e.format != probe.format) continue;
    return static_cast<int32_t>(i);
  }
  return -1;
}

std::string fullPath(std::string_view name) {
  return std::string(makeFilePath(vstring(std::string(name).c_str()), vstring(), vstring()).view());
}

// The default database of the settings, read again whenever the text changes.
struct DefaultDatabaseCache {
  // The settings text the entry was parsed from. defaultDatabase compares it with the current text
  // to see whether the entry is stale.
  std::string text;
  std::optional<DBRegistryEntry> entry;
};
DefaultDatabaseCache& defaultCache() {
  static DefaultDatabaseCache cache;
  return cache;
}

// The list holds pointers, so the returned address stays good while the list grows, until the
// entry is dropped. Setting `changed` is what makes dropTemporaryDatabaseEntries look at the list.
DBRegistryEntry* appendTemporary(DBRegistryEntry entry) {
  OpenDatabaseEntryList& open = openDatabaseEntries();
  entry.temporary = 1;
  open.entries.push_back(std::make_unique<DBRegistryEntry>(std::move(entry)));
  open.changed = true;
  return open.entries.back().get();
}

// A found entry, or a copy of it with the user and password the options gave.
DBRegistryEntry* foundOrCopy(DBRegistryEntry* found, const std::string& user, bool userGiven,
                             const std::string& password, bool passwordGiven) {
  // Options that repeat the stored user and password give back the entry itself. A different one
  // gives a temporary copy, so a password typed for one use does not change the registered entry.
  const bool otherPassword = passwordGiven && password != found->password;
  const bool otherUser = userGiven && user != found->user;
  if (!otherPassword && !otherUser) return found;
  DBRegistryEntry copy = *found;
  if (userGiven) copy.user = user;
  if (passwordGiven) copy.password = password;
  return appendTemporary(std::move(copy));
}

// The format an option value names: a one-letter code (the first format in
// the engine's order whose code starts with it) or a short name.
int32_t formatOfTypeOption(std::string_view value) {
  // The engine's list ends with 0, and a format without attributes is passed over. The result 0
  // means that no format fits, which parseDatabaseEntrySpec reports as an error.
  const std::string upper = asciiUpperCopy(value);
  const int* list = get_format_list();
  for (int i = 0; list != nullptr && list[i] != 0; ++i) {
    const tx_format_entry* row = get_format_attributes(list[i]);
    if (row == nullptr) continue;
    if (upper.size() == 1) {
      if (row->shorttype != nullptr && row->shorttype[0] != '\0' &&
          textchars::asciiUpper(row->shorttype[0]) == upper[0])
        return row->id;
    } else if (row->type != nullptr && asciiEqualsNoCase(row->type, upper)) {
      return row->id;
    }
  }
  return 0;
}

}  // namespace

// Alias, format and user do not count. An empty server equals only another empty one, which is
// stricter than the search in indexMatching.
bool sameDatabase(const DBRegistryEntry& a, const DBRegistryEntry& b) {
  return asciiEqualsNoCase(a.name, b.name) && asciiEqualsNoCase(a.server, b.server);
}

// Texts.

std::string unquotedText(std::string_view text) {
  // `"a""b"` becomes `a"b`. Blanks outside the quotes are trimmed and those inside are kept. A
  // text without a quote at both ends comes back trimmed and otherwise unchanged, as does a single
  // quote character.
  std::string t = trimmedText(text, BlankSet::kSpaceTabLine);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
    std::string out;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
      out.push_back(t[i]);
      // The bound keeps the closing quote from being taken as the second half of a pair.
      if (t[i] == '"' && i + 2 < t.size() && t[i + 1] == '"') ++i;
    }
    return out;
  }
  return t;
}

// Cuts a text that is too long so that the end mark fits: a field of 5 bytes keeps `data` of
// `database`. The bytes behind the mark keep their old contents.
void copyRecordField(std::span<char> field, std::string_view text) {
  if (field.empty()) return;
  const size_t n = std::min(text.size(), field.size() - 1);
  std::copy_n(text.data(), n, field.data());
  field[n] = '\0';
}

// Passwords.

std::string sealPasswordField(std::string_view password) {
  // An empty password stays an empty field. A password that cannot be sealed is also written as an
  // empty field, so it is missing from the line and not written in plain form.
  if (password.empty()) return {};
  const std::optional<std::vector<uint8_t>> sealed = platform::sealForUser(password);
  return sealed ? hexOf(*sealed) : std::string();
}

// Expects two positive factors and then at least one addend: `3 5 10 20` gives the factors 3 and 5
// and the addends 10 and 20. A factor of zero has to be refused, because unscrambling divides by
// it, and so does an empty list of addends, whose size is used as a modulus.
std::optional<LegacyScramble> parseLegacyScramble(std::string_view text) {
  std::istringstream in{std::string(text)};
  LegacyScramble s;
  if (!(in >> s.factors[0] >> s.factors[1])) return std::nullopt;
  for (int32_t a; in >> a;) s.addends.push_back(a);
  if (s.factors[0] <= 0 || s.factors[1] <= 0 || s.addends.empty()) return std::nullopt;
  return s;
}

// The first and last characters are the quotes and are dropped. Each byte then loses its addend
// and is divided by its factor. With the factor 3 and the addend 10, a stored 205 gives (205 - 10)
// / 3 = 65, the letter `A`. The factors alternate, while the addends repeat at their own length.
std::string unscrambleLegacyPassword(std::string_view field, const LegacyScramble& s) {
  if (field.size() <= 2) return {};
  const std::string_view inner = field.substr(1, field.size() - 2);
  std::string out;
  for (size_t i = 0; i < inner.size(); ++i) {
    const int32_t stored = static_cast<unsigned char>(inner[i]);
    const int32_t shifted = stored - s.addends[i % s.addends.size()];
    const int32_t factor = s.factors[i % 2];
    // A byte the scramble cannot have made means the setting is not the
    // one the file was written with: no password rather than a wrong one.
    if (shifted < 0 || shifted % factor != 0 || shifted / factor > 255) return {};
    out.push_back(static_cast<char>(shifted / factor));
  }
  return out;
}

// The first character tells the two forms apart: a quote starts the old scrambled form, and
// anything else is read as the hex digits sealPasswordField writes. Whatever cannot be opened
// gives an empty password and no error.
std::string openPasswordField(std::string_view field) {
  if (field.empty()) return {};
  if (field.front() == '"') {
    const std::optional<LegacyScramble>& s = legacyScrambleSetting();
    return s ? unscrambleLegacyPassword(field, *s) : std::string();
  }
  const std::optional<std::vector<uint8_t>> bytes = bytesOfHex(trimmedText(field, BlankSet::kSpaceTabLine));
  if (!bytes) return {};
  return platform::openForUser(*bytes).value_or(std::string());
}

// Entries.

std::optional<DBRegistryEntry> DBRegistryEntry::fromText(std::string_view line) {
  // The order is name, alias, search, format, server, user, password. Splitting at six fields
  // leaves the password as the unsplit rest, so a comma or a quote in its scrambled form does no
  // harm. Only the name is required, and fields missing at the end keep their defaults.
  const std::vector<std::string> f = splitFields(line, 6);
  DBRegistryEntry e;
  e.name = unquotedText(f[0]);
  if (e.name.empty()) return std::nullopt;
  if (f.size() > 1) e.alias = asciiUpperCopy(unquotedText(f[1]));
  if (f.size() > 2) e.search = asciiUpperCopy(trimmedText(f[2], BlankSet::kSpaceTabLine)) == "T" ? 1 : 0;
  const std::string format = f.size() > 3 ? trimmedText(f[3], BlankSet::kSpaceTabLine) : std::string();
  // An entry without a format is a native one, and its name gets the extension if it has none.
  // With a format given, the name stays as written.
  if (format.empty()) {
    e.format = TX_FORMAT_ID_NATIVE;
    if (getFileExtension(vstring(e.name.c_str())).isEmpty()) e.name += ".tdb";
  } else {
    e.format = std::atoi(format.c_str());
  }
  if (f.size() > 4) e.server = unquotedText(f[4]);
  if (f.size() > 5) e.user = unquotedText(f[5]);
  if (f.size() > 6) {
    const std::string& rest = f[6];
    const size_t first = rest.find_first_not_of(' ');
    e.password = openPasswordField(first == std::string::npos
                                       ? std::string_view()
                                       : trimmedText(rest.substr(first), BlankSet::kSpaceTabLine));
  }
  return e;
}

// Writes the seven fields in the order fromText reads them, so an entry without server, user and
// password ends in three commas. The version 6 native format is written as the plain native one,
// and that is what comes back when the line is read.
std::string DBRegistryEntry::toText() const {
  std::string line = quotedIfNeeded(name);
  line += ',' + quotedIfNeeded(alias) + ',' + (search != 0 ? "T" : "F") + ',';
  line += std::to_string(format == TX_FORMAT_ID_NATIVE_V6 ? TX_FORMAT_ID_NATIVE : format);
  line += ',' + quotedIfNeeded(server) + ',' + quotedIfNeeded(user) + ',' + sealPasswordField(password);
  return line;
}

// Each text is cut to the size of its field. The record's connection is not set here, so a caller
// that needs it fills it in.
void DBRegistryEntry::toRecord(DatabaseSpecRecord& r) const {
  copyRecordField(r.name, name);
  copyRecordField(r.server, server);
  copyRecordField(r.user, user);
  copyRecordField(r.password, password);
  copyRecordField(r.alias, alias);
  r.search = search;
  r.format = format;
}

// Changes only what the record holds, so the temporary mark of the entry stays as it was.
void DBRegistryEntry::fromRecord(const DatabaseSpecRecord& r) {
  name = r.name;
  server = r.server;
  user = r.user;
  password = r.password;
  alias = asciiUpperCopy(r.alias);
  search = r.search;
  format = r.format;
}

// Completes the name, then either takes over an entry already known for the same database or
// settles the alias. An empty name gives false without an error. An error that was pending before
// the call also makes the last return false.
bool DBRegistryEntry::validate(bool withLookups) {
  if (name.empty()) return false;
  // The format is passed by reference, so a zero format may be filled in here along with the
  // extension.
  name = defaultDatabaseExtension(name, format);
  if (withLookups) {
    if (DBRegistryEntry* e = lookupDatabaseByEntry(*this); e != nullptr && e != this) {
      // A known entry is adopted only if this one has no alias or the same one. With a different
      // alias of its own it stays a separate entry.
      if (alias.empty() || asciiEqualsNoCase(alias, e->alias)) {
        adoptRegistered(*e);
        return true;
      }
    }
    if (!alias.empty()) {
      DBRegistryEntry* e = lookupDatabaseByAlias(alias, 0, true);
      // The alias may belong to some other database, so name and server have to agree before the
      // entry is adopted.
      if (e != nullptr && e != this && sameDatabase(*e, *this)) {
        adoptRegistered(*e);
        return true;
      }
    }
  }
  // A derived alias is short and gets a number when it is taken, whereas a typed one is kept up to
  // 15 characters and fails with an error when it is taken.
  alias = alias.empty() ? deriveDatabaseAlias(name, false, 8) : deriveDatabaseAlias(alias, true, 15);
  return !threadErrorPending();
}

void DBRegistryEntry::adoptRegistered(const DBRegistryEntry& r) {
  const DBRegistryEntry copy = r;  // r may live in a list this call changes
  alias = copy.alias;
  name = copy.name;
  server = copy.server;
  search = copy.search;
  format = copy.format;
  // User and password are taken over as a pair, and only when this entry has neither, so a user
  // given here is not joined with the password registered for another.
  if (user.empty() && password.empty()) {
    user = copy.user;
    password = copy.password;
  }
}

// The registry.

txDBRegistry::~txDBRegistry() {
  // The maps were created by the engine and have to go back to it, as the owning pointers free
  // only the nodes.
  for (const std::unique_ptr<AliasMapNode>& node : aliasMaps_) alias_map_destroy(node->map);
}

bool txDBRegistry::autoSearchActive() const {
  return autoSearch != 0 && refreshNestingCount() == 0 && !workfileBeingRead();
}

std::filesystem::path txDBRegistry::filePath() const {
  // The database settings folder comes first, then the general one. With neither, the bare file
  // name refers to the current folder.
  std::string folder = globalSettings().databaseIniFolder;
  if (folder.empty()) folder = globalSettings().iniFolder;
  if (folder.empty()) return kRegistryFileName;
  return std::filesystem::path(folder) / kRegistryFileName;
}

// A file that cannot be opened counts as an empty registry, and loading an empty text also sets
// the header values back to their defaults.
void txDBRegistry::load() {
  std::ifstream in(filePath(), std::ios::binary);
  if (!in) {
    loadText({});
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  loadText(text.str());
}

// Replaces the whole list, so pointers to earlier entries are no longer valid afterwards. Lines
// that are blank or have no name are skipped without an error.
void txDBRegistry::loadText(std::string_view text) {
  entries_.clear();
  searchList.clear();
  autoSearch = 0;
  defaultPosition = 2;
  size_t lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Moves past the line break. For a last line without one this goes beyond the end of the text,
    // which ends the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    if (lineNumber <= 2) {
      // The first two lines are header lines whatever they hold.
      const size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      const std::string head = asciiUpperCopy(line.substr(0, std::min<size_t>(6, line.size())));
      const int32_t value = std::atoi(std::string(line.substr(eq + 1)).c_str());
      // `Search=1` switches the search on and any value below 1 switches it off. For `DefDB`, a
      // value above 1 counts as 2 and one below 1 as 0, so `DefDB=5` gives 2.
      if (head.starts_with("SEARCH")) autoSearch = value < 1 ? 0 : 1;
      else if (head.starts_with("DEFDB")) defaultPosition = value > 1 ? 2 : (value == 1 ? 1 : 0);
      continue;
    }
    if (trimmedText(line, BlankSet::kSpaceTabLine).empty()) continue;
    std::optional<DBRegistryEntry> e = DBRegistryEntry::fromText(line);
    if (!e) continue;
    // Aliases are added with a blank after each, in the order of the file.
    if (e->search != 0) searchList += e->alias + ' ';
    entries_.push_back(std::make_unique<DBRegistryEntry>(std::move(*e)));
  }
  // The starting point for the merge in save(). The lines are kept as toText writes them, not as
  // they stood in the file.
  readLines_.clear();
  for (const std::unique_ptr<DBRegistryEntry>& e : entries_) readLines_.push_back(e->toText());
}

// Gives this program's own list, without the merge that save() does before it writes.
std::string txDBRegistry::saveText() const {
  std::string text = "Search=" + std::to_string(autoSearch) + "\nDefDB=" + std::to_string(defaultPosition) + "\n";
  for (const std::unique_ptr<DBRegistryEntry>& e : entries_) text += e->toText() + '\n';
  return text;
}

// The lock is held until the method returns, so reading the file, merging and writing are one step
// for every program that takes the same lock. Each failure returns false, and readLines_ then
// stays as it was, so that the next save still sees the same changes.
bool txDBRegistry::save() const {
  const std::string path = filePath().string();
  platform::ExclusiveFileLock lock;
  if (!lock.acquire(std::filesystem::path(platform::utf8OfProgramText(path + ".lock")))) {
    threadErrorSetWithTexts(errorcode::kWritingFile, vstring(), fileWithSystemReason(path, errno));
    return false;
  }
  std::vector<std::string> ours;
  for (const std::unique_ptr<DBRegistryEntry>& e : entries_) ours.push_back(e->toText());
  // The file as it is now: a file that cannot be read counts as unchanged.
  std::vector<std::string> now = readLines_;
  // The file's present lines go through the same parsing as load(), in a registry of their own, so
  // this one is not disturbed.
  if (const std::optional<std::string> bytes = platform::readWholeFile(path)) {
    txDBRegistry disk;
    disk.loadText(*bytes);
    now = std::move(disk.readLines_);
  } else if (!platform::pathExists(path)) {
    // A file that is gone holds no lines, which differs from one that exists but cannot be read.
    now.clear();
  }
  // Both sides are compared with the lines read earlier, so an entry another program has added
  // since then is kept and not overwritten by this list.
  const std::vector<std::string> merged =
      platform::mergedWithOthersChanges(readLines_, ours, now, std::equal_to<std::string>());
  std::string text = "Search=" + std::to_string(autoSearch) + "\nDefDB=" + std::to_string(defaultPosition) + "\n";
  for (const std::string& line : merged) text += line + '\n';
  FileSpecification file;
  if (!file.openNamedForWrite(vstring(path.c_str()), true, true)) return false;
  file.writeBytes(text.data(), static_cast<int32_t>(text.size()));
  (void)file.close();
  if (threadErrorPending()) return false;
  // The list holds this program's entries alone: what another program added
  // stays its own at the next write, as now.
  readLines_ = std::move(ours);
  return true;
}

int32_t txDBRegistry::findEntry(std::string_view text, int32_t format, bool* found) const {
  return indexByAlias(entries_, unquotedText(text), format, found);
}

// Tries the name as typed and then as a full path, so that a short name still finds an entry
// registered with its folder. An empty name is not expanded.
int32_t txDBRegistry::findByName(std::string_view text, int32_t format, bool* found) const {
  const std::string name = unquotedText(text);
  const int32_t i = indexByName(entries_, name, format, found);
  if (i >= 0 || name.empty()) return i;
  return indexByName(entries_, fullPath(name), format, found);
}

int32_t txDBRegistry::findMatching(const DBRegistryEntry& entry) const { return indexMatching(entries_, entry); }

// Returns 1 when the entry was added and 0 otherwise. An alias in use leaves its error pending for
// the caller, while an error from the validation is shown here. On success the record receives the
// completed values, such as the name's extension and the alias.
int32_t txDBRegistry::addFromRecord(DatabaseSpecRecord& record) {
  if (record.name[0] == '\0') return 0;
  if (record.format == 0) record.format = TX_FORMAT_ID_NATIVE;
  DBRegistryEntry e;
  e.fromRecord(record);
  if (!e.alias.empty() && findEntry(e.alias, 0, nullptr) >= 0) {
    threadErrorSetWithTexts(kAliasInUseError, vstring(), vstring(e.alias.c_str()));
    return 0;
  }
  if (!e.validate(true)) {
    if (threadErrorPending()) showThreadError();
    return 0;
  }
  e.toRecord(record);
  entries_.push_back(std::make_unique<DBRegistryEntry>(e));
  // Done after the entry is in the list, with the stored one as the source for the copies held
  // elsewhere.
  propagateEntry(*entries_.back());
  return 1;
}

// Changes the entry in place, so pointers to it stay good, and puts the old values back when the
// new ones are refused.
int32_t txDBRegistry::updateFromRecord(int32_t index, const DatabaseSpecRecord& record, bool quiet) {
  if (index < 0 || index >= static_cast<int32_t>(entries_.size())) return 0;
  DBRegistryEntry& e = *entries_[static_cast<size_t>(index)];
  const DBRegistryEntry old = e;
  e.fromRecord(record);
  // The entry's own alias stays free for itself while it is checked.
  const std::string alias = e.alias;
  // The check for a taken alias searches this very list. With the alias still in the entry, an
  // unchanged alias would be found there and refused as in use.
  e.alias.clear();
  DBRegistryEntry probe = e;
  probe.alias = alias;
  if (!probe.validate(false)) {
    e = old;
    if (!quiet && threadErrorPending()) showThreadError();
    return 0;
  }
  e = probe;
  propagateEntry(e);
  return 1;
}

namespace {

// Controls of the registry-entry dialog.
constexpr int32_t kEntryAlias = 1172;
constexpr int32_t kEntrySearch = 1173;
constexpr int32_t kEntryFormat = 1177;
constexpr int32_t kEntryName = 340;
constexpr int32_t kEntryServer = 1180;
constexpr int32_t kEntryUser = 1179;
constexpr int32_t kEntryPassword = 1176;

}  // namespace

// Suggests an alias of at most 4 letters, plus a number if that is taken, when the record has a
// name but no alias. Cancel returns false and leaves the record as it was, apart from this
// suggestion.
bool txDBRegistry::askEntry(DatabaseSpecRecord& record) const {
  if (record.alias[0] == '\0' && record.name[0] != '\0') {
    copyRecordField(record.alias, deriveDatabaseAlias(record.name, false, 4));
  }
  ui::DialogRequest request;
  request.templateName = "DB_RegEntry";
  request.caption = "Database Registry Entry";
  request.values.setText(kEntryAlias, record.alias);
  request.values.setNumber(kEntrySearch, record.search);
  request.values.setNumber(kEntryFormat, record.format);
  request.values.setText(kEntryName, record.name);
  request.values.setText(kEntryServer, record.server);
  request.values.setText(kEntryUser, record.user);
  request.values.setText(kEntryPassword, record.password);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  copyRecordField(record.alias, asciiUpperCopy(answer.values.text(kEntryAlias)));
  record.search = answer.values.number(kEntrySearch);
  record.format = answer.values.number(kEntryFormat);
  copyRecordField(record.name, answer.values.text(kEntryName));
  copyRecordField(record.server, answer.values.text(kEntryServer));
  copyRecordField(record.user, answer.values.text(kEntryUser));
  copyRecordField(record.password, answer.values.text(kEntryPassword));
  return true;
}

// Updates the entry registered under the same alias, or adds a new one when the alias is empty or
// unknown. The result is true only if the change also reached the file.
bool txDBRegistry::editEntryFor(const DBRegistryEntry& entry) {
  DatabaseSpecRecord record;
  entry.toRecord(record);
  if (!askEntry(record)) return false;
  const int32_t index = entry.alias.empty() ? -1 : findEntry(entry.alias, 0, nullptr);
  const int32_t done = index < 0 ? addFromRecord(record) : updateFromRecord(index, record, false);
  return done == 1 && save();
}

// Runs the dialog again after each button and rebuilds the rows from the list each time. Edits
// change only the list in memory until OK saves it. The reload at the end then brings back the
// file's state, so pointers to registry entries do not survive this call.
bool txDBRegistry::runRegistryDialog() {
  const DBRegistryEntry* current = defaultDatabase();
  // Kept as a copy, because an edit can replace the default through propagateEntry and the pointer
  // leads into that same cache.
  const std::optional<DBRegistryEntry> savedDefault =
      current != nullptr ? std::optional<DBRegistryEntry>(*current) : std::nullopt;
  ui::DialogRequest request;
  request.templateName = "DB_Reg";
  request.values.setNumber(kRegistryAutoSearch, autoSearch);
  request.values.setNumber(kRegistryPosition, defaultPosition);
  int32_t selected = 0;
  bool stored = false;
  while (true) {
    std::string rows;
    for (int32_t i = 0; i < static_cast<int32_t>(entries_.size()); ++i) rows += (i ? "\n" : "") + entryLabel(i);
    // After a removal the old position may lie behind the end of the list, and the selection then
    // goes to the first row.
    if (selected < 0 || selected >= static_cast<int32_t>(entries_.size())) selected = 0;
    request.values.setText(kRegistryList, rows);
    request.values.setNumber(kRegistryList, entries_.empty() ? -1 : selected);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    request.values = answer.values;
    selected = answer.values.number(kRegistryList, -1);
    const bool valid = selected >= 0 && selected < static_cast<int32_t>(entries_.size());
    int32_t button = answer.button;
    // With nothing to edit, Edit acts as Add.
    if (button == kRegistryEdit && entries_.empty()) button = kRegistryAdd;
    if (button == kRegistryAdd) {
      DatabaseSpecRecord record;
      record.format = TX_FORMAT_ID_NATIVE;
      if (askEntry(record) && addFromRecord(record) != 1 && threadErrorPending()) showThreadError();
      selected = static_cast<int32_t>(entries_.size()) - 1;
    } else if (button == kRegistryEdit && valid) {
      DatabaseSpecRecord record;
      entries_[static_cast<size_t>(selected)]->toRecord(record);
      if (askEntry(record)) (void)updateFromRecord(selected, record, false);
    } else if (button == kRegistryRemove && valid) {
      if (ui::askYesNo("Remove " + entryLabel(selected) + " from registry?")) {
        removeAt(selected);
      }
    } else if (button == kRegistryToggle && valid) {
      DBRegistryEntry& e = *entries_[static_cast<size_t>(selected)];
      e.search = e.search != 0 ? 0 : 1;
    } else if (button == kRegistryMoveToTop && valid) {
      // Moves one entry to the front and keeps the order of the others: selecting the third of A,
      // B, C gives C, A, B. The order matters because lookups take the first match.
      std::rotate(entries_.begin(), entries_.begin() + selected, entries_.begin() + selected + 1);
      selected = 0;
    } else if (button == ui::kAnswerOk) {
      autoSearch = answer.values.number(kRegistryAutoSearch) != 0 ? 1 : 0;
      defaultPosition = std::clamp(answer.values.number(kRegistryPosition, 2), 0, 2);
      stored = save();
      if (!stored && threadErrorPending()) showThreadError();
      break;
    } else if (button == ui::kAnswerCancel) {
      // Edits may already have changed the default database, and reloading the list does not undo
      // that, so Cancel puts it back here.
      setDefaultDatabase(savedDefault ? &*savedDefault : nullptr);
      break;
    }
  }
  // Cancel discards the list's changes: the file is the registry.
  load();
  return stored;
}

// An open database and the default each hold their own copy of an entry, and this brings them up
// to date after an edit. Only copies with the same format, name and server are changed, so what
// they gain is a new alias, user, password or search mark.
void txDBRegistry::propagateEntry(const DBRegistryEntry& entry) {
  if (txDatabase* db = findOpenDatabase(entry)) {
    DBRegistryEntry& own = db->entry();
    if (&own != &entry && own.format == entry.format && sameDatabase(own, entry)) {
      for (const std::unique_ptr<DBRegistryEntry>& e : openDatabaseEntries().entries) {
        // The list is searched by the alias the database had so far, so this has to come before
        // `own` takes the new one.
        if (e->temporary == 0 && asciiEqualsNoCase(e->alias, own.alias)) *e = entry;
      }
      own = entry;
      db->contentsChanged();
    }
  }
  const DBRegistryEntry* def = defaultDatabase();
  if (def != nullptr && def->format == entry.format && sameDatabase(*def, entry)) setDefaultDatabase(&entry);
}

void txDBRegistry::removeAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(entries_.size())) return;
  entries_.erase(entries_.begin() + index);
}

// Gives, for example, `SALES = [srv]c:\data\sales.tdb` followed by the format's type in
// parentheses and `[search]` if the entry is searched. An index outside the list gives an empty
// label.
std::string txDBRegistry::entryLabel(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(entries_.size())) return {};
  const DBRegistryEntry& e = *entries_[static_cast<size_t>(index)];
  std::string label = asciiUpperCopy(e.alias) + " = ";
  if (!e.server.empty()) label += "[" + e.server + "]";
  label += asciiLowerCopy(e.name);
  if (const tx_format_entry* row = get_format_attributes(e.format); row != nullptr && row->type != nullptr &&
                                                                     row->type[0] != '\0')
    label += std::string(" (") + row->type + ")";
  if (e.search != 0) label += " [search]";
  return label;
}

// Compares name and server exactly, with case. A map that is found moves to the front, so the ones
// used last are met first.
txDBRegistry::AliasMapNode* txDBRegistry::findAliasMap(std::string_view name, std::string_view server) {
  for (auto it = aliasMaps_.begin(); it != aliasMaps_.end(); ++it) {
    if ((*it)->entry.name != name || (*it)->entry.server != server) continue;
    std::rotate(aliasMaps_.begin(), it, it + 1);
    return aliasMaps_.front().get();
  }
  return nullptr;
}

// The node is added even when loading fails, so the next findAliasMap finds it and the file is not
// read again.
txDBRegistry::AliasMapNode* txDBRegistry::addAliasMap(const DBRegistryEntry& entry) {
  auto node = std::make_unique<AliasMapNode>();
  node->entry = entry;
  node->map = alias_map_create();
  const std::string& file = globalSettings().objectAliasFile;
  // A database without a section of its own simply has no aliases yet.
  if (node->map != nullptr && !file.empty() && alias_map_load(node->map, file.c_str(), entry.name.c_str()) != 0)
    (void)clear_error();
  aliasMaps_.insert(aliasMaps_.begin(), std::move(node));
  return aliasMaps_.front().get();
}

txDBRegistry& databaseRegistry() {
  static txDBRegistry registry;
  // Read on first use, once the settings name the database settings folder.
  static bool loaded = false;
  if (!loaded) {
    // Set before load(), so a call that came back here during loading would get the registry and
    // not start a second load.
    loaded = true;
    registry.load();
  }
  return registry;
}

// One list for the whole session. It holds the entries of opened databases and, marked temporary,
// those made from parsed text.
OpenDatabaseEntryList& openDatabaseEntries() {
  static OpenDatabaseEntryList list;
  return list;
}

// Ends the life of every temporary entry, so pointers from parseDatabaseEntrySpec may no longer be
// used afterwards. `changed` spares the walk when nothing was added.
void dropTemporaryDatabaseEntries() {
  OpenDatabaseEntryList& open = openDatabaseEntries();
  if (!open.changed) return;
  // Going backwards keeps the positions still to be visited valid while entries are erased.
  for (size_t i = open.entries.size(); i-- > 0;) {
    if (open.entries[i]->temporary != 0) open.entries.erase(open.entries.begin() + static_cast<ptrdiff_t>(i));
  }
  open.changed = false;
}

TemporaryEntriesScope::TemporaryEntriesScope(bool drop)
    : before_(openDatabaseEntries().entries.size()), drop_(drop) {}

// Drops only temporary entries added behind the size noted at the start. Those that were there
// before, and entries of opened databases, stay.
TemporaryEntriesScope::~TemporaryEntriesScope() {
  if (!drop_) return;
  dbRegistryList& list = openDatabaseEntries().entries;
  for (size_t i = list.size(); i-- > before_;) {
    if (list[i]->temporary != 0) list.erase(list.begin() + static_cast<ptrdiff_t>(i));
  }
}

// Removes the first entry with the alias that is not temporary, and returns at once because
// erasing makes the iterator invalid.
void removeOpenDatabaseEntry(std::string_view alias) {
  dbRegistryList& list = openDatabaseEntries().entries;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->temporary == 0 && asciiEqualsNoCase((*it)->alias, alias)) {
      list.erase(it);
      return;
    }
  }
}

// The default database.

namespace {

// Whether a database file of the name, with or without the format's
// extension, is in the folder that names without a folder refer to: the
// default database, which may lie in another project's folder, answers to
// its alias only where the name means no file here.
bool namesDatabaseFileHere(const std::string& name, int32_t format) {
  if (name.empty()) return false;
  // A local copy, because the call below takes the format by reference and may change it.
  int32_t known = format != 0 ? format : TX_FORMAT_ID_NATIVE;
  const vstring folder(defaultDirectory());
  for (const std::string& candidate : {name, defaultDatabaseExtension(name, known)}) {
    if (fileExists(resolveFilePath(vstring(candidate.c_str()), folder))) return true;
  }
  return false;
}

}  // namespace

// Parses the settings text again when it has changed, and tries a text that gave no entry again on
// each call. The pointer leads into the cache, so it holds only until the default changes.
DBRegistryEntry* defaultDatabase() {
  DefaultDatabaseCache& cache = defaultCache();
  const std::string& text = globalSettings().defaultDatabaseText;
  if (text != cache.text || (!text.empty() && !cache.entry)) {
    cache.text = text;
    cache.entry = text.empty() ? std::nullopt : DBRegistryEntry::fromText(text);
  }
  return cache.entry ? &*cache.entry : nullptr;
}

void setDefaultDatabase(const DBRegistryEntry* entry) {
  DefaultDatabaseCache& cache = defaultCache();
  Settings& settings = globalSettings();
  if (entry == nullptr) {
    settings.defaultDatabaseText.clear();
    cache.text.clear();
    cache.entry.reset();
  } else {
    // Copied first because the caller may pass the cached entry itself. The cache then gets the
    // text and the entry together, so the next defaultDatabase call does not parse and keeps the
    // password even if it could not be sealed.
    const DBRegistryEntry copy = *entry;
    settings.defaultDatabaseText = copy.toText();
    cache.text = settings.defaultDatabaseText;
    cache.entry = copy;
  }
  // The settings file keeps it for the next session of the windows; a
  // settings folder that cannot be written costs only that. A run without
  // windows keeps it for the run alone: recorded, it would send a later
  // run's names, in whatever folder, to this database.
  if (!settings.iniFolder.empty() && ui::mainFrameVisible())
    (void)SettingsStore(settings).writeText(settingssection::kHistory, settingskey::kDefaultDatabase,
                                            settings.defaultDatabaseText.empty()
                                                ? nullptr
                                                : settings.defaultDatabaseText.c_str());
}

// Lookups.

DBRegistryEntry* lookupDatabaseByAlias(std::string_view alias, int32_t format, bool includeDefault, bool* found) {
  txDBRegistry& reg = databaseRegistry();
  // The registry wins over the open list, and that over the default. A match with the wrong format
  // sets `found` but does not end the search, so a later source can still supply the entry.
  if (const int32_t i = reg.findEntry(alias, format, found); i >= 0) return reg.entries()[static_cast<size_t>(i)].get();
  const std::string text = unquotedText(alias);
  dbRegistryList& open = openDatabaseEntries().entries;
  if (const int32_t i = indexByAlias(open, text, format, found); i >= 0) return open[static_cast<size_t>(i)].get();
  if (!includeDefault) return nullptr;
  DBRegistryEntry* def = defaultDatabase();
  if (def == nullptr) return nullptr;
  // The general alias for the default database is accepted in any case. The default's own alias
  // counts only if no database file of that name lies in the current default folder.
  if (!asciiEqualsNoCase(text, kDefaultDatabaseAlias) &&
      (!asciiEqualsNoCase(text, def->alias) || namesDatabaseFileHere(text, def->format)))
    return nullptr;
  if (found != nullptr) *found = true;
  // The alias was right but the format is not: `found` is true and the result is null.
  return format == 0 || format == def->format ? def : nullptr;
}

DBRegistryEntry* lookupDatabaseByName(std::string_view name, int32_t format, bool includeDefault, bool* found) {
  txDBRegistry& reg = databaseRegistry();
  // Follows the same order as the lookup by alias. The attempt with the full path is made for the
  // registry alone, while the open list and the default compare the name as given.
  if (const int32_t i = reg.findByName(name, format, found); i >= 0) return reg.entries()[static_cast<size_t>(i)].get();
  const std::string text = unquotedText(name);
  dbRegistryList& open = openDatabaseEntries().entries;
  if (const int32_t i = indexByName(open, text, format, found); i >= 0) return open[static_cast<size_t>(i)].get();
  if (!includeDefault) return nullptr;
  DBRegistryEntry* def = defaultDatabase();
  if (def == nullptr || !asciiEqualsNoCase(def->name, text)) return nullptr;
  if (found != nullptr) *found = true;
  return format == 0 || format == def->format ? def : nullptr;
}

// Searches with the looser rules of indexMatching, where an empty server or a zero format in
// `entry` matches anything. For the default database, a zero format on either side is accepted.
// The result may be `entry` itself if it lives in one of the lists, which validate checks for.
DBRegistryEntry* lookupDatabaseByEntry(const DBRegistryEntry& entry) {
  txDBRegistry& reg = databaseRegistry();
  if (const int32_t i = reg.findMatching(entry); i >= 0) return reg.entries()[static_cast<size_t>(i)].get();
  dbRegistryList& open = openDatabaseEntries().entries;
  if (const int32_t i = indexMatching(open, entry); i >= 0) return open[static_cast<size_t>(i)].get();
  DBRegistryEntry* def = defaultDatabase();
  if (def == nullptr || !asciiEqualsNoCase(def->name, entry.name)) return nullptr;
  if (!entry.server.empty() && !asciiEqualsNoCase(def->server, entry.server)) return nullptr;
  if (entry.format != 0 && def->format != 0 && entry.format != def->format) return nullptr;
  return def;
}

DBRegistryEntry* lookupDatabaseByText(std::string_view text, int32_t format, bool* found) {
  std::string t(text);
  // `SALES::` is looked up as `SALES`. The alias is tried before the name, so a text that is both
  // finds the entry with that alias.
  if (t.size() >= 2 && t.ends_with("::")) t.resize(t.size() - 2);
  if (DBRegistryEntry* e = lookupDatabaseByAlias(t, format, true, found)) return e;
  return lookupDatabaseByName(t, format, true, found);
}

int32_t formatAttributes(int32_t format) {
  const tx_format_entry* row = get_format_attributes(format);
  return row == nullptr ? 0 : row->flags;
}

int32_t formatKind(int32_t format) {
  const tx_format_entry* row = get_format_attributes(format);
  return row == nullptr ? 0 : row->kind;
}

bool isUnregisteredServerDatabase(std::string_view text) {
  // Removes the temporary entry the parse may add. It ends with the function, so `parsed` is good
  // until then.
  const TemporaryEntriesScope parsing;
  bool listed = false;
  const DBRegistryEntry* parsed = parseDatabaseEntrySpec(text, {}, &listed);
  bool unregistered = false;
  if (parsed != nullptr && formatKind(parsed->format) == TX_FORMAT_KIND_SERVER) {
    const txDBRegistry& registry = databaseRegistry();
    unregistered = registry.findEntry(parsed->alias, 0, nullptr) < 0 && registry.findByName(parsed->name, 0, nullptr) < 0;
  }
  // The question must leave no trace, so an error from parsing is cleared as well.
  threadErrorClear();
  return unregistered;
}

// A format from a known entry comes before the engine's judgement of the file name. An empty name
// gives 0.
int32_t databaseFormatOfText(std::string_view text) {
  if (const DBRegistryEntry* e = lookupDatabaseByText(text, 0); e != nullptr && e->format != 0) return e->format;
  const std::string name = unquotedText(text);
  if (name.empty()) return 0;
  return filename_to_format(name.c_str());
}

// Returns the name without its quotes and with the format's extension if it has none. Names of
// server databases come back unchanged. A zero format is worked out from the name and handed back
// through the reference, and one the engine has no attributes for becomes the native format with
// `.tdb`.
std::string defaultDatabaseExtension(std::string_view name, int32_t& format) {
  if (name.empty() || formatKind(format) == TX_FORMAT_KIND_SERVER) return std::string(name);
  const vstring given(unquotedText(name).c_str());
  const bool hasExtension = !getFileExtension(given).isEmpty();
  if (format == TX_FORMAT_ID_FAME) {
    return std::string(makeFilePath(given, hasExtension ? vstring() : vstring(".db"), vstring()).view());
  }
  if (format == 0) format = databaseFormatOfText(name);
  const tx_format_entry* row = get_format_attributes(format);
  std::string extension = row != nullptr && row->ext != nullptr && row->ext[0] != '\0' ? std::string(".") + row->ext
                                                                                       : std::string();
  if (row == nullptr) {
    extension = ".tdb";
    format = TX_FORMAT_ID_NATIVE;
  }
  // Case is kept: a path is never upper- or lower-cased to find a file.
  return std::string(makeFilePath(given, hasExtension ? vstring() : vstring(extension.c_str()), vstring()).view());
}

// Keeps letters, and after the first letter also digits, `_` and `$`, up to the limit: the base
// name `2024 sales-q1` with a limit of 8 gives `SALESQ1`. A text without any letter gives `DB`.
std::string deriveDatabaseAlias(std::string_view text, bool typed, int32_t limit) {
  vstring base(std::string(text).c_str());
  base.toBaseFileName();
  const std::string upper = asciiUpperCopy(base.view());
  const size_t most = static_cast<size_t>(std::min<int32_t>(limit, 15));
  std::string alias;
  for (const char c : upper) {
    if (alias.size() >= most) break;
    if (c >= 'A' && c <= 'Z') alias.push_back(c);
    else if (!alias.empty() && ((c >= '0' && c <= '9') || c == '_' || c == '$')) alias.push_back(c);
  }
  if (alias.empty()) alias = "DB";
  if (lookupDatabaseByAlias(alias, 0, false) == nullptr) return alias;
  // A typed alias is the user's choice, so it is not altered. The error tells the caller that it
  // is taken.
  if (typed) {
    threadErrorSetWithTexts(kAliasInUseError, vstring(), vstring(alias.c_str()));
    return alias;
  }
  // If `SALES` is taken, `SALES1` is tried, then `SALES2` and so on. This search also covers the
  // default database, which the first check left out.
  const std::string cut = alias.substr(0, std::min<size_t>(13, alias.size()));
  for (int32_t n = 1; n <= 100; ++n) {
    const std::string candidate = cut + std::to_string(n);
    if (lookupDatabaseByAlias(candidate, 0, true) == nullptr) return candidate;
  }
  return cut;
}

// Specifications.

DBRegistryEntry* parseDatabaseEntrySpec(std::string_view textIn, std::span<const vstring> options, bool* resolved) {
  // Returns an entry owned by a list or by the default's cache, never one the caller has to free.
  // `resolved` becomes true only if a known entry answered, not for a new temporary one. An
  // unknown type gives null with an error. An empty text without a `D` option gives null as well,
  // but sets none.
  if (resolved != nullptr) *resolved = false;
  DBRegistryEntry entry;
  std::string dValue;
  bool userGiven = false;
  bool passwordGiven = false;
  int32_t requested = 0;
  // Only the first six options are looked at, and one without `=` or without a key in front of it
  // is ignored.
  const size_t slots = std::min<size_t>(options.size(), 6);
  for (size_t i = 0; i < slots; ++i) {
    const std::string_view option = options[i].view();
    const size_t eq = option.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    const std::string key = asciiUpperCopy(trimmedText(option.substr(0, eq), BlankSet::kSpaceTabLine));
    const std::string value = trimmedText(option.substr(eq + 1), BlankSet::kSpaceTabLine);
    if (key == "S" || key == "SERVER") {
      entry.server = value;
    } else if (key == "U" || key == "USERNAME") {
      entry.user = value;
      userGiven = true;
    } else if (key == "P" || key == "PASSWORD") {
      entry.password = value;
      passwordGiven = true;
    } else if (key == "T" || key == "TYPE") {
      requested = formatOfTypeOption(value);
      if (requested == 0) {
        threadErrorSetWithTexts(errorcode::kUnrecognizedFormat, vstring(), vstring(value.c_str()));
        return nullptr;
      }
    } else if (!key.empty() && key[0] == 'D') {
      dValue = value;
    }
  }
  entry.format = requested;

  std::string text = trimmedText(textIn, BlankSet::kSpaceTabLine);
  if (text.size() >= 2 && text.ends_with("::")) text.resize(text.size() - 2);
  std::string typedText;
  const tx_format_entry* row = requested != 0 ? get_format_attributes(requested) : nullptr;
  const bool hasNames = row == nullptr || (row->flags & TX_FORMAT_NAMED_DATABASES) != 0;
  // Such a format has no database names of its own, so its name in the engine's table takes the
  // place of the text. What was typed then serves only to derive the alias.
  if (!hasNames) {
    typedText = text;
    text = row->name != nullptr ? row->name : "";
  }

  bool found = false;
  if (!text.empty()) {
    // A known entry ends the parse here. Of the options, only the user and password still have an
    // effect on it, while a given server is not applied.
    if (DBRegistryEntry* e = lookupDatabaseByText(text, requested, &found)) {
      if (requested == 0 || e->format == requested) {
        if (resolved != nullptr) *resolved = true;
        return foundOrCopy(e, entry.user, userGiven, entry.password, passwordGiven);
      }
    }
  }
  // Done after the lookup, so the lookup still compares with the format as it was asked for.
  if (entry.format == TX_FORMAT_ID_FAME && !entry.server.empty()) entry.format = TX_FORMAT_ID_FAME_SERVER;
  if (text.empty()) {
    if (dValue.empty()) return nullptr;
    if (const DBRegistryEntry* e = lookupDatabaseByText(dValue, 0)) {
      // The alias comes along with the name, so none is derived below.
      entry.name = e->name;
      entry.alias = e->alias;
    } else {
      entry.name = unquotedText(dValue);
    }
  } else {
    entry.name = unquotedText(text);
  }
  if (entry.server.empty() && row != nullptr && row->server != nullptr) entry.server = row->server;
  if (entry.alias.empty()) {
    // The derived form gets a number when the alias is taken, so a name that is in use does not
    // fail the parse.
    if (hasNames && !text.empty()) entry.alias = deriveDatabaseAlias(unquotedText(text), false, 8);
    else if (!hasNames && !typedText.empty()) entry.alias = deriveDatabaseAlias(typedText, false, 8);
  }
  // The name decides when no type was given, and the native format is the last resort.
  if (entry.format == 0) entry.format = databaseFormatOfText(entry.name);
  if (entry.format == 0) entry.format = TX_FORMAT_ID_NATIVE;
  const std::string normalised = defaultDatabaseExtension(entry.name, entry.format);
  // The first lookup used the text as typed. If completing it has changed the name, say from
  // `sales` to `sales.tdb`, an entry known under the full name is looked for before a new one is
  // made.
  if (!asciiEqualsNoCase(normalised, unquotedText(text))) {
    if (DBRegistryEntry* e = lookupDatabaseByName(normalised, entry.format, true)) {
      if (resolved != nullptr) *resolved = true;
      return foundOrCopy(e, entry.user, userGiven, entry.password, passwordGiven);
    }
  }
  entry.name = normalised;
  return appendTemporary(std::move(entry));
}

// Parsing may add a temporary entry to the open list. The string returned is a copy and does not
// depend on it.
std::string databaseNameFromSpec(std::string_view text, std::span<const vstring> options) {
  const DBRegistryEntry* e = parseDatabaseEntrySpec(text, options);
  return e == nullptr ? std::string() : e->name;
}

std::string aliasOfDatabaseSpec(std::string_view text, std::span<const vstring> options) {
  const DBRegistryEntry* e = parseDatabaseEntrySpec(text, options);
  return e == nullptr ? std::string() : e->alias;
}

// With `parse` an unknown text still gets an entry and a derived alias, while without it only
// known entries answer. When nothing is found the result is empty and `name` is left as it was.
std::string aliasOfDatabaseText(std::string_view text, bool parse, std::string* name) {
  if (text.empty()) return std::string(text);
  const DBRegistryEntry* e = parse ? parseDatabaseEntrySpec(text, {}) : lookupDatabaseByText(text, 0);
  if (e == nullptr) return {};
  if (name != nullptr) *name = e->name;
  return e->alias;
}

}  // namespace tamrix
