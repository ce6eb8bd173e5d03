/*
 * Computes one record of start-up values and keeps it in a single optional that creation fills and
 * destruction empties. The reader hands out a reference into that optional, so it must be called
 * after creation, and the reference ends with destroyStartupValues.
 */
#include "runtime/startup_values.h"

#include <cassert>
#include <optional>

#include "runtime/dates/date_numbers.h"

namespace tamrix {
namespace {

std::optional<StartupValues>& values() {
  static std::optional<StartupValues> made;
  return made;
}

DatePair dateOf(int32_t code, int32_t a, bool expandTwoDigitYear) {
  DatePair pair;
  // A failed conversion leaves the NA pair, which is what readers then see.
  (void)dateFromNumericCode(pair.day, pair.ms, code, a, 0, 0, expandTwoDigitYear);
  return pair;
}

}  // namespace

void createStartupValues() {
  if (values().has_value()) return;
  StartupValues v;
  v.daysSince2001Epoch = dateOf(datecode::kDaysSince2001, 0, false);
  v.daysSince2000Epoch = dateOf(datecode::kDaysSince2001, -366, false);
  v.timeOfDayEpoch = dateOf(datecode::kTimeWithoutDay, 0, false);
  v.timeOfDayEpochExpanded = dateOf(datecode::kTimeWithoutDay, 0, true);
  packSignedNibble(v.packedMinusNine, -9);
  v.formatOfKindMinusNine.init(-9);
  v.formatOfKindZero.init(0);
  v.clearedDirEntry.clear();
  // Stored last, from a finished local record, so startupValuesExist answers false until the
  // values are complete.
  values() = v;
}

void destroyStartupValues() { values().reset(); }

bool startupValuesExist() { return values().has_value(); }

const StartupValues& startupValues() {
  assert(values().has_value() && "start-up values read before start-up made them");
  return *values();
}

}  // namespace tamrix
