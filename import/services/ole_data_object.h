#pragma once
// Data that is no file, named by a text that travels where a file name
// travels, so that the import code reads it as it reads files:
//   "<clipboard>"                 the clipboard (letters in any case);
//   "<dataobject:XXXXXXXX>"       data dropped on a window of this process,
//                                 the eight hexadecimal digits being a token
//                                 of the table of live drop data;
//   any other text                a file of that path, when one exists.
// The token is never an address: a name typed in a command or a program can
// only reach data that a drop registered and has not yet given up.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tamrix {

class DatasetFormatTable;

namespace ui {
class Clipboard;
}

// The clipboard format (a MIME type) that a format name stands for: "Text"
// (any case) is plain text; "CSV", "Rich Text Format" and "HTML Format" are
// their MIME types; any other name is the program's own format
// "application/x-tamrix-NAME".
std::string clipboardFormatFromName(std::string_view name);

// Own formats of a drop that carries files.
inline constexpr std::string_view kFileNameFormatName = "FileName";
inline constexpr std::string_view kWideFileNameFormatName = "FileNameW";

// What a drop brought: data by clipboard format.
struct DropData {
  std::map<std::string, std::string, std::less<>> items;
};

// The drops whose data a reader may still bind, by token.
class DropDataTable {
 public:
  // Keeps the data; the token that names it (never 0, never one in use).
  uint32_t add(std::shared_ptr<const DropData> data);
  // The drop is over: its token names nothing any more.
  void remove(uint32_t token);
  std::shared_ptr<const DropData> find(uint32_t token) const;

 private:
  mutable std::mutex mutex_;
  std::map<uint32_t, std::shared_ptr<const DropData>> items_;
  uint32_t state_ = 0;
};

DropDataTable& dropDataTable();

// "<dataobject:" + the token in eight upper-case hexadecimal digits + ">".
std::string dataObjectName(uint32_t token);

// A data source bound by name, for one read.
class OleDataObject {
 public:
  enum class Source : int32_t { None, Clipboard, Drop, File };

  explicit OleDataObject(std::string_view name);
  // Wraps data held by the caller.
  explicit OleDataObject(std::shared_ptr<const DropData> data);

  Source source() const { return source_; }
  bool isBound() const { return source_ != Source::None; }

  // Whether the source offers data in a clipboard format (a MIME type).
  bool hasFormat(std::string_view format) const;
  bool hasFormatNamed(std::string_view name) const { return hasFormat(clipboardFormatFromName(name)); }
  // Whether the source offers any of the first ten clipboard format names of
  // the dataset format's row; a format without names is never offered.
  bool hasDatasetFormat(const DatasetFormatTable& formats, int32_t formatId) const;

  // The data in a clipboard format; false when the source has none. The
  // change time, when asked for, is the file's last write in the program's
  // day numbering, -1 for a source that is no file.
  [[nodiscard]] bool getData(std::string_view format, std::string& out, double* changeTime = nullptr) const;
  [[nodiscard]] bool getDataNamed(std::string_view name, std::string& out, double* changeTime = nullptr) const {
    return getData(clipboardFormatFromName(name), out, changeTime);
  }

  // The name of a dropped file ("FileNameW" before "FileName"), at most
  // `capacity` - 1 bytes; false and empty when the source carries none.
  [[nodiscard]] bool droppedFileName(std::string& out, size_t capacity = 260) const;

 private:
  Source source_ = Source::None;
  ui::Clipboard* clipboard_ = nullptr;
  std::shared_ptr<const DropData> drop_;
  std::string path_;
};

}  // namespace tamrix
