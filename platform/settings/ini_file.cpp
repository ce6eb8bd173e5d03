/*
 * Keeps an ini file as a list of its lines plus an index of iterators into that list, so a lookup
 * goes straight to its line while comments and unknown lines stay in place. load fills the lines
 * and buildIndex derives the index; setValue, removeValue and addSection then adjust both
 * together, while removeSection and copying rebuild the index. This rests on std::list iterators
 * staying valid while other lines come and go. updateIniFile wraps lock, load, change and save for
 * shared files, and HeldIniReading keeps one loaded file for repeated lookups.
 */
#include "platform/settings/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/sys/file_access.h"

namespace tamrix::platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isComment(std::string_view line) { return !line.empty() && (line[0] == ';' || line[0] == '#'); }

// A name as the index keeps it: without regard to ASCII case.
std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = asciiLower(c);
  return out;
}

// The key of an entry line "key = value" (already trimmed); none for a
// comment or a line without "=".
std::optional<std::string_view> entryKey(std::string_view line) {
  // Tested before the search for "=", so a commented-out entry such as "#port=80" yields no key.
  if (isComment(line)) return std::nullopt;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trimmed(line.substr(0, eq));
}

// The section name of a "[name]" line.
std::optional<std::string_view> sectionName(std::string_view line) {
  line = trimmed(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return trimmed(line.substr(1, line.size() - 2));
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::filesystem::path settingsFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is passed over, since the folder would otherwise depend on the
  // working directory.
  if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "tamrix";
  const char* home = std::getenv("HOME");
  const std::filesystem::path base = (home != nullptr && *home != '\0') ? home : "/";
  return base / ".config" / "tamrix";
}

// The index holds iterators into the list of its own object, so a copy must build its own; a
// copied index would point into the other file's lines. The defaulted moves need no rebuild,
// because a moved std::list keeps its elements' iterators valid.
IniFile::IniFile(const IniFile& other) : path_(other.path_), lines_(other.lines_) { buildIndex(); }

IniFile& IniFile::operator=(const IniFile& other) {
  if (this != &other) {
    path_ = other.path_;
    lines_ = other.lines_;
    buildIndex();
  }
  return *this;
}

const IniFile* HeldIniReading::of(const std::filesystem::path& path) {
  // A failed load is remembered too: file_ stays set with readable_ false, so later calls return
  // null without trying the disk again until drop() or another path. The returned pointer holds
  // only until then.
  if (!file_ || file_->path() != path) {
    file_.emplace(path);
    readable_ = file_->load();
  }
  return readable_ ? &*file_ : nullptr;
}

bool IniFile::load() {
  lines_.clear();
  sections_.clear();
  std::error_code ec;
  // ec tells a missing file, which counts as loaded and empty, from one whose state could not be
  // found out, which counts as a failure.
  if (!std::filesystem::exists(path_, ec)) return !ec;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
  if (in.bad()) {
    lines_.clear();
    return false;
  }
  buildIndex();
  return true;
}

void IniFile::buildIndex() {
  sections_.clear();
  Section* current = nullptr;
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (const auto name = sectionName(*it)) {
      const auto [entry, added] = sections_.try_emplace(folded(*name));
      // A repeated header sets current to null, so the lines under it stay in the file but out of
      // the index until the next new section name.
      current = added ? &entry->second : nullptr;
      // last starts at the header, so the first entry of an empty section goes right behind it.
      if (current != nullptr) current->header = current->last = it;
      continue;
    }
    if (current == nullptr) continue;
    const std::string_view line = trimmed(*it);
    if (line.empty()) continue;
    current->last = it;
    if (const auto key = entryKey(line)) {
      std::string name = folded(*key);
      // The first line of a key wins and repeats counts the others: three "a=" lines leave
      // keys["a"] at the first and repeats["a"] at 2.
      if (!current->keys.try_emplace(name, it).second) ++current->repeats[std::move(name)];
    }
  }
}

bool IniFile::save() const {
  const std::filesystem::path folder = path_.parent_path();
  if (!folder.empty() && !platform::makePrivateFolders(folder)) return false;

  std::string text;
  for (const std::string& line : lines_) text.append(line).append("\n");

  // A settings file the user has not opened up stays the user's own.
  return platform::replaceSystemFileWithBytes(path_, text, platform::ReplacementAccess::keepTargetElseOwnerOnly);
}

bool updateIniFile(const std::filesystem::path& path, const std::function<IniChange(IniFile&)>& change) {
  const std::filesystem::path folder = path.parent_path();
  // The folder must exist before the lock is taken, because the lock file lies in it.
  if (!folder.empty() && !platform::makePrivateFolders(folder)) return false;
  platform::ExclusiveFileLock lock;
  if (!lock.acquire(std::filesystem::path(path).concat(".lock"))) return false;
  IniFile file(path);
  // A file that exists but cannot be read is never overwritten.
  if (!file.load()) return false;
  switch (change(file)) {
    case IniChange::unchanged: return true;
    case IniChange::changed: return file.save();
    // No system call failed here, so errno is set by hand to give the caller a reason.
    case IniChange::refused: errno = EINVAL; return false;
  }
  return false;
}

