/*
 * Parses textual multivariate ARCH specifications such as "@CCC C ARCH(1)" and checks the object
 * that results: its class, its term sets, its coefficient counts and the code left in the thread's
 * error record. A text goes through buildMVArchVarSpec, then countCoefficients, then
 * validateSpecification; coefficient matrices are asked for after the count and after
 * setCovariancePair. The error record is shared by these steps, so an expected error is cleared
 * before a later check reads the record.
 */
#include "estimation/system/arch/arch_spec_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/system/arch/ccc_var_spec.h"
#include "estimation/system/arch/diag_vech_var_spec.h"
#include "estimation/tests/arch/arch_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using archtest::packedOf;
using archtest::vectorOf;
using testing::str;

class ArchSpecText : public testing::ThreadErrorFixture {
 protected:
  // Two equations by default, so a symmetric coefficient matrix has 3 distinct elements and a
  // diagonal one 2; the expected counts rest on that. The result is null for an unknown model
  // word.
  std::unique_ptr<MVArchVarSpec> build(const std::string& text, const std::vector<std::string>& options = {},
                                       int32_t n = 2) {
    std::vector<vstring> words;
    for (const auto& o : options) words.emplace_back(o.c_str());
    return buildMVArchVarSpec(vstring(text.c_str()), words, n);
  }
};

