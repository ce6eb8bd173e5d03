#include "estimation/arch/arch_options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "estimation/equation/equation.h"
#include "estimation/equation/equation_records.h"
#include "estimation/tests/option_slots.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::optionsOf;

TEST(ArchOptions, VariantAndOrders) {
  struct Case {
    EquationOptions options;
    int32_t variant, q, p, threshold, asymmetric, archInMean;
  };
  const Case cases[] = {
      {optionsOf({"2", "1"}), 0, 2, 1, 0, 1, 0},
      {optionsOf({"1", "1", "THRSH=3"}), 0, 1, 1, 3, 1, 0},
      {optionsOf({"3", "1", "E"}), 1, 3, 1, 0, 3, 0},
      {optionsOf({"3", "1", "EGARCH", "ASY=2"}), 1, 3, 1, 0, 2, 0},
      {optionsOf({"1", "1", "PARCH=1.5"}), 4, 1, 1, 0, 1, 0},
      {optionsOf({"A"}), 2, 1, 1, 1, 1, 0},
      {optionsOf({"1", "1", "NGARCH", "ARCHM=LOG"}), 8, 1, 1, 0, 1, 3},
      {optionsOf({"1", "1", "M"}), 0, 1, 1, 0, 1, 1},
      {optionsOf({"1", "1", "archm=VAR"}), 0, 1, 1, 0, 1, 0},
      // A sign and digits only: "x1" leaves the default order.
      {optionsOf({"+2", "x1", "V"}), 0, 2, 1, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[2] + " " + c.options[0]);
    int32_t asy = 1, thr = 0, p = 1, q = 1, m = 0;
    EXPECT_EQ(archVariantFromOptions(c.options, asy, thr, p, q, m), c.variant);
    EXPECT_EQ(q, c.q);
    EXPECT_EQ(p, c.p);
    EXPECT_EQ(thr, c.threshold);
    EXPECT_EQ(asy, c.asymmetric);
    EXPECT_EQ(m, c.archInMean);
  }
}

TEST(ArchOptions, ValidationErrors) {
  struct Case {
    EquationOptions options;
    int32_t code;
    int32_t error;
  };
  const Case cases[] = {
      {optionsOf({"1", "1", "TDIST=2"}), 39, 1407},
      {optionsOf({"1", "1", "GED=0"}), 40, 1403},
      {optionsOf({"-1", "1"}), 38, 1404},
      {optionsOf({"1", "10"}), 38, 1405},
      {optionsOf({"1", "1", "THRSH=10"}), 38, 1405},
      {optionsOf({"0", "0"}), 38, 1406},
      {optionsOf({"1", "1", "BACKCAST=0"}), 38, 1421},
      {optionsOf({"1", "1", "BACKCAST=1.5"}), 38, 1421},
      {optionsOf({"1", "1", "INTEGRATED", "VT"}), 38, 1416},
      {optionsOf({"0", "1", "integrated"}), 38, 1413},
      {optionsOf({"1", "0", "INTEGRATED"}), 38, 1420},
      {optionsOf({"1", "1", "VT", "THRSH=1"}), 38, 1419},
      {optionsOf({"1", "1", "EGARCH", "ASY=10"}), 38, 1405},
      {optionsOf({"1", "1", "PARCH", "ASY=2"}), 38, 1403},
      {optionsOf({"1", "1", "PARCH=-1"}), 38, 1403},
      {optionsOf({"0", "0", "EGARCH"}), 38, 1406},
      {optionsOf({"1", "1", "EGARCH", "VT"}), 38, 1436},
      {optionsOf({"1", "1", "CGARCH", "INTEGRATED"}), 38, 1437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[2] + " " + c.options[3] + " code " + std::to_string(c.error));
    ArchOptionSettings s;
    EXPECT_FALSE(parseArchOptions(c.options, c.code, s));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
  }
}

