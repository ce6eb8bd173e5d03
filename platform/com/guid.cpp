/*
 * Writes an identifier as braced upper-case text with snprintf.
 */
#include "platform/com/guid.h"

#include <cstdio>

namespace tamrix::platform {

std::string guidText(const Guid& guid) {
  // The text takes 38 characters and a terminating zero, so it fits.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1,
                guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
  return text;
}

}  // namespace tamrix::platform
