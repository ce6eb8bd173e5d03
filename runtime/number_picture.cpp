// Number pictures: the short texts such as "f12.3" that name a number form.
#include "runtime/number_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "runtime/text_chars.h"

namespace tamrix {

// Walks the text once, testing each optional part in a fixed order: letter, t, plus or blank, (,
// $, #, width mode, zeros, width, precision, %, ). A part out of order stays unread, so the text
// is refused. Null or empty text succeeds as a plain g. The flags are stored near the end, so
// after a false return the record may be half filled.
bool parseNumberPicture(const char* text, NumberSpec& spec) {
  spec = NumberSpec{};
  std::string_view p(text == nullptr ? "" : text);
  size_t i = 0;
  auto at = [&](size_t k) { return k < p.size() ? p[k] : '\0'; };
  const char first = at(0);
  const char lower = (first >= 'A' && first <= 'Z') ? static_cast<char>(first + 32) : first;
  spec.conversion = 'g';
  // strchr also finds the terminating NUL, so an empty text needs the second test to leave i at 0.
  if (std::strchr("bcefghioprsz", lower) != nullptr && lower != '\0') {
    spec.conversion = first;
    ++i;
  } else if (first == 'y' || first == 'Y') {
    spec.conversion = first == 'y' ? 'c' : 'C';
    ++i;
  }
  int32_t flags = 0;
  if (at(i) == 't' || at(i) == 'T') {
    flags |= numflag::kThousands;
    ++i;
  }
  if (at(i) == '+') {
    flags |= numflag::kPlusSign;
    ++i;
  } else if (at(i) == ' ') {
    flags |= numflag::kBlankSign;
    ++i;
  }
  if (at(i) == '(') {
    flags |= numflag::kParentheses;
    ++i;
  }
  if (at(i) == '$') {
    flags |= numflag::kDollar;
    ++i;
  }
  if (at(i) == '#') {
    flags |= numflag::kAlwaysPoint;
    ++i;
  }
  spec.widthMode = '>';
  if (at(i) == '<' || at(i) == '=' || at(i) == '>') spec.widthMode = at(i++);
  if (at(i) == '0') {
    flags |= numflag::kZeroPad;
    while (at(i) == '0') ++i;
  }
  int32_t width = 0;
  while (at(i) >= '0' && at(i) <= '9') {
    // The cap keeps the product within int32_t: at most 100000 * 10 + 9.
    width = std::min(width * 10 + (at(i) - '0'), 100000);
    ++i;
  }
  spec.width = width;
  spec.precision = kAnyPrecision;
  if (at(i) == '.') {
    ++i;
    if (at(i) == '.') {
      flags |= numflag::kDecimalComma;
      ++i;
    }
    int32_t precision = 0;
    while (at(i) >= '0' && at(i) <= '9') {
      precision = std::min(precision * 10 + (at(i) - '0'), 100000);
      ++i;
    }
    // A point without digits counts as precision 0, which f takes and g refuses.
    if (precision == 0 && (spec.conversion == 'g' || spec.conversion == 'G')) return false;
    spec.precision = precision;
  }
  if (at(i) == '%') {
    flags |= numflag::kPercentSign;
    ++i;
  }
  if (flags & numflag::kParentheses) {
    if (at(i) != ')') return false;
    ++i;
  }
  spec.flags = flags;
  // The whole text must be the picture.
  while (i < p.size() && textchars::isBlank(p[i])) ++i;
  return i == p.size();
}

void NumberSpec::fromText(const char* text) {
  // The parser has already written into this record, so a failure must replace all of it.
  if (!parseNumberPicture(text, *this)) *this = NumberSpec{0, 0, 0, 0, kAnyPrecision};
}

}  // namespace tamrix
