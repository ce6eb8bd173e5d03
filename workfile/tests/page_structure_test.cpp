// The page structure: its dates, record 61 in both identifier blocks and
// in older versions, cross-sections, labels and the lag rule it gives the
// page. Pages are made as WFCREATE makes them; identifier parts are set by
// hand, since what is tested is the structure's own fields and record.

#include "workfile/structure/page_structure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "matrix/views/lag_context.h"
#include "objects/identifier_values.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "tabulation/obs_index_map.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/tests/page_dates.h"

namespace tamrix {
namespace {

using testing::str;
using testing::TestObject;
using testing::TestPage;
using testing::ThreadErrorFixture;

using testing::k19900101;
using testing::k20010101;

// Day numbers (0001-01-01 = 0) from Python's date.toordinal() - 1.
constexpr int32_t k19991231 = 730118;
constexpr int32_t k20010111 = 730495;
constexpr int32_t k20010410 = 730584;

constexpr double kLastMs = kMsPerDay - 1;

vsample rangeOf(int32_t frequency, int32_t startDay, int32_t count) {
  vsample range(frequency, DatePair{startDay, 0}, DatePair{startDay, 0}, nullptr);
  (void)range.setCount(count);
  return range;
}

struct Bytes {
  std::vector<uint8_t> data;
  template <typename T>
  void put(T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    data.insert(data.end(), raw, raw + sizeof(T));
  }
  void putRef(const ObjRef& ref) {
    uint8_t raw[ObjRef::kBytes];
    ref.toBytes(raw);
    data.insert(data.end(), raw, raw + ObjRef::kBytes);
  }
};

class VersionedFile : public workIOFile {
 public:
  int32_t version() const override { return version_; }
  int32_t version_ = kCurrentVersion;
};

// A panel index of the given cross-section and period of every observation.
std::unique_ptr<ObsIndexMap> panelOf(const std::vector<int32_t>& period, int32_t periods,
                                     const std::vector<int32_t>& section, int32_t sections) {
  auto index = std::make_unique<ObsIndexMap>(static_cast<int32_t>(period.size()));
  EXPECT_TRUE(index->addLevel(period, periods));
  EXPECT_TRUE(index->addLevel(section, sections));
  return index;
}

class PageStructure : public ThreadErrorFixture {
 protected:
  // Writes the structure as a record of the scratch file.
  ObjRef store(WFStructure& structure) {
    ObjRef ref;
    structure.write(file_, ref);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    return ref;
  }
  std::vector<uint8_t> bytesOf(const ObjRef& ref) {
    std::vector<uint8_t> bytes(static_cast<size_t>(ref.size));
    EXPECT_TRUE(file_.readAt(ref.position, ref.size, bytes.data()));
    return bytes;
  }
  std::unique_ptr<WFStructure> load(const ObjRef& ref, int32_t version) {
    file_.version_ = version;
    diskBuffer record(file_);
    record.openRecord(ref);
    auto read = std::make_unique<WFStructure>(record);
    file_.version_ = workIOFile::kCurrentVersion;
    return read;
  }

  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "structure61.bin"));
  }

  VersionedFile file_;
};

TEST_F(PageStructure, QuarterlyPageRecordIsSixtyBytes) {
  TestPage page{"q 1990q1 1999q4"};
  WFStructure& structure = page->structure();
  EXPECT_EQ(structure.firstDate(), (DatePair{k19900101, 0}));
  EXPECT_EQ(structure.lastDate(), (DatePair{k19991231, kMsPerDay - 1}));
  EXPECT_EQ(structure.latestStart(), structure.firstDate());
  EXPECT_EQ(structure.earliestEnd(), structure.lastDate());
  EXPECT_EQ(str(structure.description()), "1990Q1 1999Q4");

  const ObjRef ref = store(structure);
  EXPECT_EQ(ref.type, 61);
  Bytes expected;
  const double first = k19900101;
  const double last = k19991231 + kLastMs / kMsPerDay;
  expected.put(first);
  expected.put(last);
  expected.put<int32_t>(40);
  expected.put<int16_t>(-1);
  expected.put<int16_t>(0);
  expected.put<int16_t>(0);
  for (const double d : {first, last, first, last}) expected.put(d);
  expected.put<int16_t>(-1);
  EXPECT_EQ(bytesOf(ref), expected.data);

  const std::unique_ptr<WFStructure> read = load(ref, workIOFile::kCurrentVersion);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(read->calendar(), structure.calendar()) << "the calendar comes from the page's range";
  EXPECT_EQ(read->firstDate(), structure.firstDate());
  EXPECT_EQ(read->lastDate(), structure.lastDate());
  EXPECT_EQ(read->obsCount(), 40);
  EXPECT_FALSE(read->isUndated());
  EXPECT_EQ(read->irregular(), nullptr);
}

