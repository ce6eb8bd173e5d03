#pragma once
// The errors that the query language raises, by the codes of the engine's
// error table. Private to dbengine/query.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/common/db_exception.h"

namespace tamrix::queryerror {

inline constexpr int32_t kMissingField = 401;
inline constexpr int32_t kFieldAccessDenied = 402;

// 900 "syntax error: %" with the message.
[[noreturn]] inline void raiseSyntax(std::string_view message) {
  throw db_exception::with_text(kErrorSyntax, message);
}

// 900 with "bad field constant '" + constant + "'".
[[noreturn]] inline void raiseBadConstant(std::string_view constant) {
  std::string message = "bad field constant '";
  message += constant;
  message += '\'';
  raiseSyntax(message);
}

}  // namespace tamrix::queryerror
