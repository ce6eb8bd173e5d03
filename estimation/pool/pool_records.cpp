// The pool's workfile record: the equation body, then the pool's fields.
//
//   body             the equation fields as a pool writes them
//   identifiers      ref (command text)
//   effects kind     int16   (older form: its effects code)
//   GLS variant      int16   (older form: its option bits)
//   series list      ref              from version 800015
//   periods          int16            from 800020, else -1
//   balanced         int16            from 800020, else 0
//   estimation ids   ref              from 800435, else the identifiers
//   group count n    int16            from 800458
//   n group texts    refs: name, a blank, the definition
//   effects record   ref              from 800458; passed over for the older form
//   extra spec text  ref              from 800612
//
// Pools of the older form (method code below 5000) are stored under type 38
// with their older fields and converted on every load.

#include <memory>
#include <string>

#include "estimation/pool/pool.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kFormatError = errorcode::kNotAWorkfile;
constexpr int32_t kFixedBytes = 632;
constexpr int32_t kGroupBytes = 18;
constexpr int32_t kListTextAfter = 800014;
constexpr int32_t kPeriodFieldsFrom = 800020;
constexpr int32_t kEstimatedIdsFrom = 800435;
constexpr int32_t kGroupsFrom = 800458;
constexpr int32_t kExtraTextAfter = 800611;

std::string text(const vstring& v) { return std::string(v.view()); }

void writeText(diskBuffer& record, const std::string& value) {
  ObjRef ref;
  record.writeNestedString(ref, vstring(value.c_str()), recordtype::kCommand);
}

// The nested object behind a reference, dropped; one this version cannot
// build is passed over as the equation reader does.
void skipNested(diskBuffer& record) {
  std::unique_ptr<object> built(record.readNestedObject());
  if (currentThreadErrorCode() != errorcode::kCannotBeLoaded) return;
  threadErrorClear();
  record.file().notePassedOver();
}

object* readPool(diskBuffer& buffer, int32_t /*variant*/) { return Pool::constructFromRecord(buffer); }

}  // namespace

Pool::Pool(diskBuffer& record) : Equation(record, typecode::kPool) {
  // The equation reader set the method code; the pool fields start empty.
  const int16_t code = estimateVersion();
  initPoolFields();
  setEstimateVersion(code);
  readPoolFields(record);
}

Pool* Pool::constructFromRecord(diskBuffer& record) {
  auto made = std::unique_ptr<Pool>(new Pool(record));
  if (threadErrorPending()) return nullptr;
  return made.release();
}

void Pool::readPoolFields(diskBuffer& record) {
  if (threadErrorPending()) return;
  const int32_t version = record.file().version();
  crossSectionIds_ = text(record.readString());
  effectsKind_ = record.readInt16();
  glsVariant_ = record.readInt16();
  if (version > kListTextAfter) seriesListText_ = text(record.readString());
  if (version >= kPeriodFieldsFrom) {
    periodsIncluded_ = record.readInt16();
    balancedSample_ = record.readInt16();
  } else {
    periodsIncluded_ = -1;
    balancedSample_ = 0;
  }
  estimatedIds_ = version >= kEstimatedIdsFrom ? text(record.readString()) : crossSectionIds_;
  if (threadErrorPending()) return;
  const bool legacy = estimateVersion() < kLegacyBelow;
  if (version >= kGroupsFrom) {
    const int32_t n = record.readInt16();
    if (threadErrorPending()) return;
    // The references must lie inside the record before any is followed.
    if (n < 0 || int64_t{n} * kGroupBytes > int64_t{record.declaredSize()} - record.position()) {
      threadErrorSet(kFormatError);
      return;
    }
    for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
      const std::string group = text(record.readString());
      if (!threadErrorPending()) addGroupText(group);
    }
    if (legacy) {
      (void)record.readObjectRef();
    } else {
      int32_t type = 0;
      std::unique_ptr<object> effects(record.readNestedObjectTyped(type));
      if (currentThreadErrorCode() == errorcode::kCannotBeLoaded) {
        threadErrorClear();
        record.file().notePassedOver();
      } else if (auto* typed = dynamic_cast<TsCxEqEstimates*>(effects.get());
                 typed != nullptr && panelEstimates() == nullptr && !threadErrorPending()) {
        auto owned = std::make_unique<TsCxEqEstimates>(this, 0);
        owned->copy(*typed);
        setPanelEstimates(std::move(owned));
      }
    }
  }
  if (version > kExtraTextAfter) skipNested(record);
  if (threadErrorPending()) return;
  if (version < kGroupsFrom || legacy) convertLegacySpec();
}

