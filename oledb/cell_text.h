#pragma once
// The text form of a rowset cell, as a consumer that asks for text gets
// it: numbers in the shortest text that reads back as the very double (at
// most 17 significant digits), dates as YYYY-MM-DD, times as HH:MM:SS,
// texts as stored.

#include <cstdio>
#include <string>

#include "oledb/provider_interfaces.h"
#include "runtime/number_format.h"

namespace tamrix::oledb {

inline std::string cellText(const Cell& cell) {
  char buffer[64];
  switch (cell.type) {
    case kDbTypeR8:
    case kDbTypeDate: return formatRoundTrip(cell.number);
    case kDbTypeStr:
    case kDbTypeWStr:
    case kDbTypeGuid: return std::string(cell.text);
    case kDbTypeDbDate:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", cell.date.year, cell.date.month, cell.date.day);
      return buffer;
    case kDbTypeDbTime:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", cell.date.hour, cell.date.minute, cell.date.second);
      return buffer;
    case kDbTypeDbTimestamp:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", cell.date.year, cell.date.month,
                    cell.date.day, cell.date.hour, cell.date.minute, cell.date.second);
      return buffer;
    default: return std::to_string(cell.integer);
  }
}

}  // namespace tamrix::oledb
