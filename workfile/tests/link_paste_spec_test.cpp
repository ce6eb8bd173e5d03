// The paste-special record: its conversion-code fields, the quantile text,
// the expanded name, the alpha contraction list, and the trip to and from a
// link's definition.

#include "workfile/links/link_paste_spec.h"
#include "runtime/error_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/series/link_spec.h"
#include "workfile/links/series_link.h"
#include "workfile/tests/link_pages.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// The code packs three fields: the high-to-low method in the low bits, the no-partial flag at 0x80
// and the low-to-high method from bit 8 up. For methods 3 and 2 with the flag set, that is 0x300 +
// 0x80 + 0x002 = 0x382.
TEST(LinkPasteSpec, ConversionCodeSplitsIntoItsThreeFields) {
  struct Case {
    int32_t lowToHigh, highToLow, noPartial, code;
  } cases[] = {
      {0, 0, 0, 0x000}, {0, 0, 1, 0x000},  // nothing to qualify: the box is ignored
      {0, 1, 0, 0x001}, {0, 1, 1, 0x081}, {3, 2, 1, 0x382}, {7, 7, 0, 0x707}, {1, 0, 1, 0x180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LinkPasteSpec spec;
    spec.lowToHighMethod = c.lowToHigh;
    spec.highToLowMethod = c.highToLow;
    spec.noPartialPeriods = c.noPartial;
    EXPECT_EQ(spec.conversionCode(), c.code);
    // The flag is left out of the field comparison because it does not survive every trip: methods
    // 0 and 0 with the box ticked give code 0, which has nothing left to restore it from.
    LinkPasteSpec back;
    back.setConversionCode(c.code);
    EXPECT_EQ(back.conversionCode(), c.code);
    EXPECT_EQ(back.lowToHighMethod, c.lowToHigh);
    EXPECT_EQ(back.highToLowMethod, c.highToLow);
  }
}

// The whole text has to read as a number: surrounding blanks are accepted, so " 0.9 " gives 0.9,
// but a trailing letter as in ".1x" discards the number and gives 0.25. Both ends of the interval,
// 0 and 1, fall back as well.
TEST(LinkPasteSpec, QuantileTextsOutsideTheOpenUnitIntervalBecomeAQuarter) {
  const std::pair<const char*, double> cases[] = {
      {"1.5", 0.25}, {"NA", 0.25}, {"na", 0.25}, {"0", 0.25},    {"1", 0.25},  {"-0.5", 0.25},
      {"", 0.25},    {".1x", 0.25}, {".1", 0.1},  {" 0.9 ", 0.9}, {".5", 0.5}, {"0.999", 0.999},
  };
  for (const auto& [text, quantile] : cases) {
    SCOPED_TRACE(text);
    EXPECT_DOUBLE_EQ(linkQuantileFromText(text), quantile);
  }
}

// The source goes in lower-cased, and the result is cut at 31 characters. In the last case "x"
// plus 36 letters would make 37, so only the x, one full alphabet and "abcd" remain. An empty
// source makes "*" expand to nothing.
TEST(LinkPasteSpec, TheExpandedNameReplacesEveryStar) {
  struct Case {
    const char* pattern;
    const char* source;
    const char* expanded;
  } cases[] = {
      {"*_q", "GDP", "gdp_q"},
      {"new", "GDP", "new"},
      {"*_*", "Ab", "ab_ab"},
      {"*", "", ""},
      {"x*", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", "xabcdefghijklmnopqrstuvwxyzabcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    LinkPasteSpec spec;
    spec.namePattern = c.pattern;
    spec.sourceSeries = c.source;
    // expandName both returns the name and stores it in expandedName, and the two have to agree.
    EXPECT_EQ(spec.expandName(), c.expanded);
    EXPECT_EQ(spec.expandedName, c.expanded);
  }
}

TEST(LinkPasteSpec, AlphaSourcesContractByEightMethods) {
  const std::vector<std::string> expected{"Unique values", "No contractions allowed", "First", "Last",
                                          "Maximum",       "Minimum",                 "Number of obs",
                                          "Number of NAs"};
  std::vector<std::string> names;
  // Position and code must be inverses over the whole list, since the list position is what
  // selects a method. The names are collected in the same pass, so a reordering shows up as well.
  for (int32_t i = 0; i < kAlphaContractionCount; ++i) {
    names.emplace_back(contractionDialogName(alphaContractionCode(i)));
    EXPECT_EQ(alphaContractionPosition(alphaContractionCode(i)), i);
  }
  EXPECT_EQ(names, expected);
  // Both directions answer -1 when there is no match: the mean is not offered for alpha sources,
  // and position 8 is one past the last entry.
  EXPECT_EQ(alphaContractionPosition(kContractMean), -1);
  EXPECT_EQ(alphaContractionCode(8), -1);
}

TEST(LinkPasteSpec, TravelsToAndFromALinkDefinition) {
  LinkDefinition definition;
  definition.matchKind = kLinkByMatchMerge;
  definition.sourcePage = "ANNUAL";
  definition.sourceSeries = "GDP";
  definition.sourceIds = "ID @DATE";
  definition.destinationIds = "CODE @DATE";
  definition.contractionSample = "1990 1995";
  // 0x283 splits into low-to-high method 2, the 0x80 flag and high-to-low method 3, which are the
  // values checked after fromLink.
  definition.conversionCode = 0x283;
  definition.contraction = kContractQuantile;
  definition.naAsCategory = true;
  definition.quantile = 0.1;

  LinkPasteSpec spec;
  // Set to a value other than 0 first, so that the later check shows fromLink resets it.
  spec.obsId = 1;
  spec.fromLink(definition, true);
  EXPECT_EQ(spec.mergeBy, 1);
  EXPECT_EQ(spec.highToLowMethod, 3);
  EXPECT_EQ(spec.lowToHighMethod, 2);
  EXPECT_EQ(spec.noPartialPeriods, 1);
  // The quantile is held as text with three decimals. 0.1 passes through "0.100" unchanged, which
  // the equality after toLink depends on.
  EXPECT_EQ(spec.quantileText, "0.100");
  EXPECT_EQ(spec.contractionMethod, kContractQuantile);
  EXPECT_EQ(spec.alphaSource, 1);
  EXPECT_EQ(spec.obsId, 0);
  EXPECT_EQ(spec.filledFromLink, 1);
  EXPECT_EQ(spec.sourceSample, "1990 1995");

  LinkDefinition back;
  // The source page and series are filled in beforehand, so the equality below does not show
  // whether toLink carries them.
  back.sourcePage = definition.sourcePage;
  back.sourceSeries = definition.sourceSeries;
  spec.toLink(back);
  EXPECT_EQ(back, definition);

  // Identifiers are upper-cased outside quotes; a date match is kind 1.
  spec.sourceIds = "id \"a b\" @date";
  spec.mergeBy = 0;
  spec.quantileText = "1.5";
  // The same definition is filled a second time, so its earlier identifiers, match kind and
  // quantile must be replaced. The text "1.5" lies outside the interval and becomes 0.25.
  spec.toLink(back);
  EXPECT_EQ(back.sourceIds, "ID \"a b\" @DATE");
  EXPECT_EQ(back.matchKind, kLinkByDate);
  EXPECT_DOUBLE_EQ(back.quantile, 0.25);
}

// The first addPage creates the workbook and later calls add to it, so a link on one page can name
// another as in Q::X.
class LinkPasteSpecLinkTest : public testing::LinkPagesFixture {};

// Applying names a source trimmed and upper-cased; only a changed source
// makes the link take labels and conversion defaults anew.
TEST_F(LinkPasteSpecLinkTest, ANewSourceRestartsTheFirstComputation) {
  workfile* annual = addPage("A", "a 1990 1992");
  workfile* quarterly = addPage("Q", "q 1990q1 1991q4");
  put(quarterly, "X", {1, 2, 3, 4, 5, 6, 7, 8});
  put(quarterly, "Y", {1, 1, 1, 1, 2, 2, 2, 2});
  // A new link goes to the active page, so the annual page has to be active before the link is
  // constructed.
  ActivePageScope scope(annual);
  seriesLink* link = seriesLink::constructNamed(vstring("LX"));
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->defineFromCommand(vstring("Q::X"), LinkOptions{}), 1);
  // The hold makes the link compute its values and keep them, so elements() can be read until the
  // release at the end. It also uses up the first computation, which the checks below start from.
  link->hold();
  ASSERT_TRUE(link->hasValues()) << link->lastFailure();
  ASSERT_FALSE(link->firstMaterializationPending());

  LinkPasteSpec spec;
  spec.fromLink(link->definition(), false);
  spec.sourceSeries = " x ";
  spec.sourcePage = "q";
  spec.highToLowMethod = 2;  // sum
  spec.applyToLink(*link);
  EXPECT_EQ(link->definition().sourceSeries, "X");
  EXPECT_FALSE(link->firstMaterializationPending()) << "the same source, named in other case";
  // The quarters of X sum to 1+2+3+4 = 10 and 5+6+7+8 = 26. The quarterly page ends in 1991, so
  // 1992 is NA.
  expectValues(std::vector<double>(link->elements(), link->elements() + 3), {10, 26, NA});

  spec.sourceSeries = "y";
  spec.applyToLink(*link);
  // The held link has already been recomputed from Y: four ones make 4 and four twos make 8.
  expectValues(std::vector<double>(link->elements(), link->elements() + 3), {4, 8, NA});
  link->release();
}

// A pasted link is made named, computed once (taking the source's labels
// and the resolved method) and left without values until held.
TEST_F(LinkPasteSpecLinkTest, APasteAsLinkIsComputedOnceAndNamed) {
  workfile* annual = addPage("A", "a 1990 1992");
  workfile* quarterly = addPage("Q", "q 1990q1 1991q4");
  series* x = put(quarterly, "X", {1, 2, 3, 4, 10, 20, 30, 44});
  {
    ActivePageScope scope(quarterly);
    // The label has to be in place before the paste, because the link takes it during its one
    // computation.
    x->setUnitsLabel(vstring("tonnes"));
  }
  LinkPasteSpec spec;
  spec.pasteAs = 1;
  spec.mergeBy = 0;
  spec.sourceSeries = "x";
  spec.sourcePage = "q";
  spec.highToLowMethod = 2;  // sum
  ActivePageScope scope(annual);
  seriesLink* link = makeLinkFromPage(spec, vstring("NEW_X"));
  ASSERT_NE(link, nullptr) << currentThreadErrorCode();
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(annual->findObject(vstring("NEW_X"), 0, false), link);
  // The values are gone but the first computation is no longer pending, so the label checked below
  // was taken during the paste and not by the later hold.
  EXPECT_FALSE(link->hasValues());
  EXPECT_FALSE(link->firstMaterializationPending());
  EXPECT_EQ(std::string(link->unitsLabel().view()), "tonnes");
  EXPECT_EQ(link->linkKind(), 45) << "a numeric link";
  link->hold();
  // 1+2+3+4 and 10+20+30+44; 1992 has no quarters.
  expectValues(std::vector<double>(link->elements(), link->elements() + 3), {10, 104, NA});
  link->release();
}

// A link that cannot be computed, or that reads itself, is not kept.
TEST_F(LinkPasteSpecLinkTest, APasteAsLinkThatFailsLeavesNothing) {
  workfile* annual = addPage("A", "a 1990 1992");
  workfile* quarterly = addPage("Q", "q 1990q1 1991q4");
  put(quarterly, "X", {1, 2, 3, 4, 5, 6, 7, 8});
  {
    // Q's Y reads A's LX, which the paste below makes from Y.
    ActivePageScope scope(quarterly);
    seriesLink* y = seriesLink::constructNamed(vstring("Y"));
    ASSERT_NE(y, nullptr);
    // The definition is accepted although LX does not exist yet. The circle closes only when the
    // paste creates LX with Y as its source.
    ASSERT_EQ(y->defineFromCommand(vstring("A::LX"), LinkOptions{}), 1);
  }
  struct Case {
    const char* source;
    int32_t mergeBy;
    const char* ids;
    int32_t error;
  } cases[] = {
      {"nosuch", 0, "", errorcode::kMatchedMerge},
      {"x", 1, "idq", errorcode::kMatchedMerge},  // a match merge on a series neither page has
      {"y", 0, "", kLinkCircularError},
  };
  ActivePageScope scope(annual);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    LinkPasteSpec spec;
    spec.pasteAs = 1;
    spec.mergeBy = c.mergeBy;
    spec.sourceSeries = c.source;
    spec.sourcePage = "q";
    spec.sourceIds = spec.destinationIds = c.ids;
    // Each case pastes under the same name, so a link left behind by one would be in the way of
    // the next.
    EXPECT_EQ(makeLinkFromPage(spec, vstring("LX")), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    // The error is cleared before the lookup and again after it, so each case is judged by its own
    // code even if looking up an absent name raises one.
    threadErrorClear();
    EXPECT_EQ(annual->findObject(vstring("LX"), 0, false), nullptr);
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
