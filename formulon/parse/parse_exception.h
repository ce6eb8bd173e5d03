#pragma once
// The syntax error of the parser. It is raised and caught inside the
// library only: parsing a whole text turns it into an error node whose
// message begins "syntax error: ".

#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix::formulon {

// The parser's syntax error, raised and caught inside the library.
class parse_exception {
 public:
  explicit parse_exception(counted_string message) : message_(std::move(message)) {}
  explicit parse_exception(std::string_view message) : message_(message) {}

  [[nodiscard]] const counted_string& message() const { return message_; }

 private:
  counted_string message_;
};

}  // namespace tamrix::formulon
