#pragma once
// Alias maps: sets of name pairs (left, right) in which each left-hand name
// and each right-hand name occurs once, so that either side is found from
// the other. The host keeps one map per database, pairing an object's name
// in the program with its name in the database, and stores the maps as
// sections of a text file of "left=right" lines.
//
// A map is hashed (a power of two from 8 to 16384 buckets per side, each
// entry chained by both of its names) or sorted (one bucket whose two
// chains list the entries in ascending order of either side), the form in
// which it is written out in order. Every entry keeps the hashes of its
// names, so growing, shrinking and unsorting never hash a name again.
//
// Failures raise db_exception: 1300 for a name that is taken, 1301 for a
// name that is not there, 1302 for a line that is not a pair, 500 for a
// name that the file's lines could not carry, and the file errors of the
// streams. A map belongs to one thread.

#include <cstdint>
#include <string_view>

#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix {

inline constexpr int32_t kErrorAliasConflict = 1300;  // "name '%' conflicts with an existing alias"
inline constexpr int32_t kErrorAliasNotFound = 1301;  // "couldn't find entry matching '%'"
inline constexpr int32_t kErrorAliasLine = 1302;      // "invalid line in alias file '%'"

inline constexpr int32_t kAliasMinBuckets = 8;
inline constexpr int32_t kAliasMaxBuckets = 16384;
// Names up to this length live inside their entry.
inline constexpr int32_t kAliasInlineName = 16;

// One name: up to 16 characters inline (NUL-padded, unterminated at 16),
// a longer one in the counted string.
struct alias_name {
  counted_string long_text;
  char short_text[kAliasInlineName] = {};
};

// One name pair of an alias map, linked by either side.
struct alias_entry {
  alias_entry* next_by_left = nullptr;
  alias_entry* next_by_right = nullptr;
  uint32_t left_hash = 0;
  uint32_t right_hash = 0;
  alias_name left;
  alias_name right;
};

// `buckets` holds 2 x bucket_count chain heads: the left-hand chains, then
// the right-hand chains.
struct alias_map {
  alias_entry** buckets = nullptr;
  int32_t bucket_count = 0;
  int32_t entry_count = 0;
  int32_t state = 1;

  // Empty and hashed, 8 buckets per side.
  alias_map();
  ~alias_map();
  alias_map(const alias_map&) = delete;
  alias_map& operator=(const alias_map&) = delete;
};

std::string_view alias_name_text(const alias_name& name);

// Adds the pair. 1300 names the left text when it is a left-hand name
// already, else the right text when that is a right-hand name already.
// A left text may equal some right text. 500 for an empty name, a name
// holding a blank, tab, "=", CR, LF or NUL, and a left text that begins
// with ";", "'" or "[": such a pair could not be written as a line and
// read back the same.
void alias_map_insert(alias_map& map, std::string_view left, std::string_view right);
// Removes the pair with that name on that side; 1301 naming it when none.
void alias_map_remove_by_lhs(alias_map& map, std::string_view left);
void alias_map_remove_by_rhs(alias_map& map, std::string_view right);
// The pair with that name on that side, or null.
const alias_entry* alias_map_find_by_lhs(const alias_map& map, std::string_view left);
const alias_entry* alias_map_find_by_rhs(const alias_map& map, std::string_view right);

// Frees every pair; the map is hashed again with 8 buckets per side.
void alias_map_clear(alias_map& map);
// Brings the map into sorted form (names compared byte by byte as unsigned
// characters, a prefix before the longer name).
void alias_map_sort(alias_map& map);
// Brings a sorted map back into hashed form; any other map stays as it is.
void alias_map_unsort(alias_map& map);

// Every pair as "left=right" and CR LF, left chains from bucket 0 on, by the
// caller-buffer convention of pairs: pairs are written while the next one
// leaves room for a NUL, then the NUL (when capacity > 0). `full_length`,
// when not null, gets the length of the whole text plus 1.
void alias_map_write_text(const alias_map& map, char* buffer, int32_t capacity, int32_t* full_length);
// Empties the map and reads the pair lines of the text.
void alias_map_read_text(alias_map& map, std::string_view text);
// Empties the map and reads the section of the alias file whose header
// names it (letters without case; brackets and blanks around the name, in
// the header and in the name given, do not count). True when the section was found; a file that does not
// exist reads as empty (false, no error).
[[nodiscard]] bool alias_map_load_section(alias_map& map, const counted_string& file,
                                          const counted_string& section);
// Writes the map as the section of the alias file, keeping every other
// section: the section's old lines go, the header (the file's own, or "["
// title "]" when a title is given) and the pairs take their place, and a
// map without pairs leaves no section. A section not in the file is
// appended. The file is created when missing; the new text is written
// beside the old file and moved over it, so a failed save leaves the old
// file whole. Every line ends with CR LF.
void alias_map_save_section(const alias_map& map, const counted_string& file, const counted_string& section,
                            const counted_string& title);

}  // namespace tamrix