TEST_F(PageStructure, TenDayPageWritesObservationNumbersForOlderReaders) {
  // 2001-01-11 to 2001-04-10: nine ten-day periods.
  TestPage page{"t 1/11/2001 4/10/2001"};
  ASSERT_EQ(page->range().obsToDate(0), (DatePair{k20010111, 0}));
  WFStructure& structure = page->structure();
  ASSERT_EQ(structure.obsCount(), 9);
  EXPECT_EQ(structure.lastDate(), (DatePair{k20010410, kMsPerDay - 1}));

  const ObjRef ref = store(structure);
  ASSERT_EQ(ref.size, 60);
  const std::vector<uint8_t> bytes = bytesOf(ref);
  double a1 = 0, a2 = 0;
  int16_t u1 = 0, undated = 0;
  std::memcpy(&a1, bytes.data(), 8);
  std::memcpy(&a2, bytes.data() + 8, 8);
  std::memcpy(&u1, bytes.data() + 22, 2);
  std::memcpy(&undated, bytes.data() + 24, 2);
  EXPECT_EQ(a1, -1.0 + 1.0 / kMsPerDay) << "observation number 1";
  EXPECT_EQ(a2, -1.0 + 9.0 / kMsPerDay) << "observation number 9";
  EXPECT_EQ(u1, 1);
  EXPECT_EQ(undated, 0);

  const std::unique_ptr<WFStructure> read = load(ref, workIOFile::kCurrentVersion);
  EXPECT_EQ(read->firstDate(), structure.firstDate());
  EXPECT_EQ(read->lastDate(), structure.lastDate());
  EXPECT_FALSE(read->isUndated()) << "the second flag wins";

  const std::unique_ptr<WFStructure> old = load(ref, 800599);
  EXPECT_EQ(old->firstDate(), (DatePair{-1, 1})) << "older files give the dates of A1 and A2 only";
  EXPECT_EQ(old->lastDate(), (DatePair{-1, 9}));
  EXPECT_TRUE(old->isUndated());
}

class PanelStructure : public PageStructure {
 protected:
  // Seven observations: country 1 (obs 0-2), then country 0 (obs 3-6), so
  // the outermost identifier does not ascend.
  void makePanel(WFStructure& structure, bool sortedByOuterId) {
    WFIrregular& ids = structure.ensureIrregular();
    ASSERT_TRUE(ids.setStoredIdentifiers(2, 0));
    ids.setStoredSlot(0, vstring("DATEID"), idflag::kDateIdentifier);
    ids.setStoredSlot(1, vstring("COUNTRY"), idflag::kOwnedSeries);
    ids.setPanelIndex(panelOf({0, 1, 2, 0, 1, 2, 3}, 4, {1, 1, 1, 0, 0, 0, 0}, 2));
    ids.setSortedByOuterId(sortedByOuterId);
    structure.setIndexed(true);
  }
};

