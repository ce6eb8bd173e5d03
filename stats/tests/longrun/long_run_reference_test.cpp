// Long-run covariances against sandwich's meatHAC and statsmodels'
// S_hac_simple over one small dataset (the scripts in tests/data say how
// the rows were made and which conventions they bridge).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/longrun/lrcov_estimators.h"
#include "stats/longrun/longrun_work.h"

namespace tamrix {
namespace {

// The first line is read and dropped as the header, then each further line is split at its commas
// with no treatment of quotes. A file that cannot be opened gives no rows instead of an error, so
// the tests of the row counts in the caller are what catch it.
std::vector<std::vector<std::string>> readReferenceCsv(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Copies the series into the columns of a dense matrix that it owns, so it must outlive the list
// handed to the estimator. The first series sets the row count: at least one is needed, and the
// others must be as long.
struct ReferenceColumns {
  longrun_work::DenseColumns dense;
  explicit ReferenceColumns(const std::vector<std::vector<double>>& series) {
    const auto rows = static_cast<int32_t>(series[0].size());
    EXPECT_TRUE(dense.allocate(rows, static_cast<int32_t>(series.size())));
    for (size_t c = 0; c < series.size(); ++c) {
      for (int32_t r = 0; r < rows; ++r) dense.matrix.at(r, static_cast<int32_t>(c)) = series[c][r];
    }
  }
};

TEST(LongRunReference, MatchesSandwichAndStatsmodels) {
  std::vector<std::vector<double>> data(2);
  for (const auto& row : readReferenceCsv("longrun_data.csv")) {
    data[0].push_back(std::stod(row[0]));
    data[1].push_back(std::stod(row[1]));
  }
  ASSERT_EQ(data[0].size(), 60u);
  auto cases = readReferenceCsv("longrun_reference.csv");
  // Both tables share one cell layout, so a single loop can run the rows of either.
  for (const auto& row : readReferenceCsv("longrun_reference_statsmodels.csv")) cases.push_back(row);
  ASSERT_EQ(cases.size(), 13u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    std::vector<std::vector<double>> series;
    // The cell picks the series by exclusion: "1" keeps the first, "2" the second, and any other
    // value keeps both and gives a 2 by 2 result.
    if (c[1] != "2") series.push_back(data[0]);
    if (c[1] != "1") series.push_back(data[1]);
    const int prewhite = std::stoi(c[5]);
    // sandwich prewhitens the demeaned scores without a constant.
    if (prewhite > 0) {
      for (auto& s : series) {
        double mean = 0.0;
        for (double v : s) mean += v;
        mean /= static_cast<double>(s.size());
        for (double& v : s) v -= mean;
      }
    }
    ReferenceColumns columns(series);
    std::vector<vstring> words;
    words.emplace_back(("kern=" + c[2]).c_str());
    words.emplace_back(("bw=" + c[3]).c_str());
    // A star leaves the word out, so the options keep their own default for it.
    if (c[4] != "*") words.emplace_back(("nwlag=" + c[4]).c_str());
    // The test here is for nonzero, while demeaning and the lag word need a positive value: a
    // negative cell would add this word alone.
    if (prewhite != 0) words.emplace_back("noc");
    if (prewhite > 0) words.emplace_back(("lag=" + c[5]).c_str());
    LongRunCovOptions options;
    options.lrcov.initFromOptions(words, vstring(), 0, 60);
    options.hac.parseOptions(words, vstring(), false);
    ASSERT_EQ(options.hac.validate(true), 1);
    const int32_t k = columns.dense.list.count;
    SymmMatrix out;
    out.allocate(k);
    longRunCovarianceSymmetric(out, options, columns.dense.list, nullptr, nullptr, nullptr);
    ASSERT_FALSE(threadErrorPending());
    // The bandwidth is read back only after the covariance call, and is compared relative to its
    // size.
    EXPECT_NEAR(options.bandwidthUsed, std::stod(c[6]), 1e-10 * std::stod(c[6]));
    std::vector<double> expected;
    // Cells from the eighth on hold the expected covariance: one number for a single series, or
    // three for a pair in the order (0,0), (1,0), (1,1).
    for (size_t i = 7; i < c.size(); ++i) expected.push_back(std::stod(c[i]));
    const std::vector<double> actual =
        k == 1 ? std::vector<double>{*out.elementAddress(0, 0)}
               : std::vector<double>{*out.elementAddress(0, 0), *out.elementAddress(1, 0), *out.elementAddress(1, 1)};
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::fabs(expected[i]));
  }
}

}  // namespace
}  // namespace tamrix
