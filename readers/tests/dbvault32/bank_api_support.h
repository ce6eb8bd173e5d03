#pragma once
// A test fixture over the bank library's C exports: a context per test,
// names as the exports take them, and round trips of series and matrices.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "readers/dbvault32/dbvault32.h"

namespace tamrix::bank::testing {

// A 16-byte object or version name, blank-padded.
std::array<char, 16> name16(std::string_view text);
// An 8-byte bank name, zero-padded.
std::array<char, 8> bank8(std::string_view text);
std::string trimmed(const char* bytes, size_t n);

struct SeriesValues {
  int status = -1;
  int frequency = 0;
  int first = 0;
  int last = 0;
  std::vector<double> values;
};

struct MatrixValues {
  int status = -1;
  int rows = 0;
  int columns = 0;
  std::vector<double> values;
};

class BankSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file of this test's own, removed at its first naming when a former
  // run left it.
  std::string bankFile(std::string_view name);
  int open(std::string_view bank, const std::string& file, int mode = 0, int position = 1, int shared = 0,
           int* existed = nullptr);
  int close(std::string_view bank);
  int putSeries(std::string_view bank, std::string_view name, int flags, int frequency, int first,
                const std::vector<double>& values, std::string_view version = "V1");
  SeriesValues getSeries(std::string_view bank, std::string_view name, std::string_view version = "V1");
  int putMatrix(std::string_view bank, std::string_view name, int flags, int startRow, int startColumn,
                int rows, int columns, const std::vector<double>& values);
  MatrixValues getMatrix(std::string_view bank, std::string_view name);
  int putList(std::string_view bank, std::string_view name, int flags, const char* text);
  // The objects a search over every name and version finds, as
  // "BANK VERSION/NAME:kind", after startSearch with the kind filter.
  std::vector<std::string> listAll(int kind = 30, int kindMode = 0);
  std::vector<std::string> listWith(int nameType, std::string_view pattern, std::string_view upper = "");

  ::BankContext* context_ = nullptr;
  std::set<std::string> named_;
};

}  // namespace tamrix::bank::testing