TEST_F(PanelStructure, CrossSectionsAndTheLagRule) {
  TestPage page{"u 7"};
  auto panel = std::make_unique<WFStructure>(&*page);
  makePanel(*panel, false);
  page->setStructure(std::move(panel));
  const WFStructure& structure = page->structure();

  EXPECT_EQ(structure.crossSectionCount(), 2);
  struct Case {
    int32_t k, result, first, last;
  };
  for (const Case& c :
       {Case{-1, 1, 0, 6}, Case{0, 1, 0, 2}, Case{1, 1, 3, 6}, Case{2, 0, 0, 6}, Case{-2, 0, 0, 6}}) {
    SCOPED_TRACE(c.k);
    int32_t first = -9, last = -9;
    EXPECT_EQ(structure.crossSectionRange(c.k, first, last), c.result);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
  EXPECT_FALSE(structure.sameCrossSection(0, -1));
  EXPECT_FALSE(structure.sameCrossSection(6, 1));
  EXPECT_FALSE(structure.sameCrossSection(2, 1)) << "obs 3 begins the next cross-section";
  EXPECT_TRUE(structure.sameCrossSection(3, 3));
  EXPECT_TRUE(structure.sameCrossSection(2, -2));
  EXPECT_EQ(structure.crossSectionOf(1), 1);
  EXPECT_EQ(structure.crossSectionOf(4), 0);
  EXPECT_EQ(structure.positionInSection(5), 2);
  EXPECT_EQ(structure.irregular()->periodOf(6), 3);

  const ILagContext* lags = activePageLagContext();
  ASSERT_EQ(lags, static_cast<const ILagContext*>(&*page)) << "the page answers through its structure";
  EXPECT_EQ(lags->isValidLag(2, 1), 0);
  EXPECT_NE(lags->isValidLag(4, -1), 0);

  vstring cross, date;
  structure.idSeriesNames(cross, date);
  EXPECT_EQ(str(cross), "COUNTRY");
  EXPECT_EQ(str(date), "DATEID");

  // A plain range's cross-section is the range of that cross-section.
  const std::unique_ptr<vsample> second(page->range().subSample(1, false));
  EXPECT_EQ(second->first(), 3);
  EXPECT_EQ(second->last(), 6);
  EXPECT_EQ(second->includedCount(), 4);
}

TEST_F(PanelStructure, RegularPagesHaveOneCrossSection) {
  TestPage page{"a 1990 1999"};
  const WFStructure& structure = page->structure();
  int32_t first = -9, last = -9;
  EXPECT_EQ(structure.crossSectionRange(0, first, last), 1);
  EXPECT_EQ(last, 9);
  EXPECT_EQ(structure.crossSectionRange(1, first, last), 0);
  EXPECT_FALSE(structure.sameCrossSection(0, -1));
  EXPECT_FALSE(structure.sameCrossSection(9, 1));
  EXPECT_TRUE(structure.sameCrossSection(0, 9));
  EXPECT_EQ(activePageLagContext()->isValidLag(5, -5), 1);
  EXPECT_EQ(activePageLagContext()->isValidLag(5, -6), 0);
}

TEST_F(PanelStructure, IdentifiersGoToTheSecondBlockUnlessSortedByTheOuterOne) {
  TestPage page{"a 1990 1996"};
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted);
    WFStructure structure(&*page);
    makePanel(structure, sorted);
    structure.irregular()->setRegularSections(true);
    const ObjRef ref = store(structure);
    EXPECT_EQ(ref.size, 82 + 2 * 22) << "declared at the largest size";
    const std::vector<uint8_t> bytes = bytesOf(ref);
    int16_t legacyCount = 0;
    std::memcpy(&legacyCount, bytes.data() + 20, 2);
    EXPECT_EQ(legacyCount, sorted ? 2 : -1);

    const std::unique_ptr<WFStructure> read = load(ref, workIOFile::kCurrentVersion);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_NE(read->irregular(), nullptr);
    const WFIrregular& ids = *read->irregular();
    EXPECT_EQ(ids.idCount(), 2);
    EXPECT_EQ(ids.dateIdSlot(), 0);
    EXPECT_EQ(str(ids.idName(0)), "DATEID");
    EXPECT_EQ(str(ids.idName(1)), "COUNTRY");
    EXPECT_EQ(ids.idFlags(0), idflag::kDateIdentifier);
    EXPECT_EQ(ids.idFlags(1), idflag::kOwnedSeries);
    EXPECT_TRUE(ids.regularSections());
    EXPECT_TRUE(read->isIndexed());
    EXPECT_TRUE(read->isDatedById());
    EXPECT_EQ(read->firstDate(), structure.firstDate());
    EXPECT_EQ(read->lastDate(), structure.lastDate());
    EXPECT_EQ(ids.idSeries(0), nullptr) << "no page object bears the name";

    const std::unique_ptr<WFStructure> old = load(ref, 800599);
    EXPECT_EQ(old->irregular() != nullptr, sorted) << "older files know the legacy block only";
  }
}

