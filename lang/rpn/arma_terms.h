#pragma once
// The bracketed ARMA terms of an equation, as a compiled expression holds
// them: "[AR(1), MA(2), SAR(4), SMA(4)]". This reads the term list and counts
// its terms; fitting and evaluating the terms belong to the equation methods.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class ARMAstruct {
 public:
  enum class Kind { kAR, kMA, kSAR, kSMA };
  struct Term {
    Kind kind;
    int32_t order;
  };

  explicit ARMAstruct(bool backcast) : backcast_(backcast) {}

  // Reads the text between the brackets: terms AR(k), MA(k), SAR(k) and
  // SMA(k) with k from 1, each optionally followed by "=" and its starting
  // value, separated by commas or blanks, in any case. False
  // with error 14 naming the text for anything else, and for an empty list.
  [[nodiscard]] bool parse(const vstring& text);

  bool backcast() const { return backcast_; }
  const std::vector<Term>& terms() const { return terms_; }
  int32_t arTermCount() const;
  int32_t maTermCount() const;

 private:
  bool backcast_;
  std::vector<Term> terms_;
};

}  // namespace tamrix
