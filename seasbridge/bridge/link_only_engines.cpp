// What SeasBridge is linked against in place of the outside engines, so
// that it names libtramo.so and libseats.so as the libraries it needs.
// These files are only read by the linker: they are never installed or
// loaded, and the real engines take their place at run time.

#include <cstdint>

extern "C" {

#if defined(TAMRIX_LINK_ONLY_TRAMO)
int32_t TRAMO(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*) {
  return -1;
}
#else
int32_t SEATS(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*) { return -1; }
#endif

}  // extern "C"
