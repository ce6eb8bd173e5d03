// Contraction: one table of cases over every code and both rule sets (the
// moment rows computed by numpy/scipy in data/make_contraction_cases.py),
// then the indexed forms, texts, option mapping and method words.

#include "tabulation/contraction.h"
#include "runtime/error_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Checks how a run of numbers or texts is contracted to one value, for the two families of
// functions. The contractValues and contractTexts families take a strict flag that lets a missing
// value decide the result, while contractGroup and contractTextGroup take a ContractionSpec with
// an NA mode. The numeric rules are mostly driven by a table file, and the other tests cover what
// it cannot: index lists, offsets, texts, option codes and method words. Failures show up as a
// pending thread error, so a test clears it before a later check could mistake it for its own.
class ContractionTest : public testing::ThreadErrorFixture {};

// A field holding only "-" stands for an empty run. Otherwise "1,NA,-inf" gives three values, and
// an item that is no number makes std::stod throw, which fails the test.
std::vector<double> parseValues(const std::string& text) {
  std::vector<double> out;
  if (text == "-") return out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item == "NA")
      out.push_back(NA);
    else if (item == "inf")
      out.push_back(std::numeric_limits<double>::infinity());
    else if (item == "-inf")
      out.push_back(-std::numeric_limits<double>::infinity());
    else
      out.push_back(std::stod(item));
  }
  return out;
}

TEST_F(ContractionTest, CaseTableOverBothRuleSets) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/contraction_cases.tsv");
  ASSERT_TRUE(in) << "missing fixture";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    std::string family, mode, incomplete, code, prob, values, expected, error;
    std::getline(fields, family, '\t');
    std::getline(fields, mode, '\t');
    std::getline(fields, incomplete, '\t');
    std::getline(fields, code, '\t');
    std::getline(fields, prob, '\t');
    std::getline(fields, values, '\t');
    std::getline(fields, expected, '\t');
    std::getline(fields, error, '\t');
    const std::vector<double> x = parseValues(values);
    const int32_t n = static_cast<int32_t>(x.size());
    // The extra element keeps the scratch pointer non-null even for an empty run.
    std::vector<int32_t> scratch(x.size() + 1);
    // Cleared for each row, so the error column is compared with what this row alone raised.
    threadErrorClear();
    double got;
    // The mode column has two readings: for "rt" it is the strict flag, where 1 means true, and
    // for the other family it is the NA mode number. The incomplete column matters only in the
    // second case.
    if (family == "rt") {
      got = contractValues(x.data(), n, std::stoi(code), mode == "1", std::stod(prob), scratch.data());
    } else {
      ContractionSpec spec;
      spec.method = std::stoi(code);
      spec.naMode = std::stoi(mode);
      spec.quantile = std::stod(prob);
      got = contractGroup(n, x.data(), nullptr, spec, 0, scratch.data(), incomplete == "1");
    }
    // Adds the whole table row to a failure message, without which the failing case could not be
    // told.
    SCOPED_TRACE(line);
    if (expected == "NA")
      EXPECT_TRUE(std::isnan(got)) << got;
    else if (expected == "inf")
      EXPECT_EQ(got, std::numeric_limits<double>::infinity());
    else
      EXPECT_NEAR(got, std::stod(expected), 1e-12 * (1 + std::fabs(std::stod(expected))));
    EXPECT_EQ(currentThreadErrorCode(), std::stoi(error));
    ++rows;
  }
  // Guards against a fixture that is empty or cut short, which would otherwise pass without
  // checking anything.
  EXPECT_GT(rows, 100);
  threadErrorClear();
}

