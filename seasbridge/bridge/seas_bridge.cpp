// SeasBridge: a second pair of entry points of the TRAMO and SEATS engines
// under plain names, for callers that bind them so. Each passes its
// arguments unchanged and in order to the engine's own entry point and
// hands back what it returns. The engines are bound when this library
// loads (libtramo.so and libseats.so beside it), so without them it does
// not load.

#include <cstdint>

extern "C" {

// The engines' entry points, in the C calling convention of a Linux engine.
int32_t TRAMO(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*);
int32_t SEATS(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*);

int32_t tramo_borland(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
                      void* a9, void* a10, void* a11, void* a12, void* a13) {
  return TRAMO(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13);
}

int32_t seats_borland(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
                      void* a9, void* a10, void* a11) {
  return SEATS(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
}

}  // extern "C"
