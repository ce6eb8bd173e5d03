#pragma once
// Values that start-up computes once with the runtime's own routines and that
// date functions, graph date axes, page structures, tables, the number
// formatter and the workfile reader and writer read afterwards. They are made
// before any thread starts and are read-only until the program ends.

#include <cstdint>

#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/records/object_directory.h"

namespace tamrix {

struct StartupValues {
  // The date epochs: days since 2001 at offsets 0 and -366 (1 January 2001
  // and 1 January 2000), and a time without a day, made without and with the
  // expansion of two-digit years.
  DatePair daysSince2001Epoch;
  DatePair daysSince2000Epoch;
  DatePair timeOfDayEpoch;
  DatePair timeOfDayEpochExpanded;
  // The packed signed count -9 and the display formats of the value kinds
  // -9 and 0.
  int16_t packedMinusNine = 0;
  DisplayFormat formatOfKindMinusNine;
  DisplayFormat formatOfKindZero;
  // A cleared directory entry for the workfile reader and writer.
  DirEntry clearedDirEntry;
};

// Computes the values; a second call while they exist does nothing.
void createStartupValues();
// Forgets them (at exit).
void destroyStartupValues();
bool startupValuesExist();
// The values; start-up must have created them.
const StartupValues& startupValues();

}  // namespace tamrix
