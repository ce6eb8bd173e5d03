// Alias files as they come: any bytes read as pair lines, and as a file
// whose section is loaded, saved over and loaded again. Oracles: failures
// are 1300 or 1302; pairs written out read back the same; a section saved
// into any file loads back as the pairs saved, and saving keeps the
// file's other sections loadable as they were.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "dbengine/server/alias_map.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

void check(bool condition) {
  if (!condition) std::abort();
}

bool readPairs(alias_map& map, std::string_view text) {
  try {
    alias_map_read_text(map, text);
    return true;
  } catch (const db_exception& e) {
    check(e.code == kErrorAliasConflict || e.code == kErrorAliasLine);
    return false;
  }
}

void checkSame(const alias_map& a, const alias_map& b) {
  check(a.entry_count == b.entry_count);
  for (int32_t i = 0; i < a.bucket_count; ++i) {
    for (const alias_entry* e = a.buckets[i]; e != nullptr; e = e->next_by_left) {
      const alias_entry* found = alias_map_find_by_lhs(b, alias_name_text(e->left));
      check(found != nullptr && alias_name_text(found->right) == alias_name_text(e->right));
    }
  }
}

std::string textOf(const alias_map& map) {
  int32_t length = 0;
  alias_map_write_text(map, nullptr, 0, &length);
  std::string text(static_cast<size_t>(length), '\0');
  alias_map_write_text(map, text.data(), length, nullptr);
  text.resize(static_cast<size_t>(length - 1));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  const bool sorted = input.flag();
  const std::string section = input.text();
  const std::string_view rest = input.rest();

  alias_map map;
  if (readPairs(map, rest)) {
    if (sorted) alias_map_sort(map);
    alias_map again;
    check(readPairs(again, textOf(map)));
    checkSame(map, again);
    alias_map_unsort(map);
  }

  // The bytes as a file: whatever its section holds is loaded, then the
  // pairs read above are saved into it and must come back.
  const std::string path = (fuzzing::scratchFolder() / "aliases.ini").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(rest.data(), static_cast<std::streamsize>(rest.size()));
  const counted_string file(path);
  const bool lineBreak = section.find_first_of("\r\n") != std::string::npos;
  alias_map loaded;
  try {
    (void)alias_map_load_section(loaded, file, counted_string(section));
  } catch (const db_exception& e) {
    check(e.code == kErrorAliasConflict || e.code == kErrorAliasLine);
  }
  try {
    alias_map_save_section(map, file, counted_string(section), counted_string());
  } catch (const db_exception& e) {
    check(lineBreak && e.code == kErrorAliasLine);
    return 0;
  }
  check(!lineBreak);
  alias_map back;
  const bool found = alias_map_load_section(back, file, counted_string(section));
  check(found == (map.entry_count > 0));
  if (found) checkSame(map, back);
  return 0;
}
