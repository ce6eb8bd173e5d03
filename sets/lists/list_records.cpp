// Workfile records of lists (declared in var_list.h and list_display_spec.h):
// the list record shared by groups (type 30) and held group specifications
// (types 45 and 31).
//
// Fixed part, no trailing part: the specification text; with a list of
// page objects (type 31) their count and directory indexes; the count d of
// display settings references (-1 without settings) and, when d >= 0, the
// list's settings and d member references (a member's own report rows, or
// empty); the member count n; the depend
// text; the list's 16-byte display block and display order byte; each
// member's display block and flag byte (1: the member has a display format
// of its own); each member's display code and a 32-bit 0.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/table/group_report.h"
#include "output/table/list_display_spec.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "sets/lists/group_report_view.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kFixedBytes = 57;
constexpr int32_t kBytesPerMember = 22;
constexpr int32_t kRefBytes = 18;
constexpr int32_t kDisplayBlockBytes = 16;
// Versions of the list record's fields.
constexpr int32_t kDisplaySpecsAfter = 800013;
constexpr int32_t kCountFrom = 800019;
constexpr int32_t kBlocksFrom = 800473;
constexpr int32_t kGroupBlocksAfter = 800472;
constexpr int32_t kDisplayCodesAfter = 800609;

void writeDisplayBlock(diskBuffer& record, const DisplayFormat& f) {
  record.writeInt16(f.numberWord);
  record.writeInt16(f.alternateWord);
  record.writeInt16(f.textWord);
  record.writeInt16(f.columnWidth);
  record.writeInt16(f.extra);
  record.writeBytes(f.settings, 3);
  // The block's last three bytes carry nothing this version keeps.
  record.writeInt16(0);
  record.writeByte(0);
}

DisplayFormat readDisplayBlock(diskBuffer& record) {
  DisplayFormat f;
  (void)record.readDisplayFormat(f);
  return f;
}

// The bytes of the fixed part after the read position.
int64_t bytesLeft(const diskBuffer& record) { return record.reference().fixedSize() - record.position(); }

}  // namespace

