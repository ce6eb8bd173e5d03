#include "dbengine/core/keyword_tables.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace tamrix {
namespace {

// Written words of type codes 0 to 46; null where the code is written
// "type" and its number.
constexpr const char* kTypeWords[47] = {
    "xobject",   "sample",   "svector", "equation", "graph",  "table",      "text",  "program",
    "model",     "system",   "var",     "string",   "pool",   "sspace",     "logl",  "alpha",
    "valmap",    "factor",   "spool",   nullptr,    nullptr,  nullptr,      nullptr, nullptr,
    nullptr,     nullptr,    nullptr,   nullptr,    nullptr,  nullptr,      nullptr, nullptr,
    "xdatabase", "workfile", "group",   "scalar",   nullptr,  "xcoefflist", "group", "xmatveclist",
    "sym",       "matrix",   "vector",  "coef",     "series", "link",       "."};

struct WordCode {
  const char* word;
  int32_t code;
};

// Read candidates in the order they are tried; the first that the text
// begins with wins, so a longer word that shares a start with a shorter one
// comes first where it must ("logl" also reads "loglike").
constexpr WordCode kTypeReadOrder[] = {
    {"?", 199},     {"alpha", 15},  {"coef", 43},   {"equation", 3}, {"factor", 17}, {"graph", 4},
    {"group", 38},  {"logl", 14},   {"link", 45},   {"model", 8},    {"matrix", 41}, {"pool", 12},
    {"series", 44}, {"system", 9},  {"sym", 40},    {"scalar", 35},  {"sample", 1},  {"statespace", 13},
    {"sspace", 13}, {"spool", 18},  {"string", 11}, {"svector", 2},  {"table", 5},   {"text", 6},
    {"type", -1},   {"vector", 42}, {"var", 10},    {"valmap", 16}};

constexpr const char* kConversionWords[8] = {"default", "average", "sum", "first",
                                             "last",    "max",     "min", "none"};
constexpr WordCode kConversionReadOrder[] = {{"average", 1}, {"default", 0}, {"first", 3}, {"last", 4},
                                             {"min", 6},     {"max", 5},     {"none", 7},  {"sum", 2}};

constexpr const char* kInterpolationWords[8] = {"default", "const_a", "const_s", "quad_a",
                                                "quad_s",  "linear",  "cubic",   "none"};
constexpr WordCode kInterpolationReadOrder[] = {{"const_a", 1}, {"const_s", 2}, {"cubic", 6},  {"default", 0},
                                                {"linear", 5},  {"none", 7},    {"quad_a", 3}, {"quad_s", 4}};

bool startsWith(std::string_view text, const char* word) {
  const size_t n = std::strlen(word);
  return text.size() >= n && text.compare(0, n, word) == 0;
}

std::string_view viewOf(const char* text, int32_t length) {
  if (text == nullptr || length <= 0) return {};
  return {text, static_cast<size_t>(length)};
}

// Copies the word when at least `needed` bytes of room are there.
int32_t putWord(int32_t& failed, char* buffer, int32_t capacity, std::string_view word, int32_t needed) {
  if (buffer == nullptr || capacity < needed) {
    failed = 1;
    return 0;
  }
  std::memcpy(buffer, word.data(), word.size());
  failed = 0;
  return static_cast<int32_t>(word.size());
}

// The first candidate that the text begins with, or null.
template <size_t N>
const WordCode* firstMatch(std::string_view text, const WordCode (&table)[N]) {
  for (const WordCode& candidate : table) {
    if (startsWith(text, candidate.word)) return &candidate;
  }
  return nullptr;
}

}  // namespace

int32_t type_code_to_word(int32_t& failed, char* buffer, int32_t capacity, int32_t code) {
  if (code >= 0 && code <= 46 && kTypeWords[code] != nullptr) {
    const std::string_view word = kTypeWords[code];
    return putWord(failed, buffer, capacity, word, static_cast<int32_t>(word.size()));
  }
  char text[16] = {'t', 'y', 'p', 'e'};
  const auto result = std::to_chars(text + 4, text + sizeof text, code);
  const std::string_view word(text, static_cast<size_t>(result.ptr - text));
  return putWord(failed, buffer, capacity, word, static_cast<int32_t>(word.size()));
}

void type_word_to_code(int32_t& failed, const char* text, int32_t length, int32_t& code) {
  const std::string_view view = viewOf(text, length);
  failed = 1;
  code = 0;
  const WordCode* match = firstMatch(view, kTypeReadOrder);
  if (match == nullptr) return;
  if (match->code >= 0) {
    code = match->code;
    failed = 0;
    return;
  }
  // "type" and a decimal number: the number is the code.
  const std::string_view digits = view.substr(4);
  int32_t number = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (result.ec != std::errc() || digits.empty() || digits.front() == '-') return;
  code = number;
  failed = 0;
}

int32_t conversion_code_to_word(int32_t& failed, char* buffer, int32_t capacity, int32_t value) {
  const char* word = (value & 8) != 0 ? "?" : kConversionWords[value & 7];
  char text[16] = {};
  const size_t n = std::strlen(word);
  std::memcpy(text, word, n);
  if ((value & kConversionNaBit) != 0) {
    std::memcpy(text + n, "_na", 3);
    return putWord(failed, buffer, capacity, std::string_view(text, n + 3), static_cast<int32_t>(n) + 3);
  }
  return putWord(failed, buffer, capacity, std::string_view(text, n), static_cast<int32_t>(n) + 2);
}

void conversion_word_to_code(int32_t& failed, const char* text, int32_t length, int32_t& value) {
  const std::string_view view = viewOf(text, length);
  value = 0;
  const WordCode* match = firstMatch(view, kConversionReadOrder);
  if (match == nullptr) {
    failed = 1;
    return;
  }
  value = match->code;
  if (startsWith(view.substr(std::strlen(match->word)), "_na")) value += kConversionNaBit;
  failed = 0;
}

int32_t interpolation_code_to_word(int32_t& failed, char* buffer, int32_t capacity, int32_t value) {
  const int32_t code = (value >> 8) & 15;
  const std::string_view word = code < 8 ? kInterpolationWords[code] : "?";
  return putWord(failed, buffer, capacity, word, static_cast<int32_t>(word.size()) + 2);
}

void interpolation_word_to_code(int32_t& failed, const char* text, int32_t length, int32_t& value) {
  value = 0;
  const WordCode* match = firstMatch(viewOf(text, length), kInterpolationReadOrder);
  if (match == nullptr) {
    failed = 1;
    return;
  }
  value = match->code * 256;
  failed = 0;
}

}  // namespace tamrix
