// The rollback journal under a long random run of writes, cuts and growths
// of two files of a database, with savepoints kept or undone and changes
// committed or rolled back, each undoing checked against the bytes the
// files had at its savepoint or change as kept in memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "dbengine/store/rollback_journal.h"
#include "dbengine/tests/native_server_support.h"

namespace tamrix {
namespace {

using nativetest::cs;
using nativetest::NativeServerTest;

class RollbackJournal : public NativeServerTest {};

std::string bytesOnDisk(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(RollbackJournal, UndoingASavepointOrAChangeGivesBackTheBytesOfItsBeginning) {
  const std::vector<std::string> names{path("j.tdb"), path("j.e0")};
  std::mt19937 random(20270102);
  const auto below = [&random](int64_t n) { return static_cast<int64_t>(random() % static_cast<uint64_t>(n)); };
  // The files as this run has made them, at the change's beginning and at
  // the savepoint.
  std::vector<std::string> now(2), atChange(2), atMark(2);
  for (size_t k = 0; k < names.size(); ++k) {
    now[k].resize(static_cast<size_t>(3000 + below(14000)));
    for (char& c : now[k]) c = static_cast<char>('a' + below(26));
    std::ofstream(names[k], std::ios::binary) << now[k];
  }
  atChange = now;
  rollback_journal journal(cs(path("j")));
  std::vector<std::unique_ptr<journaled_file>> files;
  for (const std::string& name : names) files.push_back(std::make_unique<journaled_file>(cs(name), kOpenExisting, true, 0));
  bool marked = false;
  int undone = 0;
  const auto expectOnDisk = [&](const std::string& context) {
    for (size_t k = 0; k < names.size(); ++k) ASSERT_EQ(bytesOnDisk(names[k]), now[k]) << context << " file " << k;
  };
  for (int step = 0; step < 6000; ++step) {
    const std::string context = "step " + std::to_string(step);
    const size_t k = static_cast<size_t>(below(2));
    journaled_file& file = *files[k];
    std::string& bytes = now[k];
    const int64_t choice = below(1000);
    if (choice < 700) {
      // Mostly short writes near the last ones; some long, some past the end.
      const int64_t n = below(10) == 0 ? 1 + below(9000) : 1 + below(12);
      const int64_t at = below(static_cast<int64_t>(bytes.size()) + 300);
      std::string written(static_cast<size_t>(n), '\0');
      for (char& c : written) c = static_cast<char>('A' + below(26));
      file.seek(at);
      file.write(written.data(), static_cast<int32_t>(n));
      if (static_cast<size_t>(at) > bytes.size()) bytes.resize(static_cast<size_t>(at), '\0');
      bytes.replace(static_cast<size_t>(at), std::min(written.size(), bytes.size() - static_cast<size_t>(at)), written);
    } else if (choice < 760) {
      const int64_t length = below(static_cast<int64_t>(bytes.size()) + 5000);
      file.set_length(length);
      bytes.resize(static_cast<size_t>(length), '\0');
    } else if (choice < 790) {
      const int64_t length = static_cast<int64_t>(bytes.size()) + below(6000);
      file.grow_to(length);
      bytes.resize(static_cast<size_t>(length), '\0');
    } else if (choice < 880) {
      if (!marked) {
        for (auto& f : files) f->flush();
        journal.mark();
        atMark = now;
        marked = true;
      } else {
        journal.release_mark();
        marked = false;
      }
    } else if (choice < 950) {
      if (!marked) continue;
      for (auto& f : files) f->discard_buffer();
      journal.rollback_to_mark();
      marked = false;
      now = atMark;
      ++undone;
      expectOnDisk(context + " after undoing the savepoint");
    } else if (choice < 975) {
      for (auto& f : files) f->flush();
      journal.commit();
      marked = false;
      atChange = now;
    } else {
      for (auto& f : files) f->discard_buffer();
      journal.rollback();
      marked = false;
      now = atChange;
      ++undone;
      expectOnDisk(context + " after rolling the change back");
    }
  }
  for (auto& f : files) f->discard_buffer();
  journal.rollback();
  now = atChange;
  expectOnDisk("at the end");
  EXPECT_GT(undone, 100);
}

// A change that writes a few bytes in pages of several aligned runs of a
// large file, the same pages again, then at a savepoint within and across
// pieces already saved, is undone whole: each page is saved the first time
// the change writes it, however the writes before it left the file's
// handled bytes. The same writes at the same places in a file of 300 KB
// and in one ten times as long, where the runs a change saves grow long.
TEST_F(RollbackJournal, ScatteredWritesAcrossRunsOfALargeFileAreUndoneWhole) {
  for (const int64_t scale : {1, 10}) {
    SCOPED_TRACE(scale);
    const std::string name = path("big" + std::to_string(scale) + ".tdb");
    std::string original(static_cast<size_t>(300000 * scale), '\0');
    for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    std::ofstream(name, std::ios::binary) << original;
    rollback_journal journal(cs(path("big" + std::to_string(scale))));
    journaled_file file(cs(name), kOpenExisting, true, 0);
    std::string now = original;
    const auto put = [&](int64_t at, const std::string& bytes) {
      at *= scale;
      file.seek(at);
      file.write(bytes.data(), static_cast<int32_t>(bytes.size()));
      now.replace(static_cast<size_t>(at), bytes.size(), bytes);
    };
    for (const int64_t at : {4100, 70000, 140000, 70010, 290000, 4104, 200000, 140004})
      put(at, std::string(4, static_cast<char>('A' + at % 26)));
    file.flush();
    journal.mark();
    const std::string atMark = now;
    for (const int64_t at : {70000, 70008, 69990, 210000, 209500})
      put(at, std::string(12, 'Z'));
    put(69800, std::string(900, 'Y'));
    put(299500, std::string(500, 'W'));
    file.discard_buffer();
    journal.rollback_to_mark();
    EXPECT_EQ(bytesOnDisk(name), atMark);
    put(150000, "late");
    put(299990, std::string(10, 'V'));
    // A word in every page, beginning from the end of the file: each page,
    // the last of a run too, was saved before it was first written.
    for (int64_t at = 300000 - 4099; at >= 0; at -= 4099) put(at, "page");
    file.discard_buffer();
    journal.rollback();
    EXPECT_EQ(bytesOnDisk(name), original);
  }
}

}  // namespace
}  // namespace tamrix
