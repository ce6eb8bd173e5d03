// Record 61, the page structure: the first and last dates, the observation
// count, the identifiers in a legacy block or in a second block, the undated
// flags and the four dates of the page.

#include "data/series/series.h"
#include "objects/sample_range.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr int32_t kPlainRecordBytes = 60;
constexpr int32_t kIdentifierRecordBytes = 82;
constexpr int32_t kBytesPerIdentifier = ObjRef::kBytes + 4;
// An identifier a stored structure names is not a series of the page.
// The panel index cannot be built (too many cells).
constexpr uint8_t kLoadedIdentifierState = 135;

// Versions from which fields are stored.
constexpr int32_t kIndexedFlagFrom = 800468;
constexpr int32_t kLegacyDatesFrom = 800475;
constexpr int32_t kUndatedFlagAfter = 800479;
constexpr int32_t kSecondBlockFrom = 800600;
constexpr int32_t kSecondUndatedFlagFrom = 800605;

double storedDate(DatePair date) {
  if (date.day < 0 && date.ms == -1) return NA;
  return date.day + static_cast<double>(date.ms) / kMsPerDay;
}

// The date a position of the page calendar has in the integer calendar that
// numbers observations from 1, for readers that know only legacy calendars.
double integerCalendarDate(const FrequencyCalendar& calendar, DatePair date) {
  if (date.isNA()) return NA;
  FrequencyCalendar fromOne;
  fromOne.setPlain(dateunit::kUndated, 1, DatePair{-1, 1}, 0, false);
  return storedDate(fromOne.indexToDate(calendar.dateToIndex(date, false), false));
}

void writeIdentifierBlock(diskBuffer& record, const WFIrregular& ids) {
  record.writeInt16(static_cast<int16_t>(ids.dateIdSlot()));
  for (int32_t slot = 0; slot < ids.idCount(); ++slot) {
    ObjRef name;
    record.writeNestedString(name, ids.idName(slot), recordtype::kString);
    record.writeInt32(ids.idFlags(slot));
  }
}

}  // namespace

void WFStructure::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  const WFIrregular* ids = irregular_.get();
  const int32_t size =
      ids != nullptr ? kIdentifierRecordBytes + kBytesPerIdentifier * ids->idCount() : kPlainRecordBytes;
  diskBuffer record(file, recordtype::kPageStructure, size);
  const bool legacyCalendar = calendar_.isPlainFrequency();
  const bool legacyIds = ids == nullptr || ids->panelIndex() == nullptr || ids->sortedByOuterId();
  const bool legacy = legacyCalendar && legacyIds;
  const int16_t legacyCount = legacy && ids != nullptr ? static_cast<int16_t>(ids->idCount()) : int16_t{-1};
  const int16_t secondCount =
      legacyCount < 0 && ids != nullptr ? static_cast<int16_t>(ids->idCount()) : int16_t{-1};

  record.writeDouble(legacy ? storedDate(firstDate_) : integerCalendarDate(calendar_, firstDate_));
  record.writeDouble(legacy ? storedDate(lastDate_) : integerCalendarDate(calendar_, lastDate_));
  record.writeInt32(obsCount_);
  record.writeInt16(legacyCount);
  if (legacyCount >= 0) {
    writeIdentifierBlock(record, *ids);
    record.writeInt16(static_cast<int16_t>(indexed_));
    record.writeDouble(storedDate(latestStart_));
    record.writeDouble(storedDate(earliestEnd_));
    record.writeInt16(ids->regularSections() ? 1 : 0);
  }
  record.writeInt16(legacy ? static_cast<int16_t>(undated_) : int16_t{1});
  record.writeInt16(static_cast<int16_t>(undated_));
  for (const DatePair date : {firstDate_, earliestEnd_, latestStart_, lastDate_})
    record.writeDouble(storedDate(date));
  record.writeInt16(secondCount);
  if (secondCount >= 0) {
    writeIdentifierBlock(record, *ids);
    record.writeInt16(static_cast<int16_t>(indexed_));
    record.writeInt16(ids->regularSections() ? 1 : 0);
  }
  (void)record.finish(ref, nullptr, 0);
}

namespace {

DatePair readStoredDate(diskBuffer& record) { return dateToDayAndMillis(record.readDouble()); }

}  // namespace

