/*
 * Checks the word tables that turn a word after an object's name into a command code or a member
 * token and number. The first tests go through an object's own lookups, with the type code
 * choosing the table; the later ones walk the raw tables record by record up to the record whose
 * text is null. Member numbers are compared with maps of meanings written out here, in both
 * directions, so that neither a misplaced word nor a reused number passes. The last test ties the
 * command tables to the button bar bindings of the windows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects/button_bar_binding.h"
#include "objects/keywords/estimation_member_codes.h"
#include "objects/keywords/object_word_tables.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/prog_registry.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/factor/factor_member_codes.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestObject;
namespace tc = typecode;

// The pending thread error is part of what these tests observe, hence the fixture for it.
class ObjectWordsTest : public testing::ThreadErrorFixture {
 protected:
  // Gives an object a name to appear in error messages; tests that need just a type build a bare
  // TestObject.
  testing::TestPage page_;
};

// Words after "name." reach the class table first, then the words of every
// object, then the add-in commands of the type.
TEST_F(ObjectWordsTest, CommandWordsByClass) {
  struct Case {
    int32_t type;
    const char* word;
    int32_t code;
  };
  // The same word can mean different views: "cov" is 92 for a group and a matrix but 4 for an
  // equation. An empty word picks the class's default, 0 for a series and 1 for an equation. A
  // group's "count" is a member and not a command, so it gives -1.
  const Case cases[] = {
      {tc::kSeries, "sheet", 0},
      {tc::kSeries, "Spreadsheet", 0},
      {tc::kSeries, "table", 0},
      {tc::kSeries, "", 0},
      {tc::kSeries, "label", 1000},
      {tc::kSeries, "hist", 3},
      {tc::kLink, "ipolate", 221},
      {tc::kAlpha, "setjust", 211},
      {tc::kSample, "set", 220},
      {tc::kGroup, "cov", 92},
      {tc::kMatrix, "cov", 92},
      {tc::kEquation, "cov", 4},
      {tc::kGroup, "count", -1},
      {tc::kCoefficientVector, "fill", 203},
      {tc::kGraph, "xybar", 255},
      {tc::kGraphVariant, "xybar", 81},
      {tc::kGraphVariant, "setfont", 225},
      {tc::kGraphVariant, "graph", 0},
      {tc::kTable, "setbkcolor", 208},
      {tc::kTable, "setfillcolor", 208},
      {tc::kTable, "setjustification", 206},
      {tc::kTable, "setjust", 206},
      {tc::kEquation, "white", 15},
      {tc::kVar, "white", 24},
      {tc::kFactor, "spec", 0},
      {tc::kFactor, "representations", 0},
      {tc::kEquation, "", 1},
      {tc::kModel, "label", 199},
      {tc::kSpool, "display", 0},
      {tc::kString, "list", 1},
      {tc::kStringVector, "text", 0},
      {tc::kValueMap, "add", 201},
      {tc::kPool, "representations", 9},
      {tc::kSystem, "3sls", 205},
      {tc::kStateSpace, "forc", 208},
      {tc::kLogLikelihood, "ml", 201},
      {tc::kText, "save", 1},
      {tc::kProgram, "svector", 203},
      {tc::kDatabase, "pack", 13},
      {tc::kFormula, "copy", 281},
      {tc::kScalar, "dname", 282},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(typecode::typeNameOf(c.type, false)) + "." + c.word);
    TestObject o(c.type);
    // The typed word may be in any case, as "Spreadsheet" shows, although the tables hold upper
    // case words.
    EXPECT_EQ(o.commandCode(vstring(c.word)), c.code);
    // Code 0 is a real view, so failure is told by -1 together with error 187, and a successful
    // lookup must leave no error behind.
    EXPECT_EQ(currentThreadErrorCode(), c.code < 0 ? 187 : 0);
    // Without this, the error of one failing row would be read again by the next.
    threadErrorClear();
  }
}

TEST_F(ObjectWordsTest, UnknownWordsNameWordAndObject) {
  TestObject* x = page_.add("X");
  // Besides returning -1, the lookup sets up the message, which gives the word in upper case and
  // the object's name.
  EXPECT_EQ(x->commandCode(vstring("quux")), -1);
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "QUUX is not a valid view for X.");
  threadErrorClear();

  // A word longer than any keyword skips the class table (where a lookup
  // would answer 0, view 0) and still reaches the add-in commands.
  const std::string longWord = "setjustification1";
  // Guards the literal: SETJUSTIFICATION has 16 characters and is a table word for some classes,
  // so the added digit is what makes this one too long.
  ASSERT_EQ(longWord.size(), 17u);
  EXPECT_EQ(x->commandCode(vstring(longWord.c_str())), -1);
  EXPECT_EQ(str(formatThreadErrorMessage(false)), "SETJUSTIFICATION1 is not a valid view for X.");
  threadErrorClear();
  // The registry is local, so the previous one has to be installed again before this test returns.
  MemoryProgRegistry registry;
  ProgRegistry* previous = installProgRegistry(&registry);
  registry.add({kAddinCommand, tc::kSeries, "Long tool", "SETJUSTIFICATION1", "/t.prg"});
  // The identical call failed a few lines above. Now that a command of that name is registered for
  // the series type, it gets the first add-in code.
  EXPECT_EQ(x->commandCode(vstring(longWord.c_str())), kFirstAddinCode);
  installProgRegistry(previous);
}

TEST_F(ObjectWordsTest, MembersInTheOrderOfTheirTables) {
  struct Case {
    int32_t type;
    const char* word;
    int32_t token;
    int32_t id;
  };
  // Token and number are separate answers. "@obs" has number 1572 for a series and a sample but a
  // different token, and "@sc" is 213 for a system and 239 for a factor. The at sign matters for
  // some classes: a group takes "count" and "@count", a spool just "@count". Token 1401 with
  // number -1 means that the word was not found.
  const Case cases[] = {
      {tc::kSeries, "@obs", 264, 1572},
      {tc::kSample, "@OBS", 263, 1572},
      {tc::kAlpha, "@lastall", 264, 1554},
      {tc::kSeries, "@name", 264, 1341},
      {tc::kMatrix, "@dtype", 264, 1345},
      {tc::kMatrix, "@obs", 1401, -1},
      {tc::kGroup, "count", 263, 1570},
      {tc::kGroup, "@count", 263, 1570},
      {tc::kGraphVariant, "@members", 264, 1351},
      {tc::kEquation, "@r2", 263, 0},
      {tc::kEquation, "@coefs", 264, 201},
      {tc::kEquation, "@wmeandep", 263, 132},
      {tc::kEquation, "@units", 264, 1346},
      {tc::kPool, "@se", 263, 4},
      {tc::kPool, "@effects", 264, 219},
      {tc::kPool, "@coefs", 264, 201},
      {tc::kPool, "@armaspec", 264, 1356},
      {tc::kPool, "@crossids", 264, 1351},
      {tc::kSystem, "@sc", 263, 213},
      {tc::kSystem, "@schwarz", 263, 213},
      {tc::kVar, "a", 265, 211},
      {tc::kVar, "@lags", 263, 242},
      {tc::kStateSpace, "@sm_crosserrcov", 263, 232},
      {tc::kLogLikelihood, "@linecount", 263, 100001},
      {tc::kFactor, "@sc", 263, 239},
      {tc::kModel, "@olist", 263, 1356},
      {tc::kSpool, "@count", 263, 0},
      {tc::kSpool, "count", 1401, -1},
      {tc::kProgram, "@linecount", 263, 100001},
      {tc::kProgram, "@count", 263, 100001},
      {tc::kText, "@svectornb", 264, 100004},
      {tc::kTable, "@count", 1401, -1},
      {tc::kSeries, "@averyveryverylong", 1401, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(typecode::typeNameOf(c.type, false)) + "." + c.word);
    const TestObject o(c.type);
    // Starts at a value that no row expects, so a lookup that leaves the number unwritten is
    // noticed, also when the word is unknown. Number 0 is a valid member, for example an
    // equation's "@r2", so callers should test the token.
    int32_t id = -7;
    EXPECT_EQ(o.lookupMember(vstring(c.word), &id), c.token);
    EXPECT_EQ(id, c.id);
  }
}

TEST(ObjectWordTables, EveryTableEndsAndHoldsEachWordOnce) {
  int32_t commandTables = 0;
  // Walks the tables themselves, so it covers words that the example rows above do not mention.
  for (const NamedWordTable& t : allObjectWordTables()) {
    SCOPED_TRACE(std::string(t.name));
    std::set<std::string> seen;
    const KeywordRecord* r = t.table;
    for (; r->text != nullptr; ++r) {
      const std::string word = r->text;
      EXPECT_TRUE(seen.insert(word).second) << word << " twice: a linear lookup would never reach the second";
      EXPECT_LE(word.size(), static_cast<size_t>(kLongestKeyword)) << word;
      // Lookups are made with the upper case form of the word, so a lower case letter here would
      // make the entry unreachable.
      for (char c : word) EXPECT_FALSE(c >= 'a' && c <= 'z') << word << " is not upper case";
      // In command tables the token is not one of the member kinds, so it is not checked there.
      if (!t.isCommandTable) {
        EXPECT_THAT(r->token, ::testing::AnyOf(263, 264, 265)) << word;
      }
    }
    // The pointer has stopped at the end record, whose text is null but whose token and number
    // carry meaning: -1 for both in a command table, 0 for both in a member table.
    EXPECT_FALSE(seen.empty());
    const int32_t endValue = t.isCommandTable ? -1 : 0;
    EXPECT_EQ(r->token, endValue);
    EXPECT_EQ(r->id, endValue);
    if (t.isCommandTable) ++commandTables;
  }
  // 8 + 8 + 6 = 22. A new class with a command table changes this sum, and the number has to
  // follow.
  EXPECT_EQ(commandTables, 22) << "eight data, eight estimation and six presentation classes";
}

// The member numbers the estimation objects share reach one dispatcher for
// each: in every class's table a shared number carries the words of its
// member and no other, and those words carry no other number. The factor
// object numbers its own; the system statistics are those of the
// multi-equation objects only (an equation's 206 is @NCROSS), and the panel
// members those of an equation's coefficient statistics and a pool.
TEST(ObjectWordTables, SharedMemberNumbersMeanOneMemberInEveryClass) {
  // Maps a member number to the words that may carry it. A table need not contain them all,
  // because the check starts from the words a table has.
  const std::map<int32_t, std::set<std::string>> shared = {
      {estmember::kCoefficients, {"@COEF", "@COEFS"}},
      {estmember::kCoefficientCovariance, {"@COEFCOV", "@COEFCOVA", "@COV", "@COVARIANCE"}},
      {estmember::kResidualCovariance, {"@RESIDCOV", "@RESIDCOVA"}},
      {estmember::kStandardErrors, {"@STDERR", "@STDERRS", "@COEFSE"}},
      {estmember::kTStatistics, {"@TSTAT", "@TSTATS"}},
      {estmember::kCommand, {"@COMMAND"}},
      {estmember::kSample, {"@SMPL"}},
      {estmember::kOptions, {"@OPTIONS"}},
      {estmember::kMethod, {"@METHOD"}},
      {estmember::kSpecification, {"@SPEC"}},
      {estmember::kSubstitutedSpecification, {"@SUBST"}},
      {estmember::kDegreesOfFreedom, {"@DF"}},
  };
  // Applied to three tables only, because other classes use some of these numbers for members of
  // their own.
  const std::map<int32_t, std::set<std::string>> system = {
      {sysmember::kEquationCount, {"@NEQN", "@NEQNS"}},
      {sysmember::kDeterminantResidual, {"@DETRESID"}},
      {sysmember::kCoefficientCount, {"@NCOEF", "@NCOEFS"}},
      {sysmember::kAic, {"@AIC"}},
      {sysmember::kSchwarz, {"@SC", "@SCHWARZ"}},
      {sysmember::kLogLikelihood, {"@LOGL"}},
      {sysmember::kHannanQuinn, {"@HQ"}},
      {sysmember::kRegressionObservations, {"@REGOBS"}},
      {sysmember::kTotalObservations, {"@TOTALOBS"}},
  };
  // Kept apart from the system numbers for the same reason; the two groups are not added to the
  // same table.
  const std::map<int32_t, std::set<std::string>> panel = {
      {panelmember::kCrossSectionCount, {"@NCROSS"}},
      {panelmember::kPeriodCount, {"@NPERS"}},
      {panelmember::kEffects, {"@EFFECTS"}},
  };
  // These texts must equal the table names exactly. A table whose name no longer matches is
  // skipped without a message, and then just the total at the end can show the loss.
  const std::set<std::string> estimationTables = {
      "equation statistics", "coefficient statistics",   "pool members", "system members", "VAR members",
      "state space members", "likelihood object members"};
  const std::set<std::string> systemTables = {"system members", "VAR members", "state space members"};
  const std::set<std::string> panelTables = {"coefficient statistics", "pool members"};
  int32_t checked = 0;
  for (const NamedWordTable& t : allObjectWordTables()) {
    if (estimationTables.count(std::string(t.name)) == 0) continue;
    SCOPED_TRACE(std::string(t.name));
    std::map<int32_t, std::set<std::string>> codes = shared;
    // Inserting into a map keeps entries that already exist, so a number listed in both maps would
    // keep just its shared words.
    if (systemTables.count(std::string(t.name)) != 0) codes.insert(system.begin(), system.end());
    if (panelTables.count(std::string(t.name)) != 0) codes.insert(panel.begin(), panel.end());
    for (const KeywordRecord* r = t.table; r->text != nullptr; ++r) {
      const std::string word = r->text;
      // First direction, from number to word. If a system table put "@AIC" on 213, this would
      // fail, since 213 belongs to "@SC" and "@SCHWARZ".
      const auto own = codes.find(r->id);
      if (own != codes.end()) {
        EXPECT_EQ(own->second.count(word), 1u) << word << " carries another member's number " << r->id;
      }
      // Second direction, from word to number. It catches a shared word on a number that no map
      // lists, which the check above lets pass.
      for (const auto& [code, words] : codes) {
        if (words.count(word) != 0) {
          EXPECT_EQ(r->id, code) << word;
          // Counts the matched words, so that the test cannot pass simply because no table or word
          // was recognised.
          ++checked;
        }
      }
    }
  }
  EXPECT_GE(checked, 100) << "the shared words were found in the tables";
}

// The factor object's members by meaning: each member's number and its
// words (synonyms together), with the members that no word names (the
// independence and saturated models' statistics, reached through an index).
struct FactorMember {
  // Must differ from the code of every other entry in the list below; the factor test counts the
  // entries per number.
  int32_t code;
  // Empty for a member that no word names; such a member still takes part in the check for
  // distinct numbers.
  std::set<std::string> words;
};
namespace fm = factormember;
// Written by meaning and independent of the table, so that the two can disagree. A new word in the
// factor's table needs an entry here as well, or it is reported as no member's word. The order of
// the entries does not matter.
const std::vector<FactorMember> kFactorMemberMeanings = {
    {fm::kDiscrepancy, {"@OBJECTIVE", "@DISCREP"}},
    {fm::kIndependenceDiscrepancy, {}},
    {fm::kValid, {"@VALID"}},
    {fm::kVariableCount, {"@NVARS"}},
    {fm::kFactorCount, {"@NFACTORS"}},
    {fm::kObservations, {"@OBS"}},
    {fm::kBalanced, {"@BALANCED"}},
    {fm::kConditionCount, {"@NCONDITION"}},
    {fm::kParsimonyRatio, {"@PRATIO"}},
    {fm::kTuckerLewis, {"@NNFI"}},
    {fm::kRelativeFit, {"@RFI"}},
    {fm::kNormedFit, {"@NFI"}},
    {fm::kIncrementalFit, {"@IFI"}},
    {fm::kComparativeFit, {"@CFI"}},
    {fm::kCovariance, {"@COV"}},
    {fm::kScaledCovariance, {"@SCALED"}},
    {fm::kObservedMatrix, {"@OBSMAT"}},
    {fm::kInitialUniqueness, {"@IUNIQUE"}},
    {fm::kUniqueness, {"@UNIQUE"}},
    {fm::kInitialCommunality, {"@ICOMMUNAL"}},
    {fm::kCommunality, {"@COMMUNAL"}},
    {fm::kCommon, {"@COMMON", "@REPRODUCED"}},
    {fm::kFitted, {"@FITTED"}},
    {fm::kPartialCorrelation, {"@PARTCOR"}},
    {fm::kAntiImageCovariance, {"@ANTICOV"}},
    {fm::kResidual, {"@RESID"}},
    {fm::kResidualCommon, {"@RESIDCOMMON"}},
    {fm::kReduced, {"@REDUCED"}},
    {fm::kInitialReduced, {"@IREDUCED"}},
    {fm::kRowAdjustment, {"@ROWADJUST"}},
    {fm::kLoadings, {"@LOADINGS"}},
    {fm::kRotatedLoadings, {"@RLOADINGS"}},
    {fm::kRotationMatrix, {"@ROTMAT"}},
    {fm::kRotationMatrixInverse, {"@ROTMATINV"}},
    {fm::kFactorCorrelation, {"@FACTCOR"}},
    {fm::kFactorStructure, {"@FACTSTRUCT"}},
    {fm::kFactorNames, {"@FACTNAMES"}},
    {fm::kVariableNames, {"@VARNAMES"}},
    {fm::kParameters, {"@PARAMS", "@NCOEF", "@NCOEFS"}},
    {fm::kAkaike, {"@AIC"}},
    {fm::kSchwarz, {"@SCHWARZ", "@SC"}},
    {fm::kHannanQuinn, {"@HQ"}},
    {fm::kCrossValidation, {"@ECVI"}},
    {fm::kChiSquare, {"@CHISQ"}},
    {fm::kChiSquareDf, {"@CHISQDF"}},
    {fm::kChiSquareProbability, {"@CHISQPROB"}},
    {fm::kBartlett, {"@BARTLETT"}},
    {fm::kBartlettProbability, {"@BARTLETTPROB"}},
    {fm::kRmsr, {"@RMSR"}},
    {fm::kStandardizedRmsr, {"@SRMSR"}},
    {fm::kGfi, {"@GFI"}},
    {fm::kAdjustedGfi, {"@AGFI"}},
    {fm::kNoncentrality, {"@NONCENT"}},
    {fm::kGammaHat, {"@GAMMAHAT"}},
    {fm::kMcDonaldNoncentrality, {"@MDNONCENT"}},
    {fm::kRmsea, {"@RMSEA"}},
    {fm::kIndependenceParameters, {}},
    {fm::kIndependenceAkaike, {}},
    {fm::kIndependenceSchwarz, {}},
    {fm::kIndependenceHannanQuinn, {}},
    {fm::kIndependenceCrossValidation, {}},
    {fm::kIndependenceChiSquare, {}},
    {fm::kIndependenceChiSquareDf, {}},
    {fm::kIndependenceChiSquareProbability, {}},
    {fm::kIndependenceBartlett, {}},
    {fm::kIndependenceBartlettProbability, {}},
    {fm::kIndependenceRmsr, {}},
    {fm::kIndependenceStandardizedRmsr, {}},
    {fm::kIndependenceGfi, {}},
    {fm::kIndependenceAdjustedGfi, {}},
    {fm::kIndependenceNoncentrality, {}},
    {fm::kIndependenceGammaHat, {}},
    {fm::kIndependenceMcDonaldNoncentrality, {}},
    {fm::kIndependenceRmsea, {}},
    {fm::kSaturatedParameters, {}},
    {fm::kSaturatedCrossValidation, {}},
    {fm::kSample, {"@SMPL"}},
    {fm::kCommand, {"@COMMAND"}},
    {fm::kSpecification, {"@SPEC"}},
    {fm::kOptions, {"@OPTIONS"}},
    {fm::kMethod, {"@METHOD"}},
};

// What breaks the factor's member table against the meanings above: a word
// on a number that is not its member's (two members on one number, or one
// member on two), a word of no member or a member's word missing, and a
// word whose token disagrees with the dispatcher's kinds (kCovariance to
// kVariableNames are its matrix members) or whose number the dispatcher
// does not take for the factor's own (the discrepancy, kValid to kMethod).
std::vector<std::string> factorMemberTableFaults(const KeywordRecord* table) {
  // Faults are collected as text instead of being reported as test failures, so that the same
  // check can also run on a table that is meant to have them.
  std::vector<std::string> faults;
  // The list turned round, from word to number. A word entered under two members would keep the
  // later one, so a word belongs in one entry only.
  std::map<std::string, int32_t> codeOfWord;
  for (const FactorMember& member : kFactorMemberMeanings)
    for (const std::string& word : member.words) codeOfWord[word] = member.code;
  std::set<std::string> seen;
  for (const KeywordRecord* r = table; r->text != nullptr; ++r) {
    const std::string word = r->text;
    const std::string at = word + " on " + std::to_string(r->id);
    seen.insert(word);
    const auto own = codeOfWord.find(word);
    // An unknown word and a known word on the wrong number are different faults. "@AGFI" on 249 is
    // the second kind, as its own number is 250.
    if (own == codeOfWord.end()) {
      faults.push_back(at + ": no member's word");
    } else if (own->second != r->id) {
      faults.push_back(at + ": its member's number is " + std::to_string(own->second));
    }
    // Relies on the numeric order of the constants: a matrix member numbered outside this span
    // would be expected to have the scalar token.
    const bool matrix = r->id >= fm::kCovariance && r->id <= fm::kVariableNames;
    if (r->token != (matrix ? keyword_token::kMatrixMember : keyword_token::kScalarMember))
      faults.push_back(at + ": token " + std::to_string(r->token));
    // The discrepancy is admitted by itself beside the span. This check does not depend on the
    // ones above, so one record can give several faults.
    if (r->id != fm::kDiscrepancy && (r->id < fm::kValid || r->id > fm::kMethod))
      faults.push_back(at + ": outside the factor's own numbers");
  }
  // Missing words can be told only after the whole table has been read.
  for (const auto& [word, code] : codeOfWord)
    if (seen.count(word) == 0) faults.push_back(word + " missing");
  return faults;
}

// Each number of the factor object's member table means one member: its
// words carry that number and no other word does, synonyms only as listed,
// every member number differs from every other, and the table's tokens and
// numbers are those the factor's dispatcher tells members by. The check is
// run on a copy of the table with planted faults, to show that it finds them.
TEST(ObjectWordTables, FactorMemberNumbersMeanOneMemberEach) {
  // Counting entries per number catches two members that share one, which the map by word cannot
  // see.
  std::map<int32_t, int32_t> members;
  for (const FactorMember& member : kFactorMemberMeanings) ++members[member.code];
  for (const auto& [code, count] : members) EXPECT_EQ(count, 1) << "members on number " << code;
  // The number of distinct codes, including the members without words; it has to be raised when a
  // member is added to the list.
  EXPECT_EQ(members.size(), 81u);

  const KeywordRecord* table = objectWordTables(tc::kFactor).ownMembers;
  // Stops the test here, because the check would otherwise start reading at a null pointer.
  ASSERT_NE(table, nullptr);
  EXPECT_THAT(factorMemberTableFaults(table), ::testing::IsEmpty());

  // The copy keeps the real records and changes a few, so the messages expected below come from
  // the planted faults and not from the rest of the table.
  std::vector<KeywordRecord> planted;
  for (const KeywordRecord* r = table; r->text != nullptr; ++r) {
    const std::string word = r->text;
    // Leaving a word out is the fault planted here; it shows up as "@SMPL missing".
    if (word == "@SMPL") continue;
    KeywordRecord copy = *r;
    // Moves the word from 250 to 249, which puts two members on one number. The next line does the
    // same to "@SC", from 239 to 240.
    if (word == "@AGFI") copy.id = fm::kGfi;
    if (word == "@SC") copy.id = fm::kHannanQuinn;
    // The number 213 stays right and lies in the matrix span, so the scalar token, 263, is the
    // single fault of this record.
    if (word == "@COV") copy.token = keyword_token::kScalarMember;
    planted.push_back(copy);
  }
  // One past the last number gives 280. The record is wrong twice, as an unknown word and as a
  // number outside the span.
  planted.push_back({"@EXTRA", keyword_token::kScalarMember, fm::kMethod + 1});
  // The loop above copies no end record, and the check stops only at a null text, so without this
  // line it would read past the vector.
  planted.push_back(kKeywordTableEnd);
  // Five planted faults give six messages, since "@EXTRA" is reported twice. The match is exact,
  // so a fault that is missed or invented fails the test.
  EXPECT_THAT(factorMemberTableFaults(planted.data()),
              ::testing::UnorderedElementsAre("@AGFI on 249: its member's number is 250",
                                              "@SC on 240: its member's number is 239", "@COV on 213: token 263",
                                              "@EXTRA on 280: no member's word",
                                              "@EXTRA on 280: outside the factor's own numbers", "@SMPL missing"));
}

// A class that lands later finds its table through its type code, on the
// binding that its windows carry. The workfile has no words, yet a binding
// of its own for the bar of its windows.
TEST(ObjectWordTables, BindingsCarryTheCommandTables) {
  // Goes through the type codes from 0 up to kNoType, so codes without a class are covered too.
  for (int32_t code = 0; code < tc::kNoType; ++code) {
    SCOPED_TRACE(code);
    const KeywordRecord* words = objectWordTables(code).commands;
    const ButtonBarBinding* binding = classBarBinding(code);
    // A type without words has no class binding, and its objects fall back to the one shared plain
    // binding. The workfile is excepted because it has a binding although its words are null.
    if (words == nullptr && code != tc::kWorkfile) {
      EXPECT_EQ(binding, nullptr);
      EXPECT_EQ(TestObject(code).barDescriptor(), &plainObjectBinding());
      continue;
    }
    // Has to stop the test on null, since the next line follows the pointer.
    ASSERT_NE(binding, nullptr);
    // Compares addresses: the binding must carry the very table that the type code leads to, not
    // an equal copy. For the workfile both sides are null.
    EXPECT_EQ(binding->viewWords(), words);
    EXPECT_EQ(TestObject(code).barDescriptor(), binding);
  }
  // Matrix and symmetric matrix share one table. The two graph types do not, which agrees with
  // "xybar" being 255 for one and 81 for the other.
  EXPECT_EQ(classBarBinding(tc::kMatrix)->viewWords(), classBarBinding(tc::kSymmetricMatrix)->viewWords());
  EXPECT_NE(classBarBinding(tc::kGraph)->viewWords(), classBarBinding(tc::kGraphVariant)->viewWords());
  EXPECT_EQ(classBarBinding(tc::kModelSeries), nullptr);
  ASSERT_NE(classBarBinding(tc::kWorkfile), nullptr);
  EXPECT_EQ(classBarBinding(tc::kWorkfile)->viewWords(), nullptr);
}

}  // namespace
}  // namespace tamrix
