#include "objects/keywords/keyword_record.h"

#include <algorithm>
#include <cstring>

namespace tamrix {
namespace {

char upperOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int32_t lookupKeyword(const KeywordRecord* table, std::string_view word, int32_t* id) {
  if (word.size() > static_cast<size_t>(kLongestKeyword)) return 0;
  char upper[kLongestKeyword + 1];
  std::transform(word.begin(), word.end(), upper, upperOf);
  upper[word.size()] = '\0';
  const KeywordRecord* r = table;
  while (r->text != nullptr && std::strcmp(r->text, upper) != 0) ++r;
  if (id != nullptr) *id = r->id;
  return r->token;
}

}  // namespace tamrix
