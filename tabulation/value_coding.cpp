/*
 * Holds one process-wide coder pointer in an atomic, swapped in a single step so each install
 * returns exactly what it replaced.
 */
#include "tabulation/value_coding.h"

#include <atomic>

namespace tamrix {
namespace {
std::atomic<DistinctValueCoder*> installedCoder{nullptr};
}  // namespace

DistinctValueCoder* distinctValueCoder() { return installedCoder.load(std::memory_order_acquire); }

DistinctValueCoder* installDistinctValueCoder(DistinctValueCoder* coder) {
  return installedCoder.exchange(coder, std::memory_order_acq_rel);
}

}  // namespace tamrix
