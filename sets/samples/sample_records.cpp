// Workfile records of samples (declared in sample.h): the sample object
// (type 65) with its text, and the sample range with observation flags
// (type 5) that stands for a sample with gaps.

#include <algorithm>
#include <cstring>

#include "objects/date_structure.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kReadPastRecord = 502;
constexpr int32_t kSampleRecordBytes = 72;
constexpr int32_t kFlaggedRecordBytes = 92;
constexpr int32_t kCountOffset = 18;
// The fixed-part offset of the flag bytes of a type 5 record.
constexpr int32_t kFlagsOffset = 60;
// Descriptor blocks are read from files after this version.
constexpr int32_t kDescriptorAfter = 800599;
// Files after this version record the day-month order they were written under.
constexpr int32_t kDateNotationAfter = 800476;
constexpr uint8_t kMonthFirstNotation = 0x12;
constexpr uint8_t kDayFirstNotation = 0x24;
constexpr int32_t kIntegerFrequency = 39;

}  // namespace

void sample::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  diskBuffer record(file, recordtype::kSampleObject, kSampleRecordBytes);
  ObjRef nested;
  record.writeNestedString(nested, text_, recordtype::kCommand);
  record.writeInt32(obsCount_);
  record.writeRange(rangeRecord());
  record.writeDateDescriptor(descriptorRecord());
  (void)record.finish(ref, nullptr, 0);
}

void sample::writeRange(workIOFile& file, ObjRef& ref) {
  if (gapCount_ != 0) {
    writeWithFlags(file, ref);
  } else {
    vsample::write(file, ref);
  }
}

void sample::writeWithFlags(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  vstring text;
  RangeRecord range = rangeRecord();
  if (structure_ != nullptr && structure_->isIndexed()) {
    // An indexed page has no dates the text could name.
    text = vstring("1 ").concat(vstring(std::to_string(obsCount_).c_str()));
    range = RangeRecord{};
    range.words = {static_cast<int16_t>(legacyFrequencyCode(kIntegerFrequency)), 1, 0};
    range.longs = {1, 0, 0};
  } else {
    text = describeForOutput(false, text_, false);
  }
  diskBuffer record(file, recordtype::kPageRange, obsCount_ + kFlaggedRecordBytes);
  ObjRef nested;
  record.writeNestedString(nested, text, recordtype::kString);
  record.writeInt32(obsCount_);
  record.writeInt32(first_);
  record.writeInt32(last_);
  record.writeInt32(gapCount_);
  record.writeInt32(includedCount_);
  record.writeInt32(0);
  record.writeRange(range);
  if (obsCount_ > 0) record.writeBytes(flagBytes(), obsCount_);
  record.writeDateDescriptor(descriptorRecord());
  (void)record.finish(ref, nullptr, 0);
}

int32_t sample::peekObservationCount(diskBuffer& record) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (!record.peekBytes(bytes, 4, kCountOffset - record.position())) return -1;
  if (record.file().isBigEndian()) std::reverse(bytes, bytes + 4);
  return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                              uint32_t{bytes[3]} << 24);
}

sample::sample(diskBuffer& record, bool withFlags) {
  initFrame(nullptr, 0);
  const int32_t peeked = peekObservationCount(record);
  if (threadErrorPending()) return;
  // The count sizes the flags: it must fit the record (with flags) and a page.
  const int64_t fixed = record.reference().fixedSize();
  if (peeked < 0 || peeked > kMaxPageObservations ||
      (withFlags && int64_t{peeked} + kFlaggedRecordBytes > fixed)) {
    threadErrorSet(withFlags ? kReadPastRecord : errorcode::kNotAWorkfile);
    return;
  }
  if (!resizeFrame(peeked)) return;
  Page* page = currentPage();
  const vstring text = record.readString();
  const int32_t count = record.readInt32();
  int32_t first = 0, last = count - 1, gaps = 0, selected = count;
  if (withFlags) {
    first = record.readInt32();
    last = record.readInt32();
    gaps = record.readInt32();
    selected = record.readInt32();
    (void)record.readInt32();
  }
  const RangeRecord range = record.readRange();
  if (threadErrorPending()) return;
  if (count != peeked) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return;
  }
  setFromRangeRecord(range);
  if (withFlags) {
    if (!record.readBytes(flagBytes(), count)) return;
  } else if (count > 0) {
    std::memset(flagBytes(), 1, static_cast<size_t>(count));
  }
  if (record.file().version() > kDescriptorAfter) {
    const DateDescriptorRecord descriptor = record.readDateDescriptor();
    if (threadErrorPending()) return;
    if (!setFromDescriptorRecord(descriptor)) {
      threadErrorSet(errorcode::kNotAWorkfile);
      return;
    }
  }
  setText(text);
  // A text written under the other day-month order is rewritten for the
  // current one. A header byte that names neither order says nothing.
  if (record.file().version() > kDateNotationAfter) {
    const uint8_t stored = record.file().header().dateFormat();
    const auto current = static_cast<uint8_t>(globalSettings().dateOrderHint());
    if ((stored == kMonthFirstNotation || stored == kDayFirstNotation) && stored != current) {
      convertDateOrder();
      threadErrorClear();
    }
  }
  if (first < 0 || last >= count || selected < 0 || selected > count) {
    // Bounds that do not fit the flags are taken from the flags themselves.
    recompute(true);
  } else {
    first_ = first;
    last_ = last;
    gapCount_ = gaps;
    includedCount_ = selected;
  }
  const bool frameFits = page != nullptr && page->structure().obsCount() == count;
  if (frameFits) chooseStructure(page);
}

}  // namespace tamrix