void Pool::write(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  const bool legacy = estimateVersion() < kLegacyBelow;
  diskBuffer record(file, legacy ? kLegacyRecordType : kRecordType,
                    kFixedBytes + kGroupBytes * static_cast<int32_t>(groupDefs_.size()));
  if (legacy) {
    // The body carries the older fields; the current ones come back after.
    const int32_t method = this->method();
    const std::string spec = specification();
    const EquationOptions current = options();
    setMethodCode(legacyMethod_);
    setSpecificationText(legacySpecText_);
    writeFields(record, legacyOptions_, true);
    setMethodCode(method);
    setSpecificationText(spec);
    options() = current;
  } else {
    writeFields(record, options(), true);
  }
  writeText(record, crossSectionIds_);
  record.writeInt16(legacy ? legacyEffects_ : effectsKind_);
  record.writeInt16(legacy ? legacyFlags_ : glsVariant_);
  writeText(record, seriesListText_);
  record.writeInt16(static_cast<int16_t>(periodsIncluded_));
  record.writeInt16(static_cast<int16_t>(balancedSample_));
  writeText(record, estimatedIds_);
  record.writeInt16(static_cast<int16_t>(groupDefs_.size()));
  for (const PoolGroupDef& g : groupDefs_) writeText(record, g.name + " " + g.definition);
  if (threadErrorPending()) return;
  // The effects record travels inside the estimates of the body.
  record.writeObjectRef(ObjRef{});
  record.writeObjectRef(ObjRef{});
  (void)record.finish(ref, nullptr, 0);
}

void Pool::convertLegacySpec() {
  if (threadErrorPending()) return;
  const int16_t oldEffects = effectsKind_;
  const int16_t oldFlags = glsVariant_;
  const EquationOptions oldOptions = options();
  const std::string oldSpec = specification();
  std::string mText;
  std::string cText;
  bool b = false;
  bool h = false;
  for (const std::string& o : oldOptions) {
    if (const size_t eq = o.find('='); eq != std::string::npos) {
      const std::string name = trimmedText(std::string_view(o).substr(0, eq), BlankSet::kSpaceTab);
      if (name == "M") mText = o;
      if (name == "C") cText = o;
    } else if (o == "B") {
      b = true;
    } else if (o == "H") {
      h = true;
    }
  }
  const int16_t variant = (oldFlags & 1) != 0 ? 1 : (oldFlags & 2) != 0 ? 2 : 0;
  const size_t at = oldSpec.find("@ ");
  const std::string crossPart =
      at == std::string::npos ? std::string() : trimmedText(std::string_view(oldSpec).substr(at + 2), BlankSet::kSpaceTab);
  int16_t newEffects = oldEffects;
  std::string spec = oldSpec;
  if (oldEffects >= 1 && oldEffects <= 3) {
    newEffects = static_cast<int16_t>(oldEffects - 1);
    std::vector<std::string> words = poolTokens(at == std::string::npos ? oldSpec : oldSpec.substr(0, at));
    std::vector<std::string> rebuilt;
    for (const std::string& w : words)
      if (w != "C") rebuilt.push_back(w);
    if (rebuilt.empty()) rebuilt.push_back("C");
    else rebuilt.insert(rebuilt.begin() + 1, "C");
    spec.clear();
    for (const std::string& w : rebuilt) spec += w + " ";
    if (!crossPart.empty()) spec += "@ " + crossPart;
  }
  EquationOptions rewritten = oldOptions;
  size_t k = 0;
  auto put = [&](const std::string& value) {
    if (k < rewritten.size()) rewritten[k++] = value;
  };
  if ((oldFlags & 0x10) != 0) put("ITER=SIM");
  if (!mText.empty()) put(mText);
  if (!cText.empty()) put(cText);
  if (b) put("B");
  if (h) put("COV=STACKEDWHITE");
  if (newEffects == 1) put("CX=F");
  if (newEffects == 2) put("CX=R");
  legacyMethod_ = method();
  legacySpecText_ = oldSpec;
  legacyEffects_ = oldEffects;
  legacyFlags_ = oldFlags;
  legacyOptions_ = oldOptions;
  setSpecificationText(spec);
  effectsKind_ = newEffects;
  glsVariant_ = variant;
  options() = rewritten;
  setMethodCode(1);
}

void registerPoolRecordReader() {
  (void)recordtype::registerRecordReader(Pool::kRecordType, readPool);
  (void)recordtype::registerRecordReader(Pool::kLegacyRecordType, readPool);
}

}  // namespace tamrix
