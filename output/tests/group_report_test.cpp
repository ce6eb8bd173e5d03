// Group report records 40 and 41 written and read back (with nested row
// objects and an older file without the heading row), the transformed
// values of report rows, and the dialogs' list handlers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "output/table/dense_sheet.h"
#include "output/table/group_report.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

using groupreport::kAnnualRatePercentChange;
using groupreport::kAutomaticFormat;
using groupreport::kAverageThenTransform;
using groupreport::kDifference;
using groupreport::kEntryRecord;
using groupreport::kEntryRecordBytes;
using groupreport::kLastPeriod;
using groupreport::kLastVersionWithoutHeading;
using groupreport::kLevel;
using groupreport::kPercentChange;
using groupreport::kSettingsRecord;
using groupreport::kSettingsRecordBytes;
using groupreport::kYearDifference;
using groupreport::kYearPercentChange;

// A file that reports an older version, as a workfile of that version does.
class VersionedFile : public workIOFile {
 public:
  // A positive version_ replaces the real version; at zero the file reports its own. A test can
  // thus write a record normally and then read the same bytes as an older file.
  int32_t version() const override { return version_ > 0 ? version_ : workIOFile::version(); }
  int32_t version_ = 0;
};

class GroupReportRecords : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    // The nested row objects and the heading are text objects, so their reader has to be
    // registered before a record that holds them is read back.
    registerTextRecordReader();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "group_report.bin"));
  }
  // The capacity constructor returns a raw pointer, which is put under ownership at once and
  // handed out as the base type the entries hold.
  static std::unique_ptr<object> textObject(const char* line) {
    std::unique_ptr<TextObject> t(TextObject::constructWithCapacity(64));
    t->appendLine(std::string_view(line));
    return t;
  }
  static std::string textOf(const std::unique_ptr<object>& o) {
    auto* t = dynamic_cast<TextObject*>(o.get());
    return t == nullptr ? std::string("<none>") : std::string(t->view());
  }
  VersionedFile file_;
};

TEST_F(GroupReportRecords, TheRowDescriptionComesBackWithItsNestedObjects) {
  GroupReportEntry entry;
  // Each row has one word of flags, so a transform can be joined with a way of converting
  // frequency. The two rows get different pairs, which would show up a swap.
  entry.transform = {kYearPercentChange | kAverageThenTransform, kDifference | kLastPeriod};
  entry.format = {-7, 3};
  // Only the second row gets an object. The empty first one must come back as null and must not
  // shift the second into its place.
  entry.rowObject[1] = textObject("second row");
  entry.heading = textObject("heading");
  ObjRef ref;
  entry.writeRecord(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, kEntryRecord);
  // That makes 72 bytes, whatever the length of the nested texts.
  EXPECT_EQ(ref.size, kEntryRecordBytes) << "2 + 2 x (4 + 4 + 18) + 18";

  std::optional<GroupReportEntry> back = GroupReportEntry::readRecord(file_, ref);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->transform, entry.transform);
  EXPECT_EQ(back->format, entry.format);
  EXPECT_EQ(back->rowObject[0], nullptr);
  EXPECT_NE(textOf(back->rowObject[1]).find("second row"), std::string::npos);
  EXPECT_NE(textOf(back->heading).find("heading"), std::string::npos);

  // A file of version 800422 has no heading row in its type 41.
  file_.version_ = kLastVersionWithoutHeading;
  back = GroupReportEntry::readRecord(file_, ref);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->heading, nullptr);
  EXPECT_EQ(back->transform, entry.transform);
}

TEST_F(GroupReportRecords, TheReportSettingsComeBackWithFontFrequenciesAndNaLabel) {
  GroupReportSettings settings;
  settings.defaults.transform = {kLevel, kPercentChange};
  settings.defaults.format = {kAutomaticFormat, 2};
  settings.columnFrequency = {10, 13};  // annual, monthly
  // The fields from here on get different values, so that one read from a neighbour's place is
  // noticed.
  settings.sampleChoice = 2;
  settings.observationColumns = 4;
  settings.yearsPerRow = 3;
  settings.useDisplayNames = 1;
  settings.font.setFaceName("Courier New");
  settings.font.height = -13;
  settings.font.weight = 700;
  settings.naLabel = "n.a.";
  ObjRef ref;
  settings.writeRecord(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, kSettingsRecord);
  // The parts add up to 136 bytes; the 52 are the two default rows at 26 bytes each, as in the row
  // description.
  EXPECT_EQ(ref.size, kSettingsRecordBytes) << "2 + 52 + 2 + 4 + 8 + 50 + 18";

  std::optional<GroupReportSettings> back = GroupReportSettings::readRecord(file_, ref);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->defaults.transform, settings.defaults.transform);
  EXPECT_EQ(back->defaults.format, settings.defaults.format);
  EXPECT_EQ(back->columnFrequency, settings.columnFrequency);
  EXPECT_EQ(back->sampleChoice, 2);
  EXPECT_EQ(back->observationColumns, 4);
  EXPECT_EQ(back->yearsPerRow, 3);
  EXPECT_EQ(back->useDisplayNames, 1);
  EXPECT_EQ(back->font.faceName(), "Courier New");
  EXPECT_EQ(back->font.height, -13);
  EXPECT_EQ(back->font.weight, 700);
  EXPECT_EQ(back->naLabel, "n.a.");
}

