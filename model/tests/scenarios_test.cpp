// Scenario lists, the suffix rules and the names of scenario series, and the
// solve options' copy and rounding rules.

#include "model/scenarios.h"

#include <gtest/gtest.h>

#include <string>

#include "lang/solve/model_solve_source.h"
#include "model/solve_spec.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::str;

// Both roles start on the baseline at index 1, not on Scenario 1, so a test that needs output
// under "_1" has to set the active role itself.
TEST(Scenarios, ANewListHoldsTheBuiltInScenariosAndScenarioOne) {
  ScenarioList list(true);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(str(list.at(0)->name), "Actuals");
  EXPECT_EQ(str(list.at(0)->suffix), "");
  EXPECT_EQ(str(list.at(1)->name), "Baseline");
  EXPECT_EQ(str(list.at(1)->suffix), "_0");
  EXPECT_EQ(str(list.at(2)->name), "Scenario 1");
  EXPECT_EQ(str(list.at(2)->suffix), "_1");
  // The sum proves that two of the three flags are set but not which entries carry them.
  EXPECT_EQ(list.at(0)->builtIn + list.at(1)->builtIn + list.at(2)->builtIn, 2);
  EXPECT_EQ(list.active, list.at(1));
  EXPECT_EQ(list.alternate, list.at(1));

  EXPECT_EQ(list.find(vstring("BASELINE")), list.at(1)) << "names are found without regard to case";
  // A name that is already in the list wins over the suffix passed with it: "_9" is dropped and
  // the baseline itself comes back, in spite of the different case.
  EXPECT_EQ(list.findOrAdd(vstring("baseline"), vstring("_9"), false), list.at(1));
  EXPECT_EQ(str(list.at(1)->suffix), "_0") << "an existing scenario keeps its suffix";

  // The next number skips both a used suffix digit and a used name.
  list.at(2)->suffix = vstring("2");
  // Number 1 is taken by the name "Scenario 1", and 2 by the suffix just set, which counts even
  // without its underscore. That leaves 3, returned in suffix form.
  EXPECT_EQ(str(list.nextFreeNumber(true)), "_3");
  // The name and the suffix of a new scenario come from the same free number, here 3, although the
  // list holds only three entries before the call.
  Scenario* made = list.addNew();
  EXPECT_EQ(str(made->name), "Scenario 3");
  EXPECT_EQ(str(made->suffix), "_3");
  EXPECT_EQ(made->builtIn, 0);
}

// The two roles are plain pointers to entries of the list. Both point at the entry being removed,
// so remove() has to move them, and they fall back to the baseline at index 1.
TEST(Scenarios, RemovingTheActiveScenarioLeavesNoDanglingRole) {
  ScenarioList list(true);
  list.active = list.at(2);
  list.alternate = list.at(2);
  list.remove(list.at(2));
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.active, list.at(1));
  EXPECT_EQ(list.alternate, list.at(1));
}

// A copy replaces the target's entries, and its roles must then point at the target's own
// scenarios. Keeping the source's pointers would tie the target to entries that another list
// holds.
TEST(Scenarios, CopiesTakeTheRolesByName) {
  ScenarioList list(true);
  Scenario* two = list.addNew();
  two->overrideList = vstring("X Y");
  two->excludeWhereActuals = 1;
  list.active = two;
  list.alternate = list.at(0);
  ScenarioList target(true);
  // The extra entry gives the target four scenarios before the copy, the same count as the source.
  // Only the failed search for "Gone" shows that the old entries were replaced.
  target.addNew()->name = vstring("Gone");
  list.copyTo(target);
  ASSERT_EQ(target.count(), 4);
  EXPECT_EQ(target.find(vstring("Gone")), nullptr);
  EXPECT_EQ(target.active, target.at(3));
  EXPECT_NE(target.active, two);
  EXPECT_EQ(str(target.active->overrideList), "X Y");
  EXPECT_EQ(target.active->excludeWhereActuals, 1);
  EXPECT_EQ(target.alternate, target.at(0));
}

