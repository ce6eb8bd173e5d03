#pragma once
// The names and times of the entries of an archive (zip) from another
// system, as code that unpacks one below a folder must read them.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform {

// The entry name ("/" and "\" both separate) as folder parts below the
// target, with an empty last part for a folder entry. Empty when the name
// may not be used: rooted by "/" or "\", holding a drive or stream colon, a
// ".." part, or nothing at all.
inline std::vector<std::string> safeArchiveEntryParts(std::string_view name) {
  std::vector<std::string> parts;
  if (name.empty() || name.front() == '/' || name.front() == '\\') return {};
  size_t start = 0;
  while (true) {
    const size_t end = name.find_first_of("/\\", start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
    if (part == ".." || part.find(':') != std::string_view::npos) return {};
    if (end == std::string_view::npos) {
      parts.emplace_back(part == "." ? std::string_view() : part);
      break;
    }
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  if (parts.size() == 1 && parts.front().empty()) return {};
  return parts;
}

// A DOS date (high 16 bits) and time (low 16 bits), read as local time.
inline timespec dosDateTimeToTime(unsigned long dosDateTime) {
  std::tm local{};
  const unsigned long date = dosDateTime >> 16;
  const unsigned long time = dosDateTime & 0xFFFF;
  local.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>((time >> 11) & 0x1F);
  local.tm_min = static_cast<int>((time >> 5) & 0x3F);
  local.tm_sec = static_cast<int>((time & 0x1F) * 2);
  local.tm_isdst = -1;
  return timespec{std::mktime(&local), 0};
}

}  // namespace tamrix::platform
