/*
 * Wraps the bank library's C exports so that a test passes plain strings and vectors and gets back
 * a status or a filled result. The context made by SetUp is shared by the session's calls and
 * given up in TearDown, so banks are opened, used and closed between the two. Names go through
 * bank8 and name16 on the way in and through trimmed on the way out. Reads of series and matrices
 * call the export twice, first for the extent and then for the values. Searches run from a filter
 * through a request to a loop that fetches one object at a time.
 */
#include "readers/tests/dbvault32/bank_api_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "readers/tests/dbvault32/bank_test_support.h"

namespace tamrix::bank::testing {

// Copies at most 15 characters, so the sixteenth byte stays blank whatever the input: a
// 20-character name loses its last five. An empty text gives 16 blanks.
std::array<char, 16> name16(std::string_view text) {
  std::array<char, 16> name;
  name.fill(' ');
  std::memcpy(name.data(), text.data(), std::min<size_t>(text.size(), 15));
  return name;
}

// A name of 8 or more characters fills the array and leaves no terminating zero, so the result
// must be handled by its length and not as a C string.
std::array<char, 8> bank8(std::string_view text) {
  std::array<char, 8> name{};
  std::memcpy(name.data(), text.data(), std::min<size_t>(text.size(), 8));
  return name;
}

// Strips blanks and zero bytes from the end only. The set is built with an explicit length of 2,
// since a plain literal would stop at the zero. If nothing but padding is there, the search gives
// npos, and npos + 1 wraps to 0, which erases the whole text.
std::string trimmed(const char* bytes, size_t n) {
  std::string text(bytes, n);
  text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
  return text;
}

// The status starts at -1, here and in the calls below, so an export that returns without setting
// it is seen as a failure.
void BankSession::SetUp() {
  int status = -1;
  startDbvault(&context_, "", &status);
  ASSERT_EQ(status, 0);
}

void BankSession::TearDown() {
  int status = -1;
  stopDbvault(&context_, &status);
  EXPECT_EQ(status, 0);
}

// The path carries suite and test name, so tests that use the same short name don't share a file.
// Only the first call for a path removes the file; later calls return the same path untouched,
// which lets a test close a bank and open it again.
std::string BankSession::bankFile(std::string_view name) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string path =
      testFile(std::string(test->test_suite_name()) + "." + test->name() + "." + std::string(name));
  if (named_.insert(path).second) std::remove(path.c_str());
  return path;
}

int BankSession::open(std::string_view bank, const std::string& file, int mode, int position, int shared,
                      int* existed) {
  const auto name = bank8(bank);
  int status = -1;
  int made = -1;
  openBank(&context_, file.c_str(), name.data(), &mode, &shared, &position, &made, &status);
  // Handed over even when the open failed; it is then -1 unless the export set it.
  if (existed != nullptr) *existed = made;
  return status;
}

int BankSession::close(std::string_view bank) {
  const auto name = bank8(bank);
  int status = -1;
  closeBank(&context_, name.data(), &status);
  return status;
}

int BankSession::putSeries(std::string_view bank, std::string_view name, int flags, int frequency, int first,
                           const std::vector<double>& values, std::string_view version) {
  const auto b = bank8(bank);
  const auto n = name16(name);
  const auto v = name16(version);
  const int lookup = 0;
  // The last period is inclusive: 3 values from period 10 end at 12. An empty vector gives first -
  // 1, the same convention by which getSeries arrives at a count of 0.
  const int last = first + static_cast<int>(values.size()) - 1;
  int status = -1;
  writeSeries(&context_, &lookup, b.data(), n.data(), v.data(), &flags, "described", "remarked", &frequency,
              &first, &last, values.data(), &status);
  return status;
}