// The transfer names source and destination by their index in the list, and mergeFrom() runs on
// the destination. With replace at 0 the destination's entries keep their order and text, and only
// names it lacks are appended: "Y Z" with "X Y" gives "Y Z X".
TEST(Scenarios, CopyingOverridesAndExcludesReplacesOrMerges) {
  ScenarioList list(true);
  Scenario* source = list.at(2);
  source->overrideList = vstring("X Y");
  source->excludeList = vstring("A(\"1990 1991\") B");
  Scenario* dest = list.addNew();
  dest->overrideList = vstring("Y Z");
  dest->excludeList = vstring("a C(@NONE)");
  ScenarioCopyTransfer t;
  t.list = &list;
  t.sourceIndex = 2;
  t.destinationIndex = 3;
  t.replace = 0;
  dest->mergeFrom(t);
  EXPECT_EQ(str(dest->overrideList), "Y Z X");
  // "A" with its sample matches the "a" already there, so the destination's entry stays without a
  // sample and only B is added.
  EXPECT_EQ(str(dest->excludeList), "a C(@NONE) B") << "excludes are compared by name";
  t.replace = 1;
  // Only the replace flag has changed since the merge. The source's texts now take the place of
  // the merged ones, samples included, so nothing of Z or C remains.
  dest->mergeFrom(t);
  EXPECT_EQ(str(dest->overrideList), "X Y");
  EXPECT_EQ(str(dest->excludeList), "A(\"1990 1991\") B");

  struct Refusal {
    int32_t destination;
    int32_t writeProtected;
    int32_t error;
  };
  // Index 3 is a protected destination. Index 2 is the source itself, which is refused with 1029
  // whether or not it is protected, so that check takes precedence over 1030.
  for (const Refusal& r : {Refusal{3, 1, 1030}, Refusal{2, 0, 1029}, Refusal{2, 1, 1029}}) {
    Scenario* target = list.at(r.destination);
    target->writeProtected = r.writeProtected;
    const std::string before(target->overrideList.view());
    t.destinationIndex = r.destination;
    target->mergeFrom(t);
    EXPECT_EQ(currentThreadErrorCode(), r.error) << r.destination << " " << r.writeProtected;
    // The error is cleared before the next row so that each code read belongs to its own refusal.
    threadErrorClear();
    EXPECT_EQ(str(target->overrideList), before);
    target->writeProtected = 0;
  }
}

// The candidates are the name itself and then the name with 1 to 9 appended, compared without
// regard to case. "policy" meets "Policy", "policy1" meets "POLICY1", and "policy2" is free and
// keeps the caller's lower case.
TEST(Scenarios, ARenameTakesTheFirstFreeCandidate) {
  ScenarioList list(true);
  EXPECT_EQ(str(list.freeNameFor(vstring("Policy"))), "Policy");
  list.addNew()->name = vstring("Policy");
  list.addNew()->name = vstring("POLICY1");
  EXPECT_EQ(str(list.freeNameFor(vstring("policy"))), "policy2");
  // These eight names, with "Policy" and "POLICY1", use up the ten candidates. An empty result
  // therefore means that no name is free.
  for (int32_t k = 2; k <= 9; ++k) list.addNew()->name = vstring(("Policy" + std::to_string(k)).c_str());
  EXPECT_EQ(str(list.freeNameFor(vstring("Policy"))), "") << "all ten taken";
  EXPECT_EQ(str(list.freeNameFor(vstring())), "");
}

// isValidSuffix() rewrites its argument as well as judging it. Letters become upper case and, when
// asked, a missing underscore is put in front, even if the result is refused: "a" becomes "_A" and
// is still invalid, as a single letter is not enough while a single digit is.
TEST(Scenarios, SuffixRules) {
  struct Case {
    const char* text;
    bool addUnderscore;
    bool valid;
    const char* after;
  };
  const Case cases[] = {
      {"_1", false, true, "_1"},     {"_abc", false, true, "_ABC"}, {"1", false, false, "1"},
      {"1", true, true, "_1"},       {"_", false, false, "_"},      {"_A", false, false, "_A"},
      {"a", true, false, "_A"},      {"_ABCD", false, false, "_ABCD"}, {"abc", true, true, "_ABC"},
      {"_1-", false, false, "_1-"},  {"_ b", false, false, "_ B"},  {"", true, false, "_"},
  };
  for (const Case& c : cases) {
    // Each row needs its own variable because the call changes the text it is given.
    vstring suffix(c.text);
    EXPECT_EQ(ScenarioList::isValidSuffix(suffix, c.addUnderscore), c.valid) << c.text;
    EXPECT_EQ(str(suffix), c.after) << c.text;
  }
}

