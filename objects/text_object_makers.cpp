/*
 * Keeps the makers in one table indexed by type code, whose slots are null until filled, and
 * reports failures through the thread's pending error.
 */
#include "objects/text_object_makers.h"

#include <array>
#include <utility>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kTypeSlots = 128;

// The local static is built on first use, so a maker can be installed even while other files'
// statics are being initialized.
std::array<TextObjectMaker, kTypeSlots>& makers() {
  static std::array<TextObjectMaker, kTypeSlots> table{};
  return table;
}

}  // namespace

TextObjectMaker installTextObjectMaker(int32_t type, TextObjectMaker maker) {
  if (type < 0 || type >= kTypeSlots) return nullptr;
  return std::exchange(makers()[static_cast<size_t>(type)], maker);
}

nobject* makeObjectFromText(int32_t type, const char* typeWord, const std::string& specification) {
  // An error already pending is kept as it is and no maker runs.
  if (threadErrorPending()) return nullptr;
  const TextObjectMaker maker = type >= 0 && type < kTypeSlots ? makers()[static_cast<size_t>(type)] : nullptr;
  if (maker == nullptr) {
    threadErrorSetWithTexts(errorcode::kInvalidTypeToCreate, vstring(typeWord), vstring());
    return nullptr;
  }
  return maker(specification);
}

}  // namespace tamrix