TEST(ArchOptions, Settings) {
  ArchOptionSettings s;
  ASSERT_TRUE(parseArchOptions(optionsOf({"1", "1", "TDIST=5", "Z", "B", "H"}), 39, s));
  EXPECT_TRUE(s.fixedParameter);
  EXPECT_EQ(s.parameterValue, 5.0);
  // Z without a backcast option: lambda 1.
  EXPECT_EQ(s.backcast, 1.0);
  EXPECT_TRUE(s.stepSearch);
  EXPECT_TRUE(s.robust);
  ASSERT_TRUE(parseArchOptions(optionsOf({"1", "1", "Z", "backcast=0.5"}), 38, s));
  EXPECT_EQ(s.backcast, 0.5);
  // The component model has one lag of each part; an ARCH order of 0 does
  // not remove its transitory term.
  ASSERT_TRUE(parseArchOptions(optionsOf({"0", "3", "C"}), 38, s));
  EXPECT_EQ(s.archOrder, 1);
  EXPECT_EQ(s.garchOrder, 1);
  ASSERT_TRUE(parseArchOptions(optionsOf({"1", "1", "PARCH=1.5"}), 38, s));
  EXPECT_TRUE(s.fixedPower);
  EXPECT_EQ(s.powerValue, 1.5);
}

TEST(ArchOptions, RecordForms) {
  struct Case {
    int32_t code;
    EquationOptions options;
    int16_t version;
    bool classic;
    bool backcastFits;
  };
  const Case cases[] = {
      {38, optionsOf({"1", "1"}), 7000, true, true},
      {38, optionsOf({"1", "1", "THRSH=1"}), 7000, true, true},
      {38, optionsOf({"1", "1", "THRSH=2"}), 7000, false, true},
      // Student's t is never classic.
      {39, optionsOf({"1", "1"}), 7000, false, true},
      // EGARCH with asymmetric order 2 and ARCH order 1.
      {38, optionsOf({"1", "1", "EGARCH", "ASY=2"}), 7000, false, true},
      {38, optionsOf({"2", "1", "E"}), 7000, true, true},
      {38, optionsOf({"1", "1", "PARCH"}), 7000, false, true},
      {38, optionsOf({"1", "1", "CGARCH", "THRSH=1"}), 7000, true, true},
      // The letter A holds a threshold order of 1 only.
      {38, optionsOf({"1", "1", "CGARCH", "THRSH=2"}), 7000, false, true},
      {38, optionsOf({"1", "1", "ARCHM=LOG"}), 7000, false, true},
      // A backcast of 0.5 fits no older form (type 102).
      {38, optionsOf({"1", "1", "BACKCAST=0.5"}), 7000, false, false},
      {38, optionsOf({"1", "1", "BACKCAST=1"}), 7000, false, false},
      {38, optionsOf({"1", "1", "Z", "BACKCAST=1"}), 7000, true, true},
      {38, optionsOf({"1", "1", "BACKCAST=0.7"}), 7000, true, true},
      {38, optionsOf({"1", "1", "VT"}), 7000, false, false},
      // Records of version 4000 and before are classic.
      {39, optionsOf({"1", "1", "VT"}), 4000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[2] + " " + c.options[3]);
    Equation eq;
    eq.setMethodCode(c.code);
    eq.options() = c.options;
    eq.setEstimateVersion(c.version);
    EXPECT_EQ(archFitsClassicRecord(eq), c.classic);
    EXPECT_EQ(archBackcastFitsOlderRecords(eq), c.backcastFits);
  }
}

// The record type the writer picks by these tests.
TEST(ArchOptions, RecordTypes) {
  // The hooks are process-wide: the other tests see them as they were.
  struct Restore {
    EquationRecordHooks saved = equationRecordHooks();
    ~Restore() { equationRecordHooks() = saved; }
  } restore;
  installArchRecordHooks();
  struct Case {
    int32_t code;
    EquationOptions options;
    int16_t type;
  };
  const Case cases[] = {
      {38, optionsOf({"1", "1"}), eqrecord::kEquationOld},
      {39, optionsOf({"1", "1"}), eqrecord::kEquationWithView},
      {38, optionsOf({"1", "1", "BACKCAST=0.5"}), eqrecord::kEquationArch},
      {38, optionsOf({"1", "1", "INTEGRATED"}), eqrecord::kEquationArch},
      {38, optionsOf({"1", "1", "Z", "BACKCAST=1"}), eqrecord::kEquationOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[2]);
    Equation eq;
    eq.setMethodCode(c.code);
    eq.options() = c.options;
    EXPECT_EQ(eq.recordType(), c.type);
  }
}

