// Link definitions from LINKTO texts: the source, identifier lists with and
// without markers, methods and their options, and the errors that leave a
// definition as it was.

#include "data/series/link_spec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Feeds LINKTO argument texts and option sets to defineLinkFromText and compares the
// LinkDefinition it fills, or the thread's error code, with what is expected. The first test walks
// a table in which each row starts from the same filled-in definition, so a failing text can be
// shown to change nothing. The second carries one definition through several calls, and its later
// checks depend on what the earlier calls stored. The last calls the lookup functions for
// contraction codes directly and needs no error fixture.
class LinkSpecification : public testing::ThreadErrorFixture {};

// One row of the table. When error is not 0 the loop stops after the error checks, so the fields
// behind it are never compared and such rows just fill them with zeros and empty strings.
struct Case {
  const char* title;
  const char* arguments;
  LinkOptions options;
  int32_t error;  // 0: defined
  int32_t matchKind;
  const char* sourceIds;
  const char* destinationIds;
  int32_t contraction;
  int16_t conversion;
};

// Puts the word in the contract option, while letters() below uses the option c. The table sends
// whole method words through both: REPEAT through contract, DISTRIBUTE through either.
LinkOptions contract(const char* word) {
  LinkOptions o;
  o.contract = word;
  return o;
}
LinkOptions letters(const char* text) {
  LinkOptions o;
  o.c = text;
  return o;
}

// n counts the names after the source token, numbered from 0: manyTokens(2) gives "P2::X ID0 ID1".
std::string manyTokens(int n) {
  std::string out = "P2::X";
  for (int i = 0; i < n; ++i) out += " ID" + std::to_string(i);
  return out;
}

TEST_F(LinkSpecification, TextsGiveTheirDefinitionsOrTheirErrors) {
  // Both strings need names of their own because the rows keep their c_str() pointers, which must
  // stay valid until the loop has ended.
  const std::string tokens21 = manyTokens(21);
  const std::string tokens16 = manyTokens(16);
  const Case cases[] = {
      {"a date link", "P2::X", {}, 0, kLinkByDate, "", "", 0, 0},
      {"a backslash gives the same link", "P2\\X", {}, 0, kLinkByDate, "", "", 0, 0},
      {"a quoted page name is part of the token", "\"P2\"::X", {}, 0, kLinkByDate, "", "", 0, 0},
      {"no source", "  ", {}, kNoLinkSourceError, 0, "", "", 0, 0},
      {"no page part", "X", {}, kBadLinkSourceError, 0, "", "", 0, 0},
      {"empty series part", "P2::", {}, kBadLinkSourceError, 0, "", "", 0, 0},
      {"empty page part", "\\X", {}, kBadLinkSourceError, 0, "", "", 0, 0},
      {"a pair of names merges by MEAN", "P2::X id1 id2", {}, 0, kLinkByMatchMerge, "ID1", "ID2", 0, 0},
      {"markers, destination first",
       "P2::X @DEST id2 @SRC id1",
       {},
       0,
       kLinkByMatchMerge,
       "ID1",
       "ID2",
       0,
       0},
      {"markers, source first", "P2::X @src a b @dest c d", {}, 0, kLinkByMatchMerge, "A B", "C D", 0, 0},
      {"date pair", "P2::X ID @DATE ID @DATE", {}, 0, kLinkByMatchMerge, "ID @DATE", "ID @DATE", 0, 0},
      {"odd count", "P2::X A B C", {}, kBadLinkIdListError, 0, "", "", 0, 0},
      {"missing partner marker", "P2::X @SRC A B @DEST", {}, kBadLinkIdListError, 0, "", "", 0, 0},
      {"markers without names", "P2::X @SRC @DEST", {}, kBadLinkIdListError, 0, "", "", 0, 0},
      {"21 tokens: 20 names read", tokens21.c_str(), {}, kBadLinkIdListError, 0, "", "", 0, 0},
      {"16 names",
       tokens16.c_str(),
       {},
       0,
       kLinkByMatchMerge,
       "ID0 ID1 ID2 ID3 ID4 ID5 ID6 ID7",
       "ID8 ID9 ID10 ID11 ID12 ID13 ID14 ID15",
       0,
       0},
      {"SUM without names merges on dates", "P2::X", contract("SUM"), 0, kLinkByMatchMerge, "@DATE", "@DATE",
       4, 0},
      // A date link keeps the stored contraction (3 in `before`).
      {"S without names is a date link", "P2::X", letters("S"), 0, kLinkByDate, "", "", 3, 2},
      {"S with names contracts by sum", "P2::X A B", letters("S"), 0, kLinkByMatchMerge, "A", "B", 4, 2},
      {"a leading @ is dropped", "P2::X A B", contract("@MAX"), 0, kLinkByMatchMerge, "A", "B", 2, 0},
      {"SD is a word", "P2::X A B", contract("SD"), 0, kLinkByMatchMerge, "A", "B", 7, 0},
      {"unknown word", "P2::X A B", contract("MEANS"), kBadLinkContractionError, 0, "", "", 0, 0},
      {"unknown letter", "P2::X", letters("Z"), errorcode::kInvalidConversionOption, 0, "", "", 0, 0},
      {"up conversion only has no contraction", "P2::X A B", letters("Q"), errorcode::kInvalidContraction, 0,
       "", "", 0, 0},
      // The words of the one table of methods: every one the reference lists.
      {"NOBS merges on dates", "P2::X", contract("NOBS"), 0, kLinkByMatchMerge, "@DATE", "@DATE", 11, 0},
      {"AVERAGE is MEAN", "P2::X", contract("average"), 0, kLinkByMatchMerge, "@DATE", "@DATE", 0, 0},
      {"REPEAT is the letter R", "P2::X", contract("REPEAT"), 0, kLinkByDate, "", "", 3, 0x0100},
      {"DISTRIBUTE is the letter D", "P2::X", letters("DISTRIBUTE"), 0, kLinkByDate, "", "", 3, 0x0200},
      {"DISTRIBUTE with names has no contraction", "P2::X A B", contract("DISTRIBUTE"),
       errorcode::kInvalidContraction, 0, "", "", 0, 0},
      {"DEFAULT is no method", "P2::X", contract("DEFAULT"), 0, kLinkByDate, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The starting values differ from what the rows define, so a field that was wrongly kept or
    // wrongly written shows up. The contraction 3 separates two kinds of date link: "P2::X"
    // without options must set it to 0, while the letter S without names must leave the 3.
    LinkDefinition before;
    before.sourcePage = "OLD";
    before.sourceSeries = "Y";
    before.contraction = 3;
    LinkDefinition d = before;
    const LinkDefinitionResult r = defineLinkFromText(vstring(c.arguments), c.options, d);
    if (c.error != 0) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(currentThreadErrorCode(), c.error);
      EXPECT_EQ(d, before) << "a failing definition changes nothing";
      // Clears the code so that the next row is judged by its own error and not by this one.
      threadErrorClear();
      continue;
    }
    // A failure here ends the whole test, so the rows after it are not run.
    ASSERT_TRUE(r.ok) << currentThreadErrorCode();
    EXPECT_EQ(d.matchKind, c.matchKind);
    EXPECT_EQ(d.sourceSeries, "X");
    EXPECT_EQ(d.sourceIds, c.sourceIds);
    EXPECT_EQ(d.destinationIds, c.destinationIds);
    EXPECT_EQ(d.contraction, c.contraction);
    EXPECT_EQ(d.conversionCode, c.conversion);
    // No row sets a sample option, so each successful definition must end with the whole sample.
    EXPECT_EQ(d.contractionSample, "@ALL");
  }
}

