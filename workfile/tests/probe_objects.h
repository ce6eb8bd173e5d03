#pragma once
// Objects with records of their own for the tests of workfile files and for
// the file reader's fuzz target: the reading constructors that the classes
// of the system register under their record type codes, played by small
// classes whose records exercise every reader.
//
// Probe record (registered under type 32, and under the state-space type 49):
// int32 value, the reference of a text (string record), the reference of a
// nested object. Its data record (type 55) and graph attributes (type 78,
// also read as 47) hold one int32 each. make_workfiles.py writes the same.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "objects/graph_attributes.h"
#include "objects/nobject.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix::testing {

class ProbeAttributes : public GraphAttributes {
 public:
  explicit ProbeAttributes(int32_t style = 0) : style(style) {}
  std::unique_ptr<GraphAttributes> cloneAttributes() const override {
    return std::make_unique<ProbeAttributes>(style);
  }
  void write(workIOFile& file, ObjRef& ref) override {
    diskBuffer record(file, recordtype::kGraphAttributes, 4);
    record.writeInt32(style);
    record.finish(ref, nullptr, 0);
  }
  static object* read(diskBuffer& buffer, int32_t variant) {
    auto* attributes = new ProbeAttributes(buffer.readInt32());
    attributes->variant = variant;
    return attributes;
  }

  int32_t style;
  int32_t variant = -1;
};

class ProbeObject : public nobject {
 public:
  static constexpr int16_t kRecordType = 32;
  static constexpr int32_t kRecordBytes = 4 + 2 * ObjRef::kBytes;

  int32_t typeCode() const override { return typecode::kScalar; }

  void write(workIOFile& file, ObjRef& ref) override {
    diskBuffer record(file, recordType, kRecordBytes);
    record.writeInt32(value);
    ObjRef nested;
    record.writeNestedString(nested, text, recordtype::kString);
    record.writeNestedObject(nested, child.get(), true);
    record.finish(ref, nullptr, 0);
  }
  static object* read(diskBuffer& buffer, int32_t variant) {
    auto probe = std::make_unique<ProbeObject>();
    probe->variant = variant;
    probe->value = buffer.readInt32();
    probe->text = buffer.readString();
    probe->child.reset(buffer.readNestedObject());
    return probe.release();
  }

  void writeDataRecord(workIOFile& file, ObjRef& ref) override {
    if (dataValue == 0) return;
    diskBuffer record(file, recordtype::kDataAttributes, 4);
    record.writeInt32(dataValue);
    record.finish(ref, nullptr, 0);
  }
  void readDataRecord(workIOFile& file, const ObjRef& ref) override {
    diskBuffer record(file);
    record.openRecord(ref);
    dataValue = record.readInt32();
    ++dataReads;
  }

  int16_t recordType = kRecordType;
  int32_t value = 0;
  vstring text;
  std::unique_ptr<object> child;
  int32_t dataValue = 0;
  int32_t dataReads = 0;
  int32_t variant = -1;
};

// A record read field by field as its own bytes say: each byte read picks
// the next typed reader, until the fixed part is used up (registered under
// type 33). It exercises every reader of the record buffer.
class FieldProbe : public nobject {
 public:
  static constexpr int16_t kRecordType = 33;

  static object* read(diskBuffer& buffer, int32_t /*variant*/) {
    auto probe = std::make_unique<FieldProbe>();
    while (!threadErrorPending() && buffer.position() < buffer.declaredSize()) {
      switch (buffer.readByte() % 12) {
        case 0: (void)buffer.readInt16(); break;
        case 1: (void)buffer.readInt32(); break;
        case 2: (void)buffer.readInt64(); break;
        case 3: (void)buffer.readFloat(); break;
        case 4: (void)buffer.readDouble(); break;
        case 5: (void)buffer.readTime(); break;
        case 6: (void)buffer.readObjectRef(); break;
        case 7: (void)buffer.readRange(); break;
        case 8: (void)buffer.readDateDescriptor(); break;
        case 9: (void)buffer.readBlock16(); break;
        case 10: (void)buffer.readString(); break;
        default: {
          // The head is read from the record's start; the reading goes on
          // where it was.
          const int32_t at = buffer.position();
          (void)buffer.matrixDataSize();
          uint8_t skipped[64];
          while (!threadErrorPending() && buffer.position() < at) {
            const int32_t n = at - buffer.position();
            (void)buffer.readBytes(skipped, n < 64 ? n : 64);
          }
          break;
        }
      }
    }
    return probe.release();
  }
};

// Registers the probes' reading constructors while it lives.
class ScopedProbeReaders {
 public:
  ScopedProbeReaders() {
    for (const int32_t code : {int32_t{ProbeObject::kRecordType}, int32_t{recordtype::kStateSpace}}) {
      previous_.emplace_back(code, recordtype::registerRecordReader(code, ProbeObject::read));
    }
    previous_.emplace_back(FieldProbe::kRecordType,
                           recordtype::registerRecordReader(FieldProbe::kRecordType, FieldProbe::read));
    for (const int32_t code : {recordtype::kGraphAttributesOlder, recordtype::kGraphAttributes}) {
      previous_.emplace_back(code, recordtype::registerRecordReader(code, ProbeAttributes::read));
    }
  }
  ~ScopedProbeReaders() {
    for (const auto& [code, reader] : previous_) (void)recordtype::registerRecordReader(code, reader);
  }
  ScopedProbeReaders(const ScopedProbeReaders&) = delete;
  ScopedProbeReaders& operator=(const ScopedProbeReaders&) = delete;

 private:
  std::vector<std::pair<int32_t, recordtype::RecordReader>> previous_;
};

}  // namespace tamrix::testing
