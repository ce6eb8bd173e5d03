#pragma once
// Settings kept as ini files in the user's settings folder: named sections of
// key = value lines. Section and key names compare without regard to ASCII
// case; values are kept as the bytes given. A file is rewritten through a
// temporary file in the same folder that is then renamed over it, so a failed
// save never leaves a half-written file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform {

// $XDG_CONFIG_HOME/tamrix, or ~/.config/tamrix when that is not set.
std::filesystem::path settingsFolder();

class IniFile {
 public:
  explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

  // Reads the file; a file that does not exist reads as empty. False when it
  // exists but cannot be read (the contents are then empty).
  [[nodiscard]] bool load();
  // Writes the file, creating its folder when needed. False on failure; the
  // file on disk is then unchanged.
  [[nodiscard]] bool save() const;

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // False, and nothing changed, for names or values that the format cannot
  // hold (line breaks, '=' in a key, ']' in a section name, empty names).
  [[nodiscard]] bool setValue(std::string_view section, std::string_view key, std::string_view value);
  // True when the key was there.
  bool removeValue(std::string_view section, std::string_view key);

  // The names of the file's sections in file order.
  std::vector<std::string> sectionNames() const;
  // Adds an empty section unless one of that name is there; false for a name
  // that the format cannot hold.
  [[nodiscard]] bool addSection(std::string_view section);

  const std::filesystem::path& path() const { return path_; }

 private:
  // Lines are kept as read so that comments and unknown entries survive a save.
  int32_t findSection(std::string_view section) const;
  int32_t findKey(int32_t sectionLine, std::string_view key) const;
  int32_t sectionEnd(int32_t sectionLine) const;

  std::filesystem::path path_;
  std::vector<std::string> lines_;
};

}  // namespace tamrix::platform
