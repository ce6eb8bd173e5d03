#pragma once
// The @-member tables of the object classes, made from the rows of
// object_members.def: one keyword table per member table (ended by
// kKeywordTableEnd, in the rows' order), and the words the classes do not
// answer with what is meant instead.

#include <cstdint>
#include <span>
#include <string_view>

#include "objects/keywords/keyword_record.h"

namespace tamrix {

enum class MemberTableId : uint8_t {
#define MEMBER_TABLE(id, name) id,
#include "objects/keywords/object_members.def"
};

// The keyword table of a member table.
const KeywordRecord* memberTable(MemberTableId table);

// Every member table by its name in the rows, in the rows' order.
struct NamedMemberTable {
  std::string_view name;
  MemberTableId id;
  const KeywordRecord* table;
};
std::span<const NamedMemberTable> allMemberTables();

// What is meant by a word that objects of the type code do not answer
// ("the number of rows is @ROWS(M)" for a matrix M), the object's name put
// where the row says <name>; empty when the rows say nothing of the word.
// `word` is compared after upper-casing.
std::string memberMeantInstead(int32_t typeCode, std::string_view word, std::string_view objectName);

}  // namespace tamrix