// Texts and option words to model, counts and the error left once the
// specification is counted and validated (the last failing check).
TEST_F(ArchSpecText, TextsToModelsCountsAndErrors) {
  struct Case {
    const char* text;
    std::vector<std::string> options;
    char model;  // C, V, B, or 0 when no object is built
    int32_t error;
    // Coefficients left to estimate. With C(VT) the two CCC constants drop out, so 7 full
    // coefficients leave 5 free.
    int32_t free;
    // Slots once each term is expanded to its matrix. An absent CCC lag takes none: C ARCH(2)
    // GARCH(1) gives 2 + 2 + 2 + 1 = 7. An absent VECH lag does: C(RANK1) ARCH(2,FULLRANK)
    // TARCH(1,VECTOR) has 2 + 3 + 2 = 7 free but 3 + 2 * 3 + 3 = 12 full.
    int32_t full;
  };
  // An unknown term such as FOO(1) is passed over without an error, while an unknown model word
  // prevents the build. BEKK counts its ARCH and GARCH terms as diagonal even when SCALAR or INDEF
  // is written: 3 + 2 + 2 = 7 free.
  const Case cases[] = {
      {"", {}, 'V', 0, 9, 9},
      {"@CCC", {}, 'C', 1417, 1, 3},
      {"@ccc arch(2) garch(1) c", {}, 'C', 0, 7, 7},
      {"@CCC C ARCH(1) GARCH(1)", {}, 'C', 0, 7, 7},
      {"@CCC C(VT) ARCH(1) GARCH(1)", {}, 'C', 0, 5, 7},
      {"@CCC C ARCH(1) GARCH(1)", {"TDIST", "BACKCAST=0.5"}, 'C', 0, 8, 8},
      {"@CCC C ARCH(12) GARCH(1)", {}, 'C', 0, 7, 7},
      {"@CCC C ARCH(1) ARCH(2) ARCH(3) ARCH(4) ARCH(5) ARCH(6) ARCH(7) ARCH(8) ARCH(9) ARCH(10)",
       {},
       'C',
       1430,
       23,
       23},
      {"@CCC C ARCH(1) BACKCAST=1.5", {}, 'C', 1421, 5, 5},
      {"@CCC C ARCH(0)", {}, 'C', 1432, 0, 0},
      {"@DIAGVECH C(INDEF) ARCH(1,SCALAR) GARCH(1,SCALAR)", {}, 'V', 0, 5, 9},
      {"@DIAGVECH C(VT) ARCH(1,SCALAR) GARCH(1,SCALAR)", {}, 'V', 0, 2, 9},
      {"@DIAGVECH C(VT) ARCH(1,SCALAR) GARCH(1,DIAG)", {}, 'V', 1412, 0, 0},
      {"@DIAGVECH C(VT) GARCH(1,SCALAR)", {}, 'V', 1413, 0, 0},
      {"@DIAGVECH C(VT) ARCH(1,SCALAR)", {}, 'V', 1414, 0, 0},
      {"@DIAGVECH C FOO(1) ARCH(1,SCALAR) GARCH(1,DIAGONAL)", {}, 'V', 0, 6, 9},
      {"@DIAGVECH C(RANK1) ARCH(2,FULLRANK) TARCH(1,VECTOR)", {}, 'V', 0, 7, 12},
      {"@DIAGVECH ARCH(1)", {}, 'V', 1417, 3, 6},
      {"@DIAGVECH C ARCH(10)", {}, 'V', 1432, 0, 0},
      {"@DIAGVECH C ARCH", {}, 'V', 1432, 0, 0},
      {"@DIAGVECH C(MATRIX,3) ARCH(1)", {}, 'V', 500, 6, 6},
      {"@diagbekk c(vt) arch(1)", {}, 'B', 1433, 0, 0},
      {"@DIAGBEKK C ARCH(1,DIAG) GARCH(1)", {}, 'B', 0, 7, 9},
      {"@DIAGBEKK C ARCH(1,SCALAR) GARCH(1,INDEF)", {}, 'B', 0, 7, 9},
      {"@FOO C ARCH(1)", {}, 0, 1401, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Many rows leave an error behind on purpose; without the clear it would be read as the next
    // row's result.
    threadErrorClear();
    auto spec = build(c.text, c.options);
    if (c.model == 0) {
      EXPECT_EQ(spec, nullptr);
      EXPECT_EQ(currentThreadErrorCode(), c.error);
      continue;
    }
    ASSERT_NE(spec, nullptr);
    // VECH and BEKK share one class and differ by isBekk, so a failed cast identifies CCC.
    auto* vech = dynamic_cast<MVArchVarSpecDiagVech2*>(spec.get());
    EXPECT_EQ(c.model == 'C', vech == nullptr);
    if (vech != nullptr) {
      EXPECT_EQ(vech->isBekk, c.model == 'B' ? 1 : 0);
    }
    spec->countCoefficients();
    spec->validateSpecification();
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(spec->freeParameterCount(), c.free);
    EXPECT_EQ(spec->fullCoefficientCount(), c.full);
  }
}

TEST_F(ArchSpecText, TermSetsOfTheParsers) {
  auto empty = build("");
  auto& vech = dynamic_cast<MVArchVarSpecDiagVech2&>(*empty);
  EXPECT_EQ(vech.terms->constType[0], 6);
  EXPECT_EQ(vech.terms->constRank[0], 2);
  EXPECT_EQ(vech.terms->archType, std::vector<int32_t>{6});
  EXPECT_EQ(vech.terms->garchRank, std::vector<int32_t>{2});

  auto bare = build("@CCC");
  auto& ccc = dynamic_cast<MVArchVarSpecCCC&>(*bare);
  EXPECT_EQ(ccc.terms->hasConstant, 0);
  EXPECT_EQ(ccc.terms->backcastParameter, 0.7);
  EXPECT_FALSE(ccc.isIntegrated());

  auto lags = build("@CCC ARCH(2) GARCH(1) C ASY(1) BACKCAST=ABC");
  auto& c2 = dynamic_cast<MVArchVarSpecCCC&>(*lags);
  // Bit k stands for lag k + 1: ARCH(2) sets bit 1, leaves bit 0 clear and makes the set two bits
  // long.
  EXPECT_EQ(c2.terms->archLags.bitCount, 2);
  EXPECT_FALSE(c2.terms->archLags.isSet(0));
  EXPECT_TRUE(c2.terms->archLags.isSet(1));
  EXPECT_TRUE(c2.terms->garchLags.isSet(0));
  EXPECT_TRUE(c2.terms->asyLags.isSet(0));
  EXPECT_EQ(c2.terms->tarchLags.bitCount, 0);
  EXPECT_EQ(c2.terms->hasConstant, 1);
  // A BACKCAST value that is not a number leaves the default of 0.7 in place.
  EXPECT_EQ(c2.terms->backcastParameter, 0.7);
  EXPECT_TRUE(c2.hasAsymmetricTerms());

  // The last term of a kind at a lag wins; ARCH(2) alone leaves lag 1 of type 0.
  auto repeat = build("@DIAGVECH C ARCH(2,SCALAR) ARCH(2,DIAG)");
  auto& v2 = dynamic_cast<MVArchVarSpecDiagVech2&>(*repeat);
  EXPECT_EQ(v2.terms->archType, (std::vector<int32_t>{0, 2}));
  v2.countCoefficients();
  EXPECT_EQ(v2.terms->termCount, 3);
  // Asking for a name at an index past the list gives an empty string, here with no exogenous
  // series at all.
  EXPECT_EQ(v2.commonExogName(0).length(), 0);
  EXPECT_EQ(v2.exogName(0).length(), 0);
  EXPECT_FALSE(v2.hasAsymmetricTerms());
  v2.terms->setTarch(1, 0, 0);
  EXPECT_TRUE(v2.hasAsymmetricTerms());
}

// Exogenous series: COMMON ones in their own list for CCC; one coefficient
// matrix per series in the diagonal forms.
TEST_F(ArchSpecText, ExogenousSeriesLists) {
  testing::CreatedWorkfile page{"u 10"};
  for (const char* name : {"X1", "X2", "X3"}) {
    ASSERT_NE(series::constructNamed(vstring(name), true, true, serieskind::kNumeric), nullptr);
  }
  auto spec = build("@CCC C ARCH(1) EXOG(X1 X2, COMMON) EXOG(X3)");
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto& ccc = dynamic_cast<MVArchVarSpecCCC&>(*spec);
  EXPECT_EQ(ccc.terms->commonExogCount, 2);
  EXPECT_EQ(ccc.terms->individualExogCount, 1);
  EXPECT_EQ(str(ccc.commonExogName(1)), "X2");
  EXPECT_EQ(str(ccc.exogName(0)), "X3");
  EXPECT_EQ(ccc.exogName(1).length(), 0);
  EXPECT_TRUE(ccc.hasExogenous());
  ccc.countCoefficients();
  // One correlation, then for each of the 2 equations a constant, an ARCH and an X3 coefficient,
  // then one shared coefficient each for X1 and X2: 9.
  EXPECT_EQ(ccc.freeParameterCount(), 1 + 2 * 3 + 2);

  auto vechSpec = build("@DIAGVECH C ARCH(1,SCALAR) EXOG(X1 X2,SCALAR)");
  auto& vech = dynamic_cast<MVArchVarSpecDiagVech2&>(*vechSpec);
  // The kind after the comma applies to each series of its list, so both entries get the same
  // type.
  EXPECT_EQ(vech.terms->exogType, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(str(vech.exogName(1)), "X2");
  auto bad = build("@DIAGVECH C ARCH(1) EXOG(X1,SQUARE)");
  EXPECT_EQ(currentThreadErrorCode(), 1432);
}

TEST_F(ArchSpecText, DescriptionLines) {
  const auto lines =
      archTermDescriptionLines(vstring("@diagvech C(INDEF) ARCH(1,RANK1) EXOG(X,SCALAR)"), nullptr);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(str(lines[0]), "M is an indefinite matrix");
  EXPECT_EQ(str(lines[1]), "A1 is a rank one matrix");
  EXPECT_EQ(str(lines[2]), "E1 is a scalar");
  BitVector marks;
  marks.allocate(3);
  marks.fill(true);
  const auto marked =
      archTermDescriptionLines(vstring("@DIAGVECH C(VT) ARCH(1,DIAG) GARCH(1,SCALAR)"), &marks);
  ASSERT_EQ(marked.size(), 3u);
  // A variance-targeted constant has no description but keeps its empty line, so line i still
  // belongs to term i.
  EXPECT_EQ(marked[0].length(), 0);
  EXPECT_EQ(str(marked[1]), "A1 is a diagonal matrix*");
  // The mark bit is set for this term too, yet the scalar line carries no star.
  EXPECT_EQ(str(marked[2]), "B1 is a scalar");
  const auto bekk = archTermDescriptionLines(vstring("@DIAGBEKK C ARCH(1) GARCH(1,FULLRANK)"), &marks);
  EXPECT_EQ(str(bekk[0]), "M is an indefinite matrix*");
  EXPECT_EQ(str(bekk[2]), "B1 is a diagonal matrix");
  EXPECT_TRUE(archTermDescriptionLines(vstring("@CCC C ARCH(1)"), nullptr).empty());
}

TEST_F(ArchSpecText, CoefficientMatricesByKind) {
  // CCC: constants, the ARCH matrix with an absent lag, correlations.
  auto spec = build("@CCC C ARCH(2) GARCH(1)");
  spec->countCoefficients();
  const SymmMatrix s = packedOf({1.0, 0.5, 2.0}, 2);
  spec->setCovariancePair(s, s);
  // Ordered by equation, not by term: constant, ARCH, GARCH for the first equation (0.1, 0.2,
  // 0.7), the same for the second (0.3, 0.1, 0.8), then the correlation 0.4.
  const DblVector free = vectorOf({0.1, 0.2, 0.7, 0.3, 0.1, 0.8, 0.4});
  DblVector full;
  full.allocate(spec->fullCoefficientCount());
  DblMatrix out;
  spec->coefficientMatrix(full, free, s, 1, out);
  ASSERT_EQ(out.cols, 2);
  // Rows are equations and columns are lags. The absent lag 1 gives a column of zeros, and the
  // second equation's lag 2 coefficient, 0.1, lands at (1, 1).
  EXPECT_EQ(out.at(0, 0), 0.0);
  EXPECT_EQ(out.at(1, 1), 0.1);
  spec->coefficientMatrix(full, free, s, 6, out);
  EXPECT_EQ(out.at(0, 1), 0.4);
  EXPECT_EQ(out.at(1, 1), 1.0);
  spec->coefficientMatrix(full, free, s, 2, out);
  EXPECT_EQ(currentThreadErrorCode(), 1438);
  threadErrorClear();
  // A single equation has no correlations, so the kind that worked above now fails.
  auto one = build("@CCC C ARCH(1)", {}, 1);
  one->countCoefficients();
  one->coefficientMatrix(full, free, s, 6, out);
  EXPECT_EQ(currentThreadErrorCode(), 1438);
  threadErrorClear();

  // VECH: two rank-one ARCH lags side by side, [a1 a1', a2 a2'].
  auto vech = build("@DIAGVECH C(SCALAR) ARCH(1,RANK1) ARCH(2,RANK1)");
  vech->countCoefficients();
  vech->setCovariancePair(s, s);
  // One scalar constant, then a1 = (0.2, 0.3) and a2 = (0.4, 0.5).
  const DblVector vfree = vectorOf({0.1, 0.2, 0.3, 0.4, 0.5});
  DblVector vfull;
  vfull.allocate(vech->fullCoefficientCount());
  vech->coefficientMatrix(vfull, vfree, s, 1, out);
  ASSERT_EQ(out.rows, 2);
  ASSERT_EQ(out.cols, 4);
  EXPECT_DOUBLE_EQ(out.at(1, 0), 0.3 * 0.2);
  // Column 3 is the second column of the lag 2 block, so this is a2[0] * a2[1] = 0.2.
  EXPECT_DOUBLE_EQ(out.at(0, 3), 0.4 * 0.5);
  EXPECT_DOUBLE_EQ(out.at(1, 3), 0.5 * 0.5);

  // The System's entry: the presample covariance and the equations first.
  DblVector coefs = vectorOf({9.0, 0.1, 0.2, 0.3, 0.4, 0.5});
  archCoefficientMatrix(*vech, 2, s, nullptr, coefs, nullptr, 0, false, out);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(str(threadErrorRecord().subject), "initial arch cov missing");
  threadErrorClear();
  archCoefficientMatrix(*vech, 0, s, &s, coefs, nullptr, 0, false, out);
  EXPECT_EQ(str(threadErrorRecord().subject), "invalid equations");
  threadErrorClear();
  archCoefficientMatrix(*vech, 2, s, &s, coefs, nullptr, 0, false, out);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The leading 9.0 belongs to the mean equations and is skipped. A scalar constant fills the
  // whole matrix, so the off-diagonal element is 0.1 as well.
  EXPECT_DOUBLE_EQ(out.at(1, 0), 0.1);
}

}  // namespace
}  // namespace tamrix