vstring& var_list::referencedNames() const {
  std::string out;
  std::vector<const nobject*> seen;
  for (int32_t i = 0; i < count_; ++i) {
    const nobject* o = records()[i].object;
    if (o == nullptr || !o->hasName() || std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
    seen.push_back(o);
    if (!out.empty()) out += ' ';
    out += o->name();
  }
  return nextTempString().assignView(out);
}

void var_list::writeRecord(workIOFile& file, ObjRef& ref, const vstring& specText, const vstring& dependText,
                           int16_t type, const std::vector<nobject*>* objects) {
  if (threadErrorPending()) return;
  // The objects go to the file first; the record keeps their entries.
  std::vector<int32_t> indexes;
  if (objects != nullptr) {
    for (nobject* o : *objects) {
      indexes.push_back(o == nullptr ? 0 : o->writeToDirectory(file));
      if (threadErrorPending()) return;
    }
  }
  // The counts are 16-bit: of a longer list the display blocks and codes of
  // the first 32,767 members are kept, and no settings references (the
  // members themselves come back from the text).
  const int32_t n = std::min<int32_t>(count_, INT16_MAX);
  const int32_t d = displaySpec_ != nullptr && count_ <= INT16_MAX ? n : -1;
  int64_t size = kFixedBytes + int64_t{kBytesPerMember} * n;
  if (d >= 0) size += kRefBytes + int64_t{kRefBytes} * d;
  if (objects != nullptr) size += 4 + 4 * static_cast<int64_t>(indexes.size());
  if (size > diskBuffer::kMaxRecordSize) {
    threadErrorSet(errorcode::kDamagedFile);
    return;
  }
  diskBuffer record(file, type, static_cast<int32_t>(size));
  ObjRef nested;
  record.writeNestedString(nested, specText, recordtype::kString);
  if (objects != nullptr) {
    record.writeInt32(static_cast<int32_t>(indexes.size()));
    for (const int32_t index : indexes) record.writeInt32(index);
  }
  record.writeInt16(static_cast<int16_t>(d));
  if (d >= 0) {
    nested.clear();
    displaySpec_->writeRecord(file, nested);
    if (threadErrorPending()) return;
    record.writeObjectRef(nested);
    // A member's report rows of its own travel as its row description; the
    // others as empty references.
    const auto* group = dynamic_cast<const series_list*>(this);
    for (int32_t i = 0; i < d; ++i) {
      nested.clear();
      if (group != nullptr) {
        if (std::optional<GroupReportEntry> entry = storedMemberEntry(*group, i)) {
          entry->writeRecord(file, nested);
          if (threadErrorPending()) return;
        }
      }
      record.writeObjectRef(nested);
    }
  }
  record.writeInt16(static_cast<int16_t>(n));
  record.writeNestedString(nested, dependText, recordtype::kString);
  writeDisplayBlock(record, displayFormat());
  record.writeByte(sortOption_);
  for (int32_t i = 0; i < n; ++i) {
    const DisplayFormat* own = records()[i].format;
    writeDisplayBlock(record, own != nullptr ? *own : DisplayFormat{});
    record.writeByte(own != nullptr ? 1 : 0);
  }
  for (int32_t i = 0; i < n; ++i) {
    record.writeByte(static_cast<uint8_t>(memberDisplayCode(i)));
    record.writeInt32(0);
  }
  (void)record.finish(ref, nullptr, 0);
}

void var_list::readDisplaySpecs(diskBuffer& record, int32_t members) {
  const ObjRef listRef = record.readObjectRef();
  if (threadErrorPending()) return;
  // Each reference takes its 18 bytes; the count cannot run past the record.
  if (int64_t{members} * kRefBytes > bytesLeft(record)) {
    threadErrorSet(errorcode::kDamagedRecord);
    return;
  }
  std::vector<ObjRef> memberRefs(static_cast<size_t>(members));
  for (ObjRef& ref : memberRefs) ref = record.readObjectRef();
  if (threadErrorPending()) return;
  if (listRef.type == 0 || listRef.size == 0) return;
  if (ListDisplaySpecReader reader = listDisplaySpecReader()) {
    std::unique_ptr<ListDisplaySpec> spec = reader(record.file(), listRef);
    if (threadErrorPending()) return;
    setDisplaySpec(std::move(spec));
  }
  // The members' own rows, for the members the group has come back with.
  auto* group = dynamic_cast<series_list*>(this);
  if (group == nullptr || displaySpec() == nullptr) return;
  for (int32_t j = 0; j < members && j < count_; ++j) {
    const ObjRef& ref = memberRefs[static_cast<size_t>(j)];
    if (ref.type != groupreport::kEntryRecord || ref.size == 0) continue;
    std::optional<GroupReportEntry> entry = GroupReportEntry::readRecord(record.file(), ref);
    if (threadErrorPending()) return;
    if (entry) restoreMemberEntry(*group, j, *entry);
  }
}

void var_list::readDisplayBlocks(diskBuffer& record, int32_t members) {
  const DisplayFormat block = readDisplayBlock(record);
  const uint8_t order = record.readByte();
  if (threadErrorPending()) return;
  *displayFormatRecord() = block;
  sortOption_ = order;
  for (int32_t i = 0; i < members && !threadErrorPending(); ++i) {
    const DisplayFormat own = readDisplayBlock(record);
    const uint8_t flag = record.readByte();
    if (threadErrorPending() || flag == 0 || i >= count_) continue;
    ListMember& r = records()[i];
    delete r.format;
    r.format = new DisplayFormat(own);
  }
}

void series_list::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  const vstring spec(toText(true, false));
  const vstring depend(referencedNames());
  writeRecord(file, ref, spec, depend, recordtype::kSeriesList, nullptr);
}