// The steps share d and their order matters: 0.25 has to survive MEDIAN, QUANTILE then replaces it
// with 0.9, and the text "none" must leave that 0.9 in place.
TEST_F(LinkSpecification, QuantileOnlyForTheQuantileMethodAndSampleOptions) {
  LinkDefinition d;
  d.quantile = 0.25;
  LinkOptions median = contract("MEDIAN");
  median.quantile = "0.9";
  ASSERT_TRUE(defineLinkFromText(vstring("P2::X A B"), median, d).ok);
  EXPECT_EQ(d.contraction, 1);
  EXPECT_EQ(d.quantile, 0.25) << "MEDIAN ignores QUANT";

  LinkOptions quant = contract("QUANTILE");
  quant.quantile = "0.9";
  ASSERT_TRUE(defineLinkFromText(vstring("P2::X A B"), quant, d).ok);
  EXPECT_EQ(d.contraction, kContractQuantile);
  EXPECT_EQ(d.quantile, 0.9);
  quant.quantile = "none";
  ASSERT_TRUE(defineLinkFromText(vstring("P2::X A B"), quant, d).ok);
  EXPECT_EQ(d.quantile, 0.9) << "a quantile without digits keeps the stored one";

  // A sample without names or a method is enough to turn a date link into a match merge on @DATE.
  // The definition still holds the names A and B from the calls above, so this also checks that
  // they are replaced.
  LinkOptions sample;
  sample.hasSample = true;
  sample.sample = "1990 1995";
  sample.naCategory = true;
  const LinkDefinitionResult r = defineLinkFromText(vstring("P2::X"), sample, d);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.methodFromSource);
  EXPECT_EQ(d.matchKind, kLinkByMatchMerge);
  EXPECT_EQ(d.sourceIds, "@DATE");
  EXPECT_EQ(d.contractionSample, "1990 1995");
  EXPECT_TRUE(d.naAsCategory);
}

TEST(LinkContractions, WordsNamesAndConversionMappings) {
  EXPECT_EQ(contractionCodeOfWord("KURTOSIS"), 9);
  EXPECT_EQ(contractionCodeOfWord("NONE"), 16);
  // S is a conversion letter and not a contraction word, so the word lookup gives -1, although the
  // table above gets contraction 4 from the letter.
  EXPECT_EQ(contractionCodeOfWord("S"), -1);
  EXPECT_STREQ(contractionDialogName(11), "Number of obs");
  EXPECT_STREQ(contractionDialogName(16), "No contractions allowed");
  EXPECT_STREQ(contractionDialogName(17), "");
  // Indexed by the low bits of a conversion code; entry 0 is never read because the loop starts at
  // 1. Or-ing in 0x300 sets both bits that the table above expects for REPEAT and DISTRIBUTE, and
  // they must not affect the answer: 0x302 gives 4, as the plain code 2 does for S.
  const int32_t expected[] = {-1, 0, 4, 13, 14, 2, 3, 16};
  for (int16_t m = 1; m < 8; ++m)
    EXPECT_EQ(contractionOfConversion(static_cast<int16_t>(m | 0x300)), expected[m]);
}

}  // namespace
}  // namespace tamrix
