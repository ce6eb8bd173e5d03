// Any bytes as an answer frame of the R link: the reader ends, refuses or
// accepts without reading past the frame, and an accepted value converts to
// a variant and back, its elements no more than the frame could hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/automation/r_frames.h"
#include "app/automation/r_values.h"

namespace {

int64_t elementsOf(const tamrix::rlink::RValue& v) {
  int64_t n = v.length();
  for (const auto& e : v.elements) n += elementsOf(e);
  for (const auto& [name, a] : v.attributes) n += elementsOf(a);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  rlink::Answer answer;
  std::string why;
  if (!rlink::parseAnswer(body, answer, why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (answer.kind == rlink::kAnswerValue) {
    if (elementsOf(answer.value) > static_cast<int64_t>(size)) std::abort();
    platform::Variant v;
    platform::variantInit(v);
    if (rvalues::toVariant(answer.value, v)) {
      rlink::RValue back;
      (void)rvalues::fromVariant(v, back, why);
    }
    (void)platform::variantClear(v);
  }
  return 0;
}
