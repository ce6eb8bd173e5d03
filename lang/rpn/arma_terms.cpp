#include "lang/rpn/arma_terms.h"

#include <string>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/text/text_chars.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using textchars::asciiUpper;
using textchars::isAsciiDigit;
using textchars::isBlank;

}  // namespace

bool ARMAstruct::parse(const vstring& text) {
  terms_.clear();
  const std::string_view t = text.view();
  size_t p = 0;
  auto fail = [&]() {
    terms_.clear();
    threadErrorSetWithTexts(errorcode::kSyntax, vstring(), vstring(("[" + std::string(t) + "]").c_str()));
    return false;
  };
  for (;;) {
    while (p < t.size() && (isBlank(t[p]) || t[p] == ',')) ++p;
    if (p >= t.size()) break;
    std::string word;
    while (p < t.size() && !isBlank(t[p]) && t[p] != '(') word += asciiUpper(t[p++]);
    while (p < t.size() && isBlank(t[p])) ++p;
    Kind kind;
    if (word == "AR") {
      kind = Kind::kAR;
    } else if (word == "MA") {
      kind = Kind::kMA;
    } else if (word == "SAR") {
      kind = Kind::kSAR;
    } else if (word == "SMA") {
      kind = Kind::kSMA;
    } else {
      return fail();
    }
    if (p >= t.size() || t[p] != '(') return fail();
    ++p;
    while (p < t.size() && isBlank(t[p])) ++p;
    int64_t order = 0;
    const size_t digits = p;
    while (p < t.size() && isAsciiDigit(t[p]) && order < 100000) order = order * 10 + (t[p++] - '0');
    while (p < t.size() && isBlank(t[p])) ++p;
    if (p == digits || order < 1 || order >= 100000 || p >= t.size() || t[p] != ')') return fail();
    ++p;
    terms_.push_back({kind, static_cast<int32_t>(order)});
    // A starting value may follow ("AR(1)=C(3)"): it runs to the next comma
    // outside brackets.
    while (p < t.size() && isBlank(t[p])) ++p;
    if (p < t.size() && t[p] == '=') {
      int32_t depth = 0;
      for (; p < t.size(); ++p) {
        if (t[p] == '(') ++depth;
        if (t[p] == ')') --depth;
        if (t[p] == ',' && depth == 0) break;
      }
    }
  }
  if (terms_.empty()) return fail();
  return true;
}

int32_t ARMAstruct::arTermCount() const {
  int32_t n = 0;
  for (const Term& term : terms_) n += (term.kind == Kind::kAR || term.kind == Kind::kSAR) ? 1 : 0;
  return n;
}

int32_t ARMAstruct::maTermCount() const {
  int32_t n = 0;
  for (const Term& term : terms_) n += (term.kind == Kind::kMA || term.kind == Kind::kSMA) ? 1 : 0;
  return n;
}

}  // namespace tamrix
