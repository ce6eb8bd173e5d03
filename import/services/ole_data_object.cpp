/*
 * Gives one way of reading data that comes from the clipboard, a drop or a file on disk. A drop is
 * registered in a shared table under a token, the token is written into a name, and a data object
 * built from that name finds the drop again. The constructor settles the source once, and the
 * format queries and reads then switch on it; a name that matches nothing leaves the object
 * without a source, and its reads fail. The table is guarded by a mutex, and its entries stay
 * until they are removed by token.
 */
#include "import/services/ole_data_object.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "platform/sys/file_access.h"
#include "platform/text/code_page.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_port.h"
#include "runtime/files/file_format_lookups.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

constexpr std::string_view kClipboardName = "<clipboard>";
constexpr std::string_view kDataObjectWord = "dataobject:";
// One bracket, the 11 characters of the word with its colon, 8 hexadecimal digits and the closing
// bracket make 21.
constexpr size_t kDataObjectNameLength = 21;

// The token of a "<dataobject:XXXXXXXX>" name; nothing for a name of
// another form or with digits that are no hexadecimal number.
std::optional<uint32_t> dataObjectToken(std::string_view name) {
  if (name.size() != kDataObjectNameLength || name.front() != '<' || name.back() != '>') return std::nullopt;
  if (!asciiEqualsNoCase(name.substr(1, kDataObjectWord.size()), kDataObjectWord)) return std::nullopt;
  uint32_t token = 0;
  for (const char c : name.substr(1 + kDataObjectWord.size(), 8)) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
    if (digit < 0) return std::nullopt;
    // Eight digits of four bits fill the 32-bit token exactly, so nothing is shifted out.
    token = token * 16 + static_cast<uint32_t>(digit);
  }
  return token;
}

}  // namespace

std::string clipboardFormatFromName(std::string_view name) {
  // Only this name is matched without regard to case; the others have to match exactly or fall
  // through to the private type below.
  if (asciiEqualsNoCase(name, "Text")) return std::string(ui::kPlainTextFormat);
  if (name == "CSV") return std::string(ui::kCsvFormat);
  if (name == "Rich Text Format") return std::string(ui::kRtfFormat);
  if (name == "HTML Format") return std::string(ui::kHtmlFormat);
  return "application/x-tamrix-" + std::string(name);
}

uint32_t DropDataTable::add(std::shared_ptr<const DropData> data) {
  const std::lock_guard lock(mutex_);
  // Tokens start at a random point, so that a name written by an earlier run
  // (or guessed) is unlikely to meet a live drop.
  if (state_ == 0) state_ = std::random_device{}() | 1u;
  uint32_t token = 0;
  do {
    state_ = state_ * 1664525u + 1013904223u;
    token = state_;
  } while (token == 0 || items_.count(token) != 0);
  items_.emplace(token, std::move(data));
  return token;
}

void DropDataTable::remove(uint32_t token) {
  const std::lock_guard lock(mutex_);
  items_.erase(token);
}

std::shared_ptr<const DropData> DropDataTable::find(uint32_t token) const {
  const std::lock_guard lock(mutex_);
  const auto it = items_.find(token);
  // The caller shares ownership, so the data outlives a remove that happens after this lookup.
  return it == items_.end() ? nullptr : it->second;
}

DropDataTable& dropDataTable() {
  static DropDataTable table;
  return table;
}

std::string dataObjectName(uint32_t token) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string name = "<dataobject:";
  for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(token >> shift) & 0xF];
  return name + ">";
}

