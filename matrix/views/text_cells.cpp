// Fixed-width text cells: emptiness, byte and locale comparison, copies and
// the hash of the import's tables; the lag rule of lagged text vectors.

#include <cstring>

#include "matrix/views/lag_context.h"
#include "matrix/views/object_strn_vector.h"
#include "matrix/views/strn_vector.h"
#include "platform/text/code_page.h"
#include "runtime/text/hash_key.h"

namespace tamrix {
namespace {

size_t textLength(const char* text, int32_t width) {
  return width > 0 ? strnlen(text, static_cast<size_t>(width)) : 0;
}

// -1, 0 or 1 by unsigned bytes over n bytes, stopping after a zero byte in both.
int32_t compareBytes(const char* a, const char* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

}  // namespace

bool StrnVector::isEmptyAt(int32_t k) const {
  return data == nullptr || width <= 0 || data[static_cast<ptrdiff_t>(k) * width] == '\0';
}

int32_t StrnVector::compareRows(int32_t a, int32_t b) const {
  return compareBytes(data + static_cast<ptrdiff_t>(a) * width, data + static_cast<ptrdiff_t>(b) * width,
                      width);
}

std::string_view StrnVector::textAt(int32_t k) const {
  if (data == nullptr) return {};
  const char* text = data + static_cast<ptrdiff_t>(k) * width;
  return {text, textLength(text, width)};
}

void StrnRef::copyFrom(const char* s) const {
  for (int32_t i = 0; i < width; ++i) {
    text[i] = s[i];
    if (s[i] == '\0') return;
  }
}

void StrnRef::copyText(std::string_view s) const {
  if (width <= 0) return;
  const size_t n = s.size() < static_cast<size_t>(width) ? s.size() : static_cast<size_t>(width);
  if (n > 0) std::memcpy(text, s.data(), n);
  if (n < static_cast<size_t>(width)) text[n] = '\0';
}

void StrnRef::assign(const StrnRef& other) const {
  const int32_t n = width < other.width ? width : other.width;
  for (int32_t i = 0; i < n; ++i) {
    text[i] = other.text[i];
    if (other.text[i] == '\0') return;
  }
  // The source filled the copy without a terminator: a wider target must
  // not keep the end of its old text.
  if (n < width) text[n] = '\0';
}

bool StrnRef::equals(const StrnRef& other) const {
  const int32_t n = width < other.width ? width : other.width;
  if (compareBytes(text, other.text, n) != 0) return false;
  // Past the shorter width the longer cell must end too.
  if (width > n) return text[n] == '\0';
  if (other.width > n) return other.text[n] == '\0';
  return true;
}

int32_t StrnRef::compare(const StrnRef& other) const {
  return platform::compareUserText(view(), other.view());
}

bool StrnRef::isEmpty() const { return width <= 0 || text[0] == '\0'; }

std::string_view StrnRef::view() const { return {text, textLength(text, width)}; }

uint32_t StrnRef::hash(uint32_t seed) const {
  return hashKey(text, static_cast<int32_t>(textLength(text, width)), seed);
}

bool ObjectStrnVector::isValidObservation(int32_t obs) const {
  if (observationOffset == 0) return true;
  if (lagContext != nullptr) return lagContext->isValidLag(obs, observationOffset) != 0;
  return observationOffset > 0 ? obs < count - observationOffset : obs >= -observationOffset;
}

}  // namespace tamrix
