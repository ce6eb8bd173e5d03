#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>

#include "platform/text/code_page.h"

namespace tamrix::platform {
namespace {

// The byte length sits in the four bytes before the characters.
constexpr size_t kPrefix = sizeof(uint32_t);

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t code = c;
    size_t extra = 0;
    if (c >= 0xF0) {
      code = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      code = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      code = c & 0x1F;
      extra = 1;
    }
    if (i + extra >= utf8.size()) break;  // a cut sequence
    for (size_t k = 1; k <= extra; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    i += extra + 1;
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code < 0xE000) {
      code = '?';
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace

Bstr bstrAlloc(std::u16string_view text) {
  if (text.size() > (UINT32_MAX - 16) / 2) return nullptr;
  const auto bytes = static_cast<uint32_t>(text.size() * 2);
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + 2));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &bytes, kPrefix);
  auto* chars = reinterpret_cast<char16_t*>(block + kPrefix);
  if (!text.empty()) std::memcpy(chars, text.data(), bytes);
  chars[text.size()] = u'\0';
  return chars;
}

Bstr bstrFromText(std::string_view cp1252) { return bstrAlloc(utf8ToUtf16(utf8OfProgramText(cp1252))); }

void bstrFree(Bstr text) {
  if (text != nullptr) std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

uint32_t bstrLength(const char16_t* text) {
  if (text == nullptr) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text) - kPrefix, kPrefix);
  return bytes / 2;
}

std::u16string_view bstrView(const char16_t* text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text, bstrLength(text));
}

std::string bstrToText(const char16_t* text) { return programTextOfUtf8(utf16ToUtf8(bstrView(text))); }

}  // namespace tamrix::platform
