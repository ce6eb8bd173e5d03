#pragma once
// The errors with which the readers of a workfile's records may refuse a
// damaged or unsupported file, one list for the workfile fuzz targets.

#include <cstdint>

namespace tamrix::fuzzing {

inline bool isWorkfileLoadError(int32_t code) {
  switch (code) {
    case 0:
    case 4:     // out of memory
    case 8:     // two objects of one name
    case 17:    // a name no object may take
    case 47:    // a packed block that does not decode
    case 51:    // not a workfile, or damaged
    case 412:   // too many observations
    case 456:   // an object this version cannot load
    case 502:   // a read past a record
    case 504:   // an entry outside the directory
    case 508:   // a count or field beyond what its record holds
    case 512:   // a record size out of range
    case 1094:  // a newer file
    case 1769:  // dimensions beyond the engine's limits
    case 1788:  // links that could not be refreshed
    case 1790:  // too large
    case 2101:  // a short read
    case 2121:  // a text too long
      return true;
    default: return false;
  }
}

}  // namespace tamrix::fuzzing
