// The spool's workfile record (type 107), in the file's byte order:
//   0   50 bytes  names font record
//   50  int16 x 8 options, tree width, vertical spacing, top margin, left
//                 margin, untitled counter, table mode, graph mode
//   66  double x 3 graph width limit / zoom, graph fixed width, table width
//                 limit / zoom
//   90  int32     member count n
//   94  n blocks of 101 bytes: references to the member, its label text, its
//       display name and its name; int16 horizontal and vertical indent;
//       doubles limit, own and fixed scale / zoom; byte shown
// declared as 96 + 103 n bytes (92 with no member list); the rest is padding.
// The zoom is the writing spool's own scale. The reader checks the count
// against the declared length, every name and every scale before it keeps
// anything: a damaged record is error 51 and no spool.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "objects/label_record.h"
#include "objects/object_header.h"
#include "output/spool/print_destination.h"
#include "output/spool/spool_dialogs.h"
#include "output/spool/spool_object.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

// A stored member name: one token of printable characters that fits the
// object header. Names are shown and used as member paths, so a slash or a
// blank would make the member unreachable.
bool isStoredNameSound(const vstring& name) {
  const std::string_view n = name.view();
  if (n.empty() || n.size() > static_cast<size_t>(kMaxNameLength)) return false;
  for (const char c : n) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || c == '/' || c == '"') return false;
  }
  return true;
}

// Spools nested deeper than this are taken for a record whose member
// reference leads back to itself.
constexpr int32_t kMaxNesting = 64;
thread_local int32_t readingDepth = 0;

struct NestingGuard {
  NestingGuard() { ++readingDepth; }
  ~NestingGuard() { --readingDepth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

double divided(double value, double zoom) { return zoom > 0 && std::isfinite(zoom) ? value / zoom : value; }

}  // namespace

void SpoolViewObject::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  const int32_t n = memberCount();
  const double zoom = ownEntry_->ownScale;
  diskBuffer record(file, static_cast<int16_t>(kRecordType), kFixedBytes + 2 + (kMemberBytes + 2) * n);
  writeFontRecord(record, &namesFont_);
  for (const int32_t v : {options_, treeWidth_, verticalSpacing_, topMargin_, leftMargin_, untitledCounter_,
                          tableMode_, graphMode_}) {
    record.writeInt16(static_cast<int16_t>(v));
  }
  record.writeDouble(divided(graphWidthLimit_, zoom));
  record.writeDouble(graphFixedWidth_);
  record.writeDouble(divided(tableWidthLimit_, zoom));
  record.writeInt32(n);
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
    nobject* m = member(i);
    const WinInfo defaults;
    const WinInfo& e = entry(i) != nullptr ? *entry(i) : defaults;
    ObjRef nested;
    record.writeNestedObject(nested, m, false);
    const LabelRecord* labels = m->labelRecord();
    vstring labelText;
    vstring displayName;
    if (labels != nullptr) {
      labelText = labels->attributeText(true);
      displayName = labels->displayName;
    }
    record.writeNestedString(nested, labelText, recordtype::kString);
    record.writeNestedString(nested, displayName, recordtype::kString);
    record.writeNestedString(nested, vstring(m->name()), recordtype::kString);
    record.writeInt16(static_cast<int16_t>(e.horizontalIndent));
    record.writeInt16(static_cast<int16_t>(e.verticalIndent));
    record.writeDouble(divided(e.limitScale, zoom));
    record.writeDouble(divided(e.ownScale, zoom));
    record.writeDouble(divided(e.fixedScale, zoom));
    record.writeByte(e.shown ? 1 : 0);
  }
  if (threadErrorPending()) return;
  (void)record.finish(ref, nullptr, 0);
}