series_list* series_list::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return nullptr;
  auto group = std::make_unique<series_list>(0);
  const int32_t version = record.file().version();
  const vstring spec = record.readString();
  if (threadErrorPending()) return group.release();
  // The members come back by name from the page being loaded.
  (void)group->addSpecList(spec, false, true, 1, false, false);
  if (threadErrorPending()) {
    showThreadError();
    threadErrorClear();
    group->compactStorage();
    return group.release();
  }
  if (version > kDisplaySpecsAfter) {
    const int16_t d = record.readInt16();
    if (d >= 0) group->readDisplaySpecs(record, d);
  }
  int32_t k = 0;
  if (version >= kCountFrom) {
    k = record.readInt16();
    (void)record.readString();
  }
  const int32_t members = std::clamp(k, 0, group->count());
  if (version < kBlocksFrom) {
    group->sortOption_ = static_cast<uint8_t>(globalSettings().spreadsheetSortOrder);
  } else {
    group->readDisplayBlocks(record, members);
  }
  if (version > kDisplayCodesAfter) {
    for (int32_t i = 0; i < members && !threadErrorPending(); ++i) {
      const uint8_t code = record.readByte();
      (void)record.readInt32();
      if (!threadErrorPending()) group->setMemberDisplayCode(i, code);
    }
  }
  return group.release();
}

void group_spec::setTexts(const vstring& spec, const vstring& second) {
  spec_ = spec;
  second_ = second;
}

void group_spec::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  if (type_ == typecode::kGroupWithData && !storedObjects_.empty()) {
    writeRecord(file, ref, spec_, second_, recordtype::kGroupWithData, &storedObjects_);
    return;
  }
  writeRecord(file, ref, spec_, second_, recordtype::kGroupSpec, nullptr);
}

namespace {
thread_local int32_t heldGroupReadings = 0;
}  // namespace

HeldGroupReading::HeldGroupReading() { ++heldGroupReadings; }
HeldGroupReading::~HeldGroupReading() { --heldGroupReadings; }
bool HeldGroupReading::active() { return heldGroupReadings > 0; }

group_spec* group_spec::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return nullptr;
  const int32_t type = record.reference().type;
  auto held = std::make_unique<group_spec>(
      type == recordtype::kGroupWithData ? typecode::kGroupWithData : typecode::kGroup, 0);
  const int32_t version = record.file().version();
  held->spec_ = record.readString();
  // A group's record of the oldest files holds its text alone.
  if (type == recordtype::kSeriesList && version <= kDisplaySpecsAfter) {
    held->sortOption_ = static_cast<uint8_t>(globalSettings().spreadsheetSortOrder);
    return held.release();
  }
  if (type == recordtype::kGroupWithData) {
    const int32_t m = record.readInt32();
    if (threadErrorPending()) return held.release();
    if (m < 0 || int64_t{m} * 4 > bytesLeft(record)) {
      threadErrorSet(errorcode::kDamagedRecord);
      return held.release();
    }
    held->directoryIndexes_.resize(static_cast<size_t>(m));
    for (int32_t& index : held->directoryIndexes_) index = record.readInt32();
  }
  const int16_t d = record.readInt16();
  if (threadErrorPending()) {
    threadErrorClear();
    return held.release();
  }
  if (d >= 0) held->readDisplaySpecs(record, d);
  held->sortOption_ = static_cast<uint8_t>(globalSettings().spreadsheetSortOrder);
  if (version < kCountFrom) return held.release();
  const int16_t k = record.readInt16();
  held->second_ = record.readString();
  if (version > kGroupBlocksAfter) {
    // A held specification has no members of its own; their blocks are
    // passed over.
    const DisplayFormat block = readDisplayBlock(record);
    const uint8_t order = record.readByte();
    if (!threadErrorPending()) {
      *held->displayFormatRecord() = block;
      held->sortOption_ = order;
    }
    const int32_t members = std::max(0, std::min<int32_t>(k, d));
    for (int32_t i = 0; i < members && !threadErrorPending(); ++i) {
      (void)readDisplayBlock(record);
      (void)record.readByte();
    }
  }
  return held.release();
}

}  // namespace tamrix
