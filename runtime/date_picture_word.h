#pragma once
// Date display pictures ("YYYY-MM-DD", "dd/mm/yyyy hh:MI", "YYYY[Q]Q", ...)
// turned into the family and sub-code of a date display format word.

#include <cstdint>

namespace tamrix {

// Sets the family (bits 4-7), sub-code (bits 0-3), two-digit-year bit 0x100
// and day-first bit 0x2000 of the word from a picture and returns true. An
// unrecognised picture raises error 1502 with the picture and leaves the word.
bool parseDatePicture(const char* picture, int16_t& word);

}  // namespace tamrix
