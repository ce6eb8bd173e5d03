#include "runtime/heap_lock.h"

namespace tamrix {

std::mutex& heapLock() {
  static std::mutex* lock = new std::mutex;  // lives to process exit, past every heap user
  return *lock;
}

}  // namespace tamrix
