/*
 * Gives names one identity for hashing, storing and comparing: each path first cuts the name with
 * significantName, so names that compare equal also get equal key hashes. Fields written by
 * storeName are read back by storedName.
 */
#include "formulon/names/name_hash.h"

#include <algorithm>
#include <cstring>

#include "runtime/text/hash_key.h"

namespace tamrix::formulon {
namespace {

unsigned char lowerAscii(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

uint32_t mixHash(uint32_t v) { return hashMix(v); }

// Swapping a and b gives the same hash, as the sum is symmetric.
uint32_t combineHash(uint32_t a, uint32_t b) {
  // The defining sum splits into the mixing steps of a and of b.
  return hashMix(a) + hashMix(b);
}

uint32_t nameHash(const char* bytes, int32_t length, uint32_t seed) {
  return hashKeyNoCase(bytes, length, seed);
}

std::string_view significantName(std::string_view name) {
  name = name.substr(0, std::min<size_t>(name.size(), kNameLength));
  const size_t zero = name.find('\0');
  return zero == std::string_view::npos ? name : name.substr(0, zero);
}

uint32_t nameKeyHash(std::string_view name) {
  const std::string_view key = significantName(name);
  return nameHash(key.data(), static_cast<int32_t>(key.size()), 0);
}

void storeName(char (&field)[kNameLength], std::string_view name) {
  const std::string_view key = significantName(name);
  // The zero fill marks the end of a shorter name, which storedName searches for; a name of 24
  // characters has no zero and ends with the field.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, key.data(), key.size());
}

std::string_view storedName(const char (&field)[kNameLength]) {
  return {field, static_cast<size_t>(std::find(field, field + kNameLength, '\0') - field)};
}

int32_t compareNames(std::string_view a, std::string_view b) {
  a = significantName(a);
  b = significantName(b);
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = lowerAscii(a[i]);
    const unsigned char y = lowerAscii(b[i]);
    // The first difference decides, so length counts only after a common prefix: "Rate" against
    // "rates" gives -1.
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool namesEqual(std::string_view a, std::string_view b) { return compareNames(a, b) == 0; }

}  // namespace tamrix::formulon