// Kinds 0 to 4 build on the active suffix, 6, 7 and 10 on the alternate one, and 12 and 13 join
// both. In a joined suffix "AC" stands in for an empty side: "" with "_2" gives "_AC_2", and "_1"
// with "" gives "_1AC". Kinds outside the range give an empty suffix instead of an error.
TEST(Scenarios, OutputSuffixesByKind) {
  struct Case {
    int32_t kind;
    const char* active;
    const char* alternate;
    const char* suffix;
  };
  const Case cases[] = {
      {0, "_1", "_0", "_1"},    {1, "_1", "_0", "_1M"},   {2, "_1", "_0", "_1S"},  {3, "_1", "_0", "_1H"},
      {4, "_1", "_0", "_1L"},   {5, "_1", "_0", "_1"},    {6, "_1", "_0", "_0"},   {7, "_1", "_0", "_0M"},
      {10, "_1", "_0", "_0L"},  {12, "_1", "_0", "_1_0"}, {13, "_1", "_0", "_1_0M"}, {12, "", "_2", "_AC_2"},
      {12, "_1", "", "_1AC"},   {19, "_1", "_0", ""},     {0, "", "_0", ""},       {18, "_1", "_0", ""},
      {-1, "_1", "_0", ""},     {20, "_1", "_0", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(str(scenarioOutputSuffix(c.kind, vstring(c.active), vstring(c.alternate))), c.suffix)
        << c.kind << " " << c.active << " " << c.alternate;
  }
}

// Only the active role is moved, so the alternate is still the baseline and kind 6 ends in "_0".
// In the rows for X, mark 1 counts for the active scenario and mark 2 for the alternate; without
// the matching mark the plain name is used.
TEST(Scenarios, SeriesNamesOfVariables) {
  ScenarioList list(true);
  list.active = list.at(2);  // _1
  struct Case {
    const char* variable;
    int32_t kind;
    int32_t variableKind;
    int32_t marks;
    const char* name;
    int32_t error;
  };
  // With "_1" this name reaches 24 characters, which is still allowed. With "_1M" it would have
  // 25, which gives error 1623 and an empty name.
  const std::string long22(22, 'V');
  const Case cases[] = {
      {"Y", 0, 0, 0, "Y_1", 0},
      {"Y", 1, 0, 0, "Y_1M", 0},
      {"Y", 6, 0, 0, "Y_0", 0},
      {"Y", 12, 0, 0, "Y_1_0", 0},
      {"Y", 19, 0, 0, "Y", 0},
      {"X", 0, 1, 0, "X", 0},      // not overridden: the actual series
      {"X", 0, 1, 1, "X_1", 0},    // overridden in the active scenario
      {"X", 6, 1, 1, "X", 0},      // but not in the alternate
      {"X", 6, 2, 2, "X_0", 0},
      {long22.c_str(), 0, 0, 0, nullptr, 0},
      {long22.c_str(), 1, 0, 0, "", 1623},
  };
  for (const Case& c : cases) {
    const vstring got = scenarioSeriesName(vstring(c.variable), c.kind, c.variableKind, c.marks, list);
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.variable << " " << c.kind;
    if (c.error != 0) {
      EXPECT_NE(std::string(threadErrorRecord().detail.view()).find(c.variable), std::string::npos);
      threadErrorClear();
    }
    // A null name in the table stands for the long name plus "_1", which is built here because the
    // table holds only plain character pointers.
    EXPECT_EQ(str(got), c.name != nullptr ? c.name : long22 + "_1") << c.variable << " " << c.kind;
  }
}

// copyTo() carries over the solver and tracking settings but leaves the structural flag, the
// repetition page's name, its replace flag and the innovation method as the target had them. Each
// of these differs between source and target, so a wrongly copied one would show.
TEST(SolveOptions, CopyKeepsTheTargetsOwnRunSettings) {
  SolveSpec source;
  source.stochastic = 1;
  source.solverKind = 0;
  source.trackFlags[4] = 1;
  source.tracedList = vstring("X");
  source.structural = 1;
  source.repetitionPageName = vstring("REPS");
  source.innovationMethod = 1;
  source.replaceRepetitionPage = 1;
  SolveSpec target;
  target.repetitionPageName = vstring("MINE");
  (void)source.copyTo(&target);
  EXPECT_EQ(target.stochastic, 1);
  EXPECT_EQ(target.solverKind, 0);
  EXPECT_EQ(target.trackFlags[4], 1);
  EXPECT_EQ(str(target.tracedList), "X");
  EXPECT_EQ(target.structural, 0);
  EXPECT_EQ(str(target.repetitionPageName), "MINE");
  EXPECT_EQ(target.innovationMethod, 0);
  EXPECT_EQ(target.replaceRepetitionPage, 0);
  // Given no target, copyTo() makes one and the caller owns it, hence the unique_ptr.
  const std::unique_ptr<SolveSpec> made(source.copyTo(nullptr));
  EXPECT_EQ(made->stochastic, 1);
  EXPECT_EQ(made->structural, 0) << "a new target has the defaults";
}

TEST(SolveOptions, RoundingSettingsAndWhatTheSolversRead) {
  SolveSpec s;
  int32_t digits = 0;
  double threshold = 0;
  EXPECT_EQ(s.roundingSettings(digits, threshold), 1);
  EXPECT_EQ(digits, 7);
  EXPECT_EQ(threshold, 1e-7);
  s.roundDigitsOn = 0;
  s.zeroSmallOn = 0;
  // With both switches off the outputs are still written, as -1 and 1e-150, and do not keep the 7
  // and 1e-7 of the call before.
  EXPECT_EQ(s.roundingSettings(digits, threshold), 0);
  EXPECT_EQ(digits, -1);
  EXPECT_EQ(threshold, 1e-150);

  s.convergence = 1e-10;
  s.solverKind = 1;
  s.analyticJacobian = 0;
  s.equationInteractions = 0;
  SolverSettings settings;
  s.fillSolverSettings(settings);
  EXPECT_EQ(settings.tolerance, 1e-10);
  EXPECT_EQ(settings.solverType, 1);
  EXPECT_EQ(settings.analyticDerivatives, 0);
  EXPECT_EQ(settings.interactions, 0);
  // The iteration limit was not changed above, so this is the default passing through.
  EXPECT_EQ(settings.maxIterations, 5000);
}

}  // namespace
}  // namespace tamrix