WFStructure::WFStructure(diskBuffer& record) : page_(activePage()) {
  if (page_ != nullptr) calendar_ = page_->range().calendar();
  const int32_t version = record.file().version();
  stamp_.stampNow();

  // Reads one identifier block; false when reading must stop.
  auto readIdentifiers = [&](int32_t count, bool legacyBlock) {
    const int32_t dateSlot = record.readInt16();
    if (threadErrorPending()) return false;
    WFIrregular& ids = ensureIrregular();
    if (!ids.setStoredIdentifiers(count, dateSlot)) {
      threadErrorSet(errorcode::kNotAWorkfile);
      return false;
    }
    for (int32_t slot = 0; slot < count; ++slot) {
      const vstring name = record.readString();
      const int32_t flags = record.readInt32();
      ids.setStoredSlot(slot, name, flags);
    }
    int32_t indexed = 1;
    if (!legacyBlock || version >= kIndexedFlagFrom) indexed = record.readInt16();
    if (legacyBlock && version >= kLegacyDatesFrom) {
      latestStart_ = readStoredDate(record);
      earliestEnd_ = readStoredDate(record);
    }
    if (!legacyBlock || version >= kLegacyDatesFrom) ids.setRegularSections(record.readInt16() != 0);
    if (threadErrorPending()) return false;
    indexed_ = indexed != 0 ? 1 : 0;
    datedById_ = indexed_ != 0 && dateSlot >= 0 ? 1 : 0;
    if (indexed_ != 0 && page_ != nullptr) ids.bindNames(*page_);
    return true;
  };

  firstDate_ = latestStart_ = readStoredDate(record);
  lastDate_ = earliestEnd_ = readStoredDate(record);
  obsCount_ = record.readInt32();
  const int32_t legacyCount = record.readInt16();
  if (threadErrorPending()) return;
  if (obsCount_ < 0) {
    obsCount_ = 0;
    threadErrorSet(errorcode::kNotAWorkfile);
    return;
  }
  if (legacyCount >= 0 && !readIdentifiers(legacyCount, true)) return;
  if (version > kUndatedFlagAfter) undated_ = record.readInt16() != 0 ? 1 : 0;
  if (version >= kSecondUndatedFlagFrom) undated_ = record.readInt16() != 0 ? 1 : 0;
  if (version < kSecondBlockFrom || threadErrorPending()) return;
  firstDate_ = readStoredDate(record);
  earliestEnd_ = readStoredDate(record);
  latestStart_ = readStoredDate(record);
  lastDate_ = readStoredDate(record);
  const int32_t secondCount = record.readInt16();
  if (threadErrorPending() || secondCount < 0) return;
  (void)readIdentifiers(secondCount, false);
}

bool WFStructure::finishLoading(int32_t version) {
  if (indexed_ == 0 || irregular_ == nullptr || page_ == nullptr) return true;
  WFIrregular& ids = *irregular_;
  obsCount_ = page_->obsCount();
  int32_t missing = -1;
  for (int32_t slot = 0; slot < ids.idCount() && missing < 0; ++slot) {
    if (dynamic_cast<series*>(ids.idSeries(slot)) == nullptr) missing = slot;
  }
  if (missing < 0) {
    for (int32_t slot = 0; slot < ids.idCount(); ++slot)
      static_cast<nobject*>(ids.idSeries(slot))->setStateByte(kLoadedIdentifierState);
    if (ids.buildPanelIndex()) {
      if (version <= kLegacyDatesFrom) {
        (void)ids.checkRegularSections();
        computeBounds();
      }
      return true;
    }
  }
  // An indexed page never lacks its index: the page loads without its
  // identifiers, every object kept, and the reason is shown once.
  if (missing >= 0) {
    threadErrorSetWithTexts(errorcode::kDoesNotExist, ids.idName(missing),
                            vstring("(identifier of page ").concatChars(page_->name()).concatChar(')'));
  } else if (!threadErrorPending()) {
    threadErrorSetWithTexts(errorcode::kTooManyCategories, vstring(page_->name()), vstring());
  }
  showThreadError();
  threadErrorClear();
  for (int32_t slot = 0; slot < ids.idCount(); ++slot) {
    if (auto* s = dynamic_cast<nobject*>(ids.idSeries(slot))) s->setStateByte(0);
  }
  (void)ids.setStoredIdentifiers(0, -1);
  irregular_.reset();
  indexed_ = datedById_ = 0;
  calendar_ = page_->range().calendar();
  computeBounds();
  stamp_.stampNow();
  return false;
}

void registerPageStructureRecord() {
  (void)recordtype::registerRecordReader(
      recordtype::kPageStructure,
      [](diskBuffer& record, int32_t) -> object* { return new WFStructure(record); });
}

}  // namespace tamrix