TEST_F(PageStructure, OlderVersionsAndDatesOutOfRange) {
  TestPage page{"u 5"};
  ObjRef name;
  writeStringRecord(file_, name, vstring("ID"), 3);

  // Version 800467: no indexed flag (identifiers mean indexed), no dates
  // after the identifiers, no undated flags.
  Bytes old;
  old.put<double>(3652059.0);
  old.put<double>(-2.0);
  old.put<int32_t>(5);
  old.put<int16_t>(1);
  old.put<int16_t>(-1);
  old.putRef(name);
  old.put<int32_t>(0);
  ObjRef ref;
  (void)file_.writeRecord(ref, 61, old.data.data(), static_cast<int32_t>(old.data.size()), nullptr, 0);
  const std::unique_ptr<WFStructure> read = load(ref, 800467);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(read->firstDate(), kNADate) << "3,652,059 is past 9999-12-31";
  EXPECT_EQ(read->lastDate(), kNADate) << "below -1";
  EXPECT_TRUE(read->isIndexed());
  ASSERT_NE(read->irregular(), nullptr);
  EXPECT_EQ(str(read->irregular()->idName(0)), "ID");

  // A record whose identifier count is beyond eight is damaged.
  Bytes bad;
  bad.put<double>(1.0);
  bad.put<double>(2.0);
  bad.put<int32_t>(5);
  bad.put<int16_t>(9);
  bad.put<int16_t>(-1);
  ObjRef badRef;
  (void)file_.writeRecord(badRef, 61, bad.data.data(), static_cast<int32_t>(bad.data.size()), nullptr, 0);
  (void)load(badRef, workIOFile::kCurrentVersion);
  EXPECT_THAT(0, HasPendingError(51));
}

