#include "platform/sys/stack_room.h"

#include <pthread.h>

#include <cstdint>

namespace tamrix::platform {
namespace {

// The lowest address of the calling thread's stack; 0 when unknown. Stacks
// grow down on every system the program runs on.
uintptr_t stackLowEnd() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &base, &size) == 0;
  pthread_attr_destroy(&attributes);
  return known ? reinterpret_cast<uintptr_t>(base) : 0;
}

}  // namespace

int64_t stackRoomLeft() {
  thread_local const uintptr_t lowEnd = stackLowEnd();
  // The frame itself rather than a local's address: with the address
  // sanitizer's fake stacks a local may live on the heap.
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (lowEnd == 0 || here <= lowEnd) return lowEnd == 0 ? INT64_MAX : 0;
  return static_cast<int64_t>(here - lowEnd);
}

}  // namespace tamrix::platform
