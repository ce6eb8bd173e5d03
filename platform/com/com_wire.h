#pragma once
// The wire of the object layer's calls between processes. A frame is a
// 32-bit length (little-endian, at most kMaxWireFrame), a kind byte and the
// kind's fields; both ends send kHello with the protocol's version first.
// Numbers are little-endian; texts are a 32-bit count of UTF-16 units and
// the units; GUIDs are their 16 bytes in the layer's order; a variant is its
// 16-bit type and its value (below). Every length and count read is checked
// against what is left of the frame before it is used: a frame that does
// not hold what it says is refused whole.
//
// Requests carry a 32-bit call number that the reply repeats:
//   kHello          {version u32}
//   kQueryInterface {call, object u64, iid}          reply {call, result, object u64}
//   kAddRef         {call, object u64}               reply {call, result}
//   kRelease        {object u64}                     (no reply)
//   kGetIdsOfNames  {call, object u64, iid, locale u32, count u32, names}
//                                                    reply {call, result, count u32, dispids i32}
//   kCreateInstance {call, clsid, iid}                reply {call, result, object u64}
//   kInvoke         {call, object u64, dispid i32, iid, locale u32, flags u16,
//                    count u32, arguments}           reply {call, result, has-result u8,
//                    [result variant], out count u32, out variants, error information}
// An argument is a byte (1 when the caller passes a variant by reference,
// whose value comes back among the out variants in order) and a variant.
// Error information is a byte (1 when present), then description, source
// (texts) and the interface's GUID.
//
// Variant values: nothing for empty and null; the integer, real, currency
// and date types by their size; a string as a text; a boolean as 16 bits;
// an interface pointer as the 64-bit number under which its process's
// exporter holds it (0 for none); an array (kVtArray | element type, one or
// two dimensions) as a dimension byte, per dimension a 32-bit count and a
// 32-bit lower bound, then its elements in storage order.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/error_info.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"

namespace tamrix::platform::comwire {

inline constexpr uint32_t kProtocolVersion = 1;
inline constexpr uint32_t kMaxWireFrame = 64u * 1024u * 1024u;
// Variants inside variant arrays nest at most this deep.
inline constexpr int32_t kMaxVariantNesting = 8;

enum class Kind : uint8_t {
  kHello = 1,
  kQueryInterface = 2,
  kAddRef = 3,
  kRelease = 4,
  kGetIdsOfNames = 5,
  kInvoke = 6,
  kCreateInstance = 7,
  kReply = 100,
};

// How interface pointers cross: the sender exports the object and writes
// its number; the receiver makes a stand-in for a number. Without them an
// interface pointer cannot cross.
using ObjectExport = std::function<uint64_t(Unknown* object)>;
using ObjectImport = std::function<Unknown*(uint64_t id)>;  // one reference, or null

class WireWriter {
 public:
  void u8(uint8_t value) { bytes_ += static_cast<char>(value); }
  void u16(uint16_t value);
  void u32(uint32_t value);
  void u64(uint64_t value);
  void guid(const Guid& value);
  void text(std::u16string_view value);
  // Windows-1252 text, as UTF-16.
  void narrowText(std::string_view cp1252);
  // kComBadVariantType for a type the wire does not carry (or an interface
  // without an exporter), with nothing written.
  ComResult variant(const Variant& value, const ObjectExport& exporter = {});
  void errorInfo(const std::optional<ErrorInfoRecord>& info);
  void append(const WireWriter& other) { bytes_ += other.bytes_; }

  // The frame: length, kind and what was written.
  std::string frame(Kind kind) const;
  size_t size() const { return bytes_.size(); }

 private:
  ComResult value(const Variant& value, const ObjectExport& exporter, int32_t depth);
  ComResult element(uint16_t type, const void* slot, const ObjectExport& exporter, int32_t depth);
  std::string bytes_;
};

class WireReader {
 public:
  explicit WireReader(std::string_view body) : rest_(body) {}
  // Each is false, with nothing taken, when the frame has too few bytes
  // left.
  bool u8(uint8_t& value);
  bool u16(uint16_t& value);
  bool u32(uint32_t& value);
  bool i32(int32_t& value);
  bool u64(uint64_t& value);
  bool guid(Guid& value);
  bool text(std::u16string& value);
  bool narrowText(std::string& cp1252);
  // Into a cleared variant; false for a malformed value, which leaves the
  // variant empty. A variant held by reference never crosses as one.
  bool variant(Variant& value, const ObjectImport& importer = {});
  bool errorInfo(std::optional<ErrorInfoRecord>& info);
  // True when the frame is used up, as every frame must be once read.
  bool atEnd() const { return rest_.empty(); }
  size_t left() const { return rest_.size(); }

 private:
  bool value(Variant& value, const ObjectImport& importer, int32_t depth);
  bool element(uint16_t type, void* slot, const ObjectImport& importer, int32_t depth);
  bool take(void* out, size_t n);
  std::string_view rest_;
};

// A frame split from the front of `buffer`: kNeedMore while it is not all
// there, kBad for a length of 0 or beyond kMaxWireFrame.
enum class Split { kFrame, kNeedMore, kBad };
Split splitFrame(std::string_view buffer, Kind& kind, std::string_view& body, size_t& used);

// Variants of a call, cleared when it ends.
struct WireVariants {
  std::vector<Variant> values;
  std::vector<bool> byReference;
  WireVariants() = default;
  WireVariants(const WireVariants&) = delete;
  WireVariants& operator=(const WireVariants&) = delete;
  ~WireVariants();
};

// A request as read from the wire (the fields of its kind).
struct WireRequest {
  Kind kind = Kind::kHello;
  uint32_t call = 0;
  uint64_t object = 0;
  Guid clsid;
  Guid iid;
  uint32_t locale = 0;
  uint16_t flags = 0;
  int32_t dispid = 0;
  std::vector<std::u16string> names;
  WireVariants arguments;
};

// Reads the fields of a request of kind kQueryInterface, kAddRef, kRelease,
// kGetIdsOfNames, kInvoke or kCreateInstance; false for another kind or a body that does not
// hold exactly its fields. Interface pointers do not cross as arguments.
bool readWireRequest(Kind kind, std::string_view body, WireRequest& request);

}  // namespace tamrix::platform::comwire
