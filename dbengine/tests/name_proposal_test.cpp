// Object names made legal for a format without an open database: the
// native rule with its option of extra characters, the workfile rule, the
// bank driver's frequency cut, and the propose_name export around them.
#include <gtest/gtest.h>

#include <string>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/drivers/tolven_names.h"
#include "dbengine/exports/database_operations.h"
#include "dbengine/native/legal_names.h"
#include "dbengine/tests/index_test_support.h"

namespace tamrix {
namespace {

using testing::cs;

struct Proposal {
  std::string in;
  const char* option;  // null: no option
  std::string out;
  int32_t changed;
};

TEST(LegalNameRule, NativeNamesTakeTheOptionAsTheirExtraCharacters) {
  const Proposal cases[] = {
      {"gdp", nullptr, "gdp", 0},
      {"g$1_x", nullptr, "g$1_x", 0},
      {"a-b", nullptr, "a_b", 1},
      {"a-b", "", "a_b", 1},  // empty means the default "_$"
      {"1990", nullptr, "num1990", 1},
      {"2x", nullptr, "_2x", 1},
      {"Log", nullptr, "_Log", 1},
      {"dir\\gdp", nullptr, "gdp", 0},
      {"", nullptr, "", 0},
      // Only "$" besides letters and digits: "_" is replaced and "$" stays.
      {"a_b$c", "$", "a$b$c", 1},
      // Only "_": "$" is replaced, the first character may still be "_".
      {"_a$b", "_", "_a_b", 1},
      {"\xE9t\xE9-1", nullptr, "ete_1", 1},
      {std::string(70, 'q'), nullptr, std::string(64, 'q'), 1},
  };
  for (const Proposal& c : cases) {
    SCOPED_TRACE(c.in + " / " + (c.option == nullptr ? "null" : c.option));
    counted_string name = cs(c.in);
    const counted_string option = cs(c.option == nullptr ? "" : c.option);
    EXPECT_EQ(legal_name_rule(name, 1, c.option == nullptr ? nullptr : &option), c.changed);
    EXPECT_EQ(name.view(), c.out);
  }
}

// The reserved words are refused in any case, and only whole: a name that
// begins with one, or is one with more after it, is legal.
TEST(LegalNameRule, ReservedWordsAreIllegalInAnyCaseAndOnlyWhole) {
  const struct {
    const char* name;
    bool legal;
  } cases[] = {
      {"na", false},        {"NA", false},        {"Untitled", false}, {"UNTITLED", false},
      {"GARCH ", false},    {"untitled1", true},  {"untitle", true},   {"nan", true},
      {"d", false},         {"D1", true},         {"endifs", true},    {"_na", true},
      {"untitledx", true},  {"com3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_legal_native_name(c.name, static_cast<int32_t>(std::string(c.name).size()), 64), c.legal);
  }
}

TEST(LegalNameRule, AppliesOnlyToItsOwnFormat) {
  counted_string name = cs("1 odd-name");
  EXPECT_EQ(legal_name_rule(name, 2, nullptr), 0);
  EXPECT_EQ(name.view(), "1 odd-name");
  EXPECT_EQ(workfile_legal_name(name, 1, nullptr), 0);
  EXPECT_EQ(name.view(), "1 odd-name");
  // The newest native layout has a 64-character name field, the older one 24.
  EXPECT_EQ(native_name_width(1), 64);
  EXPECT_EQ(native_name_width(24), 24);
  EXPECT_EQ(native_name_width(18), 0);
}

TEST(LegalNameRule, WorkfileNamesFollowTheNativeRuleWithinTwentyFourCharacters) {
  const Proposal cases[] = {
      {"GDP", nullptr, "GDP", 0},
      {"X$1", "#", "X$1", 0},  // the option plays no part
      {"1990", nullptr, "num1990", 1},
      {"a b", nullptr, "a_b", 1},
      {"untitled", nullptr, "_untitled", 1},
      {std::string(30, 'W'), nullptr, std::string(24, 'W'), 1},
  };
  for (const Proposal& c : cases) {
    SCOPED_TRACE(c.in);
    counted_string name = cs(c.in);
    const counted_string option = cs(c.option == nullptr ? "" : c.option);
    EXPECT_EQ(workfile_legal_name(name, 18, c.option == nullptr ? nullptr : &option), c.changed);
    EXPECT_EQ(name.view(), c.out);
  }
}

TEST(TolvenNames, TheFrequencyPartIsCutWhenItIsTheGivenFrequency) {
  struct Case {
    const char* in;
    const char* frequency;
    const char* out;
  };
  const Case cases[] = {
      {"GDP.Q", "Q", "GDP"},       {"gdp.q", "Q 1990Q1 2000Q4", "gdp"},
      {"GDP.M", "M(1)", "GDP"},    {"GDP.D", "D5", "GDP"},
      {"GDP.D", "Q", "GDP.D"},     {"GDP.A", "Q", "GDP.A"},
      {"GDP.Q", nullptr, "GDP.Q"}, {"GDP.Q", "", "GDP.Q"},
      {"M1.", nullptr, "M1"},      {"GDP", "Q", "GDP"},
      {"A.B.Q", "Q", "A.B.Q"},  // the part after the first point is "B.Q"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in) + " / " + (c.frequency == nullptr ? "null" : c.frequency));
    counted_string name = cs(c.in);
    const counted_string frequency = cs(c.frequency == nullptr ? "" : c.frequency);
    EXPECT_EQ(tolven_legal_name(name, 1, c.frequency == nullptr ? nullptr : &frequency), 0);
    EXPECT_EQ(name.view(), c.out);
  }
}

TEST(ProposeObjectName, TheSourceStepRunsBeforeTheDestinationRule) {
  const counted_string quarterly = cs("Q");
  counted_string name = cs("1990.Q");
  EXPECT_EQ(propose_object_name(25, name, 1, &quarterly), 1);
  EXPECT_EQ(name.view(), "num1990") << "the bank's frequency is cut, then the native rule";

  name = cs("GDP.Q");
  EXPECT_EQ(propose_object_name(25, name, 1, &quarterly), 1) << "the cut alone alters the name";
  EXPECT_EQ(name.view(), "GDP");

  name = cs("GDP.Q");
  EXPECT_EQ(propose_object_name(1, name, 1, nullptr), 1) << "only the bank cuts frequencies";
  EXPECT_EQ(name.view(), "GDP_Q");

  name = cs("a b");
  EXPECT_EQ(propose_object_name(1, name, 18, nullptr), 1);
  EXPECT_EQ(name.view(), "a_b");

  name = cs("a b");
  EXPECT_EQ(propose_object_name(1, name, 2, nullptr), 0) << "other destinations add nothing";
  EXPECT_EQ(name.view(), "a b");
}

TEST(ProposeNameExport, FollowsTheCallerBufferConvention) {
  char buffer[16] = {};
  int length = -1;
  unsigned char changed = 9;
  ASSERT_EQ(propose_name(1, "gdp", 1, nullptr, buffer, sizeof buffer, &length, &changed), 0);
  EXPECT_STREQ(buffer, "gdp");
  EXPECT_EQ(length, 3);
  EXPECT_EQ(changed, 0) << "a legal native name is left as it is";

  char small[4] = {'x', 'x', 'x', 'x'};
  ASSERT_EQ(propose_name(1, "1990", 1, "", small, sizeof small, &length, &changed), 0);
  EXPECT_EQ(std::string(small, 4), "num1");
  EXPECT_EQ(length, 7) << "the full length of the proposal";
  EXPECT_EQ(changed, 1);

  ASSERT_EQ(propose_name(1, "a_b", 1, "$", buffer, sizeof buffer, nullptr, nullptr), 0);
  EXPECT_STREQ(buffer, "a$b");
}

TEST(ProposeNameExport, AFailureLeavesTheCallersFlagAlone) {
  char buffer[16] = {};
  unsigned char changed = 9;
  // No extension is registered for format 57.
  EXPECT_EQ(propose_name(1, "gdp", 57, nullptr, buffer, sizeof buffer, nullptr, &changed), 1);
  EXPECT_NE(get_errno(), 0);
  EXPECT_EQ(changed, 9);
  clear_error();
}

}  // namespace
}  // namespace tamrix
