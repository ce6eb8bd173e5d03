#pragma once
// ODBC connection strings: "KEY=value;KEY=value", a value in braces taken
// as it stands (semicolons and "}}" for a brace inside), keys compared
// without regard to ASCII case, the first of a repeated key kept as the
// driver manager keeps it. The text is untrusted: it is read within its
// length and refused beyond a bound.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamrix::oledb {

inline constexpr size_t kMaxConnectionStringLength = 64 * 1024;

class ConnectionString {
 public:
  // Nothing for a text beyond the bound or a brace left open.
  static std::optional<ConnectionString> parse(std::string_view text);

  std::optional<std::string> value(std::string_view key) const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  void set(std::string_view key, std::string_view value);
  // The text again, values that need them in braces; the password is left
  // out when `withPassword` is false.
  std::string text(bool withPassword) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace tamrix::oledb