TEST_F(ContractionTest, IndexedRunsKeepTheCallersIndexAndGoByObservationNumber) {
  const std::vector<double> v = {10, 20, 30, NA, 50, 60, 70, 80};
  // The run is entries 7, 3, 5 (values 80, NA, 60).
  std::vector<int32_t> index = {7, 3, 5};
  std::vector<int32_t> scratch(3);
  // The NA is skipped, so the median is that of 80 and 60.
  EXPECT_EQ(contractValuesIndexed(v.data(), index.data(), 3, kContractMedian, false, 0, scratch.data()), 70);
  EXPECT_EQ(index, (std::vector<int32_t>{7, 3, 5})) << "the median must select on a copy";
  // First: the smallest observation number, 3, which is NA; not strict skips to 5.
  EXPECT_EQ(contractValuesIndexed(v.data(), index.data(), 3, kContractFirst, false, 0, nullptr), 60);
  // With the strict flag the NA at observation 3 is itself the first value, so the result is NA.
  EXPECT_TRUE(std::isnan(contractValuesIndexed(v.data(), index.data(), 3, kContractFirst, true, 0, nullptr)));
  // Last is the largest observation number, 7, although it stands first in the index.
  EXPECT_EQ(contractValuesIndexed(v.data(), index.data(), 3, kContractLast, false, 0, nullptr), 80);
  // The matrix engine's group with an offset into the index list.
  ContractionSpec spec{kContractFirst, kNaSkip, NA, 0};
  // The run starts at offset 1. Were the offset ignored, entry 0 would join the run and first
  // would give 10 instead of 60.
  std::vector<int32_t> list = {0, 7, 3, 5};
  EXPECT_EQ(contractGroup(3, v.data(), list.data(), spec, 1, nullptr, false), 60);
  spec.method = kContractMedian;
  // A median over an index list works here without a scratch buffer, and the list must still come
  // out unchanged.
  EXPECT_EQ(contractGroup(3, v.data(), list.data(), spec, 1, nullptr, false), 70);
  EXPECT_EQ(list, (std::vector<int32_t>{0, 7, 3, 5}));
  EXPECT_TRUE(std::isnan(contractValuesIndexed(v.data(), index.data(), 3, 40, false, 0, nullptr)));
  EXPECT_EQ(currentThreadErrorCode(), kBadContractionCodeIndexedError);
  threadErrorClear();
}

TEST_F(ContractionTest, KurtosisOfANormalSampleIsNearThree) {
  std::vector<double> x(20001);
  for (size_t i = 0; i < x.size(); ++i) {
    // Midpoints keep u strictly between 0 and 1, where the normal quantile is finite.
    const double u = (static_cast<double>(i) + 0.5) / static_cast<double>(x.size());
    // Normal quantiles by bisection on erfc: a deterministic normal-looking sample.
    double lo = -10, hi = 10;
    // Eighty halvings shrink the interval of width 20 below the resolution of a double.
    for (int k = 0; k < 80; ++k) {
      const double mid = 0.5 * (lo + hi);
      (0.5 * std::erfc(-mid / std::sqrt(2.0)) < u ? lo : hi) = mid;
    }
    x[i] = lo;
  }
  ContractionSpec spec{kContractKurt, kNaSkip, NA, 0};
  // Kurtosis here is the plain fourth-moment ratio, which is 3 for a normal distribution, not the
  // excess over it.
  EXPECT_NEAR(contractGroup(static_cast<int32_t>(x.size()), x.data(), nullptr, spec, 0, nullptr, false), 3.0,
              0.02);
}

// Texts of width 4: "b", "", "a", "b".
struct TextFixture {
  // Zero bytes fill each cell up to 4, so a cell that starts with a zero is the empty text. Entry
  // 2 starts at byte 8.
  char cells[16] = {'b', 0, 0, 0, 0, 0, 0, 0, 'a', 0, 0, 0, 'b', 0, 0, 0};
};

