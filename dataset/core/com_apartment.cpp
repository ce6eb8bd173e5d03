/*
 * Keeps initialisation and its undoing in balance: the flag is set only when this code's own call
 * succeeded, so an initialisation made elsewhere survives the last leave.
 */
#include "dataset/core/com_apartment.h"

#include <cstdint>

#include "platform/com/com_runtime.h"

namespace tamrix::dataset {
namespace {

int32_t useCount = 0;
bool initialisedByLibrary = false;

}  // namespace

void comApartmentEnter() {
  if (useCount == 0) {
    const platform::ComResult result = platform::comInitialise();
    if (result == platform::kComOk) {
      initialisedByLibrary = true;
    } else if (result == platform::kComAlready) {
      // Someone else initialised the thread; ours is not needed.
      platform::comUninitialise();
    }
  }
  // Counted whatever the result was, so that each enter can be paired with a leave.
  ++useCount;
}

void comApartmentLeave() {
  if (useCount == 0) return;
  if (--useCount == 0 && initialisedByLibrary) {
    platform::comUninitialise();
    initialisedByLibrary = false;
  }
}

}  // namespace tamrix::dataset
