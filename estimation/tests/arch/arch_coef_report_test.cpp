// The variance coefficient table (labels, transformed values and
// delta-method standard errors) against data/make_system_arch_reference.py,
// the variance-targeting rows of the CCC form, and the representation texts
// of a small CCC and a small diagonal BEKK model as the output writes them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "estimation/system/arch/arch_spec_text.h"
#include "estimation/system/arch/mv_arch_var_spec.h"
#include "estimation/tests/arch/arch_test_support.h"
#include "matrix/views/dbl_vector.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using archtest::packedOf;
using archtest::vectorOf;

// Empty cells between separators are kept, so "a;;b" gives three cells. A trailing separator adds
// no empty last cell, and an empty text gives an empty list.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::stringstream cells(text);
  std::string cell;
  while (std::getline(cells, cell, by)) out.push_back(cell);
  return out;
}

// std::stod throws on a cell that does not start with a number, so a malformed reference row ends
// the test with an exception instead of being read as zero.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  for (const std::string& c : split(text, ',')) out.push_back(std::stod(c));
  return out;
}

class ArchCoefReport : public testing::ThreadErrorFixture {
 protected:
  // The equation count is set before the coefficients are counted, and validation runs last, on
  // the counted specification. The caller owns the result and still has to supply the covariance
  // pair.
  static std::unique_ptr<MVArchVarSpec> build(const std::string& text, const std::vector<std::string>& words,
                                              int32_t n) {
    std::vector<vstring> options;
    for (const std::string& w : words) options.emplace_back(w.c_str());
    auto spec = buildMVArchVarSpec(vstring(text.c_str()), options, n);
    spec->setEquationCount(n);
    spec->countCoefficients();
    spec->validateSpecification();
    return spec;
  }
  // The packed form of W_ij = 0.01 (1 + i) on the diagonal, 0.002 / (1 + |i - j|) off it.
  static SymmMatrix parameterCovariance(int32_t p) {
    std::vector<double> packed;
    // Lower triangle by columns: p = 2 gives 0.01, 0.001, 0.02. The variances all differ, so a
    // standard error taken from the wrong parameter shows up as a wrong number.
    for (int32_t c = 0; c < p; ++c)
      for (int32_t r = c; r < p; ++r) packed.push_back(r == c ? 0.01 * (1 + r) : 0.002 / (1 + r - c));
    SymmMatrix s;
    s.allocate(p);
    for (size_t i = 0; i < packed.size(); ++i) s.data[i] = packed[i];
    return s;
  }
};

TEST_F(ArchCoefReport, TableMatchesTheDeltaMethodOfTheScript) {
  // The name is the key into the reference rows. The free values are in the model's own parameter
  // order and scale, before any transformation into table values.
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> words;
    std::vector<double> free;
  };
  const Case cases[] = {
      {"ccc2", "@CCC C ARCH(1) GARCH(1)", {}, {0.2, 0.1, 0.7, 0.3, 0.15, 0.6, 0.35}},
      {"vech2", "@DIAGVECH C(INDEF) ARCH(1,RANK1) GARCH(1,INDEF)", {}, {0.3, 0.05, 0.4, 0.3, 0.25, 0.6, 0.55, 0.5}},
      {"bekk2t", "@DIAGBEKK C(FULLRANK) ARCH(1) GARCH(1)", {"TDIST"}, {0.5, 0.1, 0.6, 0.3, 0.25, 0.8, 0.75, 6.0}},
  };
  // A file that cannot be opened makes the first getline fail; the loop is then skipped and the
  // count after it reports the failure.
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/system_arch_reference.csv");
  std::string line;
  int32_t checked = 0;
  while (std::getline(in, line)) {
    // rfind with position 0 can match only at the start of the line, so this is a prefix test;
    // rows of other kinds are passed over.
    if (line.rfind("delta;", 0) != 0) continue;
    // The fields after the row kind are the case name, the labels separated by blanks, the table
    // values and the standard errors, the last two separated by commas.
    const auto f = split(line, ';');
    const Case* c = nullptr;
    for (const Case& k : cases)
      if (f[1] == k.name) c = &k;
    ASSERT_NE(c, nullptr) << f[1];
    SCOPED_TRACE(c->name);
    auto spec = build(c->text, c->words, 2);
    const SymmMatrix s = packedOf({1.1, 0.3, 1.4}, 2);
    spec->setCovariancePair(s, s);
    // Checked first because the covariance passed below is sized from the list of free values and
    // must fit the model's parameters.
    ASSERT_EQ(spec->freeParameterCount(), static_cast<int32_t>(c->free.size()));
    std::vector<ArchCoefficientRow> rows;
    std::vector<std::string> labels;
    spec->coefficientStatistics(vectorOf(c->free), parameterCovariance(static_cast<int32_t>(c->free.size())), s, rows,
                                labels);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(labels, split(f[2], ' '));
    const std::vector<double> values = numbers(f[3]);
    const std::vector<double> se = numbers(f[4]);
    // Fatal on a mismatch, since the loop indexes the reference values by table row.
    ASSERT_EQ(rows.size(), values.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NEAR(rows[i].value, values[i], 1e-12) << labels[i];
      EXPECT_NEAR(rows[i].se, se[i], 1e-7) << labels[i];
      // The tolerance is relative to z itself: a z of 40 may be off by 0.0004.
      EXPECT_NEAR(rows[i].z, values[i] / se[i], 1e-5 * std::fabs(values[i] / se[i])) << labels[i];
    }
    ++checked;
  }
  // Catches reference rows that are absent, which the loop alone would pass in silence.
  EXPECT_EQ(checked, 3);
}