TEST_F(ContractionTest, TextRunsUnderBothRuleSets) {
  TextFixture f;
  auto text = [](const TextContractionResult& r) { return std::string(r.text); };
  EXPECT_EQ(text(contractTexts(f.cells, 4, 3, kContractMax, false)), "b");
  // An empty text is the NA of texts: the strict flag lets it decide the result, while the calls
  // with false pass over it, so the minimum is "a" and not "".
  EXPECT_EQ(text(contractTexts(f.cells, 4, 3, kContractMax, true)), "");
  EXPECT_EQ(text(contractTexts(f.cells, 4, 3, kContractMin, false)), "a");
  EXPECT_EQ(contractTexts(f.cells, 4, 4, kContractNobs, false).count, 3);
  EXPECT_EQ(contractTexts(f.cells, 4, 4, kContractNAs, false).count, 1);
  EXPECT_EQ(text(contractTexts(f.cells, 4, 0, kContractFirst, false)), "");
  // The run-time family's indexed first goes by the order of the index array.
  const int32_t order[] = {2, 1, 0};
  EXPECT_EQ(text(contractTextsIndexed(f.cells, 4, order, 3, kContractFirst, false)), "a");
  EXPECT_EQ(text(contractTextsIndexed(f.cells, 4, order, 3, kContractLast, true)), "b");
  EXPECT_EQ(text(contractTexts(f.cells, 4, 2, kContractMean, false)), "");
  EXPECT_EQ(currentThreadErrorCode(), kContractionNotForAlphaError);
  threadErrorClear();
  // A single text is its own mean and is returned without an error; only the run of two above is
  // refused.
  EXPECT_EQ(text(contractTexts(f.cells + 8, 4, 1, kContractMean, false)), "a");
  EXPECT_EQ(text(contractTexts(f.cells, 4, 2, kContractNotAllowed, false)), "");
  EXPECT_EQ(currentThreadErrorCode(), kContractionDisallowedError);
  threadErrorClear();

  // The matrix engine: first by observation number, unique skipping empties.
  StrnVector cells = StrnVector::overData(f.cells, 4, 4);
  ContractionSpec spec{kContractFirst, kNaSkip, NA, 0};
  const int32_t byObs[] = {2, 1, 0};
  // The same index order as above, but this family picks the smallest observation number, 0, and
  // not the first index listed.
  EXPECT_EQ(contractTextGroup(3, cells, byObs, spec, 0, false).view(), "b");
  spec.method = kContractUnique;
  const int32_t sameAndEmpty[] = {0, 3, 1};
  // Entries 0 and 3 are both "b" and the empty one is skipped, so the text is unique. The result
  // points into the caller's cells, which must therefore outlive it.
  EXPECT_EQ(contractTextGroup(3, cells, sameAndEmpty, spec, 0, false).text, f.cells);
  spec.naMode = kNaPropagate;
  EXPECT_TRUE(contractTextGroup(3, cells, sameAndEmpty, spec, 0, false).isEmpty());
  spec.naMode = kNaSkip;
  spec.method = kContractMax;
  // Without an index list the offset is the first entry itself: entries 1 to 3 are "", "a" and
  // "b".
  EXPECT_EQ(contractTextGroup(3, cells, nullptr, spec, 1, false).view(), "b");
  spec.naMode = kNaPropagate;
  EXPECT_TRUE(contractTextGroup(3, cells, nullptr, spec, 1, true).isEmpty()) << "incomplete with propagation";
  EXPECT_EQ(currentThreadErrorCode(), 0);
  spec.method = kContractNobs;
  // This family has only a text to return, so a count is refused here, although contractTexts
  // delivers one.
  EXPECT_TRUE(contractTextGroup(2, cells, nullptr, spec, 0, false).isEmpty());
  EXPECT_EQ(currentThreadErrorCode(), kContractionNotForAlphaError);
  threadErrorClear();
}

TEST_F(ContractionTest, LinkOptionsAndMethodWords) {
  EXPECT_EQ(contractionMethodCode(0x25), kContractMax);
  // 7 is a legal option value meaning that contraction is not allowed, so it raises no error. 8 is
  // outside the options: it comes back as it is, with an error pending.
  EXPECT_EQ(contractionMethodCode(7), kContractNotAllowed);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(contractionMethodCode(8), 8);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInvalidContraction);
  threadErrorClear();

  struct Word {
    const char* text;
    int32_t code;
    bool propagate;
  };
  // Words ignore case and leading blanks, but a lone "x" and "X" differ. An n before or after the
  // letter asks for NA propagation, and 18 is the answer to a word that is not understood.
  const Word words[] = {{"Sd", 7, false},     {"quant", 10, false}, {"OBS", 11, false},
                        {" none", 16, false}, {"MEDIAN", 1, false}, {"default", 17, false},
                        {"x", 2, false},      {"xn", 2, true},      {"nx", 2, true},
                        {"X", 18, false},     {"n", 18, false},     {"nn", 18, false},
                        {"a", 0, false},      {"fl", 18, false},    {"", 18, false}};
  for (const Word& w : words) {
    // Starts as true so that the expected false proves that the parser wrote it, even for words it
    // does not understand.
    bool propagate = true;
    EXPECT_EQ(parseContractionMethod(w.text, &propagate), w.code) << w.text;
    EXPECT_EQ(propagate, w.propagate) << w.text;
  }
  // The propagate pointer may be null, even when the word carries the n.
  EXPECT_EQ(parseContractionMethod("ln", nullptr), kContractLast);
  EXPECT_FALSE((ContractionSpec{kContractUnique, 1, NA, 0}).isNumericOnly());
  EXPECT_TRUE((ContractionSpec{kContractSum, 1, NA, 0}).isNumericOnly());
}

}  // namespace
}  // namespace tamrix
