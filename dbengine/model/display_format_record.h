#pragma once
// The 16-byte display format that every object record header carries and
// that stored objects keep as is: three 16-bit format words (bits 0-3 digits
// or date code, bits 4-7 style, bits 8-15 flags; bit 15 of the third word
// marks the default format), two 16-bit fields, three bytes and three
// reserved bytes.

#include <cstdint>

namespace tamrix {

// The 16-byte display format of an object record header.
struct display_format_record {
  int16_t words[3] = {0, 0, 0};
  int16_t width = 120;
  int16_t extra = -1;
  uint8_t settings[3] = {2, 1, 8};
  uint8_t reserved[3] = {0, 0, 0};

  friend bool operator==(const display_format_record&, const display_format_record&) = default;
};
static_assert(sizeof(display_format_record) == 16, "the stored record is 16 bytes");

// Fixed style, two digits, in all three words; the third marked as default.
[[nodiscard]] display_format_record display_format_builtin_default();
// The host's default when it gives one, else the built-in default.
[[nodiscard]] display_format_record display_format_host_default();

}  // namespace tamrix
