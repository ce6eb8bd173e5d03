#include "import/dataset_formats.h"

#include "runtime/files/file_format_lookups.h"

namespace tamrix {
namespace {

class DatasetLibraryFormats final : public DatasetFormatTable {
 public:
  int32_t formatFromFilename(std::string_view /*name*/) const override { return -1; }
  std::optional<DatasetFormatRow> formatRow(int32_t /*id*/) const override { return std::nullopt; }
};

}  // namespace

const DatasetFormatTable& datasetLibraryFormats() {
  static const DatasetLibraryFormats formats;
  return formats;
}

}  // namespace tamrix
