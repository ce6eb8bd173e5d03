// The earlier product's workfile forms: MBF singles against the words of the
// bit layout, the DOS and Mac fixtures that data/make_legacy_workfiles.py
// writes from the layout, round trips through the writers, and files whose
// counts or marks do not hold.

#include "workfile/pages/legacy_workfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::freshTestPath;
using testing::readFileBytes;
using testing::writeFileBytes;

std::string legacyData(const std::string& name) {
  return std::string(TAMRIX_TEST_DATA_DIR) + "/legacy/" + name;
}

// The rows of a tab-separated fixture, comment lines left out.
std::vector<std::vector<std::string>> readRows(const std::string& path) {
  // A file that does not open gives an empty list, not an error, which is why the MBF test asks
  // for at least 15 rows before it loops.
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    std::string cell;
    while (std::getline(cellStream, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

double valueOfText(const std::string& text) { return text == "NA" ? NA : std::strtod(text.c_str(), nullptr); }

std::string label(const workfile& page, int32_t obs) {
  return std::string(page.range().obsLabel(obs).view());
}

// Null when what is found under the name is not a series, so callers check the result before they
// read values.
series* seriesOf(workfile& page, const char* name) {
  return dynamic_cast<series*>(page.findObject(vstring(name), typecode::kSeries, false));
}

// Values are compared exactly, so callers pass numbers that the file's single precision can hold,
// or values already converted. NA needs its own branch because a NaN fails EXPECT_EQ even against
// itself. A wrong length ends this helper alone, not the test that called it.
void expectValues(const series& s, const std::vector<double>& expected) {
  ASSERT_EQ(s.obsCount(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("observation " + std::to_string(i));
    if (isNA(expected[i])) {
      EXPECT_TRUE(isNA(s.valueAt(static_cast<int32_t>(i))));
    } else {
      EXPECT_EQ(s.valueAt(static_cast<int32_t>(i)), expected[i]);
    }
  }
}

// The included range of the page sample, 0-based.
std::pair<int32_t, int32_t> sampleRange(const workfile& page) {
  // {-1, -1} stands for a page without a sample object; it cannot be mistaken for a real range,
  // whose first observation is at least 0.
  const auto* s = dynamic_cast<const sample*>(page.currentSample());
  if (s == nullptr) return {-1, -1};
  return {s->firstObservation(), s->lastObservation()};
}

class LegacyWorkfileTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // The page active before the test is kept here and put back in TearDown, so a test's own pages
    // do not stay active after they are destroyed.
    previous_ = activePage();
  }
  void TearDown() override {
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }

  // A regular page as page creation makes it: the initialisation WFCREATE
  // runs, on a page of the test's own so that the legacy writers can be
  // given a page without a workfile around it.
  static std::unique_ptr<workfile> regularPage(int32_t frequency, const char* start, const char* end) {
    auto page = std::make_unique<workfile>();
    ActivePageScope scope(page.get());
    EXPECT_EQ(initRegularPage(*page, frequency, vstring(start), vstring(end), nullptr, 1, frequency == 39),
              1);
    return page;
  }
  static series* addSeries(workfile& page, const char* name, const std::vector<double>& values) {
    // constructNamed is given no page: the series goes into the active one, so the scope must be
    // open before the call.
    ActivePageScope scope(&page);
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    return s;
  }
  // Reads the file into a new page through the readers WFOPEN uses for
  // these formats; null, with the error left pending, on failure.
  static std::unique_ptr<workfile> readBack(bool dos, const std::string& path) {
    auto page = std::make_unique<workfile>();
    // Declared after `page`, so on the null return the scope closes before the page it made active
    // is destroyed.
    ActivePageScope scope(page.get());
    const bool ok = dos ? readLegacyDosWorkfile(*page, vstring(path.c_str()))
                        : readLegacyMacWorkfile(*page, vstring(path.c_str()));
    // Success and a pending error must exclude each other. An error left over from an earlier step
    // would fail this check too, which is why tests clear the error between refused reads.
    EXPECT_EQ(ok, !threadErrorPending());
    if (!ok) return nullptr;
    return page;
  }

  workfile* previous_ = nullptr;
};

TEST(MbfSingles, WordsOfTheBitLayout) {
  const auto rows = readRows(legacyData("mbf_words.tsv"));
  ASSERT_GE(rows.size(), 15u);
  // A row holds a value, its word in hexadecimal and the value read back. The third column is
  // separate because the trip can change a number: digits beyond single precision are lost, and a
  // value too large for the form returns as NA.
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0]);
    const double value = valueOfText(row[0]);
    const auto word = static_cast<uint32_t>(std::stoul(row[1], nullptr, 16));
    EXPECT_EQ(doubleToMbf(value), word);
    const double back = mbfToDouble(word);
    if (row[2] == "NA") {
      EXPECT_TRUE(isNA(back));
    } else {
      EXPECT_EQ(back, valueOfText(row[2]));
    }
  }
  EXPECT_EQ(doubleToMbf(NA), kMbfNA);
  EXPECT_EQ(doubleToMbf(-1e300), kMbfNA) << "too large for the form";
  EXPECT_EQ(doubleToMbf(0.0), 0u);
  EXPECT_EQ(doubleToMbf(-0.0), 0u);
  EXPECT_EQ(mbfToDouble(0), 0.0);
  EXPECT_TRUE(isNA(mbfToDouble(kMbfNA)));
  // Comparing the result with itself looks idle but fails for a NaN, so this line shows that the
  // word next to the NA word decodes to an ordinary number. The next line shows that it is not
  // taken for NA either.
  EXPECT_EQ(mbfToDouble(kMbfNA + 1), mbfToDouble(kMbfNA + 1)) << "the adjacent word is a number";
  EXPECT_FALSE(isNA(mbfToDouble(kMbfNA + 1)));
}

