#include "runtime/records/workfile_header.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/records/record_bytes.h"

namespace tamrix {
namespace {

constexpr int32_t kMagicBytes = 22;
constexpr int32_t kNameOffset = 66;
constexpr int32_t kNameBytes = 30;

void reverseAt(uint8_t* bytes, int32_t at, int32_t width) { std::reverse(bytes + at, bytes + at + width); }

void reverseRefAt(uint8_t* bytes, int32_t at) {
  reverseAt(bytes, at, 2);
  for (int32_t k = 0; k < 4; ++k) reverseAt(bytes, at + 2 + 4 * k, 4);
}

}  // namespace

namespace {

// Whether the text starts with the magic and its NUL. Asked of each magic by
// name, the lengths are constants: the comparisons need no call.
inline bool startsWithMagic(const char* text, std::string_view magic) {
  return std::memcmp(text, magic.data(), magic.size()) == 0 && text[magic.size()] == '\0';
}

}  // namespace

WorkfileHeader::Magic WorkfileHeader::magic() const {
  const auto* text = reinterpret_cast<const char*>(bytes_.data());
  if (startsWithMagic(text, kWorkfileMagic) || startsWithMagic(text, kImageMagic) ||
      startsWithMagic(text, kCompressedMagic))
    return Magic::kAccepted;
  if (std::memcmp(text, kFamilyPrefix.data(), kFamilyPrefix.size()) == 0) return Magic::kNewer;
  return Magic::kForeign;
}

void WorkfileHeader::setMagic(std::string_view text) {
  std::memset(bytes_.data(), 0, kMagicBytes);
  std::memcpy(bytes_.data(), text.data(), std::min<size_t>(text.size(), kMagicBytes - 1));
}

void WorkfileHeader::fromBigEndian() {
  uint8_t* b = bytes_.data();
  for (const int32_t at : {34, 36, 46}) reverseAt(b, at, 2);
  for (const int32_t at : {38, 42, 114, 118, 140}) reverseAt(b, at, 4);
  if (!isSingleObject()) reverseRefAt(b, 70);
  // The range record: three 16-bit words, then three 32-bit words.
  for (const int32_t at : {122, 124, 126}) reverseAt(b, at, 2);
  for (const int32_t at : {128, 132, 136}) reverseAt(b, at, 4);
  // The date descriptor: a double, two 16-bit words, five 32-bit words.
  reverseAt(b, 148, 8);
  for (const int32_t at : {156, 158}) reverseAt(b, at, 2);
  for (const int32_t at : {160, 164, 168, 172, 176}) reverseAt(b, at, 4);
}

void WorkfileHeader::setVersion(int16_t major, int16_t minor) {
  setI16(34, major);
  setI16(36, minor);
}

std::string_view WorkfileHeader::objectName() const {
  const auto* text = reinterpret_cast<const char*>(bytes_.data() + kNameOffset);
  const void* end = std::memchr(text, 0, kNameBytes - 1);
  return {text, end == nullptr ? size_t{kNameBytes - 1}
                               : static_cast<size_t>(static_cast<const char*>(end) - text)};
}

}  // namespace tamrix
