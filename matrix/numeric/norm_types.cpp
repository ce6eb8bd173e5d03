/*
 * Translates an integer code to a norm letter by one stateless switch.
 */
#include "matrix/numeric/norm_types.h"

namespace tamrix {

char normTypeLetter(int32_t code) {
  switch (code) {
    case 0: return '1';
    case 1: return '2';
    case 2: return 'I';
    case 3: return 'F';
    default: return '?';
  }
}

}  // namespace tamrix
