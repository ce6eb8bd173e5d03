// The statistics section of the EDF test table: statistics without a
// probability are left out, and a probability known only as a range prints
// as "< ", "> " or "[a, b)".

#include <gtest/gtest.h>

#include <string>

#include "graph/distanalysis/edf_test_view.h"
#include "output/table/dense_table.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "stats/fitting/edf_result.h"

namespace tamrix {
namespace {

using EdfTable = testing::ThreadErrorFixture;

std::string text(Table& t, int32_t c, int32_t r) {
  const vstring* v = t.textCellText(c, r, false);
  return v != nullptr ? std::string(v->view()) : std::string();
}

void bound(EdfResult& result, int32_t row, double lower, double upper) {
  result.setCell(row, edfcol::kStatistic, 1.0);
  result.setCell(row, edfcol::kLowerBound, lower);
  result.setCell(row, edfcol::kUpperBound, upper);
  result.boundedFlags[row] = 1;
}

TEST_F(EdfTable, RangesAndMissingProbabilities) {
  EdfResult result;
  result.setCell(edfrow::kKolmogorovPlus, edfcol::kStatistic, 0.1);
  result.setCell(edfrow::kKolmogorovPlus, edfcol::kAdjusted, 0.2);
  result.setCell(edfrow::kKolmogorovPlus, edfcol::kProbability, 0.3);
  result.setCell(edfrow::kKolmogorovMinus, edfcol::kStatistic, 0.1);  // no probability: left out
  bound(result, edfrow::kKolmogorov, 0.0, 0.01);
  bound(result, edfrow::kLilliefors, 0.1, 1.0);
  bound(result, edfrow::kKuiper, 0.05, 0.1);
  DenseTable table;
  table.constructSized(5, 20, 110, false);
  const int32_t next = writeEdfStatisticsTable(table, 0, result);
  EXPECT_EQ(text(table, 0, 0), "Method");
  EXPECT_EQ(text(table, 3, 0), "Probability");
  struct Row {
    const char* label;
    const char* probability;  // a range text, or null for a number
  };
  const Row rows[] = {{"Kolmogorov (D+)", nullptr},
                      {"Kolmogorov (D)", "< 0.01"},
                      {"Lilliefors (D)", "> 0.1"},
                      {"Kuiper (V)", "[0.05, 0.1)"}};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].label);
    EXPECT_EQ(text(table, 0, 2 + i), rows[i].label);
    if (rows[i].probability != nullptr) {
      EXPECT_EQ(text(table, 3, 2 + i), rows[i].probability);
    }
  }
  EXPECT_TRUE(table.cellIsEmpty(0, 6, false));
  EXPECT_EQ(next, 7);
}

}  // namespace
}  // namespace tamrix
