/*
 * Builds the untyped pointer list, raising smaller capacity requests to ten slots.
 */
#include "runtime/text/ptr_list.h"

namespace tamrix {

ptrArray::ptrArray(int32_t capacity) : PtrList<void>(std::max(capacity, int32_t{10})) {}

ptrArray::~ptrArray() = default;

}  // namespace tamrix