const IniFile::Section* IniFile::findSection(std::string_view section) const {
  const auto it = sections_.find(folded(trimmed(section)));
  return it == sections_.end() ? nullptr : &it->second;
}

IniFile::Section* IniFile::findSection(std::string_view section) {
  const auto it = sections_.find(folded(trimmed(section)));
  return it == sections_.end() ? nullptr : &it->second;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Section* s = findSection(section);
  if (s == nullptr) return std::nullopt;
  const auto k = s->keys.find(folded(trimmed(key)));
  if (k == s->keys.end()) return std::nullopt;
  const std::string_view line = *k->second;
  // The index holds only lines with "=", so find succeeds. The first "=" ends the key: "a = b=c"
  // gives "b=c".
  return std::string(trimmed(line.substr(line.find('=') + 1)));
}

bool IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  section = trimmed(section);
  key = trimmed(key);
  // Refuses whatever would read back as something else. A key "[a" with the value "b]" would
  // become the line "[a=b]", which is a section header, and a key beginning with ";" or "#" would
  // become a comment.
  if (section.empty() || key.empty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
      section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      key.front() == '[' || isComment(key)) {
    return false;
  }
  std::string line = std::string(key) + "=" + std::string(trimmed(value));
  Section* s = findSection(section);
  if (s == nullptr) {
    if (!lines_.empty() && !trimmed(lines_.back()).empty()) lines_.emplace_back();
    const Line header = lines_.insert(lines_.end(), "[" + std::string(section) + "]");
    const Line entry = lines_.insert(lines_.end(), std::move(line));
    Section& added = sections_[folded(section)];
    added.header = header;
    added.last = entry;
    added.keys.emplace(folded(key), entry);
    return true;
  }
  std::string name = folded(key);
  // Overwriting the text inside the list node keeps the key's iterator, last and the repeat count
  // valid. The line takes the caller's spelling of the key.
  if (const auto k = s->keys.find(name); k != s->keys.end()) {
    *k->second = std::move(line);
    return true;
  }
  // After the section's last entry, before any blank lines that separate it
  // from the next section.
  const Line entry = lines_.insert(std::next(s->last), std::move(line));
  s->last = entry;
  s->keys.emplace(std::move(name), entry);
  return true;
}

bool IniFile::removeValue(std::string_view section, std::string_view key) {
  Section* s = findSection(section);
  if (s == nullptr) return false;
  const std::string name = folded(trimmed(key));
  const auto k = s->keys.find(name);
  if (k == s->keys.end()) return false;
  const Line line = k->second;
  s->keys.erase(k);
  // last must move off the line before it is erased, or the next setValue would insert behind a
  // dead iterator. With "[s]", "a=1", a blank line and "b=2", removing b moves last to "a=1"; the
  // header stops the walk when no entry remains.
  if (line == s->last) {
    // The last line that is not blank before it becomes the place for new entries.
    Line before = std::prev(line);
    while (before != s->header && trimmed(*before).empty()) --before;
    s->last = before;
  }
  const Line after = lines_.erase(line);
  // With "a=1" and "a=2" in one section, removing a once makes the index point at "a=2", so value
  // then gives "2"; a second removal is needed for the key to be gone.
  if (const auto r = s->repeats.find(name); r != s->repeats.end()) {
    // The next line of the same key in the section takes its place.
    for (Line it = after; it != lines_.end() && !sectionName(*it); ++it) {
      const auto other = entryKey(trimmed(*it));
      if (other && folded(*other) == name) {
        s->keys.emplace(name, it);
        break;
      }
    }
    if (--r->second == 0) s->repeats.erase(r);
  }
  return true;
}

bool IniFile::removeSection(std::string_view section) {
  const Section* s = findSection(section);
  if (s == nullptr) return false;
  Line end = std::next(s->header);
  while (end != lines_.end() && !sectionName(*end)) ++end;
  lines_.erase(s->header, end);
  // A full rebuild, because a later section of the same name, hidden by the removed one until now,
  // becomes the first and must enter the index.
  buildIndex();
  return true;
}

std::vector<std::string> IniFile::sectionNames() const {
  std::vector<std::string> names;
  // Read from the lines and not from the index, which has no file order; a header that occurs
  // twice is therefore listed twice, each in its own spelling.
  for (const std::string& line : lines_) {
    if (const auto name = sectionName(line)) names.emplace_back(*name);
  }
  return names;
}

bool IniFile::addSection(std::string_view section) {
  section = trimmed(section);
  if (section.empty() || hasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
  // An existing section counts as success and leaves the lines untouched.
  if (findSection(section) != nullptr) return true;
  if (!lines_.empty() && !trimmed(lines_.back()).empty()) lines_.emplace_back();
  lines_.push_back("[" + std::string(section) + "]");
  Section& added = sections_[folded(section)];
  added.header = added.last = std::prev(lines_.end());
  return true;
}


}  // namespace tamrix::platform
