#pragma once
// The header at the start of every named object's storage block: its change
// stamp, creation time, window, labels, dependency links, specification text,
// graph attributes, display bytes, state byte and name. The block is zeroed
// when it is made; the header owns the records its pointers reach.

#include <cstdint>

#include "objects/change_stamp.h"

namespace tamrix {

class vstring;
class ObjectWindow;
class LabelRecord;
class dependencySpec;
class GraphAttributes;

inline constexpr int32_t kMaxNameLength = 24;
// Bit value of the state byte that forbids changing the object.
inline constexpr uint8_t kStateUnchangeable = 4;

struct ObjectHeader {
  ChangeStamp stamp;
  int32_t creationTime;  // seconds since 1970 when the object was made
  ObjectWindow* window;  // the object's open window; null when none
  LabelRecord* labels;   // made on first use; or a text waiting to be parsed (label_record.h)
  dependencySpec* dependencies;
  vstring* specificationText;  // the defining text (formula, link); absent when empty
  GraphAttributes* graphAttributes;
  // The shape of a matrix object: rows, columns, the row that the first
  // stored element of each column stands for, the stored element count and,
  // for vectors, the orientation (bit 0 set: a row vector).
  int32_t rows;
  int32_t columns;
  int32_t rowOrigin;
  int32_t elementCount;
  int16_t orientation;
  int16_t seriesSetting;  // passed to every database fetch of a series
  uint8_t listed;         // shown in object lists and written with the workfile
  uint8_t lastViewCode;
  uint8_t displayCodes[4];
  uint8_t state;
  char name[kMaxNameLength + 1];  // NUL-terminated; first byte 0 when unnamed
};

// The header's share of the block, rounded so that the payload behind it
// keeps the allocator's 16-byte alignment.
inline constexpr int32_t kObjectHeaderBytes = static_cast<int32_t>((sizeof(ObjectHeader) + 15) / 16 * 16);

}  // namespace tamrix
