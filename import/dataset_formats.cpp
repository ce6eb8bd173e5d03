/*
 * Answers the engine's questions about file formats by forwarding them to the dataset library's C
 * exports and copying each result into the program's own row type. It also gives the library a
 * small table of callbacks through which it can read the program's clipboard. The single entry
 * point at the end installs that table and returns one shared, stateless object, so callers hold a
 * reference and own nothing.
 */
#include "import/dataset_formats.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dataset/api/dataset_exports.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_port.h"
#include "runtime/files/file_format_lookups.h"

namespace tamrix {
namespace {

// The library's text fields may be null, and constructing a std::string from a null pointer is
// undefined, so null becomes an empty string here.
DatasetFormatRow rowOf(const DsFormatInfo& info) {
  DatasetFormatRow row;
  row.id = info.id;
  row.attributes = info.attributes;
  row.extension = info.extension == nullptr ? "" : info.extension;
  row.filter = info.filter == nullptr ? "" : info.filter;
  row.description = info.description == nullptr ? "" : info.description;
  return row;
}

class DatasetLibraryFormats final : public DatasetFormatTable {
 public:
  int32_t formatFromFilename(std::string_view name) const override {
    const std::string text(name);
    int id = DS_FORMAT_TEXT;
    // The preset id counts only when the call returns 1; with any other result the caller gets -1,
    // not the text format.
    return DsFormatFromFilename(&id, text.c_str()) == 1 ? id : -1;
  }
  std::optional<DatasetFormatRow> formatRow(int32_t id) const override {
    const DsFormatInfo* info = DsGetFormatAttr(id);
    if (info == nullptr) return std::nullopt;
    return rowOf(*info);
  }
  int32_t formatCount() const override { return DsGetFormatCount(); }
  std::optional<DatasetFormatRow> formatAt(int32_t index) const override {
    const DsFormatInfo* info = DsGetFormatTableEntry(index);
    if (info == nullptr) return std::nullopt;
    return rowOf(*info);
  }
};

// The clipboard format of the program's clipboard that carries a clipboard
// format name of the library.
std::string clipboardFormatOf(const char* name) {
  const std::string_view format(name == nullptr ? "" : name);
  if (format == "Text") return std::string(ui::kPlainTextFormat);
  if (format == "CSV") return std::string(ui::kCsvFormat);
  return "application/x-tamrix-" + std::string(format);
}

// Compares without regard to ASCII case, so "<ClipBoard>" matches. Only the incoming name is
// folded, which means the constant must stay lower-case. The size test comes first because
// std::equal would otherwise read past the constant for a longer name.
bool isClipboardName(const char* name) {
  const std::string_view text(name == nullptr ? "" : name);
  constexpr std::string_view kClipboard = "<clipboard>";
  return text.size() == kClipboard.size() &&
         std::equal(text.begin(), text.end(), kClipboard.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + ('a' - 'A')) : a) == b;
         });
}

// The program's data objects: the clipboard of the installed interface (the
// desktop's in the program, one inside the process when headless). The
// program registers no other data objects, so those names bind nothing.
void* bindDataObject(void* /*context*/, const char* name) {
  return isClipboardName(name) ? &ui::clipboard() : nullptr;
}

int clipboardHasFormat(void* /*context*/, void* object, const char* format) {
  std::string data;
  return static_cast<ui::Clipboard*>(object)->data(clipboardFormatOf(format), data) ? 1 : 0;
}

// Returns the full size even when less was copied: 10 bytes with a capacity of 4 copies 4 and
// returns 10. A null buffer or a capacity of 0 therefore just measures. -1 means the format is
// absent, and no terminator is added.
int64_t clipboardData(void* /*context*/, void* object, const char* format, void* buffer, int64_t capacity) {
  std::string data;
  if (!static_cast<ui::Clipboard*>(object)->data(clipboardFormatOf(format), data)) return -1;
  if (buffer != nullptr && capacity > 0)
    std::memcpy(buffer, data.data(),
                static_cast<size_t>(std::min<int64_t>(capacity, static_cast<int64_t>(data.size()))));
  return static_cast<int64_t>(data.size());
}

// Nothing to free: the bound object is the interface's own clipboard, not one made for the
// binding.
void releaseDataObject(void* /*context*/, void* /*object*/) {}

const DsDataObjectSource kClipboardSource{nullptr, bindDataObject, clipboardHasFormat, clipboardData,
                                          releaseDataObject};

}  // namespace

const DatasetFormatTable& datasetLibraryFormats() {
  static const DatasetLibraryFormats formats;
  // A local static runs its initialiser once, on the first call, so the callbacks are installed
  // before the first caller receives the table.
  static const bool sourceInstalled = [] {
    (void)DsSetDataObjectSource(&kClipboardSource);
    return true;
  }();
  (void)sourceInstalled;
  return formats;
}

}  // namespace tamrix
