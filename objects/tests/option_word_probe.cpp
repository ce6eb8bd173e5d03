// Built by the checks OptionWordsBuildOnlyFromRows: a row's word builds,
// in any case, and so do a set's word and letter; with PLANT_WORD_OF_NO_ROW,
// a word that no row of option_rows.def has must not, with
// PLANT_WORD_OF_ANOTHER_SET a word that is a row's but not of the set
// named, with PLANT_LETTER_OF_ANOTHER_SET a letter the set has no row of.
#include "objects/keywords/option_words.h"

namespace tamrix {

bool readsTrim(const vstring* options, int32_t n) {
  return hasOptionWord(options, n, "TRIM"_option) || hasOptionWord(options, n, "trim"_option);
}

char readsFillLetters() { return optionLetter("fill", 'L') + optionLetter("fill", 'b'); }
bool readsStruct(std::string_view name) { return isSameOptionName(name, setOption("solve", "struct"_option).view()); }

#ifdef PLANT_WORD_OF_NO_ROW
bool readsMisspelledTrim(const vstring* options, int32_t n) {
  return hasOptionWord(options, n, "TRIMM"_option);
}
#endif
#ifdef PLANT_WORD_OF_ANOTHER_SET
bool readsTrimAsSolve(std::string_view name) { return isSameOptionName(name, setOption("solve", "TRIM"_option).view()); }
#endif
#ifdef PLANT_LETTER_OF_ANOTHER_SET
char readsFillX() { return optionLetter("fill", 'X'); }
#endif

}  // namespace tamrix
