#pragma once
// The entry tables a table keeps for its cells: fonts, colours and colour
// pairs, each entry counted by the slots that use it, and the font record
// they store (a system font description whose height holds points).

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tamrix {

class diskBuffer;

// A font description; the height holds the size in points.
struct TableFont {
  static constexpr int32_t kRecordBytes = 50;
  static constexpr int32_t kFaceBytes = 32;

  int16_t height = 0;
  int16_t width = 0;
  int16_t escapement = 0;
  int16_t orientation = 0;
  int16_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::array<char, kFaceBytes> face{};

  std::string_view faceName() const;
  void setFaceName(std::string_view name);
  // The 50-byte record; a height of 0 stands for no font.
  void toBytes(uint8_t* out) const;
  static TableFont fromBytes(const uint8_t* in);
};

// Height, width, weight, italic, underline, strike-out, pitch and family
// and face name agree.
bool logFontsEqual(const TableFont& a, const TableFont& b);

// The system's table font: Arial, 9 points, variable pitch, Swiss family.
TableFont defaultTableFont();
// The table font the settings name (the default table font's fields, with
// the face, size, weight and slant of the setting).
TableFont settingsTableFont();

// Writes and reads the 50-byte font record in a record buffer.
void writeFontRecord(diskBuffer& buffer, const TableFont* font);
TableFont readFontRecord(diskBuffer& buffer);

// An entry shared by the slots that use it.
class TableEntry {
 public:
  virtual ~TableEntry() = default;
  virtual bool equals(const TableEntry& other) const = 0;
  int32_t useCount = 0;
};

class LogFontEntry : public TableEntry {
 public:
  explicit LogFontEntry(const TableFont& f) : font(f) {}
  bool equals(const TableEntry& other) const override;
  TableFont font;
};

class ColorEntry : public TableEntry {
 public:
  explicit ColorEntry(uint32_t c) : colour(c) {}
  bool equals(const TableEntry& other) const override;
  uint32_t colour;  // 0x00BBGGRR
};

class ColorComboEntry : public TableEntry {
 public:
  ColorComboEntry(int8_t text, int8_t fill) : textIndex(text), fillIndex(fill) {}
  bool equals(const TableEntry& other) const override;
  int8_t textIndex;  // -1: the table's text colour
  int8_t fillIndex;  // -1: the table's fill colour
};

// An owning array of entries addressed by index; places may be empty.
template <class Entry>
class PtrTable {
 public:
  PtrTable() = default;
  PtrTable(const PtrTable&) = delete;
  PtrTable& operator=(const PtrTable&) = delete;
  ~PtrTable() { clear(); }

  int32_t size() const { return static_cast<int32_t>(entries_.size()); }
  int32_t liveCount() const { return live_; }
  Entry* at(int32_t i) const {
    return i < 0 || i >= size() ? nullptr : entries_[static_cast<size_t>(i)].get();
  }
  // The index of an equal entry; -1 when none.
  int32_t find(const Entry& entry) const {
    for (int32_t i = 0; i < size(); ++i) {
      if (entries_[static_cast<size_t>(i)] != nullptr && entries_[static_cast<size_t>(i)]->equals(entry))
        return i;
    }
    return -1;
  }
  // The index of an equal entry (the new one is dropped), or of the new one
  // stored with putAt.
  int32_t putOrFind(std::unique_ptr<Entry> entry, int32_t index) {
    const int32_t found = find(*entry);
    if (found >= 0) return found;
    return putAt(std::move(entry), index);
  }
  // A negative index takes the first empty place or appends; any other is
  // used as it is, growing the table with empty places.
  int32_t putAt(std::unique_ptr<Entry> entry, int32_t index) {
    if (index < 0) {
      index = 0;
      while (index < size() && entries_[static_cast<size_t>(index)] != nullptr) ++index;
    }
    if (index >= size()) entries_.resize(static_cast<size_t>(index) + 1);
    if (entries_[static_cast<size_t>(index)] == nullptr) ++live_;
    entries_[static_cast<size_t>(index)] = std::move(entry);
    return index;
  }
  void removeAt(int32_t index) {
    if (at(index) == nullptr) return;
    entries_[static_cast<size_t>(index)].reset();
    --live_;
  }
  // Deletes every entry from the last place to the first.
  void clear() {
    while (!entries_.empty()) {
      entries_.back().reset();
      entries_.pop_back();
    }
    live_ = 0;
  }

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
  int32_t live_ = 0;
};

}  // namespace tamrix