// Variance targeting in the CCC form: M(i) = S_ii (1 - A1(i) - B1(i)) with
// no standard error, z or probability.
TEST_F(ArchCoefReport, VarianceTargetRowsOfTheConstantCorrelationForm) {
  auto spec = build("@CCC C(VT) ARCH(1) GARCH(1)", {}, 2);
  const SymmMatrix s = packedOf({1.1, 0.3, 1.4}, 2);
  spec->setCovariancePair(s, s);
  // Five free values for seven rows: A1 and B1 of each equation, then R(1,2). The two M rows are
  // computed, M(1) = 1.1 * 0.2 = 0.22 and M(2) = 1.4 * 0.25 = 0.35.
  const std::vector<double> free = {0.1, 0.7, 0.15, 0.6, 0.35};
  ASSERT_EQ(spec->freeParameterCount(), 5);
  std::vector<ArchCoefficientRow> rows;
  std::vector<std::string> labels;
  spec->coefficientStatistics(vectorOf(free), parameterCovariance(5), s, rows, labels);
  EXPECT_EQ(labels, (std::vector<std::string>{"M(1)", "A1(1)", "B1(1)", "M(2)", "A1(2)", "B1(2)", "R(1,2)"}));
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_NEAR(rows[0].value, 1.1 * (1 - 0.1 - 0.7), 1e-14);
  EXPECT_NEAR(rows[3].value, 1.4 * (1 - 0.15 - 0.6), 1e-14);
  EXPECT_TRUE(isNA(rows[0].se) && isNA(rows[0].z) && isNA(rows[0].prob));
  // Row 1 belongs to free parameter 0, because M(1) takes a row but no parameter. Its variance is
  // 0.01, hence 0.1.
  EXPECT_NEAR(rows[1].se, 0.1, 1e-14);
}

