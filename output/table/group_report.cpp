// Group report settings records, row values and dialog list handlers.

#include "output/table/group_report.h"

#include "objects/object_list.h"
#include "runtime/missing_value.h"
#include "runtime/object.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace tamrix {

// Construction, destruction and moves are defined here because the header only forward-declares
// object, and the unique_ptr members need the complete type to delete what they own.
GroupReportEntry::GroupReportEntry() = default;
GroupReportEntry::~GroupReportEntry() = default;
GroupReportEntry::GroupReportEntry(GroupReportEntry&&) noexcept = default;
GroupReportEntry& GroupReportEntry::operator=(GroupReportEntry&&) noexcept = default;

// The layout is a count of 2, then transform, format and nested object for each row, the order in
// which read takes them. withHeading has to agree with the reader's skipTrailing: writeRecord
// includes the heading and readRecord asks for it, while the settings record leaves it out and
// reads with skipTrailing true.
void GroupReportEntry::write(diskBuffer& buffer, bool withHeading) {
  buffer.writeInt16(2);
  for (size_t i = 0; i < 2; ++i) {
    buffer.writeInt32(transform[i]);
    buffer.writeInt32(format[i]);
    ObjRef ref;
    buffer.writeNestedObject(ref, rowObject[i].get(), false);
  }
  if (withHeading) {
    ObjRef ref;
    buffer.writeNestedObject(ref, heading.get(), false);
  }
}

void GroupReportEntry::read(diskBuffer& buffer, bool skipTrailing) {
  if (threadErrorPending()) return;
  const int16_t n = buffer.readInt16();
  // A count below 2 leaves the remaining rows as they were, which for a new entry means their
  // defaults.
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
    const int32_t t = buffer.readInt32();
    const int32_t f = buffer.readInt32();
    // The object is read before the row index is tested, so that the buffer moves on past it. With
    // a count of 3 the third object is released at the end of its pass.
    std::unique_ptr<object> nested(buffer.readNestedObject());
    // Only two rows are shown; further ones of a longer record are read past.
    if (i < 2) {
      transform[static_cast<size_t>(i)] = t;
      format[static_cast<size_t>(i)] = f;
      rowObject[static_cast<size_t>(i)] = std::move(nested);
    }
  }
  // Cleared first, so that an entry being read again does not keep an old heading when the record
  // brings none.
  heading.reset();
  if (!skipTrailing && !threadErrorPending() &&
      buffer.file().version() > groupreport::kLastVersionWithoutHeading)
    heading.reset(buffer.readNestedObject());
}

void GroupReportEntry::writeRecord(workIOFile& file, ObjRef& ref) {
  diskBuffer buffer(file, groupreport::kEntryRecord, groupreport::kEntryRecordBytes);
  write(buffer, true);
  buffer.finish(ref, nullptr, 0);
}

// An error pending at the end, even one raised before the call, discards the partly filled entry.
std::optional<GroupReportEntry> GroupReportEntry::readRecord(workIOFile& file, const ObjRef& ref) {
  diskBuffer buffer(file);
  buffer.openRecord(ref);
  GroupReportEntry entry;
  entry.read(buffer, false);
  if (threadErrorPending()) return std::nullopt;
  return entry;
}

// The fields have no tags, so read must take them in exactly this order and width.
void GroupReportSettings::write(diskBuffer& buffer) {
  defaults.write(buffer, false);
  buffer.writeInt16(2);
  for (const int32_t frequency : columnFrequency)
    buffer.writeInt16(static_cast<int16_t>(legacyFrequencyCode(frequency)));
  buffer.writeInt16(sampleChoice);
  buffer.writeInt16(observationColumns);
  buffer.writeInt16(yearsPerRow);
  buffer.writeInt16(useDisplayNames);
  writeFontRecord(buffer, &font);
  ObjRef ref;
  buffer.writeNestedString(ref, vstring(naLabel.c_str()), 3);
}