// The first call fetches frequency and period range, the second the values into a buffer sized
// from that range. A failure in the first returns at once with no values; a failure in the second
// leaves the vector at full length, so check status before using it.
SeriesValues BankSession::getSeries(std::string_view bank, std::string_view name, std::string_view version) {
  const auto b = bank8(bank);
  const auto n = name16(name);
  const auto v = name16(version);
  const int lookup = 0;
  SeriesValues out;
  int flags = 0x20;
  readSeries(&context_, &lookup, b.data(), n.data(), v.data(), &flags, nullptr, nullptr, nullptr, nullptr,
             nullptr, &out.frequency, &out.first, &out.last, nullptr, &out.status);
  if (out.status != 0) return out;
  out.values.assign(static_cast<size_t>(std::max(0, out.last - out.first + 1)), 0.0);
  flags = 0x40;
  readSeries(&context_, &lookup, b.data(), n.data(), v.data(), &flags, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr, nullptr, out.values.data(), &out.status);
  return out;
}

int BankSession::putMatrix(std::string_view bank, std::string_view name, int flags, int startRow,
                           int startColumn, int rows, int columns, const std::vector<double>& values) {
  const auto b = bank8(bank);
  const auto n = name16(name);
  const auto v = name16("V1");
  const int lookup = 0;
  int status = -1;
  writeMatrix(&context_, &lookup, b.data(), n.data(), v.data(), &flags, nullptr, &startRow, &startColumn,
              &rows, &columns, values.data(), &status);
  return status;
}

// Works in two calls as getSeries does: rows and columns must be known before the buffer can be
// sized, for example 2 by 3 gives 6 doubles.
MatrixValues BankSession::getMatrix(std::string_view bank, std::string_view name) {
  const auto b = bank8(bank);
  const auto n = name16(name);
  const auto v = name16("V1");
  const int lookup = 0;
  MatrixValues out;
  int flags = 8;
  const int one = 1;
  readMatrix(&context_, &lookup, b.data(), n.data(), v.data(), &flags, nullptr, nullptr, nullptr, &one, &one,
             &out.rows, &out.columns, nullptr, &out.status);
  if (out.status != 0) return out;
  out.values.assign(static_cast<size_t>(out.rows * out.columns), 0.0);
  flags = 0x10;
  readMatrix(&context_, &lookup, b.data(), n.data(), v.data(), &flags, nullptr, nullptr, nullptr, &one, &one,
             &out.rows, &out.columns, out.values.data(), &out.status);
  return out;
}

int BankSession::putList(std::string_view bank, std::string_view name, int flags, const char* text) {
  const auto b = bank8(bank);
  const auto n = name16(name);
  const auto v = name16("V1");
  const int lookup = 0;
  int status = -1;
  writeList(&context_, &lookup, b.data(), n.data(), v.data(), &flags, nullptr, text, &status);
  return status;
}

// Uses whatever kind filter is in force, so listAll calls startSearch before coming here. The name
// buffers have no terminator and are trimmed by their full widths.
std::vector<std::string> BankSession::listWith(int nameType, std::string_view pattern,
                                               std::string_view upper) {
  const auto p = name16(pattern);
  const auto u = name16(upper);
  const auto blank = name16("");
  const int scope = 0;
  const int versionType = 0;
  int status = -1;
  wantObjects(&context_, &scope, nullptr, &nameType, p.data(), u.data(), &versionType, blank.data(),
              blank.data(), &status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> found;
  // The guard keeps a search that never ends from hanging the test. If it runs out, status is
  // still 0 and the check for 2312 below fails, so a listing passes with at most 999 objects.
  for (int guard = 0; guard < 1000; ++guard) {
    char bank[8];
    char name[16];
    char version[16];
    int kind = -1;
    foundObject(&context_, bank, name, version, &kind, &status);
    if (status != 0) break;
    found.push_back(trimmed(bank, 8) + " " + trimmed(version, 16) + "/" + trimmed(name, 16) + ":" +
                    std::to_string(kind));
  }
  EXPECT_EQ(status, 2312);
  stopSearch(&context_, &status);
  return found;
}

std::vector<std::string> BankSession::listAll(int kind, int kindMode) {
  int status = -1;
  const int reserved1 = -1;
  const int reserved2 = 0;
  startSearch(&context_, &kind, &kindMode, &reserved1, &reserved2, &status);
  EXPECT_EQ(status, 0);
  return listWith(0, "");
}

}  // namespace tamrix::bank::testing