TEST(MacCountedText, LengthsThatTheBytesHold) {
  std::string out;
  writeCountedText(out, "ABC");
  writeCountedText(out, "");
  // A text is a two-byte length, high byte first, and then its bytes: 0 3 A B C for "ABC" and 0 0
  // for the empty text, seven bytes in all. The explicit length keeps std::string from stopping at
  // the first zero byte.
  EXPECT_EQ(out, std::string("\0\3ABC\0\0", 7));
  size_t at = 0;
  std::string text;
  ASSERT_TRUE(readCountedText(out, at, text));
  EXPECT_EQ(text, "ABC");
  ASSERT_TRUE(readCountedText(out, at, text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(at, out.size());
  // The three refusals are a length of 4 with three bytes behind it, a length of 0xFFFF with
  // nothing behind it, and a single byte where the length needs two. The position must not move on
  // failure, so a caller still knows where the bad text began.
  for (const std::string& bad :
       {std::string("\0\4ABC", 5), std::string("\xFF\xFF", 2), std::string("\0", 1)}) {
    size_t from = 0;
    EXPECT_FALSE(readCountedText(bad, from, text));
    EXPECT_EQ(from, 0u);
  }
}

TEST_F(LegacyWorkfileTest, DosFixtureOpensAsAQuarterlyPage) {
  const std::string path = legacyData("quarterly.wf");
  auto page = readBack(true, path);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->range().frequency(), 12);
  ASSERT_EQ(page->obsCount(), 8);
  EXPECT_EQ(label(*page, 0), "1990Q2");
  EXPECT_EQ(label(*page, 7), "1992Q1");
  EXPECT_EQ(sampleRange(*page), std::make_pair(1, 6)) << "the header's range 2 .. 7";
  EXPECT_EQ(std::string(page->path().view()), path);
  EXPECT_FALSE(page->isModified());
  // expected.tsv serves both fixtures: the first cell names the fixture, the second the series,
  // and the observations follow from the third.
  for (const auto& row : readRows(legacyData("expected.tsv"))) {
    if (row[0] != "quarterly") continue;
    SCOPED_TRACE(row[1]);
    series* s = seriesOf(*page, row[1].c_str());
    ASSERT_NE(s, nullptr);
    std::vector<double> expected;
    for (size_t i = 2; i < row.size(); ++i) expected.push_back(valueOfText(row[i]));
    expectValues(*s, expected);
  }
  // Both sides are cast to `object` so that the addresses compare as one type. The page's
  // residuals must be the very series read from the file, not a second one with equal values.
  EXPECT_EQ(static_cast<object*>(seriesOf(*page, "RESID")), static_cast<object*>(page->residuals()));
}

TEST_F(LegacyWorkfileTest, DosFixtureWritesBackByteForByte) {
  auto page = readBack(true, legacyData("quarterly.wf"));
  ASSERT_NE(page, nullptr);
  const std::string path = freshTestPath("again.wf").string();
  ASSERT_TRUE(writeLegacyDosWorkfile(*page, vstring(path.c_str())));
  // The DOS form is a pair of files. Dropping the three characters of ".wf" and adding ".H" gives
  // the header's path, a step repeated wherever these tests look at a header.
  EXPECT_EQ(readFileBytes(path.substr(0, path.size() - 3) + ".H"), readFileBytes(legacyData("quarterly.H")));
  EXPECT_EQ(readFileBytes(path), readFileBytes(legacyData("quarterly.wf")));
}

TEST_F(LegacyWorkfileTest, MacWriterLaysOutHeaderAndTrailer) {
  auto page = regularPage(12, "1990Q2", "1990Q4");
  addSeries(*page, "X", {1, NA, -2});
  const std::string path = freshTestPath("layout.mac").string();
  ASSERT_TRUE(writeLegacyMacWorkfile(*page, vstring(path.c_str())));
  const std::string bytes = readFileBytes(path);
  // Each piece carries its byte count because the zero bytes would otherwise end the literal.
  // Numbers are big-endian: after the 27 bytes of mark come 3 observations, 1 series, 4 periods a
  // year, the year 0x07C6 = 1990 and quarter 2. In the data 3F 80 00 00 is the single 1 and C0 00
  // 00 00 is -2.
  const std::string expected =
      std::string("Brenlock workfile\0\0\0\0\0\0\0\2\0\1", 27) +
      std::string("\0\0\0\3\0\0\0\1\0\0\0\4\0\0\x07\xC6\0\0\0\2", 20) +
      std::string("\x3D\xCC\xCC\xCD\0\6####.#", 12) +                            // 0.1f, the format
      std::string("\0\0\0\0\0\0\0\1\0\0\0\3\0\0\0\0\0\0\0\1\0\0\0\3\0\0", 26) +  // ranges, k, no IF
      std::string("\x3F\x80\0\0\x7F\xC0\0\xFF\xC0\0\0\0", 12) +                  // 1, NA, -2
      std::string("\0\1X\0\0\0\1\0\0\0\0\0\0\0\0", 15);                          // name, trailer
  EXPECT_EQ(bytes, expected);
}

TEST_F(LegacyWorkfileTest, AnnualFromYearOneOpensUndated) {
  // The header's name is passed here where other tests pass the .wf name; the reader takes either.
  auto page = readBack(true, legacyData("yearone.H"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->range().frequency(), 39);
  ASSERT_EQ(page->obsCount(), 5);
  EXPECT_EQ(label(*page, 0), "1");
  EXPECT_EQ(label(*page, 4), "5");
  ASSERT_NE(seriesOf(*page, "Z"), nullptr);
  expectValues(*seriesOf(*page, "Z"), {10, 20, 30, NA, 50});
}

TEST_F(LegacyWorkfileTest, MacFixtureKeepsItsRangesAndCondition) {
  auto page = readBack(false, legacyData("monthly.mac"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->range().frequency(), 13);
  ASSERT_EQ(page->obsCount(), 6);
  EXPECT_EQ(label(*page, 0), "1985M11");
  EXPECT_EQ(label(*page, 5), "1986M04");
  const auto* s = dynamic_cast<const sample*>(page->currentSample());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->structure(), &page->structure()) << "the sample works over the page's final structure";
  const std::string text(page->currentSampleText().view());
  EXPECT_THAT(text, ::testing::HasSubstr(" IF A>0"));
  // In the file the byte 0xA5 follows the condition; it must not end up in the sample text.
  EXPECT_EQ(text.find('\xA5'), std::string::npos);
  // Ranges 1-2 and 4-6 where A > 0: A is 1.5, -2, 0.1, NA, NA, 9.
  const bool included[] = {true, false, false, false, false, true};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(s->isIncluded(i), included[i]) << "observation " << i;
  for (const auto& row : readRows(legacyData("expected.tsv"))) {
    if (row[0] != "monthly") continue;
    SCOPED_TRACE(row[1]);
    std::vector<double> expected;
    for (size_t i = 2; i < row.size(); ++i) expected.push_back(valueOfText(row[i]));
    ASSERT_NE(seriesOf(*page, row[1].c_str()), nullptr);
    expectValues(*seriesOf(*page, row[1].c_str()), expected);
  }
  EXPECT_EQ(static_cast<object*>(seriesOf(*page, "RESID")), static_cast<object*>(page->residuals()));
}

TEST_F(LegacyWorkfileTest, MacConditionThatDoesNotReadLeavesTheWholePage) {
  std::string mac = readFileBytes(legacyData("monthly.mac"));
  const size_t at = mac.find("A>0\xA5");
  ASSERT_NE(at, std::string::npos);
  // The replacement is as long as the text it replaces, so the lengths and offsets in the rest of
  // the file still hold and the condition is the one thing that fails to read.
  mac.replace(at, 3, "A>(");
  const std::string path = freshTestPath("badcondition.mac").string();
  writeFileBytes(path, mac);
  auto page = readBack(false, path);
  ASSERT_NE(page, nullptr) << "the data still opens";
  const auto* s = dynamic_cast<const sample*>(page->currentSample());
  ASSERT_NE(s, nullptr);
  // The ranges go together with the condition: 1-2 and 4-6 alone would include 5 observations, not
  // 6.
  EXPECT_EQ(s->includedCount(), 6) << page->currentSampleText().view();
}

TEST_F(LegacyWorkfileTest, RoundTripsKeepGeometryAndValues) {
  // The frequency read back has its own field because the earlier forms cannot carry each one a
  // page may have.
  struct Case {
    const char* what;
    int32_t frequency;
    const char* start;
    const char* end;
    int32_t readFrequency;
    const char* firstLabel;
    const char* headerFields;  // fields 6 to 9 of the DOS header
  };
  // Header fields 6 to 9 are the periods in a year, the start year, the start period and the date
  // format. A weekly page has no form of its own and is written as 1,1,0, just like an undated
  // page. An annual page from year 1 gives the same fields, so all three come back as frequency 39
  // with labels from 1.
  const Case cases[] = {
      {"quarterly", 12, "1990Q2", "1992Q1", 12, "1990Q2", ",4,1990,2,0.100000,"},
      {"monthly", 13, "1999M11", "2000M02", 13, "1999M11", ",12,1999,11,0.010000,"},
      {"annual", 10, "1990", "1994", 10, "1990", ",1,1990,0,1.000000,"},
      {"annual from year 1", 10, "0001", "0004", 39, "1", ",1,1,0,1.000000,"},
      {"undated", 39, "1", "6", 39, "1", ",1,1,0,1.000000,"},
      {"weekly", 17, "2000", "2000", 39, "1", ",1,1,0,1.000000,"},
  };
  for (const Case& c : cases) {
    for (const bool dos : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (dos ? " DOS" : " Mac"));
      auto page = regularPage(c.frequency, c.start, c.end);
      const int32_t n = page->obsCount();
      std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        // Halves and whole numbers of this size need few binary digits, so they pass through
        // single precision unchanged and can be compared exactly. Y is NA at observations 1, 4, 7
        // and so on.
        x[static_cast<size_t>(i)] = 0.5 * i - 1;  // exact in both forms
        y[static_cast<size_t>(i)] = i % 3 == 1 ? NA : 1000.0 + i;
      }
      addSeries(*page, "X", x);
      addSeries(*page, "Y", y);
      const std::string path = freshTestPath(dos ? "round.wf" : "round.mac").string();
      ASSERT_TRUE(dos ? writeLegacyDosWorkfile(*page, vstring(path.c_str()))
                      : writeLegacyMacWorkfile(*page, vstring(path.c_str())));
      if (dos) {
        const std::string header = readFileBytes(path.substr(0, path.size() - 3) + ".H");
        EXPECT_THAT(header, ::testing::HasSubstr(c.headerFields));
        EXPECT_THAT(header, ::testing::EndsWith("\nX\nY\n"));
        const std::string data = readFileBytes(path);
        EXPECT_EQ(data.substr(0, 11), std::string("BRENLOK\0\0\0\0", 11));
        // Three blocks of n four-byte numbers, one more than the two series added here, besides
        // the 11 bytes of mark and 128 further bytes. For the 8 quarters that is 11 + 96 + 128 =
        // 235.
        EXPECT_EQ(data.size(), 11u + 3u * 4u * static_cast<size_t>(n) + 128u);
      }
      auto back = readBack(dos, path);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->range().frequency(), c.readFrequency);
      EXPECT_EQ(back->obsCount(), n);
      EXPECT_EQ(label(*back, 0), c.firstLabel);
      ASSERT_NE(seriesOf(*back, "X"), nullptr);
      ASSERT_NE(seriesOf(*back, "Y"), nullptr);
      expectValues(*seriesOf(*back, "X"), x);
      expectValues(*seriesOf(*back, "Y"), y);
      EXPECT_EQ(sampleRange(*back), std::make_pair(0, n - 1));
    }
  }
}