TEST(ArchOptions, LettersAndBack) {
  EquationOptions o = optionsOf({"1", "1", "CGARCH", "THRSH=1", "ARCHM=SD", "TDIST=5", "backcast = 0.7", "Z"});
  archOptionsToLetters(o);
  // THRSH is dropped outside variant 0; CGARCH with a threshold becomes A.
  EXPECT_EQ(o[2], "A");
  EXPECT_EQ(o[3], "M");
  EXPECT_EQ(o[4], "backcast = 0.7");
  EXPECT_EQ(o[5], "Z");
  EXPECT_TRUE(o[6].empty());
  dropBackcastOptions(o);
  EXPECT_EQ(o, optionsOf({"1", "1", "A", "M", "Z"}));
  archLettersToOptions(o);
  EXPECT_EQ(o, optionsOf({"1", "1", "CGARCH", "THRSH=1", "ARCHM=SD", "Z"}));
  addBackcastForZ(o);
  EXPECT_EQ(o[6], "BACKCAST = 1");

  EquationOptions t = optionsOf({"1", "1", "TARCH", "EGARCH", "ARCHM=VAR", "PARCH", "THRSH=2"});
  archOptionsToLetters(t);
  // The variant read is PARCH's (the last variant word), so THRSH goes.
  EXPECT_EQ(t, optionsOf({"1", "1", "T", "E", "V"}));
  archLettersToOptions(t);
  EXPECT_EQ(t, optionsOf({"1", "1", "THRSH=1", "EGARCH", "ARCHM=VAR"}));
}

// The letters keep the specification the words give: the last threshold
// word counts, a THRSH value that is no order gives no threshold term, and
// the orders keep their places when the slot of one of them is empty.
TEST(ArchOptions, LettersKeepTheOrdersTheWordsLeave) {
  struct Case {
    std::initializer_list<const char*> words, letters;
  };
  const Case cases[] = {
      {{"1", "1", "TARCH", "THRSH=0", "B"}, {"1", "1", "B"}},
      {{"1", "1", "THRSH=0", "TARCH"}, {"1", "1", "T"}},
      {{"1", "1", "THRSH=T=0.5"}, {"1", "1"}},
      {{"1", "1", "A", "THRSH=0"}, {"1", "1", "C"}},
      {{"2", "", "", "2"}, {"2", "", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*(c.words.end() - 1));
    EquationOptions o = optionsOf({c.words.begin(), c.words.end()});
    archOptionsToLetters(o);
    EXPECT_EQ(o, optionsOf({c.letters.begin(), c.letters.end()}));
  }
}

// "E" meant an asymmetric order equal to the ARCH order: EGARCH(2,1) keeps
// its second asymmetric term through the letters.
TEST(ArchOptions, EgarchLetterKeepsItsAsymmetricOrder) {
  EquationOptions o = optionsOf({"2", "1", "EGARCH", "ASY=2", "B"});
  archOptionsToLetters(o);
  EXPECT_EQ(o, optionsOf({"2", "1", "E", "B"}));
  archLettersToOptions(o);
  EXPECT_EQ(o, optionsOf({"2", "1", "EGARCH", "ASY=2", "B"}));
  int32_t asy = 1, thr = 0, p = 1, q = 1, m = 0;
  EXPECT_EQ(archVariantFromOptions(o, asy, thr, p, q, m), 1);
  EXPECT_EQ(asy, 2);
  // A letter in an order slot puts its word after the orders.
  EquationOptions first = optionsOf({"A", "2", "T"});
  archLettersToOptions(first);
  EXPECT_EQ(first, optionsOf({"CGARCH", "2", "THRSH=1", "THRSH=1"}));
}

// "A" needs a slot for its threshold order: with every slot taken the
// options are not read rather than one dropped.
TEST(ArchOptions, LetterAWithEverySlotInUse) {
  EquationOptions full;
  for (size_t i = 0; i < full.size(); ++i) full[i] = "W" + std::to_string(i);
  full[3] = "A";
  archLettersToOptions(full);
  EXPECT_TRUE(threadErrorPending());
  threadErrorClear();
  EquationOptions room = full;
  room[19].clear();
  room[3] = "A";
  archLettersToOptions(room);
  ASSERT_FALSE(threadErrorPending());
  EXPECT_EQ(room[3], "CGARCH");
  EXPECT_EQ(room[4], "THRSH=1");
  EXPECT_EQ(room[5], "W4");
  EXPECT_EQ(room[19], "W18");
}

}  // namespace
}  // namespace tamrix
