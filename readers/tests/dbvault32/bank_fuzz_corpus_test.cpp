/*
 * The first test feeds every file of the corpus directory to the routine the fuzz target runs, and
 * the second reads one known bank through storage, directory and record reader. The replay checks
 * no results: it fails through a crash or a sanitizer report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "readers/dbvault32/bank_directory.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/bank_storage.h"
#include "readers/dbvault32/fuzz/bank_file_exercise.h"
#include "readers/dbvault32/object_record.h"
#include "readers/tests/dbvault32/bank_test_support.h"

namespace tamrix::bank {
namespace {

using testing::TestStorage;

// The fuzz target's corpus, replayed under this build's sanitizers: sound
// banks and banks damaged in the ways a reader must survive.
TEST(BankFileFuzzCorpus, EveryImageIsHandledWithoutFault) {
  int32_t images = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TAMRIX_BANK_CORPUS_DIR)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    exerciseBankFile(bytes.data(), bytes.size());
    ++images;
  }
  // Without a lower bound, an empty corpus directory would pass unnoticed.
  EXPECT_GE(images, 10);
  // A null pointer with size 0 is the one input that no file can supply.
  exerciseBankFile(nullptr, 0);
}

// The corpus script writes banks from the file format alone; its sound bank
// reads here as it was written.
TEST(BankFileFuzzCorpus, TheSoundSeedReadsAsItsScriptWroteIt) {
  TestStorage storage;
  bool existed = false;
  ASSERT_EQ(openStorage(storage, 0, std::string(TAMRIX_BANK_CORPUS_DIR) + "/seed-sound-bank",
                        StorageMode::readOnly, true, existed),
            kStatusOk);
  std::string description;
  ASSERT_EQ(readDescription(storage, 0, description), kStatusOk);
  EXPECT_EQ(description, "A bank of every kind of object.");
  EXPECT_EQ(testing::versionNames(storage, 0), (std::vector<std::string>{"V1", "V2"}));
  const std::vector<std::string> objects = testing::objectNames(storage, 0, "V1");
  ASSERT_EQ(objects.size(), 17u);
  EXPECT_EQ(objects.front(), "DOC/8");
  EXPECT_EQ(objects.back(), "STRUCT/28");

  DirectoryCursor cursor;
  int32_t kind = 0;
  ASSERT_EQ(lookupObject(storage, cursor, 0, testing::name15("V1").data(), testing::name15("OLD").data(),
                         kAnyKind, kind),
            kStatusOk);
  int32_t first = 0;
  // The lookup leaves its position in the cursor, and the record's first block is found from
  // there.
  ASSERT_EQ(recordBlock(storage, cursor, first), kStatusOk);
  storage.reader.start(0, first, false);
  RecordHeader header;
  ASSERT_EQ(readRecordHeader(storage.reader, header), kStatusOk);
  // Each read from here on moves the reader forward, so the calls must keep the order in which the
  // values lie in the record.
  EXPECT_EQ(header.format, 0);
  EXPECT_EQ(header.description, "about OLD");
  EXPECT_EQ(storage.reader.readStringValue(), "remark");
  EXPECT_EQ(storage.reader.readInt32(), 300);
  storage.reader.skipItems(2, 4);
  (void)storage.reader.readByte();
  EXPECT_EQ(storage.reader.readDouble(), 1.0);
  EXPECT_TRUE(std::isinf(storage.reader.readDouble())) << "a stored NaN reads as an infinity";
  // The value reads return no status; a failure in one of them is collected and shows only here.
  EXPECT_EQ(storage.reader.takeError(), kStatusOk);
}

}  // namespace
}  // namespace tamrix::bank