TEST_F(PageStructure, Descriptions) {
  struct Case {
    const char* what;
    int32_t sectionLevels, periodLevels, idCount, dateSlot;
    const char* tail;
  };
  const Case cases[] = {
      {"dated panel of 12", 12, 2, 2, 0, " x 12"},
      {"undated panel 5 x 20", 5, 20, 2, -1, "   Dim(5,20)"},
      {"one identifier", 1, 6, 1, -1, " (indexed)"},
      {"irregular dates", 1, 6, 1, 0, " (irregular)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t n = c.sectionLevels * c.periodLevels;
    TestPage page{testing::annualFrom1990(n)};
    WFStructure structure(&*page);
    WFIrregular& ids = structure.ensureIrregular();
    ASSERT_TRUE(ids.setStoredIdentifiers(c.idCount, c.dateSlot));
    std::vector<int32_t> period(static_cast<size_t>(n)), section(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      period[static_cast<size_t>(i)] = i % c.periodLevels;
      section[static_cast<size_t>(i)] = i / c.periodLevels;
    }
    auto index = std::make_unique<ObsIndexMap>(n);
    ASSERT_TRUE(index->addLevel(period, c.periodLevels));
    if (c.idCount > 1) {
      ASSERT_TRUE(index->addLevel(section, c.sectionLevels));
    }
    ids.setPanelIndex(std::move(index));
    structure.setIndexed(true);
    const std::string dates = "1990 " + std::to_string(1990 + n - 1);
    EXPECT_EQ(str(structure.description()), dates + c.tail);
  }
}

TEST_F(PageStructure, UndatedPagesAndWidestLabels) {
  TestPage page{"u 10"};
  WFStructure& structure = page->structure();
  EXPECT_TRUE(structure.isNumberedUndated()) << "an undated page made by WFCREATE";
  structure.setUndated(false);
  EXPECT_FALSE(structure.isNumberedUndated()) << "the undated flag is not set";
  structure.setUndated(true);
  EXPECT_TRUE(structure.isNumberedUndated());
  EXPECT_EQ(str(structure.description()), "1 10");
  vstring widest;
  structure.widestLabel(widest);
  EXPECT_EQ(str(widest), "10");
  EXPECT_EQ(str(structure.obsLabel(3, false)), "4");
  EXPECT_EQ(str(structure.crossSectionLabel(0)), "") << "no cross-sections";

  // Set directly: what is tested is the structure following its page's range.
  page->setRange(rangeOf(12, k19900101, 4));
  EXPECT_FALSE(page->structure().isNumberedUndated());
  EXPECT_EQ(page->structure().obsCount(), 4) << "the structure follows the range";
  EXPECT_EQ(str(page->structure().obsDateText(5)), "1991Q2");
}

TEST_F(PageStructure, CrossSectionIdentifierIsTheOneThatIsNotTheDate) {
  TestPage page{"a 1990 1993"};
  TestObject* a = page.add("CTRY");
  ASSERT_NE(page.add("DATEID"), nullptr);
  WFStructure structure(&*page);
  EXPECT_EQ(structure.crossSectionIdSeries(), nullptr) << "no identifiers at all";
  struct Case {
    std::vector<const char*> names;
    int32_t dateSlot;
    object* expected;
  };
  const Case cases[] = {
      {{"CTRY"}, -1, a},        {{"DATEID", "CTRY"}, 0, a}, {{"CTRY", "DATEID"}, 1, a},
      {{"DATEID"}, 0, nullptr}, {{}, -1, nullptr},          {{"DATEID", "CTRY", "DATEID"}, 0, a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.names.size() << " identifiers, date slot " << c.dateSlot);
    WFIrregular& ids = structure.ensureIrregular();
    ASSERT_TRUE(ids.setStoredIdentifiers(static_cast<int32_t>(c.names.size()), c.dateSlot));
    for (size_t slot = 0; slot < c.names.size(); ++slot) {
      ids.setStoredSlot(static_cast<int32_t>(slot), vstring(c.names[slot]),
                        static_cast<int32_t>(slot) == c.dateSlot ? idflag::kDateIdentifier : 0);
    }
    ids.bindNames(*page);
    EXPECT_EQ(structure.crossSectionIdSeries(), c.expected);
  }
}

// An identifier series as the structure reads it: date numbers or texts.
class IdentifierSeries : public TestObject, public IdentifierValues {
 public:
  IdentifierSeries(std::vector<double> numbers, std::vector<std::string> labels)
      : numbers_(std::move(numbers)), labels_(std::move(labels)) {}
  double identifierNumber(int32_t obs) const override { return numbers_[static_cast<size_t>(obs)]; }
  vstring& identifierLabel(int32_t obs) const override {
    return nextTempString().assignView(labels_[static_cast<size_t>(obs)]);
  }

 private:
  std::vector<double> numbers_;
  std::vector<std::string> labels_;
};

TEST_F(PanelStructure, DatesAndLabelsFromIdentifierSeries) {
  TestPage page{"a 1990 1994"};
  // Annual dates: US 1990-1992, then UK 1995-1996; the values lie inside
  // their years, so the dates are taken to the start of the period.
  auto* dates =
      new IdentifierSeries({k19900101 + 40.5, k19900101 + 400, k19900101 + 800, 728300, 728700}, {});
  ASSERT_TRUE(dates->assignName(vstring("DATEID"), true, true));
  auto* country = new IdentifierSeries({1, 1, 1, 2, 2}, {"US", "US", "US", "UK", "UK"});
  ASSERT_TRUE(country->assignName(vstring("COUNTRY"), true, true));

  auto structure = std::make_unique<WFStructure>(&*page);
  WFIrregular& ids = structure->ensureIrregular();
  ASSERT_TRUE(ids.setStoredIdentifiers(2, 0));
  ids.setStoredSlot(0, vstring("DATEID"), idflag::kDateIdentifier);
  ids.setStoredSlot(1, vstring("COUNTRY"), 0);
  ids.bindNames(*page);
  ids.setPanelIndex(panelOf({0, 1, 2, 0, 1}, 3, {0, 0, 0, 1, 1}, 2));
  structure->setIndexed(true);
  page->setStructure(std::move(structure));
  const WFStructure& s = page->structure();

  ASSERT_EQ(ids.idSeries(0), dates);
  EXPECT_EQ(s.obsStartDate(0), (DatePair{k19900101, 0}));
  EXPECT_EQ(s.idDate(0), (DatePair{k19900101 + 40, kMsPerDay / 2}));
  EXPECT_EQ(str(s.obsLabel(4, false)), "UK - 1996");
  EXPECT_EQ(str(s.obsLabel(4, true)), "UK");
  EXPECT_EQ(str(s.crossSectionLabel(1)), "UK");
  EXPECT_EQ(str(s.idValueLabel(0, 2)), "1992");
  vstring widest;
  s.widestLabel(widest);
  EXPECT_EQ(str(widest), "US - 1990");
  EXPECT_FALSE(s.isRegularDateSpan()) << "two identifiers";
  EXPECT_EQ(ids.checkRegularSections(), 1);
}

}  // namespace
}  // namespace tamrix
