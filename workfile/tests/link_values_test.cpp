// Values of link series: a date link from a quarterly to an annual page, and
// match merges on an identifier with MEAN and OBS, checked by hand.

#include "workfile/links/link_values.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "objects/sample_range.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/links/link_resolution.h"
#include "workfile/pages/workbook.h"
#include "workfile/tests/link_pages.h"

namespace tamrix {
namespace {

// Computes the values of links between pages and compares them with hand-worked numbers. A test
// adds a destination and a source page, fills the source, resolves the definition once and then
// calls computeLinkValues repeatedly with a changed conversion, contraction or sample. The last
// test needs no pages, since it only combines method codes.
class LinkValues : public testing::LinkPagesFixture {
 protected:
};

TEST_F(LinkValues, QuarterlyToAnnualAverages) {
  workfile* destination = addPage("A", "a 1990 1992");
  workfile* source = addPage("Q", "q 1990q1 1991q4");
  put(source, "X", {1, 2, 3, 4, 10, 20, 30, 44});
  LinkDefinition d;
  d.sourcePage = "Q";
  d.sourceSeries = "X";
  const LinkResolution r = resolveLinkDefinition(d, destination);
  ASSERT_TRUE(r.ok);
  // The -1 is no expected result, so an element left unwritten fails the comparison.
  std::vector<double> out(3, -1.0);
  ASSERT_TRUE(computeLinkValues(d, r, {}, out)) << currentThreadErrorCode();
  // 1990: (1+2+3+4)/4, 1991: (10+20+30+44)/4, 1992: no source quarters.
  expectValues(out, {2.5, 26.0, NA});

  // The resolution is reused, as only the conversion changes. A year without source quarters stays
  // NA under a sum too, not 0.
  d.conversionCode = 2;  // sum
  ASSERT_TRUE(computeLinkValues(d, r, {}, out));
  expectValues(out, {10.0, 104.0, NA});
}

TEST_F(LinkValues, MatchMergeOnAnIdentifierWithMeanAndObs) {
  workfile* destination = addPage("DST", "u 4");
  workfile* source = addPage("S", "u 6");
  put(source, "ID", {1, 1, 2, 2, 2, 3});
  put(source, "X", {10, 20, 30, 40, 50, 60});
  // The destination order is 2, 1, 4, 3. ID 2 averages 30, 40 and 50 to 40, ID 1 gives 15, and ID
  // 4 has no source rows, so NA.
  put(destination, "ID", {2, 1, 4, 3});
  LinkDefinition d;
  d.matchKind = kLinkByMatchMerge;
  d.sourcePage = "S";
  d.sourceSeries = "X";
  d.sourceIds = "ID";
  d.destinationIds = "ID";
  const LinkResolution r = resolveLinkDefinition(d, destination);
  ASSERT_TRUE(r.ok);
  std::vector<double> out(4, -1.0);
  ASSERT_TRUE(computeLinkValues(d, r, {}, out)) << currentThreadErrorCode();
  expectValues(out, {40.0, 15.0, NA, 60.0});
  // A count of no matching rows is 0, where the mean gives NA.
  d.contraction = kContractNobs;
  ASSERT_TRUE(computeLinkValues(d, r, {}, out));
  expectValues(out, {3.0, 2.0, 0.0, 1.0});
  // The contraction sample leaves out the first and last source observations.
  const std::vector<uint8_t> sample{0, 1, 1, 1, 1, 0};
  d.contraction = kContractSum;
  ASSERT_TRUE(computeLinkValues(d, r, sample, out));
  // ID 1 keeps only its 20, and ID 3 loses its single row and becomes NA.
  expectValues(out, {120.0, 20.0, NA, NA});
}

// The low and high bytes are settled separately: link 0x0002 with source 0x0304 takes 02 from the
// link and 03 from the source. With 0x0080 the link's bit is kept while the default 1 fills in
// both methods, giving 0x0181.
TEST(LinkConversionCode, MethodsComeFromTheLinkThenTheSourceThenTheDefaults) {
  EXPECT_EQ(resolveLinkConversion(0, 0), 1 | 256);
  EXPECT_EQ(resolveLinkConversion(0, 0x0304), 0x0304);
  EXPECT_EQ(resolveLinkConversion(0x0002, 0x0304), 0x0302);
  EXPECT_EQ(resolveLinkConversion(0x0080, 0), 0x0181);
}

}  // namespace
}  // namespace tamrix
