#include "stats/random/rnd_gen.h"

#include <new>

#include "stats/random/knuth_generator.h"
#include "stats/random/lecuyer_generator.h"
#include "stats/random/mersenne_twister.h"

namespace tamrix {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <class Generator>
std::unique_ptr<RndGen> make() {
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
  while (i < text.size() && isBlank(text[i])) ++i;
  if (text.size() - i < 2) {
    kind = 0;
    return false;
  }
  const char first = lowered(text[i]);
  const char second = lowered(text[i + 1]);
  i += 2;
  bool known = true;
  if (first == 'l' && second == 'e') {
    kind = 2;
  } else if ((first == 'k' && second == 'n') || (first == 'm' && second == 't')) {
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
  while (i < text.size() && isBlank(text[i])) ++i;
  return known && i == text.size();
}

}  // namespace tamrix
