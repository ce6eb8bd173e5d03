#pragma once
// Settings kept as ini files in the user's settings folder: named sections of
// key = value lines. Section and key names compare without regard to ASCII
// case; values are kept as the bytes given. A file is rewritten through a
// temporary file in the same folder that is then renamed over it, so a failed
// save never leaves a half-written file.

#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tamrix::platform {

// $XDG_CONFIG_HOME/tamrix, or ~/.config/tamrix when that is not set.
std::filesystem::path settingsFolder();

class IniFile {
 public:
  explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}
  IniFile(const IniFile& other);
  IniFile& operator=(const IniFile& other);
  IniFile(IniFile&&) noexcept = default;
  IniFile& operator=(IniFile&&) noexcept = default;
  ~IniFile() = default;

  // Reads the file; a file that does not exist reads as empty. False when it
  // exists but cannot be read (the contents are then empty).
  [[nodiscard]] bool load();
  // Writes the file, creating its folder when needed. False on failure; the
  // file on disk is then unchanged.
  [[nodiscard]] bool save() const;

  // Section and key names are taken without the blanks around them, by every
  // operation alike.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // False, and nothing changed, for names or values that the format cannot
  // hold (line breaks, '=' in a key, ']' in a section name, empty names).
  [[nodiscard]] bool setValue(std::string_view section, std::string_view key, std::string_view value);
  // True when the key was there.
  bool removeValue(std::string_view section, std::string_view key);
  // Removes the section's header and every line up to the next section;
  // true when the section was there.
  bool removeSection(std::string_view section);

  // The names of the file's sections in file order.
  std::vector<std::string> sectionNames() const;
  // Adds an empty section unless one of that name is there; false for a name
  // that the format cannot hold.
  [[nodiscard]] bool addSection(std::string_view section);

  const std::filesystem::path& path() const { return path_; }

 private:
  // Lines are kept as read so that comments and unknown entries survive a
  // save; the index finds a section's entries without reading the lines.
  using Line = std::list<std::string>::iterator;
  struct Section {
    Line header;
    Line last;  // its last line that is not blank: new entries go behind it
    // The first entry line of each folded key name.
    std::unordered_map<std::string, Line> keys;
    // Keys the file repeats in the section: removing the first finds the next.
    std::unordered_map<std::string, int32_t> repeats;
  };

  void buildIndex();
  const Section* findSection(std::string_view section) const;
  Section* findSection(std::string_view section);

  std::filesystem::path path_;
  std::list<std::string> lines_;
  // By folded name; a section named twice is found at its first header only.
  std::unordered_map<std::string, Section> sections_;
};

// What a change of updateIniFile did to the file it was given.
enum class IniChange {
  unchanged,  // nothing to write
  changed,    // the file is to be written
  refused,    // the change cannot be made: nothing is written
};
// Changes a settings file that other programs of the user may change at
// the same time: under a lock beside the file ("<file>.lock") that every
// writer through here takes, the file is read as it is now, changed, and
// written, so that keys two programs change at once all survive. True when
// the file holds the change (or needed none); false, with errno set where
// the system said why and the file as it was, when it could not be read,
// locked or written, or the change was refused.
[[nodiscard]] bool updateIniFile(const std::filesystem::path& path,
                                 const std::function<IniChange(IniFile&)>& change);

// One reading of a settings file kept for a run of lookups: the file is read
// at the first lookup, and again when another path is asked for or the
// reading was dropped (after a write of this process).
class HeldIniReading {
 public:
  // The file as read; null when it cannot be read.
  const IniFile* of(const std::filesystem::path& path);
  void drop() { file_.reset(); }

 private:
  std::optional<IniFile> file_;
  bool readable_ = false;
};

}  // namespace tamrix::platform