void GroupReportSettings::read(diskBuffer& buffer) {
  defaults.read(buffer, true);
  if (threadErrorPending()) return;
  const int16_t columns = buffer.readInt16();
  // The codes pass through the legacy conversion in both directions, so the file's numbers are not
  // those in columnFrequency. Codes beyond the second are read and dropped, which keeps the
  // following fields aligned; missing ones leave the old value.
  for (int32_t i = 0; i < columns && !threadErrorPending(); ++i) {
    const int32_t code = frequencyCodeFromLegacy(buffer.readInt16());
    if (i < 2) columnFrequency[static_cast<size_t>(i)] = code;
  }
  sampleChoice = buffer.readInt16();
  observationColumns = buffer.readInt16();
  yearsPerRow = buffer.readInt16();
  useDisplayNames = buffer.readInt16();
  font = readFontRecord(buffer);
  naLabel = std::string(buffer.readString().view());
}

void GroupReportSettings::writeRecord(workIOFile& file, ObjRef& ref) {
  diskBuffer buffer(file, groupreport::kSettingsRecord, groupreport::kSettingsRecordBytes);
  write(buffer);
  buffer.finish(ref, nullptr, 0);
}

std::optional<GroupReportSettings> GroupReportSettings::readRecord(workIOFile& file, const ObjRef& ref) {
  diskBuffer buffer(file);
  buffer.openRecord(ref);
  GroupReportSettings settings;
  settings.read(buffer);
  if (threadErrorPending()) return std::nullopt;
  return settings;
}

// The settings are moved to the heap because their row objects have a single owner and cannot be
// copied. Null means the record could not be read.
std::unique_ptr<ListDisplaySpec> readGroupReportListSettings(workIOFile& file, const ObjRef& ref) {
  std::optional<GroupReportSettings> settings = GroupReportSettings::readRecord(file, ref);
  if (!settings) return nullptr;
  return std::make_unique<GroupReportSettings>(std::move(*settings));
}

// Looks back from x[i] by one lag and returns a difference or a fractional change. With x = 100,
// 102, 104, 106, 110, i = 4 and periodsPerYear 4, kYearDifference gives 10 and kYearPercentChange
// 0.1; with periodLag 1, kDifference gives 4.
double groupReportValue(int32_t i, const double* x, int32_t n, uint32_t flags, int32_t periodsPerYear,
                        int32_t periodLag) {
  if (i < 0 || i >= n || x == nullptr) return NA;
  // kLevel wins over other bits set with it and needs no earlier observation, so it also works at
  // i = 0.
  if (isNA(x[i]) || (flags & groupreport::kLevel) != 0) return x[i];
  const int32_t lag = (flags & (groupreport::kYearDifference | groupreport::kYearPercentChange)) != 0
                          ? periodsPerYear
                          : periodLag;
  // The index test comes first, so x is not read before its start; the first lag observations are
  // NA.
  if (i - lag < 0 || isNA(x[i - lag])) return NA;
  const double base = x[i - lag];
  // A difference bit takes precedence over a percent bit. Differences accept a base of 0, which
  // the division below has to exclude.
  if ((flags & (groupreport::kDifference | groupreport::kYearDifference)) != 0) return x[i] - base;
  return base != 0.0 ? x[i] / base - 1.0 : NA;
}

int32_t GroupReportDialogState::onListSelection(int32_t listId, int32_t position) {
  // The settings dialog's transform and conversion lists count from 1.
  const int32_t stored = settingsDialog ? position + 1 : position;
  switch (listId) {
    case kSeriesName:
      // The settings dialog describes no single series, so the series list has no effect there.
      if (settingsDialog) return 0;
      currentSeries = position;
      // Returned for each selection in this list, even of the series already current.
      return kSeriesName;
    case kRow1Transform: row1Transform = stored; break;
    case kRow1Conversion: row1Conversion = stored; break;
    // Column lists keep the plain position in both dialogs: position 2 is stored as 2 here, but as
    // 3 in a transform list of the settings dialog.
    case kFirstColumns: firstColumns = position; break;
    case kRow2Transform: row2Transform = stored; break;
    case kRow2Conversion: row2Conversion = stored; break;
    case kSecondColumns: secondColumns = position; break;
    case kColumnsAndThe:
      if (settingsDialog) columnsChoice = position;
      break;
    default: break;
  }
  return 0;
}

}  // namespace tamrix
