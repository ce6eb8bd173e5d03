#include "platform/settings/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace tamrix::platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool namesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

bool isComment(std::string_view line) { return !line.empty() && (line[0] == ';' || line[0] == '#'); }

// The section name of a "[name]" line.
std::optional<std::string_view> sectionName(std::string_view line) {
  line = trimmed(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return trimmed(line.substr(1, line.size() - 2));
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Writes all bytes to a descriptor, retrying short writes.
bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::filesystem::path settingsFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "tamrix";
  const char* home = std::getenv("HOME");
  const std::filesystem::path base = (home != nullptr && *home != '\0') ? home : "/";
  return base / ".config" / "tamrix";
}

bool IniFile::load() {
  lines_.clear();
  std::error_code ec;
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
  return true;
}

bool IniFile::save() const {
  std::error_code ec;
  const std::filesystem::path folder = path_.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) return false;

  std::string text;
  for (const std::string& line : lines_) text.append(line).append("\n");

  std::string temp = (path_.string() + ".XXXXXX");
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path_.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

int32_t IniFile::findSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = sectionName(lines_[i]);
    if (name && namesEqual(*name, section)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t IniFile::sectionEnd(int32_t sectionLine) const {
  size_t i = static_cast<size_t>(sectionLine) + 1;
  while (i < lines_.size() && !sectionName(lines_[i])) ++i;
  return static_cast<int32_t>(i);
}

int32_t IniFile::findKey(int32_t sectionLine, std::string_view key) const {
  const int32_t end = sectionEnd(sectionLine);
  for (int32_t i = sectionLine + 1; i < end; ++i) {
    const std::string_view line = trimmed(lines_[static_cast<size_t>(i)]);
    if (isComment(line)) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (namesEqual(trimmed(line.substr(0, eq)), key)) return i;
  }
  return -1;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const int32_t s = findSection(section);
  if (s < 0) return std::nullopt;
  const int32_t k = findKey(s, key);
  if (k < 0) return std::nullopt;
  const std::string_view line = lines_[static_cast<size_t>(k)];
  return std::string(trimmed(line.substr(line.find('=') + 1)));
}

bool IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
  section = trimmed(section);
  key = trimmed(key);
  if (section.empty() || key.empty() || hasLineBreak(section) || hasLineBreak(key) ||
      hasLineBreak(value) || section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || key.front() == '[' || isComment(key)) {
    return false;
  }
  std::string line = std::string(key) + "=" + std::string(trimmed(value));
  int32_t s = findSection(section);
  if (s < 0) {
    if (!lines_.empty() && !trimmed(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(line));
    return true;
  }
  const int32_t k = findKey(s, key);
  if (k >= 0) {
    lines_[static_cast<size_t>(k)] = std::move(line);
    return true;
  }
  // After the section's last entry, before any blank lines that separate it
  // from the next section.
  int32_t at = sectionEnd(s);
  while (at > s + 1 && trimmed(lines_[static_cast<size_t>(at - 1)]).empty()) --at;
  lines_.insert(lines_.begin() + at, std::move(line));
  return true;
}

bool IniFile::removeValue(std::string_view section, std::string_view key) {
  const int32_t s = findSection(section);
  if (s < 0) return false;
  const int32_t k = findKey(s, key);
  if (k < 0) return false;
  lines_.erase(lines_.begin() + k);
  return true;
}

std::vector<std::string> IniFile::sectionNames() const {
  std::vector<std::string> names;
  for (const std::string& line : lines_) {
    if (const auto name = sectionName(line)) names.emplace_back(*name);
  }
  return names;
}

bool IniFile::addSection(std::string_view section) {
  section = trimmed(section);
  if (section.empty() || hasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
  if (findSection(section) >= 0) return true;
  if (!lines_.empty() && !trimmed(lines_.back()).empty()) lines_.emplace_back();
  lines_.push_back("[" + std::string(section) + "]");
  return true;
}

}  // namespace tamrix::platform
