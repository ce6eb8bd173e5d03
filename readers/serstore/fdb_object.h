#pragma once
// A stored object as the database moves it: the 32-byte record header, the
// tagged metadata and the values, each block owned by the object.
//
// Record header (little-endian):
//   0 int32 creation time, 4 int32 update time (seconds since 1970),
//   8 uint32 metadata size M, 12 uint32 data offset D (bytes from the record
//   start to the values, set by the database), 16 uint32 data size S,
//   20 class (1 series, 2 scalar), 21 value type (1 floats, 2 doubles,
//   3 text), 22 version, 23 frequency, 24 int32 first period, 28 int32 last
//   period (-1 and -1 for a series without values, 0 for scalars).
//
// Metadata: fields of a tag byte and a value whose width bits 4 to 6 of the
// tag give (fieldWidth), so that a reader skips the tags it does not know.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::serstore {

inline constexpr uint32_t kRecordHeaderSize = 32;

inline constexpr uint8_t kClassSeries = 1;
inline constexpr uint8_t kClassScalar = 2;
inline constexpr uint8_t kTypeFloat = 1;
inline constexpr uint8_t kTypeDouble = 2;
inline constexpr uint8_t kTypeText = 3;

struct RecordHeader {
  int32_t created = 0;
  int32_t updated = 0;
  uint32_t metaSize = 0;
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;
  uint8_t objectClass = 0;
  uint8_t valueType = 0;
  uint8_t version = 0;
  uint8_t frequency = 0;
  int32_t firstPeriod = 0;
  int32_t lastPeriod = 0;
  bool operator==(const RecordHeader&) const = default;
};

void encodeRecordHeader(const RecordHeader& header, uint8_t* bytes);
RecordHeader decodeRecordHeader(const uint8_t* bytes);

// Metadata tags.
namespace tag {
inline constexpr uint8_t kAlias = 0x01;
inline constexpr uint8_t kTitle = 0x02;
inline constexpr uint8_t kSource = 0x03;
inline constexpr uint8_t kUnits = 0x04;
inline constexpr uint8_t kGeoTitle = 0x05;
inline constexpr uint8_t kGeoCode = 0x06;
inline constexpr uint8_t kPrice = 0x10;
inline constexpr uint8_t kScale = 0x30;
inline constexpr uint8_t kConvMeth = 0x31;
inline constexpr uint8_t kLastHist = 0x70;
}  // namespace tag

// Texts in metadata and values must be shorter than this.
inline constexpr size_t kMaxTextLength = 32767;

// The width of a tag's value: a fixed byte count, or -1 for a uint16 length
// followed by that many bytes.
int fieldWidth(uint8_t tag);

// One metadata field as read: its tag and value bytes.
struct MetaField {
  uint8_t tag = 0;
  std::string_view value;
};

// Walks the fields of a metadata block. A field that would run past the end
// of the block ends the walk.
class MetaReader {
 public:
  explicit MetaReader(std::string_view block) : block_(block) {}
  bool next(MetaField& field);

 private:
  std::string_view block_;
  size_t position_ = 0;
};

// Builds a metadata block field by field.
class MetaWriter {
 public:
  void text(uint8_t tag, const std::string& value);
  void byte(uint8_t tag, uint8_t value);
  void word(uint8_t tag, uint32_t value);
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class CFdbObject {
 public:
  CFdbObject() = default;
  virtual ~CFdbObject() = default;
  CFdbObject(const CFdbObject&) = default;
  CFdbObject& operator=(const CFdbObject&) = default;

  // A new object with no name, metadata or values and a zero header; null
  // when memory runs out.
  static CFdbObject* createFdbObject();
  // Deletes the object when there is one and clears the pointer.
  static void delFdbObject(CFdbObject*& obj);

  // Replaces the name; null or empty leaves no name.
  void setMnem(const char* name);
  const std::string& name() const { return name_; }
  // Sets each time that is not -1.
  void setMetaDates(long created, long updated);

  // The header, the metadata and the values in one block of 32 + M + S
  // bytes (the name is not part of it).
  std::vector<uint8_t> toBinary() const;
  // Takes the object from such a block: false, and the object unchanged,
  // when the block is shorter than 32 bytes or than the sizes its header
  // gives, or when its values are not all there.
  bool fromBinary(const uint8_t* bytes, size_t size);

  // Whether the blocks agree with the sizes in the header: the metadata is
  // all there, and the values are either all there or (read without them)
  // absent.
  bool isConsistent() const;
  // Whether the object carries its values.
  bool hasValues() const { return header.dataSize > 0 && values.size() == header.dataSize; }

  RecordHeader header;
  std::vector<uint8_t> meta;
  std::vector<uint8_t> values;

 private:
  std::string name_;
};

}  // namespace tamrix::serstore
