/*
 * Turns kind codes into generators and typed names into the same codes, so the numbers in both
 * functions must agree.
 */
#include "stats/random/rnd_gen.h"

#include <new>

#include "runtime/text_chars.h"
#include "stats/random/knuth_generator.h"
#include "stats/random/lecuyer_generator.h"
#include "stats/random/mersenne_twister.h"

namespace tamrix {
namespace {

template <class Generator>
std::unique_ptr<RndGen> make() {
  // When memory runs out this gives a null pointer instead of throwing.
  return std::unique_ptr<RndGen>(new (std::nothrow) Generator());
}

}  // namespace

std::unique_ptr<RndGen> createRndGen(int32_t kind) {
  switch (kind) {
    case 0: return make<RndGenKnuth>();
    case 1: return make<RndGenMTwister>();
    case 2: return make<RndGenLecuyer>();
    case 3: return make<RndGenKnuth02>();
    case 4: return make<RndGenMTwister02>();
    default: return nullptr;
  }
}

bool parseRndGenKind(std::string_view text, int32_t& kind) {
  size_t i = 0;
  while (i < text.size() && textchars::isCSpace(text[i])) ++i;
  // i never passes text.size(), so the unsigned subtraction cannot wrap.
  if (text.size() - i < 2) {
    kind = 0;
    return false;
  }
  const char first = textchars::asciiLower(text[i]);
  const char second = textchars::asciiLower(text[i + 1]);
  i += 2;
  bool known = true;
  if (first == 'l' && second == 'e') {
    kind = 2;
  } else if ((first == 'k' && second == 'n') || (first == 'm' && second == 't')) {
    // A trailing 4 picks the lower code of the pair: "mt4" gives 1 and "mt" gives 4.
    const bool older = i < text.size() && text[i] == '4';
    if (older) ++i;
    if (first == 'k')
      kind = older ? 0 : 3;
    else
      kind = older ? 1 : 4;
  } else {
    kind = 0;
    known = false;
  }
  while (i < text.size() && textchars::isCSpace(text[i])) ++i;
  // Leftover text fails the parse: "le4" returns false, though kind is already 2.
  return known && i == text.size();
}

}  // namespace tamrix
