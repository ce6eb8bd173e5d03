// The record of a link series (type 67): the definition only, as one record
// without a payload block. Fields in order: match kind, conversion code and
// contraction method (16-bit each), the source page name, source series
// name, source and destination ID lists and contraction sample (nested
// string records), then the link kind, the NA-as-category flag, the
// first-materialization flag (16-bit each) and the quantile (a double).
// Files up to version 800459 end after the strings.

#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/links/series_link.h"

namespace tamrix {
namespace {

constexpr int32_t kLongFieldsAfter = 800459;
constexpr int32_t kKindShiftFrom = 800460;
constexpr int32_t kKindShiftTo = 800599;
constexpr int32_t kStringFields = 5;
// The fixed part of files up to version 800459, and the whole record now.
constexpr int32_t kShortRecordBytes = 3 * 2 + kStringFields * ObjRef::kBytes;
constexpr int32_t kRecordBytes = kShortRecordBytes + 3 * 2 + 8;
static_assert(kRecordBytes == kLinkRecordVersion);

// The stored texts are short; one that is not is no link record.
constexpr int32_t kLongestStoredText = 4096;

bool readText(diskBuffer& record, std::string& out) {
  const vstring text = record.readString();
  if (threadErrorPending()) return false;
  if (text.length() > kLongestStoredText) {
    threadErrorSet(errorcode::kDamagedRecord);
    return false;
  }
  out.assign(text.view());
  return true;
}

}  // namespace

int32_t seriesLink::linkKindFromFile(int32_t stored, int32_t version) {
  int32_t kind = stored;
  if (kind >= 203 && version >= kKindShiftFrom && version <= kKindShiftTo) kind += kind == 206 ? 2 : 1;
  if (kind != kNumericLinkKind && kind != kAlphaLinkKind && kind != kUnresolvedLinkKind)
    kind = kUnresolvedLinkKind;
  return kind;
}

void seriesLink::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  diskBuffer record(file, kLinkRecordType, kRecordBytes);
  record.writeInt16(static_cast<int16_t>(definition_.matchKind));
  record.writeInt16(definition_.conversionCode);
  record.writeInt16(static_cast<int16_t>(definition_.contraction));
  ObjRef nested;
  for (const std::string* text : {&definition_.sourcePage, &definition_.sourceSeries, &definition_.sourceIds,
                                  &definition_.destinationIds, &definition_.contractionSample})
    record.writeNestedString(nested, vstring(text->c_str()), recordtype::kString);
  record.writeInt16(static_cast<int16_t>(linkKind_));
  record.writeInt16(definition_.naAsCategory ? 1 : 0);
  record.writeInt16(firstPending_ ? 1 : 0);
  record.writeDouble(definition_.quantile);
  (void)record.finish(ref, nullptr, 0);
}

bool seriesLink::readLinkRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  const int32_t version = record.file().version();
  const bool longFields = version > kLongFieldsAfter;
  // Every field is checked against the record before anything is read.
  if (record.declaredSize() < (longFields ? kRecordBytes : kShortRecordBytes)) {
    threadErrorSet(errorcode::kDamagedRecord);
    return false;
  }
  LinkDefinition read = definition_;
  read.matchKind = record.readInt16();
  read.conversionCode = record.readInt16();
  read.contraction = record.readInt16();
  for (std::string* text :
       {&read.sourcePage, &read.sourceSeries, &read.sourceIds, &read.destinationIds, &read.contractionSample})
    if (!readText(record, *text)) return false;
  int32_t kind = linkKind_;
  bool pending = firstPending_;
  if (longFields) {
    kind = linkKindFromFile(record.readInt16(), version);
    read.naAsCategory = record.readInt16() != 0;
    pending = record.readInt16() != 0;
    read.quantile = record.readDouble();
  }
  if (threadErrorPending()) return false;
  // Values outside their ranges are taken as the defaults would be.
  if (read.matchKind != kLinkByDate && read.matchKind != kLinkByMatchMerge)
    read.matchKind = kLinkByMatchMerge;
  if (read.contraction < 0 || read.contraction > kContractNotAllowed) read.contraction = kContractMean;
  definition_ = read;
  linkKind_ = kind;
  firstPending_ = pending;
  valid_ = false;
  return true;
}

seriesLink* seriesLink::constructFromRecord(diskBuffer& record) {
  auto* link = new seriesLink();
  if (!link->readLinkRecord(record)) {
    delete link;
    return nullptr;
  }
  return link;
}

void registerLinkRecordReader() {
  (void)recordtype::registerRecordReader(kLinkRecordType, [](diskBuffer& record, int32_t) -> object* {
    return seriesLink::constructFromRecord(record);
  });
}

}  // namespace tamrix
