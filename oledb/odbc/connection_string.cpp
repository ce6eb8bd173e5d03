/*
 * Splits a connection string into an ordered list of keys and values, and writes such a list back
 * as text. Parsing goes through the text once from left to right and asks value() whether a key is
 * already there, so the first of two equal keys stays, while set() overwrites the entry in place.
 * Writing puts braces around the values that parsing would otherwise cut or trim, so that each
 * value reads back unchanged.
 */
#include "oledb/odbc/connection_string.h"

#include "runtime/text/text_helpers.h"

namespace tamrix::oledb {

std::optional<ConnectionString> ConnectionString::parse(std::string_view text) {
  if (text.size() > kMaxConnectionStringLength) return std::nullopt;
  ConnectionString parsed;
  size_t i = 0;
  while (i < text.size()) {
    const size_t equals = text.find('=', i);
    const size_t semicolon = text.find(';', i);
    // In "A;B=1" the semicolon at 1 comes before the equals sign at 3, so "A" is dropped and the
    // scan goes on at 2.
    if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
      // A piece without "=" is skipped.
      if (semicolon == std::string_view::npos) break;
      i = semicolon + 1;
      continue;
    }
    const std::string key = trimmedText(text.substr(i, equals - i), BlankSet::kSpaceTab);
    size_t j = equals + 1;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    std::string value;
    if (j < text.size() && text[j] == '{') {
      ++j;
      bool closed = false;
      while (j < text.size()) {
        if (text[j] == '}') {
          if (j + 1 < text.size() && text[j + 1] == '}') {
            value += '}';
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        value += text[j++];
      }
      if (!closed) return std::nullopt;
      // Text between the closing brace and the next semicolon is dropped: "K={a}x;" gives "a".
      const size_t next = text.find(';', j);
      i = next == std::string_view::npos ? text.size() : next + 1;
    } else {
      const size_t next = text.find(';', j);
      const size_t end = next == std::string_view::npos ? text.size() : next;
      value = trimmedText(text.substr(j, end - j), BlankSet::kSpaceTab);
      i = next == std::string_view::npos ? text.size() : next + 1;
    }
    if (!key.empty() && !parsed.value(key)) parsed.entries_.emplace_back(key, std::move(value));
  }
  return parsed;
}

std::optional<std::string> ConnectionString::value(std::string_view key) const {
  for (const auto& [k, v] : entries_) {
    if (asciiEqualsNoCase(k, key)) return v;
  }
  return std::nullopt;
}

void ConnectionString::set(std::string_view key, std::string_view value) {
  for (auto& [k, v] : entries_) {
    if (asciiEqualsNoCase(k, key)) {
      v = std::string(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::string(value));
}

std::string ConnectionString::text(bool withPassword) const {
  std::string out;
  for (const auto& [k, v] : entries_) {
    if (!withPassword && (asciiEqualsNoCase(k, "Password") || asciiEqualsNoCase(k, "PWD"))) continue;
    out += k + "=";
    // The value "a}b" goes out as "{a}}b}", which parse() folds back to "a}b".
    if (v.find_first_of(";{}") != std::string::npos || v != trimmedText(v, BlankSet::kSpaceTab)) {
      out += "{";
      for (const char c : v) out += c == '}' ? std::string("}}") : std::string(1, c);
      out += "}";
    } else {
      out += v;
    }
    out += ";";
  }
  return out;
}

}  // namespace tamrix::oledb
