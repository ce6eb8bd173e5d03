/*
 * Lays a reference out as its 18 stored bytes, little-endian, with no padding between the five
 * numbers.
 */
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

}  // namespace tamrix
