#pragma once
// The value of an @-member (x.@name, eq.@coefs, ...) as an object hands it
// to the evaluator: a new text, a number, or a new object such as a matrix;
// the receiver owns what it gets. `valid` is false when the member
// gave nothing, an error then being pending.

#include <memory>
#include <optional>

#include "runtime/object.h"
#include "runtime/text/vstring.h"

namespace tamrix {

struct MemberValue {
  std::unique_ptr<vstring> text;
  std::unique_ptr<object> value;
  std::optional<double> number;
  bool valid = false;

  void reset() {
    text.reset();
    value.reset();
    number.reset();
    valid = false;
  }
  void setNumber(double x) {
    reset();
    number = x;
    valid = true;
  }
  void setText(const vstring& t) {
    reset();
    text = std::make_unique<vstring>(t);
    valid = true;
  }
};

}  // namespace tamrix
