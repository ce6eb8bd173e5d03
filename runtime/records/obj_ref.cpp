#include "runtime/records/obj_ref.h"

#include "runtime/records/record_bytes.h"

namespace tamrix {

void ObjRef::toBytes(uint8_t* out) const {
  records::storeI16(out, type);
  records::storeI32(out + 2, size);
  records::storeI32(out + 6, trailingSize);
  records::storeI32(out + 10, position);
  records::storeI32(out + 14, attributeLink);
}

ObjRef ObjRef::fromBytes(const uint8_t* bytes, bool bigEndian) {
  ObjRef ref;
  ref.type = records::loadI16(bytes, bigEndian);
  ref.size = records::loadI32(bytes + 2, bigEndian);
  ref.trailingSize = records::loadI32(bytes + 6, bigEndian);
  ref.position = records::loadI32(bytes + 10, bigEndian);
  ref.attributeLink = records::loadI32(bytes + 14, bigEndian);
  return ref;
}

}  // namespace tamrix
