/*
 * Loads comma-separated reference values and hands a test the rows of one function, each with the
 * tolerance its result must meet. The whole table is read again on every request and then filtered
 * by name.
 */
#pragma once
// Reading the reference tables of the fitting tests (stats/tests/data): one
// row per value, "function,a,b,c,expected,kind,tolerance", kind "rel" or
// "abs".

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tamrix::testing {

struct ReferenceRow {
  std::string line;
  std::string function;
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  double expected = 0.0;
  double tolerance = 0.0;
  bool relative = true;

  // A relative row with expected value 0 allows no deviation at all.
  [[nodiscard]] double allowed() const { return relative ? tolerance * std::fabs(expected) : tolerance; }
};

inline std::vector<ReferenceRow> readReferenceTable(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<ReferenceRow> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::stringstream fields(line);
    std::string part[7];
    for (std::string& p : part) std::getline(fields, p, ',');
    // A missing or non-numeric field makes std::stod throw, which ends the test. Any kind other
    // than "rel" is taken as absolute.
    rows.push_back({line, part[0], std::stod(part[1]), std::stod(part[2]), std::stod(part[3]),
                    std::stod(part[4]), std::stod(part[6]), part[5] == "rel"});
  }
  return rows;
}

// The rows of one function.
inline std::vector<ReferenceRow> referenceRows(const std::string& table, const std::string& function) {
  std::vector<ReferenceRow> selected;
  for (const ReferenceRow& row : readReferenceTable(table)) {
    if (row.function == function) selected.push_back(row);
  }
  // The failure does not stop the caller, which still gets the empty vector.
  EXPECT_FALSE(selected.empty()) << function << " in " << table;
  return selected;
}

}  // namespace tamrix::testing
