// Where a lookup by name last found its object in a page's object list,
// kept by whoever looks the same name up again (a program's name) and
// checked against the list before it is trusted.

#pragma once

#include <cstdint>

namespace tamrix {

class object;
class objectList;

struct ObjectLookupMemo {
  const objectList* list = nullptr;
  const object* found = nullptr;
  int32_t index = -1;
};

}  // namespace tamrix
