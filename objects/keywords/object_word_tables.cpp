/*
 * Turns the rows of object_words.def into one constant keyword table per command table while
 * compiling, then finds a class's tables by its object type code. The rows are filtered by table,
 * estimation method words are spliced in where a row asks for them, and each result is closed with
 * an end record and checked by static assertions. At run time a lookup only picks pointers; the
 * single list built then joins these tables with the member tables.
 */
#include "objects/keywords/object_word_tables.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "objects/keywords/database_command_codes.h"
#include "objects/keywords/equation_procedure_codes.h"
#include "objects/keywords/equation_test_codes.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/keywords/factor_command_codes.h"
#include "objects/keywords/graph_command_codes.h"
#include "objects/keywords/graph_view_codes.h"
#include "objects/keywords/group_command_codes.h"
#include "objects/keywords/logl_codes.h"
#include "objects/keywords/matrix_command_codes.h"
#include "objects/keywords/model_codes.h"
#include "objects/keywords/object_member_table.h"
#include "objects/keywords/pool_codes.h"
#include "objects/keywords/sample_command_codes.h"
#include "objects/keywords/series_command_codes.h"
#include "objects/keywords/spool_command_codes.h"
#include "objects/keywords/sspace_codes.h"
#include "objects/keywords/system_codes.h"
#include "objects/keywords/table_command_codes.h"
#include "objects/keywords/text_command_codes.h"
#include "objects/keywords/value_map_command_codes.h"
#include "objects/keywords/var_codes.h"
#include "objects/nobject.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The values count from 0 in the order of the WORD_TABLE rows and serve as indexes into
// kCommandTables, so both must expand the same rows in the same order.
enum class CommandTableId : uint8_t {
#define WORD_TABLE(id, name) id,
#include "objects/keywords/object_words.def"
};

struct WordRow {
  CommandTableId table;
  const char* word;  // null: the estimation words of the method rows stand here
  int32_t code;
};

constexpr WordRow kRows[] = {
#define WORD(id, word, code) {CommandTableId::id, word, code},
#define METHOD_WORDS(id) {CommandTableId::id, nullptr, 0},
#include "objects/keywords/object_words.def"
};

struct MethodWordRow {
  const char* word;
  int32_t code;
};

constexpr MethodWordRow kMethodWords[] = {
#define METHOD_WORD(word, id) {word, eqproc::estimation(method::id)},
#include "objects/keywords/estimation_methods.def"
};

// Must count just as rowOf walks: a null word stands for the whole method list, so two words and
// one such row with three methods give 5.
consteval size_t rowCount(CommandTableId table) {
  size_t n = 0;
  for (const WordRow& r : kRows) n += r.table != table ? 0 : r.word != nullptr ? 1 : std::size(kMethodWords);
  return n;
}

// Walks the table's rows, using up the index as it goes. With two words, a method row of three
// methods and one more word, index 4 drops to 2 and gives the third method; index 5 drops to 3,
// passes the methods as 0 and gives the last word.
consteval KeywordRecord rowOf(CommandTableId table, size_t index) {
  for (const WordRow& r : kRows) {
    if (r.table != table) continue;
    if (r.word == nullptr) {
      if (index < std::size(kMethodWords)) return {kMethodWords[index].word, kMethodWords[index].code};
      index -= std::size(kMethodWords);
      continue;
    }
    if (index == 0) return {r.word, r.code};
    --index;
  }
  // Reached only with an index of rowCount or more; a throw is no constant expression, so the
  // build stops.
  throw "no such row";
}

template <CommandTableId Table, size_t... I>
consteval std::array<KeywordRecord, sizeof...(I) + 1> recordsOf(std::index_sequence<I...>) {
  return {rowOf(Table, I)..., kClassTableEnd};
}

// The keyword table of one command table, ended by kClassTableEnd.
template <CommandTableId Table>
inline constexpr auto kTable = recordsOf<Table>(std::make_index_sequence<rowCount(Table)>());

// Every table has rows, no word twice and no word too long for a lookup.
#define WORD_TABLE(id, name) \
  static_assert(rowCount(CommandTableId::id) > 0 && isWellFormedWordTable(kTable<CommandTableId::id>, kClassTableEnd), name);
#include "objects/keywords/object_words.def"

constexpr NamedWordTable kCommandTables[] = {
#define WORD_TABLE(id, name) {name, kTable<CommandTableId::id>.data(), true},
#include "objects/keywords/object_words.def"
};

// The member tables a binding names; `none` is no table.
const KeywordRecord* membersOf(std::optional<MemberTableId> id) { return id ? memberTable(*id) : nullptr; }

// The three member fields stand in the order in which ObjectWordTables is filled.
struct ClassRow {
  int32_t typeCode;
  CommandTableId commands;
  std::optional<MemberTableId> first;
  std::optional<MemberTableId> own;
  std::optional<MemberTableId> after;
};

namespace memberid {
#define MEMBER_TABLE(id, name) inline constexpr std::optional<MemberTableId> id = MemberTableId::id;
#include "objects/keywords/object_members.def"
// Lets a CLASS row write none where a table name would stand, since the macro puts memberid::
// before each.
inline constexpr std::optional<MemberTableId> none = std::nullopt;
}  // namespace memberid

constexpr ClassRow kClasses[] = {
#define CLASS(type, id, first, own, after) \
  {typecode::type, CommandTableId::id, memberid::first, memberid::own, memberid::after},
#include "objects/keywords/object_words.def"
};

// The end record alone, so a search stops at once and callers need no null check.
constexpr KeywordRecord kNoMembers[] = {kKeywordTableEnd};

}  // namespace

ObjectWordTables objectWordTables(int32_t typeCode) {
  for (const ClassRow& c : kClasses) {
    if (c.typeCode != typeCode) continue;
    // This pointer is the same one allObjectWordTables lists, and the option owners are matched by
    // comparing the two.
    return {kCommandTables[static_cast<size_t>(c.commands)].table, membersOf(c.first), membersOf(c.own),
            membersOf(c.after)};
  }
  return {};
}

std::span<const NamedWordTable> allObjectWordTables() {
  // Built once, on the first call, and not changed afterwards, so the returned spans stay valid.
  static const std::vector<NamedWordTable> all = [] {
    std::vector<NamedWordTable> list(std::begin(kCommandTables), std::end(kCommandTables));
    for (const NamedMemberTable& members : allMemberTables())
      list.push_back({members.name, members.table, false});
    return list;
  }();
  return all;
}

const KeywordRecord* commonMemberTable() { return memberTable(MemberTableId::common); }
const KeywordRecord* emptyMemberTable() { return kNoMembers; }

}  // namespace tamrix
