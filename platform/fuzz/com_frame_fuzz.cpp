// Bytes as a client may send them to an object exporter: split into frames
// and each frame read as a request, its variants decoded. Oracles: a frame
// is never longer than the bytes or the limit; a request read whole has its
// invoke arguments encode back to exactly the bytes they came from.

#include <cstdlib>
#include <string>

#include "platform/com/com_wire.h"
#include "platform/testing/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix::platform;
  using namespace tamrix::platform::comwire;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (;;) {
    Kind kind;
    std::string_view body;
    size_t used = 0;
    if (splitFrame(rest, kind, body, used) != Split::kFrame) break;
    if (used > rest.size() || body.size() + 1 > kMaxWireFrame || used != body.size() + 5) std::abort();
    WireRequest request;
    if (readWireRequest(kind, body, request) && kind == Kind::kInvoke) {
      const size_t count = request.arguments.values.size();
      WireWriter arguments;
      for (size_t i = 0; i < count; ++i) {
        arguments.u8(request.arguments.byReference[i] ? 1 : 0);
        if (comFailed(arguments.variant(request.arguments.values[i]))) std::abort();
      }
      const std::string encoded = arguments.frame(Kind::kInvoke).substr(5);
      if (!body.ends_with(encoded)) std::abort();
    }
    rest.remove_prefix(used);
  }
  return 0;
}