OleDataObject::OleDataObject(std::string_view name) {
  if (name.size() == kDataObjectNameLength && name.front() == '<' &&
      asciiEqualsNoCase(name.substr(1, kDataObjectWord.size()), kDataObjectWord)) {
    const std::optional<uint32_t> token = dataObjectToken(name);
    if (!token) return;
    drop_ = dropDataTable().find(*token);
    if (drop_ != nullptr) source_ = Source::Drop;
    // A name that starts like a data object name ends here even when its digits are malformed or
    // its token is unknown; it is not tried as a file.
    return;
  }
  if (asciiEqualsNoCase(name, kClipboardName)) {
    clipboard_ = &ui::clipboard();
    source_ = Source::Clipboard;
    return;
  }
  if (!name.empty() && platform::isFile(name)) {
    path_ = std::string(name);
    source_ = Source::File;
  }
}

OleDataObject::OleDataObject(std::shared_ptr<const DropData> data) : drop_(std::move(data)) {
  if (drop_ != nullptr) source_ = Source::Drop;
}

bool OleDataObject::hasFormat(std::string_view format) const {
  switch (source_) {
    case Source::None:
      return false;
    case Source::Clipboard: {
      std::string data;
      // The clipboard is asked by fetching the data, so the answer holds for this moment only and
      // a later read can still fail.
      return clipboard_->data(format, data);
    }
    case Source::Drop:
      return drop_->items.find(format) != drop_->items.end();
    case Source::File:
      // A file source offers its path under the file name format, not its contents.
      return format == clipboardFormatFromName(kFileNameFormatName);
  }
  return false;
}

bool OleDataObject::hasDatasetFormat(const DatasetFormatTable& formats, int32_t formatId) const {
  if (!isBound()) return false;
  const std::optional<DatasetFormatRow> row = formats.formatRow(formatId);
  if (!row) return false;
  std::string_view names = row->clipboardFormats;
  // At most ten pieces of the semicolon-separated list are looked at, and an empty piece between
  // two semicolons uses up one of them.
  for (int count = 0; count < 10 && !names.empty(); ++count) {
    const size_t end = names.find(';');
    const std::string_view name = names.substr(0, end);
    if (!name.empty() && hasFormatNamed(name)) return true;
    if (end == std::string_view::npos) break;
    names.remove_prefix(end + 1);
  }
  return false;
}

bool OleDataObject::getData(std::string_view format, std::string& out, double* changeTime) const {
  out.clear();
  if (changeTime != nullptr) {
    *changeTime = -1;
    // Only a file has a change time; -1 stands for the other sources and for a time that cannot be
    // read.
    if (source_ == Source::File) *changeTime = platform::fileModifiedLocalDay(path_).value_or(-1.0);
  }
  switch (source_) {
    case Source::None:
      return false;
    case Source::Clipboard:
      return clipboard_->data(format, out);
    case Source::Drop: {
      const auto it = drop_->items.find(format);
      if (it == drop_->items.end()) return false;
      out = it->second;
      return true;
    }
    case Source::File:
      if (format != clipboardFormatFromName(kFileNameFormatName)) return false;
      out = path_;
      return true;
  }
  return false;
}

bool OleDataObject::droppedFileName(std::string& out, size_t capacity) const {
  out.clear();
  // The capacity counts a terminating zero, so 260 allows 259 bytes; a capacity of 0 gives an
  // empty name.
  const size_t limit = capacity == 0 ? 0 : capacity - 1;
  std::string data;
  if (getDataNamed(kWideFileNameFormatName, data)) {
    // The wide name is UTF-8 here; a character the code page lacks makes the
    // name unusable rather than wrong.
    const std::string name = platform::utf8ToCp1252(data.substr(0, data.find('\0')), '\0');
    // The data was cut at its first zero before conversion, so a zero found here marks a character
    // that could not be converted. The narrow name is not tried after that.
    if (name.find('\0') != std::string::npos) return false;
    out = name.substr(0, limit);
    return true;
  }
  if (getDataNamed(kFileNameFormatName, data)) {
    // Without a zero in the data, find gives the largest size_t and the limit decides the length.
    out = data.substr(0, std::min(limit, data.find('\0')));
    return true;
  }
  return false;
}

}  // namespace tamrix
