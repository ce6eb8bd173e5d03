#include "objects/keywords/keyword_record.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "runtime/text_chars.h"

namespace tamrix {
namespace {

// Below this many words a scan is as quick as a hash and needs no index.
constexpr int32_t kIndexedTableWords = 9;

// The words of one table by hash, each at its first record (a later copy of
// a word is never found, as in a scan), and the table's end record.
struct TableIndex {
  std::unordered_map<std::string_view, const KeywordRecord*> words;
  const KeywordRecord* end = nullptr;
};

std::unique_ptr<TableIndex> buildIndex(const KeywordRecord* table) {
  auto index = std::make_unique<TableIndex>();
  const KeywordRecord* r = table;
  for (; r->text != nullptr; ++r) index->words.try_emplace(std::string_view(r->text), r);
  index->end = r;
  return index;
}

// The index of a table with enough words to pay for one; null otherwise.
// Tables are constant data that live as long as the program (see the
// header), so an index made once by address stays true. Every thread keeps
// its own map of the indexes it has seen, so the shared one is locked only
// the first time a thread meets a table.
const TableIndex* indexOf(const KeywordRecord* table) {
  thread_local std::unordered_map<const KeywordRecord*, const TableIndex*> seen;
  if (const auto it = seen.find(table); it != seen.end()) return it->second;
  int32_t words = 0;
  while (words < kIndexedTableWords && table[words].text != nullptr) ++words;
  const TableIndex* found = nullptr;
  if (words >= kIndexedTableWords) {
    static std::mutex lock;
    static std::unordered_map<const KeywordRecord*, std::unique_ptr<TableIndex>> shared;
    const std::lock_guard guard(lock);
    std::unique_ptr<TableIndex>& slot = shared[table];
    if (slot == nullptr) slot = buildIndex(table);
    found = slot.get();
  }
  seen.emplace(table, found);
  return found;
}

}  // namespace

int32_t lookupKeyword(const KeywordRecord* table, std::string_view word, int32_t* id) {
  if (word.size() > static_cast<size_t>(kLongestKeyword)) return 0;
  char upper[kLongestKeyword + 1];
  std::transform(word.begin(), word.end(), upper, textchars::asciiUpper);
  upper[word.size()] = '\0';
  const KeywordRecord* r = nullptr;
  if (const TableIndex* index = indexOf(table); index != nullptr) {
    // A NUL inside the word ends it, as it ends a C string.
    const auto found = index->words.find(std::string_view(upper, std::strlen(upper)));
    r = found != index->words.end() ? found->second : index->end;
  } else {
    r = table;
    while (r->text != nullptr && std::strcmp(r->text, upper) != 0) ++r;
  }
  if (id != nullptr) *id = r->id;
  return r->token;
}

}  // namespace tamrix
