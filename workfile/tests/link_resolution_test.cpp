// Resolving link definitions between two pages of a workbook, and the
// description of links that cannot be computed.

#include "workfile/links/link_resolution.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "objects/sample_range.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_pair.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// Checks how a link definition is resolved against a destination page and how the outcome is put
// into words. Each test gets one workbook with the pages DEST and SRC, whose series are filled by
// name only, because resolution looks at names and types and not at values. A definition built by
// merge() goes through resolveLinkDefinition, and describeLink then turns the definition and its
// resolution into lines of text. A link that fails is reported in the resolution's diagnosis, not
// as a pending thread error.
class LinkResolutionTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    destination_ = namedPage("DEST");
    source_ = namedPage("SRC");
    fill(source_, {"X", "ID", "DT"}, {"NAME"});
    fill(destination_, {"ID", "DT"}, {"NAME", "CODE"});
  }

  void TearDown() override {
    if (book_ != nullptr) closeWorkbook(book_);
    (void)setActivePage(previous_);
    testing::ThreadErrorFixture::TearDown();
  }

  // Four years from 1990, a page made as PAGECREATE makes it (the first one
  // in a workfile of its own).
  workfile* namedPage(const char* name) {
    // On the first call book_ is null, so a new workfile is opened; storing the result makes the
    // second call add its page to the same workbook, where "SRC" can be found from DEST.
    workbook* made =
        createPageFromSpec(book_, vstring("a 1990 1993"), vstring(name), vstring(), false, 0, nullptr);
    EXPECT_NE(made, nullptr) << name;
    book_ = made;
    return made == nullptr ? nullptr : made->currentPage();
  }

  static void fill(workfile* page, const std::vector<const char*>& numeric,
                   const std::vector<const char*>& alpha) {
    // The construct calls take no page, so the scope makes this page the active one for as long as
    // the series are being made.
    ActivePageScope scope(page);
    for (const char* n : numeric)
      ASSERT_NE(series::constructNamed(vstring(n), true, true, serieskind::kNumeric), nullptr);
    for (const char* n : alpha) ASSERT_NE(seriesAlpha::constructNamed(0, vstring(n), true, true), nullptr);
  }

  // Only the two identifier lists vary between callers; the source is X on page SRC, which exists,
  // so a failure comes from the lists unless a test changes another field.
  LinkDefinition merge(const char* sourceIds, const char* destinationIds) const {
    LinkDefinition d;
    d.matchKind = kLinkByMatchMerge;
    d.sourcePage = "SRC";
    d.sourceSeries = "X";
    d.sourceIds = sourceIds;
    d.destinationIds = destinationIds;
    return d;
  }

  workfile* destination_ = nullptr;
  workfile* source_ = nullptr;
  // Read while the fixture is constructed, before SetUp makes a page, so TearDown can hand back
  // the page that was current earlier.
  workfile* previous_ = activePage();
  workbook* book_ = nullptr;
};

TEST_F(LinkResolutionTest, PairsFillTheSlotsAndDatesTheNextFreeOne) {
  // The lists pair by position and ignore case. id-ID and name-NAME fill slots 0 and 1 on both
  // sides; @date against dt adds no source key, only DT in destination slot 2, hence 2 source and
  // 3 destination keys.
  const LinkResolution r = resolveLinkDefinition(merge("id name @date", "ID NAME dt"), destination_);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.sourcePage, source_);
  EXPECT_EQ(r.linkKind, kNumericLinkKind);
  EXPECT_EQ(r.plainPairs, 2);
  EXPECT_EQ(r.sourceKeyCount, 2);
  EXPECT_EQ(r.destinationKeyCount, 3);
  EXPECT_TRUE(r.sourceDates);
  EXPECT_FALSE(r.destinationDates);
  EXPECT_EQ(r.sourceKeys[0], source_->findObjectOfType(vstring("ID"), 0, false));
  EXPECT_EQ(r.destinationKeys[1], destination_->findObjectOfType(vstring("NAME"), 0, false));
  EXPECT_EQ(r.destinationKeys[2], destination_->findObjectOfType(vstring("DT"), 0, false));
  EXPECT_TRUE(r.diagnosis.empty());

  const LinkResolution both = resolveLinkDefinition(merge("@DATE", "@DATE"), destination_);
  ASSERT_TRUE(both.ok);
  EXPECT_TRUE(both.sourceDates && both.destinationDates);
  EXPECT_EQ(both.sourceKeyCount + both.destinationKeyCount, 0);

  // The link kind follows the type of the source series: NAME is alpha although the key ID is
  // numeric.
  LinkDefinition alpha = merge("ID", "ID");
  alpha.sourceSeries = "NAME";
  EXPECT_EQ(resolveLinkDefinition(alpha, destination_).linkKind, kAlphaLinkKind);
}

