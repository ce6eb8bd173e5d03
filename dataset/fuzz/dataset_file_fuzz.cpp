// A file of one dataset format, read whole through the library's exports
// as the host reads it: every table, every column description, every row
// and element. Built once per reader, FUZZ_FORMAT naming the format and
// FUZZ_EXTENSION the file's extension. Oracles: the sanitizers, and no
// failure but the library's own errors.

#include <cstdint>
#include <fstream>
#include <string>

#include "dataset/api/dataset_exports.h"
#include "platform/testing/fuzz_support.h"

namespace {

constexpr int kMostRows = 2000;

void readTable(Dataset* dataset, const char* name, int kind) {
  if (DsOpenTable(dataset, name, kind, 0) != 0) return;
  int columns = 0;
  int rows = 0;
  if (DsGetVarCount(dataset, &columns) == 0 && DsGetRowCount(dataset, &rows) == 0) {
    for (int c = 0; c < columns; ++c) {
      char text[3][256];
      DsVarRecord record{};
      (void)DsGetVar(dataset, c, text[0], 256, text[1], 256, text[2], 256, &record);
    }
    int more = 1;
    for (int r = 0; r < kMostRows && DsReadRow(dataset, &more) == 0 && more != 0; ++r) {
      for (int c = 0; c < columns; ++c) {
        DsVarRecord asDouble{};
        asDouble.type = 20;
        asDouble.width = 8;
        double value = 0;
        int result = 0;
        int state = 0;
        (void)DsReadElem(dataset, &result, c, &asDouble, &value, &state);
        DsVarRecord asText{};
        asText.type = 2;
        asText.width = 300;
        char text[301];
        (void)DsReadElem(dataset, &result, c, &asText, text, &state);
      }
    }
  }
  (void)DsCloseTable(dataset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const std::string path = (tamrix::fuzzing::scratchFolder() / ("input." FUZZ_EXTENSION)).string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Dataset* dataset = nullptr;
  if (DsOpenDataset(&dataset, FUZZ_FORMAT, path.c_str(), 0, 0, "", "", "", 0, 0, 0) == 0) {
    int tables = 0;
    if (DsGetTableCount(dataset, &tables) == 0) {
      for (int t = 0; t < tables && t < 16; ++t) {
        char name[64];
        char description[256];
        int kind = 0;
        if (DsGetTableInfo(dataset, name, 63, description, 255, &kind, t) != 0) continue;
        name[63] = '\0';
        readTable(dataset, name, kind);
      }
    }
  }
  (void)DsCloseDataset(dataset);
  DsClearError();
  return 0;
}
