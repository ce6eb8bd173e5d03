// Any bytes as a workbook archive, unpacked into a fresh folder that is
// then deleted. Oracles: the sanitizers, that every failure is the
// library's own error, that nothing lands beside the folder, and that the
// folder goes away whole.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dataset/sheet/zip_extraction.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const std::filesystem::path root = tamrix::fuzzing::scratchFolder() / "zip";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  const std::filesystem::path input = root / "input.zip";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string folder = (root / "txxlsx").string();
  if (!tamrix::dataset::makeUniqueFolder(folder)) std::abort();
  try {
    (void)tamrix::dataset::extractZipToFolder(input.string(), folder);
  } catch (const tamrix::db_exception&) {
  }
  if (!tamrix::dataset::deleteFolderTree(folder)) std::abort();
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (entry.path() != input) std::abort();
  return 0;
}
