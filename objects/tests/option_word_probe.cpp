// Built by the checks OptionWordsBuildOnlyFromRows: a row's word builds,
// in any case; with PLANT_WORD_OF_NO_ROW, a word that no row of
// option_rows.def has must not.
#include "objects/keywords/option_words.h"

namespace tamrix {

bool readsTrim(const vstring* options, int32_t n) {
  return hasOptionWord(options, n, "TRIM"_option) || hasOptionWord(options, n, "trim"_option);
}

#ifdef PLANT_WORD_OF_NO_ROW
bool readsMisspelledTrim(const vstring* options, int32_t n) {
  return hasOptionWord(options, n, "TRIMM"_option);
}
#endif

}  // namespace tamrix