TEST_F(LegacyWorkfileTest, DosValuesAtTheEdgesOfTheForm) {
  auto page = regularPage(39, "1", "6");
  // The values sit around the limits of the form: 1e-37 lies next to the word that stands for NA,
  // 1e40 is too large, 1e-40 too small, and 0.1 has no exact binary form.
  addSeries(*page, "E", {NA, 1e-37, -1e-37, 1e40, 1e-40, 0.1});
  {
    // The page sample goes into the header's range.
    ActivePageScope scope(page.get());
    auto smpl = std::make_unique<sample>(page.get(), -1, nullptr);
    smpl->setFromText(vstring("2 5"), 0, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // The text is copied out first because the next statement moves the sample away, and C++ does
    // not promise in which order the arguments of a call are evaluated.
    const vstring text(smpl->text());
    page->adoptPageSample(std::move(smpl), text);
  }
  const std::string path = freshTestPath("edges.wf").string();
  ASSERT_TRUE(writeLegacyDosWorkfile(*page, vstring(path.c_str())));
  const std::string header = readFileBytes(path.substr(0, path.size() - 3) + ".H");
  EXPECT_THAT(header, ::testing::HasSubstr("\n2,5\n"));
  auto back = readBack(true, path);
  ASSERT_NE(back, nullptr);
  const series* e = seriesOf(*back, "E");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(isNA(e->valueAt(0)));
  EXPECT_FALSE(isNA(e->valueAt(1))) << "a genuine 1.0e-37 is written as the adjacent word";
  // Neighbouring singles near 1e-37 are about 1e-44 apart, so the tolerance allows the step to the
  // adjacent word and still catches a value that is really wrong.
  EXPECT_NEAR(e->valueAt(1), 1e-37, 1e-43);
  EXPECT_NEAR(e->valueAt(2), -1e-37, 1e-43);
  EXPECT_TRUE(isNA(e->valueAt(3))) << "too large for the form";
  EXPECT_EQ(e->valueAt(4), 0.0) << "too small for the form";
  EXPECT_EQ(e->valueAt(5), mbfToDouble(doubleToMbf(0.1)));
  // The header counts from 1 and the sample from 0, so the range 2,5 returns as 1 and 4.
  EXPECT_EQ(sampleRange(*back), std::make_pair(1, 4));
}

// A damaged copy of a sound file: the bytes from `at` replaced.
std::string patched(std::string bytes, size_t at, const std::string& with) {
  // Overwrites as many bytes as `with` has, so the size and all later offsets stay as they were. A
  // position beyond the end, such as npos from a failed find, makes replace throw and does not
  // pass unnoticed.
  bytes.replace(at, with.size(), with);
  return bytes;
}

std::string bigEndian32(uint32_t v) {
  // Each cast keeps the low eight bits of the shifted value, so 40000 = 0x9C40 becomes 00 00 9C
  // 40. The brace form keeps the zero bytes, which a C string would cut off.
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

TEST_F(LegacyWorkfileTest, DamagedFilesAreRefusedBeforeAnythingIsSized) {
  const std::string mac = readFileBytes(legacyData("monthly.mac"));
  const std::string dosHeader = readFileBytes(legacyData("quarterly.H"));
  const std::string dosData = readFileBytes(legacyData("quarterly.wf"));
  ASSERT_FALSE(mac.empty());
  // Offsets of the Mac fixture: the date format "####.##" at 51 (9 bytes),
  // the range count at 60, firsts at 64, lasts at 72, k at 80.
  struct Case {
    const char* what;
    bool dos;
    std::string header;  // DOS only
    std::string data;
    int32_t error;
  };
  // Each case breaks one thing in a file that otherwise reads. The DOS header begins "0,2,8":
  // substr(5) drops these five characters to put 9999 observations in, and a range of 2,9 passes
  // the 8 there are. 0xFFFFFFFB is -5 as a signed number. Seven periods in a DOS header give the
  // Mac code because setupFromLegacyHeader, tested below, reports that code. "quarter 5" sets the
  // periods at 35 to 4 first, so that 5 is out of range at 43.
  const Case cases[] = {
      {"first field not 0", true, "1" + dosHeader.substr(1), dosData, kDosWorkfileFormError},
      {"observations beyond the data", true, "0,2,9999" + dosHeader.substr(5), dosData,
       kDosWorkfileFormError},
      {"series beyond the data", true, "0,9," + dosHeader.substr(4), dosData, kDosWorkfileFormError},
      {"data cut short", true, dosHeader, dosData.substr(0, 60), kDosWorkfileFormError},
      {"no names", true, dosHeader.substr(0, dosHeader.find("X\n")), dosData, kDosWorkfileFormError},
      {"range outside the page", true, patched(dosHeader, dosHeader.find("2,7"), "2,9"), dosData,
       kDosWorkfileFormError},
      {"header cut in line 1", true, dosHeader.substr(0, 20), dosData, kDosWorkfileFormError},
      {"periods 7", true, patched(dosHeader, dosHeader.find(",4,1990"), ",7,1990"), dosData,
       kMacWorkfileFormError},
      {"no magic", false, "", patched(mac, 0, "Brenlock workfilx"), kNotMacWorkfileError},
      {"observations beyond the file", false, "", patched(mac, 27, bigEndian32(0x7FFFFFFF)),
       kMacWorkfileFormError},
      {"no observations", false, "", patched(mac, 27, bigEndian32(0)), kMacWorkfileFormError},
      {"series beyond the file", false, "", patched(mac, 31, bigEndian32(40000)), kMacWorkfileFormError},
      {"format text beyond the file", false, "", patched(mac, 51, "\x7F\xFF"), kMacWorkfileFormError},
      {"negative text length", false, "", patched(mac, 51, "\xFF\xF0"), kMacWorkfileFormError},
      {"range count beyond the file", false, "", patched(mac, 60, bigEndian32(5000000)),
       kMacWorkfileFormError},
      {"negative k", false, "", patched(mac, 80, bigEndian32(0xFFFFFFFB)), kMacWorkfileFormError},
      {"k beyond the file", false, "", patched(mac, 80, bigEndian32(0x10000000)), kMacWorkfileFormError},
      {"cut in the names", false, "", mac.substr(0, mac.size() - 30), kMacWorkfileFormError},
      {"quarter 5", false, "", patched(patched(mac, 35, bigEndian32(4)), 43, bigEndian32(5)),
       kMacWorkfileFormError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = freshTestPath(c.dos ? "bad.wf" : "bad.mac").string();
    writeFileBytes(path, c.data);
    if (c.dos) writeFileBytes(path.substr(0, path.size() - 3) + ".H", c.header);
    auto page = readBack(c.dos, path);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    // readBack expects no error to be pending when a read succeeds, and the next case must be
    // judged by its own code.
    threadErrorClear();
  }
}

TEST_F(LegacyWorkfileTest, MissingFilesFailInTheFileLayer) {
  const std::string path = freshTestPath("absent.wf").string();
  EXPECT_EQ(readBack(true, path), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 9);
  threadErrorClear();
  // Now the data file exists with its mark and just the header is absent. The code is the same 9,
  // so the error was cleared above to make sure that this one is new.
  writeFileBytes(path, std::string("BRENLOK\0\0\0\0", 11));
  EXPECT_EQ(readBack(true, path), nullptr) << "the header is missing";
  EXPECT_EQ(currentThreadErrorCode(), 9);
}

TEST_F(LegacyWorkfileTest, SetupRefusesPeriodsThePageCannotTake) {
  struct Case {
    int32_t observations, periods, year, period;
  };
  // In turn: 2 periods is not a known division of the year, quarter 0, month 13, no observations,
  // and year 0. The last starts at 9999Q4, a valid quarter, but its second observation already
  // falls in year 10000.
  for (const Case& c : {Case{5, 2, 1990, 1}, Case{5, 4, 1990, 0}, Case{5, 12, 1990, 13}, Case{0, 1, 1, 0},
                        Case{5, 1, 0, 0}, Case{5, 4, 9999, 4}}) {
    SCOPED_TRACE(std::to_string(c.periods) + " " + std::to_string(c.year) + " " + std::to_string(c.period));
    workfile page;
    EXPECT_FALSE(setupFromLegacyHeader(page, c.observations, c.periods, c.year, c.period));
    EXPECT_EQ(currentThreadErrorCode(), kMacWorkfileFormError);
    threadErrorClear();
  }
  workfile page;
  // A start in month 12 makes the page cross a year end: two steps on from 2001M12 is 2002M02.
  ASSERT_TRUE(setupFromLegacyHeader(page, 3, 12, 2001, 12));
  EXPECT_EQ(label(page, 0), "2001M12");
  EXPECT_EQ(label(page, 2), "2002M02");
  workfile early;
  ASSERT_TRUE(setupFromLegacyHeader(early, 3, 1, 50, 0));
  // The calendar parts are read, not the label, since the full year is what must be told apart
  // from 1950 or 2050.
  int32_t parts[3] = {0, 0, 0};
  ASSERT_TRUE(early.range().obsToCalendar(0, parts));
  EXPECT_EQ(parts[0], 50) << "a year below 100 is not taken for a two-digit one";
}

}  // namespace
}  // namespace tamrix
