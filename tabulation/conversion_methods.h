#pragma once
// The vocabulary of conversion methods: the words and letters that say how
// values move between pages of other frequencies or other identifiers, one
// row per method of conversion_methods.def. COPY, LINKTO, FETCH,
// SETCONVERT, the import's c= and e= options and the language reference all
// read these rows, so that a word means the same wherever it is written and
// the reference lists what the program takes.
//
// A row says what its words stand for where a method is wanted in each of
// three forms:
// - a contraction code (contraction.h), for a match merge of several source
//   observations into one (COPY and LINKTO with a word, the import's c=);
// - an expansion (series_transfer.h), for one value placed over several
//   destination observations (the import's e=, and the words FIRST and LAST
//   from a lower frequency to a higher one);
// - the bits of a 16-bit frequency-conversion code it sets (bits 0-3 the
//   high-to-low method, bits 8-11 the low-to-high method, bit 7 the NA rule),
//   for the conversion by date (the letters of COPY, LINKTO and SETCONVERT,
//   and FETCH, whose conversion is such a code).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tamrix {

struct ConversionMethod {
  // The words, upper case, the name the reference gives first; none for a
  // method written as a letter only.
  std::array<std::string_view, 3> words;
  // The letter of the frequency-conversion code, or '\0'.
  char letter;
  // The bits of a frequency-conversion code; 0 for none.
  int16_t conversion;
  // The contraction code; -1 for none.
  int32_t contraction;
  // The expansion method; 0 for none.
  int32_t expansion;
};

// Every row, in the reference's order.
std::span<const ConversionMethod> conversionMethods();
// The row of a word (letters compared without case, a letter is no word);
// null when none.
const ConversionMethod* conversionMethodOfWord(std::string_view word);
// The row of a letter of the frequency-conversion code (either case); null
// when none.
const ConversionMethod* conversionMethodOfLetter(char letter);

// The contraction code that the high-to-low method of a frequency-conversion
// code (1 average ... 7 no down conversion) stands for in a match merge; -1
// for any other method.
int32_t contractionOfHighToLowMethod(int32_t method);

// The field of a frequency-conversion code that bits belong to.
inline constexpr int16_t kConversionHighToLowBits = 0x000F;
inline constexpr int16_t kConversionLowToHighBits = 0x0F00;
inline constexpr int16_t kConversionNABit = 0x0080;

// The frequency-conversion code of a text of letters, read left to right:
// a letter replaces the field it sets, so the last one of each field wins;
// blanks are skipped. False at the first character that is no letter.
[[nodiscard]] bool conversionCodeOfLetters(std::string_view text, int16_t& code);

}  // namespace tamrix
