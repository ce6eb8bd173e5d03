// Any bytes as a MAT file from the MATLAB link's Octave: the reader ends,
// refuses or accepts, never holding more elements than the file has bytes,
// and an accepted value converts to a variant and back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/automation/mat_file.h"

namespace {

uint64_t elementsOf(const tamrix::mat::Value& v) {
  uint64_t n = v.numbers.size() + v.chars.size() + v.cells.size();
  for (const auto& c : v.cells) n += elementsOf(c);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string name;
  mat::Value value;
  std::string why;
  if (!mat::readVariable(bytes, name, value, why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (elementsOf(value) > size) std::abort();
  platform::Variant v;
  platform::variantInit(v);
  if (mat::toVariant(value, v)) {
    mat::Value back;
    (void)mat::fromVariant(v, back, why);
  }
  (void)platform::variantClear(v);
  return 0;
}
