#include <cstdint>

#include "estimation/equation/equation.h"
#include "estimation/equation/equation_output.h"
#include "objects/object_header.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kOutputView = 1;

}  // namespace

viewObject* Equation::runView(int32_t code, int32_t flags) {
  if (code < 0) code = header() != nullptr ? header()->lastViewCode : 0;
  switch (code) {
    case kOutputView: {
      int32_t counter = 0;
      return outputTableTrimmed(*this, nullptr, counter);
    }
    default:
      return nobject::runView(code, flags);
  }
}

}  // namespace tamrix