TEST_F(ArchCoefReport, RepresentationTexts) {
  // Two equations with C(1) to C(4) in the mean equations.
  auto ccc = build("@CCC C ARCH(1) GARCH(1)", {}, 2);
  const SymmMatrix s = packedOf({1.1, 0.3, 1.4}, 2);
  ccc->setCovariancePair(s, s);
  // The first four values belong to the mean equations. The offset of 4 passed below skips them,
  // so M(1) is written as C(5) and substituted as 0.2.
  const std::vector<double> values = {1, 2, 3, 4, 0.2, 0.1, 0.7, 0.3, 0.15, 0.6, 0.35};
  const std::string names = "C(1) C(2) C(3) C(4) C(5) C(6) C(7) C(8) C(9) C(10) C(11)";
  std::vector<ArchCoefficientRow> rows;
  std::vector<std::string> labels;
  // The last argument selects the short form: three lines with generic indices and no substituted
  // values.
  const std::vector<std::string> brief = ccc->representationText(vectorOf(values), names, 4, rows, labels, true);
  EXPECT_EQ(brief, (std::vector<std::string>{"Covariance specification: Constant Conditional Correlation",
                                             "GARCH(i) = M(i) + A1(i)*RESID(i)(-1)^2 + B1(i)*GARCH(i)(-1)",
                                             "COV(i,j) = R(i,j)*@SQRT(GARCH(i)*GARCH(j))"}));
  const std::vector<std::string> full = ccc->representationText(vectorOf(values), names, 4, rows, labels, false);
  const std::vector<std::string> equations = {"GARCH1 = C(5) + C(6)*RESID1(-1)^2 + C(7)*GARCH1(-1)", "",
                                              "GARCH2 = C(8) + C(9)*RESID2(-1)^2 + C(10)*GARCH2(-1)", "",
                                              "COV1_2 = C(11)*@SQRT(GARCH1*GARCH2)", ""};
  ASSERT_GE(full.size(), 20u);
  EXPECT_EQ(full[0], "Variance and Covariance Representations:");
  EXPECT_EQ(full[6], "Variance and Covariance Equations:");
  // Six lines, as each equation is followed by a blank one; the substituted equations below
  // likewise stand at every second line.
  EXPECT_EQ(std::vector<std::string>(full.begin() + 8, full.begin() + 14), equations);
  EXPECT_EQ(full[14], "Substituted Coefficients:");
  EXPECT_EQ(full[16], "GARCH1 = 0.2 + 0.1*RESID1(-1)^2 + 0.7*GARCH1(-1)");
  EXPECT_EQ(full[20], "COV1_2 = 0.35*@SQRT(GARCH1*GARCH2)");

  auto bekk = build("@DIAGBEKK C(FULLRANK) ARCH(1) GARCH(1)", {}, 2);
  bekk->setCovariancePair(s, s);
  const std::vector<double> free = {0.5, 0.1, 0.6, 0.3, 0.25, 0.8, 0.75};
  // Fills rows and labels for the BEKK model, replacing those of the CCC calls, before the text is
  // asked for. The equations expected below name coefficients by table label, not as C(n).
  bekk->coefficientStatistics(vectorOf(free), parameterCovariance(7), s, rows, labels);
  const std::vector<std::string> text = bekk->representationText(vectorOf(free), "", 0, rows, labels, false);
  // The first three free values are a lower triangular factor of M: 0.5^2 = 0.25, 0.5 * 0.1 = 0.05
  // and 0.1^2 + 0.6^2 = 0.37. A1 and B1 enter as products, 0.3 * 0.25 = 0.075 and 0.8 * 0.75 = 0.6
  // in the covariance. The comparison is exact, including the spacing around plus signs, which
  // differs between the substituted variance and covariance lines.
  const std::vector<std::string> expected = {
      "Variance-Covariance Representation:",
      "=====================",
      "GARCH = M + A1*RESID(-1)*RESID(-1)'*A1 + B1*GARCH(-1)*B1",
      "",
      "Variance and Covariance Equations:",
      "=====================",
      "GARCH1 = M(1,1) + A1(1,1)^2*RESID1(-1)^2 + B1(1,1)^2*GARCH1(-1)",
      "",
      "GARCH2 = M(2,2) + A1(2,2)^2*RESID2(-1)^2 + B1(2,2)^2*GARCH2(-1)",
      "",
      "COV1_2 = M(1,2) + A1(1,1)*A1(2,2)*RESID1(-1)*RESID2(-1) + B1(1,1)*B1(2,2)*COV1_2(-1)",
      "",
      "Substituted Coefficients:",
      "=====================",
      "GARCH1 = 0.25+0.09*RESID1(-1)^2+0.64*GARCH1(-1)",
      "",
      "GARCH2 = 0.37+0.0625*RESID2(-1)^2+0.5625*GARCH2(-1)",
      "",
      "COV1_2 = 0.05 + 0.075*RESID1(-1)*RESID2(-1) + 0.6*COV1_2(-1)",
      "",
  };
  EXPECT_EQ(text, expected);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
