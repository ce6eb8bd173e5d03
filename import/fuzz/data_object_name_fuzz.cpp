// A data-source name as an import option or a program line gives it: any
// bytes. One drop is live while the name binds; a name may reach that drop
// only by its own token, and never another source kind than its form says.
//
// Input: the name (all bytes).

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "import/services/ole_data_object.h"
#include "runtime/text/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  static const uint32_t liveToken = [] {
    auto drop = std::make_shared<DropData>();
    drop->items.emplace("text/plain", "1,2\n");
    return dropDataTable().add(std::move(drop));
  }();
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const OleDataObject bound(name);
  std::string bytes;
  switch (bound.source()) {
    case OleDataObject::Source::Drop:
      if (!asciiEqualsNoCase(name, dataObjectName(liveToken))) {
        std::fprintf(stderr, "a drop bound by a name of %zu bytes\n", size);
        std::abort();
      }
      if (!bound.getDataNamed("Text", bytes) || bytes != "1,2\n") std::abort();
      break;
    case OleDataObject::Source::Clipboard:
      if (size != 11) std::abort();
      break;
    case OleDataObject::Source::File:
    case OleDataObject::Source::None:
      break;
  }
  (void)bound.droppedFileName(bytes, 16);
  if (bytes.size() > 15) std::abort();
  return 0;
}