TEST_F(LinkResolutionTest, DescriptionsSayWhyALinkCannotBeComputed) {
  const std::vector<std::string> head{"Series Link", "Source series: X", "Source page: SRC",
                                      "Link by: Matched merge"};
  struct Case {
    const char* title;
    LinkDefinition definition;
    std::vector<std::string> diagnosis;
  };
  LinkDefinition noPage = merge("ID", "ID");
  noPage.sourcePage = "NOPE";
  LinkDefinition samePage = merge("ID", "ID");
  samePage.sourcePage = "DEST";
  LinkDefinition noSeries = merge("ID", "ID");
  noSeries.sourceSeries = "Y";
  // Each row breaks one thing. With "Q R" against "ID S" every missing name gets its own line,
  // source names first, while ID is found and stays unmentioned. In "ID DT" against "ID" the
  // second source name has no partner.
  const Case cases[] = {
      {"missing page", noPage, {"Workfile page \"NOPE\" not found"}},
      {"same page", samePage, {"Source and Destination workfile page are the same"}},
      {"missing series", noSeries, {"Source series \"Y\" not found"}},
      {"different key types", merge("ID", "NAME"), {"ID and NAME are of different types"}},
      {"missing keys",
       merge("Q R", "ID S"),
       {"Invalid source index - Q", "Invalid source index - R", "Invalid destination index - S"}},
      {"not a date", merge("NAME", "@DATE"), {"NAME is not a date"}},
      {"no partner", merge("ID DT", "ID"), {"No destinaton index specified to match DT"}},
      {"empty lists", merge("", ""), {"Invalid index specification"}},
      {"nine pairs",
       merge("ID ID ID ID ID ID ID ID ID", "ID ID ID ID ID ID ID ID ID"),
       {"Too many index series"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const LinkResolution r = resolveLinkDefinition(c.definition, destination_);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.diagnosis, c.diagnosis);
    EXPECT_FALSE(threadErrorPending()) << "resolution raises nothing";
  }
  // The flag adds "Circular reference" and the last argument its own text, both after the
  // diagnosis, which follows a blank line and the banner.
  const LinkResolution r = resolveLinkDefinition(merge("ID", "NAME"), destination_);
  std::vector<std::string> expected = head;
  expected.insert(expected.end(),
                  {"Source index: ID", "Destination index: NAME", "", "***  Unable to Perform Link  ***",
                   "ID and NAME are of different types", "Circular reference", "Overflow in link"});
  EXPECT_EQ(describeLink(merge("ID", "NAME"), r, true, "Overflow in link"), expected);

  // For a date link the identifier lists are left out, and with the page missing neither the
  // circular flag nor the text "x" shows up.
  LinkDefinition dated = noPage;
  dated.matchKind = kLinkByDate;
  const std::vector<std::string> dateLines =
      describeLink(dated, resolveLinkDefinition(dated, destination_), true, "x");
  EXPECT_EQ(dateLines, (std::vector<std::string>{"Series Link", "Source series: X", "Source page: NOPE",
                                                 "Link by: Date (with frequency conversion)", "",
                                                 "***  Unable to Perform Link  ***",
                                                 "Workfile page \"NOPE\" not found"}));
}

}  // namespace
}  // namespace tamrix
