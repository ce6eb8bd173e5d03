// The SOLVE and SOLVEOPT option letters and the simulation-type and
// tracking rules read after them.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Each call to read() works on the same model, so options set by one call stay in force for the
// next unless it changes them.
class SolveOptionLetters : public testing::ThreadErrorFixture {
 protected:
  void read(std::initializer_list<const char*> texts) {
    std::vector<vstring> options;
    for (const char* t : texts) options.emplace_back(t);
    model_.readSolveOptions(options);
  }
  Model model_;
};

TEST_F(SolveOptionLetters, ValuesSetTheirFields) {
  read({"D=F", "O=N", "M=200", "C=1E-10", "G=N", "Z=1E-9", "T=G", "J=N", "CU=T", "STRUCT=T", "B=0.9"});
  ASSERT_FALSE(threadErrorPending());
  const SolveSpec& s = model_.solveSpec;
  EXPECT_EQ(s.dynamic, 0);
  EXPECT_EQ(s.equationInteractions, 0);
  EXPECT_EQ(s.solverKind, 1);
  EXPECT_EQ(s.solverVariant, 0);
  EXPECT_EQ(s.maxIterations, 200);
  EXPECT_DOUBLE_EQ(s.convergence, 1e-10);
  EXPECT_EQ(s.roundDigitsOn, 0);
  EXPECT_EQ(s.zeroSmallOn, 1);
  EXPECT_DOUBLE_EQ(s.zeroSmallBelow, 1e-9);
  EXPECT_EQ(s.terminalCondition, 3);
  EXPECT_EQ(s.analyticJacobian, 0);
  EXPECT_EQ(s.coefUncertainty, 1);
  EXPECT_EQ(s.structural, 1);
  // The option gives the size of the interval and the field holds what lies outside it: 1 - 0.9 =
  // 0.1.
  EXPECT_NEAR(s.ciTail, 0.1, 1e-15);
  // Bare letters.
  read({"D"});
  EXPECT_EQ(s.dynamic, 1);
  read({"E"});
  EXPECT_EQ(s.solverKind, 0);
  EXPECT_EQ(s.solverVariant, 1);
}

// Each row puts a bad option ahead of "D=S". Since dynamic is set to 1 first, finding it 0 proves
// that the option after the error was still read.
TEST_F(SolveOptionLetters, BadValuesAreErrorsAndReadingGoesOn) {
  struct Case {
    const char* option;
    int32_t code;
  };
  for (const Case& c : {Case{"C=0.2", 294}, Case{"C=1E-16", 294}, Case{"M=0", 295}, Case{"G=0", 854},
                        Case{"G=X", 854}, Case{"O=Q", 854}, Case{"S=X", 854}, Case{"A=Y", 854}, Case{"Z=0.1", 854},
                        Case{"B=1", 854}}) {
    SCOPED_TRACE(c.option);
    threadErrorClear();
    model_.solveSpec.dynamic = 1;
    read({c.option, "D=S"});
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    EXPECT_EQ(model_.solveSpec.dynamic, 0);
  }
  threadErrorClear();
  // This is the lowest tolerance the test accepts; 1E-16 above is refused with 294.
  read({"C=1E-15"});
  EXPECT_FALSE(threadErrorPending());
}

// The flags are read as three rows of three: the active scenario, the alternate, and a last row
// that is filled only when the solve is stochastic and the alternate is on.
TEST_F(SolveOptionLetters, SimulationTypeSetsTracking) {
  using Flags = std::array<int32_t, 9>;
  const SolveSpec& s = model_.solveSpec;
  // A=T alone on a deterministic model changes no other flag.
  read({"A=T"});
  EXPECT_EQ(s.trackFlags, (Flags{1, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.stochastic, 0);
  // S=A with the alternate off: the active row only.
  read({"S=A", "A=F"});
  EXPECT_EQ(s.stochastic, 1);
  EXPECT_EQ(s.trackFlags, (Flags{1, 1, 1, 0, 0, 0, 0, 0, 0}));
  // The alternate on again keeps the letter derived from the flags.
  read({"A=T"});
  // The active row still holds 1, 1, 1 from "S=A", so the alternate and the last row are filled to
  // match without the letter being given again.
  EXPECT_EQ(s.trackFlags, (Flags{1, 1, 1, 1, 1, 1, 1, 1, 1}));
  read({"S=S"});
  // "S=S" clears the third flag of each row and keeps the other two.
  EXPECT_EQ(s.trackFlags, (Flags{1, 1, 0, 1, 1, 0, 1, 1, 0}));
  read({"S=D"});
  EXPECT_EQ(s.stochastic, 0);
}

}  // namespace
}  // namespace tamrix