// A group's record carries its report settings; start-up's reader builds
// them back.
TEST_F(GroupReportRecords, AGroupRecordCarriesItsReportSettings) {
  // The settings are nested in the group's record, so without the reader registered here they
  // could not be rebuilt when the group is read.
  registerTableRecordReaders();
  series_list group(0);
  auto settings = std::make_unique<GroupReportSettings>();
  settings->naLabel = "none";
  settings->yearsPerRow = 2;
  // The group takes over the settings and the local pointer is empty afterwards, so the checks
  // below compare with literal values.
  group.setDisplaySpec(std::move(settings));
  ObjRef ref;
  group.write(file_, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  diskBuffer record(file_);
  // The record has to be opened at the reference filled in by write before the group can be read
  // from the buffer.
  record.openRecord(ref);
  std::unique_ptr<series_list> back(series_list::readRecord(record));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(back, nullptr);
  // The list hands out a pointer to a base type and keeps ownership, so the result is cast and not
  // deleted.
  auto* read = dynamic_cast<GroupReportSettings*>(back->displaySpec());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->naLabel, "none");
  EXPECT_EQ(read->yearsPerRow, 2);
}

TEST(GroupReportValues, TransformsFollowTheirLagsAndBases) {
  // A quarterly series: one-year lag 4, one-period lag 1.
  const double x[] = {100, 0, 104, 108, 110, NA, 121};
  const int32_t n = 7;
  struct Case {
    int32_t i;
    uint32_t flags;
    double expected;  // NaN for NA
  };
  // A NaN in the expected column means that the result must be NA. Those cases go to isNA, because
  // a NaN equals nothing, not even itself.
  const double na = std::numeric_limits<double>::quiet_NaN();
  // Changes come back as fractions, not multiplied by 100: 110 / 100 - 1 is 0.1. The base must
  // exist, be present and, for a ratio, differ from zero. At i = 2 the base is x[1] = 0, so the
  // percent change is NA while the difference is 104 - 0. An index before the series gives NA as
  // well.
  const Case cases[] = {
      {3, kYearPercentChange, na},               // fourth observation: no year before it
      {4, kYearPercentChange, 110.0 / 100 - 1},  // fifth: x[4] / x[0] - 1
      {2, kPercentChange, na},                   // a zero base
      {2, kDifference, 104.0},                   // but a difference has a value
      {4, kYearDifference, 10.0},
      {3, kLevel, 108.0},
      {6, kPercentChange, na},  // an NA base
      {5, kPercentChange, NA},  // an NA value comes back as it is
      {-1, kLevel, na},
      {6, kAnnualRatePercentChange, na},
      {4, kAnnualRatePercentChange, 110.0 / 108 - 1},
  };
  for (const Case& k : cases) {
    // The last two arguments are the lags: a year change at i = 4 looks back to x[0], a period
    // change to x[3].
    const double got = groupReportValue(k.i, x, n, k.flags, 4, 1);
    if (std::isnan(k.expected)) {
      EXPECT_TRUE(isNA(got)) << k.i << " " << k.flags << " " << got;
    } else {
      EXPECT_DOUBLE_EQ(got, k.expected) << k.i << " " << k.flags;
    }
  }
}

TEST(GroupReportDialogs, ListsStoreTheirPositionsAndTheSeriesListClosesTheDialog) {
  GroupReportDialogState entry;
  EXPECT_EQ(entry.onListSelection(GroupReportDialogState::kRow1Transform, 3), 0);
  EXPECT_EQ(entry.row1Transform, 3) << "a series' row description stores the position";
  // Storing a choice returns 0, but a choice in the series list returns a nonzero code, by which
  // the caller knows to close the dialog. The position is stored all the same.
  EXPECT_EQ(entry.onListSelection(GroupReportDialogState::kSeriesName, 5), 1665);
  EXPECT_EQ(entry.currentSeries, 5);

  GroupReportDialogState table;
  // This flag changes what the row lists store: position 0 becomes 1 in row2Conversion, while
  // without it position 3 was stored as 3. The column lists ignore the flag, so a handler for a
  // new list has to follow the right one of the two rules.
  table.settingsDialog = true;
  table.onListSelection(GroupReportDialogState::kRow2Conversion, 0);
  table.onListSelection(GroupReportDialogState::kSecondColumns, 2);
  table.onListSelection(GroupReportDialogState::kColumnsAndThe, 1);
  EXPECT_EQ(table.row2Conversion, 1) << "the settings dialog stores position + 1";
  EXPECT_EQ(table.secondColumns, 2) << "column lists store the position";
  EXPECT_EQ(table.columnsChoice, 1);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Settings that count their destruction.
struct CountedSettings : GroupReportSettings {
  // Keeps a pointer to the caller's counter, which must outlive the settings.
  explicit CountedSettings(int* destroyed) : destroyed_(destroyed) {}
  // The override works through the virtual destructor of the base, so the count also rises when
  // the list deletes the object through a base pointer.
  ~CountedSettings() override { ++*destroyed_; }
  int* destroyed_;
};

TEST(GroupReportLists, AListOwnsItsReportSettingsAndReplacingDestroysTheOld) {
  int destroyed = 0;
  {
    // The inner block ends the list's life before the last check, so that its own destruction is
    // counted.
    var_list list(kGroupElementKind, 0);
    EXPECT_EQ(list.displaySpec(), nullptr);
    list.setDisplaySpec(std::make_unique<CountedSettings>(&destroyed));
    auto* settings = dynamic_cast<GroupReportSettings*>(list.displaySpec());
    ASSERT_NE(settings, nullptr);
    settings->naLabel = "--";
    // Replacing destroys the first settings at once, which leaves the pointer taken above
    // dangling; it must not be used from here on.
    list.setDisplaySpec(std::make_unique<CountedSettings>(&destroyed));
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2) << "the list destroys the settings it holds";
}

}  // namespace
}  // namespace tamrix
