#pragma once
// The group report's stored settings: the row description of one series
// (record type 41) and the report's own settings (record type 40), the
// transformed values of report rows, and the list handlers of the two
// report dialogs as plain data.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "output/table/list_display_spec.h"
#include "output/table/table_entries.h"

namespace tamrix {

class diskBuffer;
class object;
class workIOFile;
struct ObjRef;

namespace groupreport {
// Transformation bits.
inline constexpr uint32_t kLevel = 0x2;
inline constexpr uint32_t kPercentChange = 0x4;
inline constexpr uint32_t kYearPercentChange = 0x8;
inline constexpr uint32_t kAnnualRatePercentChange = 0x10;
inline constexpr uint32_t kHidden = 0x20;
inline constexpr uint32_t kDifference = 0x40;
inline constexpr uint32_t kYearDifference = 0x80;
// Frequency conversion bits.
inline constexpr uint32_t kTransformThenAverage = 0x100;
inline constexpr uint32_t kSumThenTransform = 0x200;
inline constexpr uint32_t kFirstPeriod = 0x400;
inline constexpr uint32_t kLastPeriod = 0x800;
inline constexpr uint32_t kAverageThenTransform = 0x1000;
inline constexpr uint32_t kNoConversion = 0x4000;
// Number formats.
inline constexpr int32_t kAutomaticFormat = -999;
inline constexpr int32_t kTableDefaultFormat = -99;
// Record types and the last file version whose type 41 has no heading row.
inline constexpr int16_t kEntryRecord = 41;
inline constexpr int16_t kSettingsRecord = 40;
inline constexpr int32_t kEntryRecordBytes = 72;
inline constexpr int32_t kSettingsRecordBytes = 136;
inline constexpr int32_t kLastVersionWithoutHeading = 800422;
}  // namespace groupreport

// The description of the (up to) two rows shown for one series.
struct GroupReportEntry {
  std::array<int32_t, 2> transform{groupreport::kLevel, groupreport::kHidden};
  std::array<int32_t, 2> format{groupreport::kTableDefaultFormat, groupreport::kTableDefaultFormat};
  std::array<std::unique_ptr<object>, 2> rowObject;
  std::unique_ptr<object> heading;

  GroupReportEntry();
  ~GroupReportEntry();
  GroupReportEntry(GroupReportEntry&&) noexcept;
  GroupReportEntry& operator=(GroupReportEntry&&) noexcept;

  // The body of type 41: the count, the two rows and the heading row.
  void write(diskBuffer& buffer, bool withHeading);
  // Reads the count and the rows; the heading row too unless skipTrailing
  // or the file is of version 800422 or older. Nothing while an error is
  // pending.
  void read(diskBuffer& buffer, bool skipTrailing);
  // Type 41 as a record of the file.
  void writeRecord(workIOFile& file, ObjRef& ref);
  static std::optional<GroupReportEntry> readRecord(workIOFile& file, const ObjRef& ref);
};

// The report's settings: its two default rows and its columns, font and NA
// label.
struct GroupReportSettings : public ListDisplaySpec {
  GroupReportEntry defaults;
  std::array<int32_t, 2> columnFrequency{10, 12};
  int16_t sampleChoice = 0;
  int16_t observationColumns = 0;
  int16_t yearsPerRow = 0;
  int16_t useDisplayNames = 0;
  TableFont font = defaultTableFont();
  std::string naLabel = "NA";

  void write(diskBuffer& buffer);
  void read(diskBuffer& buffer);
  void writeRecord(workIOFile& file, ObjRef& ref) override;
  static std::optional<GroupReportSettings> readRecord(workIOFile& file, const ObjRef& ref);
};

// The settings of a group's report read back from the group's record (the
// list display settings reader that start-up installs).
std::unique_ptr<ListDisplaySpec> readGroupReportListSettings(workIOFile& file, const ObjRef& ref);

// The transformed value of observation i of x (n values) under a row's
// transformation bits; periodsPerYear is the lag of the one-year bits,
// periodLag the one-period lag of the report's frequency. NA below 0, for an
// NA base and for a percent change from 0.
double groupReportValue(int32_t i, const double* x, int32_t n, uint32_t flags, int32_t periodsPerYear,
                        int32_t periodLag);

// The transfer values of the two report dialogs and their list handlers.
struct GroupReportDialogState {
  // The dialog ids of the lists.
  static constexpr int32_t kSeriesName = 1665;
  static constexpr int32_t kFirstColumns = 1601;
  static constexpr int32_t kRow1Transform = 1602;
  static constexpr int32_t kRow1Conversion = 1603;
  static constexpr int32_t kSecondColumns = 1631;
  static constexpr int32_t kRow2Transform = 1632;
  static constexpr int32_t kRow2Conversion = 1633;
  static constexpr int32_t kColumnsAndThe = 1670;

  // True for the report settings dialog ("Table Options"), false for one
  // series' row description.
  bool settingsDialog = false;
  int32_t currentSeries = 0;
  int32_t row1Transform = 0;
  int32_t row1Conversion = 0;
  int32_t firstColumns = 0;
  int32_t row2Transform = 0;
  int32_t row2Conversion = 0;
  int32_t secondColumns = 0;
  int32_t columnsChoice = 0;

  // A list's selection changed to `position`. Returns the code the dialog
  // closes with at once (1665 for a new series), or 0 when it stays open.
  int32_t onListSelection(int32_t listId, int32_t position);
};

}  // namespace tamrix
