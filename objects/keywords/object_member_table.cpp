/*
 * Turns the rows of one list into keyword tables at compile time, one per member table id, and
 * serves them at run time. The list is included repeatedly, each time with a different macro
 * defined, so member rows, table names and wrong-word hints all come from one place. The compiler
 * filters the rows by table and appends the end record that stops lookups. Callers take a table by
 * id or walk all of them, and can ask for a hint about a word that is not a member.
 */
#include "objects/keywords/object_member_table.h"

#include <array>
#include <string>
#include <utility>

#include "objects/keywords/equation_member_codes.h"
#include "objects/keywords/estimation_member_codes.h"
#include "objects/keywords/logl_codes.h"
#include "objects/keywords/model_codes.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/keywords/pool_codes.h"
#include "objects/keywords/spool_command_codes.h"
#include "objects/keywords/sspace_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "objects/keywords/system_codes.h"
#include "objects/keywords/text_member_codes.h"
#include "objects/keywords/var_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/type_codes.h"
#include "stats/factor/factor_member_codes.h"

namespace tamrix {
namespace {

// The tokens of the rows.
namespace membertoken {
// A MEMBER row writes its token as one of these bare names, which the macro qualifies with this
// namespace.
inline constexpr int32_t scalar = keyword_token::kScalarMember;
inline constexpr int32_t matrix = keyword_token::kMatrixMember;
inline constexpr int32_t arguments = keyword_token::kMemberWithArguments;
}  // namespace membertoken

struct MemberRow {
  MemberTableId table;
  const char* word;
  int32_t token;
  int32_t code;
};

constexpr MemberRow kRows[] = {
#define MEMBER(id, word, token, code) {MemberTableId::id, word, membertoken::token, code},
#include "objects/keywords/object_members.def"
};

// The word must be upper case to match, and `meant` may hold "<name>" where the object's name
// goes.
struct NotMemberRow {
  int32_t typeCode;
  const char* word;
  const char* meant;
};

constexpr NotMemberRow kNotMembers[] = {
#define NOT_MEMBER(type, word, meant) {typecode::type, word, meant},
#include "objects/keywords/object_members.def"
};

consteval size_t rowCount(MemberTableId table) {
  size_t n = 0;
  for (const MemberRow& r : kRows) n += r.table == table ? 1 : 0;
  return n;
}

// Counts down over the matching rows only, so index 1 passes the table's first row and returns its
// second, even with other tables' rows between. Running out reaches the throw, which stops
// compilation.
consteval KeywordRecord rowOf(MemberTableId table, size_t index) {
  for (const MemberRow& r : kRows) {
    if (r.table != table) continue;
    if (index == 0) return {r.word, r.token, r.code};
    --index;
  }
  throw "no such row";
}

template <MemberTableId Table, size_t... I>
consteval std::array<KeywordRecord, sizeof...(I) + 1> recordsOf(std::index_sequence<I...>) {
  return {rowOf(Table, I)..., kKeywordTableEnd};
}

// The keyword table of one member table.
template <MemberTableId Table>
inline constexpr auto kTable = recordsOf<Table>(std::make_index_sequence<rowCount(Table)>());

template <MemberTableId Table>
consteval bool wellFormed() {
  return rowCount(Table) > 0 && isWellFormedWordTable(kTable<Table>, kKeywordTableEnd);
}

// The pointers lead to static arrays, so their addresses stay valid for the index that
// lookupKeyword keeps by address.
constexpr NamedMemberTable kTables[] = {
#define MEMBER_TABLE(id, name) {name, MemberTableId::id, kTable<MemberTableId::id>.data()},
#include "objects/keywords/object_members.def"
};

// Every table has rows, no word twice and no word too long for a lookup.
#define MEMBER_TABLE(id, name) static_assert(wellFormed<MemberTableId::id>(), name);
#include "objects/keywords/object_members.def"

}  // namespace

const KeywordRecord* memberTable(MemberTableId table) {
  for (const NamedMemberTable& t : kTables)
    if (t.id == table) return t.table;
  return emptyMemberTable();
}

std::span<const NamedMemberTable> allMemberTables() { return kTables; }

std::string memberMeantInstead(int32_t typeCode, std::string_view word, std::string_view objectName) {
  const std::string upper = asciiUpperCopy(trimmedView(word, BlankSet::kSpaceTab));
  for (const NotMemberRow& r : kNotMembers) {
    if (r.typeCode != typeCode || upper != r.word) continue;
    std::string text = r.meant;
    static constexpr std::string_view kName = "<name>";
    // The search resumes after the inserted name, so a name that itself contains "<name>" is not
    // expanded again.
    for (size_t at = text.find(kName); at != std::string::npos; at = text.find(kName, at + objectName.size()))
      text.replace(at, kName.size(), objectName);
    return text;
  }
  // An empty result means there is no hint for this type and word.
  return {};
}

}  // namespace tamrix