bool SpoolViewObject::readRecord(diskBuffer& b) {
  if (threadErrorPending()) return false;
  auto fail = [] {
    if (!threadErrorPending()) threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  };
  const NestingGuard nesting;
  if (readingDepth > kMaxNesting) return fail();
  const int64_t declared = b.reference().fixedSize();
  if (declared < kFixedBytes) return fail();
  namesFont_ = readFontRecord(b);
  int16_t fields[8];
  for (int16_t& f : fields) f = b.readInt16();
  const double graphLimit = b.readDouble();
  const double graphFixed = b.readDouble();
  const double tableLimit = b.readDouble();
  const int32_t n = b.readInt32();
  if (threadErrorPending()) return false;
  if (n < 0 || n > kMemberLimit || kFixedBytes + int64_t{kMemberBytes} * n > declared) return fail();
  if (!std::isfinite(graphLimit) || !std::isfinite(graphFixed) || !std::isfinite(tableLimit)) return fail();
  options_ = static_cast<uint16_t>(fields[0]);
  treeWidth_ = fields[1];
  verticalSpacing_ = fields[2];
  topMargin_ = fields[3];
  leftMargin_ = fields[4];
  untitledCounter_ = fields[5];
  tableMode_ = fields[6];
  graphMode_ = fields[7];
  graphWidthLimit_ = graphLimit;
  graphFixedWidth_ = graphFixed;
  tableWidthLimit_ = tableLimit;
  for (int32_t i = 0; i < n; ++i) {
    std::unique_ptr<object> read(b.readNestedObject());
    if (threadErrorPending()) return false;
    auto* m = dynamic_cast<nobject*>(read.get());
    if (m == nullptr) return fail();
    const vstring labelText = b.readString();
    const vstring displayName = b.readString();
    const vstring name = b.readString();
    const int16_t horizontal = b.readInt16();
    const int16_t vertical = b.readInt16();
    const double limitScale = b.readDouble();
    const double ownScale = b.readDouble();
    const double fixedScale = b.readDouble();
    const uint8_t shown = b.readByte();
    if (threadErrorPending()) return false;
    if (!isStoredNameSound(name) || !std::isfinite(limitScale) || !std::isfinite(ownScale) ||
        !std::isfinite(fixedScale)) {
      return fail();
    }
    if (!labelText.isEmpty()) m->setLabelsFromAttributeText(labelText);
    if (!displayName.isEmpty()) m->labelRecord(true)->displayName = displayName;
    m->copyNameIntoHeader(name.text());
    (void)read.release();
    if (!appendObject(m, -1, -1, false, false, nullptr)) return fail();
    WinInfo& e = *entry(i);
    e.horizontalIndent = std::clamp<int32_t>(horizontal, 0, 50);
    e.verticalIndent = std::clamp<int32_t>(vertical, 0, 50);
    // A scale of 0 or less is no scale: the entry keeps 1.0.
    if (limitScale > 0) e.limitScale = limitScale;
    if (ownScale > 0) e.ownScale = ownScale;
    if (fixedScale > 0) e.fixedScale = fixedScale;
    e.shown = shown != 0;
  }
  editing_ = 0;
  selectedIndex_ = -1;
  ownEntry_->heightAtScale = ownEntry_->widthAtScale = 0;
  return true;
}

object* SpoolViewObject::constructFromRecord(diskBuffer& buffer, int32_t /*variant*/) {
  auto spool = std::make_unique<SpoolViewObject>();
  if (!spool->readRecord(buffer)) return nullptr;
  return spool.release();
}

namespace {

// PRINT and OUTPUT redirected to a spool object: the view's object (a copy
// of a named one, so that the page keeps its own) joins the spool.
class SpoolAppender : public SpoolObjectOutput {
 public:
  void appendToSpool(nobject* spool, const vstring& name, viewObject& view, double scale,
                     bool /*graphOptionFlag*/) override {
    auto* target = dynamic_cast<SpoolViewObject*>(spool);
    std::unique_ptr<SpoolViewObject> made;
    if (target == nullptr) {
      made.reset(SpoolViewObject::constructEmpty());
      target = made.get();
    }
    nobject* member = SpoolViewObject::copyOutputObject(view);
    if (member == nullptr) {
      if (!threadErrorPending()) threadErrorSet(spoolerror::kCopyFailed);
      return;
    }
    if (!target->appendObject(member, -1, scale, false, true, nullptr)) return;
    if (made != nullptr) {
      if (!made->rename(name, true, true) || threadErrorPending()) return;
      (void)made.release();
    }
  }
};

}  // namespace

void registerSpoolObject() {
  static SpoolAppender appender;
  (void)recordtype::registerRecordReader(SpoolViewObject::kRecordType, SpoolViewObject::constructFromRecord);
  (void)installSpoolObjectOutput(&appender);
  registerSpoolPrinting();
  (void)installSpoolSaveDialog(runSpoolFileSaveDialog);
}

}  // namespace tamrix
