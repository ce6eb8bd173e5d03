#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "readers/dbvault32/fuzz/bank_file_exercise.h"

namespace tamrix::bank {
namespace {

// The fuzz target's corpus, replayed under this build's sanitizers: sound
// banks and banks damaged in the ways a reader must survive.
TEST(BankFileFuzzCorpus, EveryImageIsHandledWithoutFault) {
  int32_t images = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TAMRIX_BANK_CORPUS_DIR)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    exerciseBankFile(bytes.data(), bytes.size());
    ++images;
  }
  EXPECT_GE(images, 10);
  exerciseBankFile(nullptr, 0);
}

}  // namespace
}  // namespace tamrix::bank
