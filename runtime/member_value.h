#pragma once
// The value of an @-member (x.@name, eq.@coefs, ...) as an object hands it
// to the evaluator: a new text, or a new object such as a scalar or a
// matrix; the receiver owns what it gets. `valid` is false when the member
// gave nothing, an error then being pending.

#include <memory>

#include "runtime/object.h"
#include "runtime/text/vstring.h"

namespace tamrix {

struct MemberValue {
  std::unique_ptr<vstring> text;
  std::unique_ptr<object> value;
  bool valid = false;

  void reset() {
    text.reset();
    value.reset();
    valid = false;
  }
  void setText(const vstring& t) {
    reset();
    text = std::make_unique<vstring>(t);
    valid = true;
  }
};

}  // namespace tamrix
