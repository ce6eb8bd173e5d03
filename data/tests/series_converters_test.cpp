// Converters between numeric and alpha series values, and transfers of
// series values whatever their kinds.

#include "data/series/series_converters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/strn_vector.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Checks the conversion of series values between numbers and fixed-width texts, cell by cell
// through the two converter classes and for whole series through transferSeriesValues. The fixture
// keeps an annual page of four observations active, which sets the length of the series made in
// the tests. A converter is built from the source series and takes its value map and display
// format from there, so both are set before the converter is made. The cells and numbers
// themselves lie in plain vectors that the views only refer to, and these must outlive the views.
class SeriesConverters : public testing::ThreadErrorFixture {
 protected:
  testing::TestPage page_{"a 1990 1993"};
};

// Cell i starts at i * width. A text that fills its cell has no terminator, so the search for one
// has to stop at the width.
std::string cellText(const std::vector<char>& cells, int32_t width, int32_t i) {
  const char* c = cells.data() + static_cast<size_t>(i) * width;
  return std::string(c, strnlen(c, static_cast<size_t>(width)));
}

TEST_F(SeriesConverters, NumbersBecomeLabelsOrDigits) {
  auto x = series::constructEmpty();
  ValMap map;
  ASSERT_TRUE(map.addEntry(vstring("1"), vstring("male"), false, false));
  map.rebuildIndexes();
  x->setValMap(&map);
  x->displayFormatRecord()->numberWord = 0x32;  // fixed, two decimals
  std::vector<double> values{1, 1.0 / 3, 2};
  const DblVector source = DblVector::overData(values.data(), 3);
  std::vector<char> cells(3 * 24, '\0');
  StrnVector target = StrnVector::overData(cells.data(), 24, 3);

  // With false the label comes first and the display format second: 1 is shown as "male" and not
  // "1.00", while 1/3 has no label and becomes "0.33".
  NumericToAlphaSeriesConverter shown(*x, false);
  for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(shown.convert(target, i, source, i));
  EXPECT_EQ(cellText(cells, 24, 0), "male");
  EXPECT_EQ(cellText(cells, 24, 1), "0.33");
  EXPECT_EQ(cellText(cells, 24, 2), "2.00");

  // With true the two-decimal format is set aside and the number is written with its full digits.
  NumericToAlphaSeriesConverter full(*x, true);
  ASSERT_TRUE(full.convert(target, 1, source, 1));
  EXPECT_EQ(cellText(cells, 24, 1), "0.3333333333333333");

  // A text longer than the cell is cut at the width, without terminator.
  std::vector<char> narrow(2 * 4, 'z');
  StrnVector small = StrnVector::overData(narrow.data(), 4, 2);
  ASSERT_TRUE(full.convert(small, 0, source, 1));
  EXPECT_EQ(std::string(narrow.data(), 4), "0.33");
  // The first byte of the second cell still has its filler, so nothing was written past the four
  // bytes of the first.
  EXPECT_EQ(narrow[4], 'z');
}

TEST_F(SeriesConverters, TextsBecomeLabelValuesDatesOrNumbers) {
  auto words = seriesAlpha::constructSized(12);
  ValMap map;
  ASSERT_TRUE(map.addEntry(vstring("2"), vstring("female"), false, false));
  map.rebuildIndexes();
  words->setValMap(&map);
  std::vector<char> cells(4 * 12, '\0');
  const std::vector<std::string> texts{"female", "3.5", "", "abc"};
  for (size_t i = 0; i < texts.size(); ++i) StrnRef{cells.data() + i * 12, 12}.copyText(texts[i]);
  const StrnVector source = StrnVector::overData(cells.data(), 12, 4);
  std::vector<double> out(4, 0.0);
  double* target = out.data();
  // A label gives its mapped value, so "female" becomes 2; other text is read as a number. Empty
  // and unreadable texts become NA, and convert still returns true for them.
  AlphaToNumericSeriesConverter numbers(*words);
  for (int32_t i = 0; i < 4; ++i) ASSERT_TRUE(numbers.convert(target, i, source, i));
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(out[1], 3.5);
  EXPECT_TRUE(isNA(out[2]));
  EXPECT_TRUE(isNA(out[3]));

  auto dates = seriesAlpha::constructSized(12);
  dates->displayFormatRecord()->numberWord = 0x80;  // a date picture
  std::vector<char> dateCells(2 * 12, '\0');
  StrnRef{dateCells.data(), 12}.copyText("2001-03-15");
  StrnRef{dateCells.data() + 12, 12}.copyText("no date");
  const StrnVector dateSource = StrnVector::overData(dateCells.data(), 12, 2);
  AlphaToNumericSeriesConverter asDates(*dates);
  ASSERT_TRUE(asDates.convert(target, 0, dateSource, 0));
  ASSERT_TRUE(asDates.convert(target, 1, dateSource, 1));
  // March 15 is 31 + 28 + 14 = 73 days after January 1, as 2001 is not a leap year.
  EXPECT_EQ(out[0], static_cast<double>(kDay20010101 + 31 + 28 + 14));
  EXPECT_TRUE(isNA(out[1]));
}

TEST_F(SeriesConverters, TransferBetweenKindsWidensAlphaDestination) {
  auto numbers = series::constructEmpty();
  for (int32_t i = 0; i < 4; ++i) numbers->elements()[i] = 10.0 * (i + 1);
  numbers->elements()[3] = 1.0 / 3;
  // The cells start two characters wide, enough for "10" but not for the 18 characters of
  // "0.3333333333333333". The transfer has to widen them or the text would be cut.
  auto texts = seriesAlpha::constructSized(2);
  TransferLayout layout;
  layout.mode = transfermode::kOverwrite;
  ContractionSpec spec;
  spec.method = kContractFirst;
  ASSERT_TRUE(transferSeriesValues(*texts, layout, kExpandRepeat, *numbers, spec));
  EXPECT_EQ(texts->textAt(0), "10");
  EXPECT_EQ(texts->textAt(3), "0.3333333333333333");
  EXPECT_EQ(texts->cellWidth(), 18);

  auto back = series::constructEmpty();
  ASSERT_TRUE(transferSeriesValues(*back, layout, kExpandRepeat, *texts, spec));
  EXPECT_EQ(back->elements()[1], 20.0);
  EXPECT_DOUBLE_EQ(back->elements()[3], 1.0 / 3);
}

}  // namespace
}  // namespace tamrix
