#pragma once
// The view, procedure and @-member words of every object class, bound to the
// classes through their object type codes. A class's command table maps the
// word after "name." to a command number (views below 200, procedures from
// 200); its member tables map an @-member word to a member token of the
// expression grammar and a member number. Numbers are local to a class: the
// same word may carry different numbers in different classes.
//
// The tables are constant data, complete before the program's main routine
// runs; any thread may read them. A class that has not landed yet finds its
// tables here by its type code the day it does.

#include <cstdint>
#include <span>
#include <string_view>

#include "objects/keywords/keyword_record.h"

namespace tamrix {

// The tables of one class. Command tables end with kClassTableEnd, member
// tables with kKeywordTableEnd.
struct ObjectWordTables {
  // The class's view and procedure words; null for a class without words of
  // its own (the generic object words still apply).
  const KeywordRecord* commands = nullptr;
  // Searched before the class's own members: the scalar statistics of
  // equations and pools.
  const KeywordRecord* firstMembers = nullptr;
  // The class's own members; null when the class has none, and then the
  // members common to every named object stand in their place.
  const KeywordRecord* ownMembers = nullptr;
  // Searched after the own members: the coefficient statistics of pools.
  const KeywordRecord* membersAfterOwn = nullptr;
};

// The tables of the class with the object type code; every field null for a
// type without words of its own (formulas, workfiles, plain objects).
ObjectWordTables objectWordTables(int32_t typeCode);

// The @-members of every named object (@NAME, @TYPE, @UPDATETIME, ...).
const KeywordRecord* commonMemberTable();
// A member table without words, ended by kKeywordTableEnd.
const KeywordRecord* emptyMemberTable();

// Every class table by name, for checks over all of them.
struct NamedWordTable {
  std::string_view name;
  const KeywordRecord* table;
  bool isCommandTable;  // ends with kClassTableEnd; member tables end with kKeywordTableEnd
};
std::span<const NamedWordTable> allObjectWordTables();

// Compile-time checks that a table is well formed: it ends with the wanted
// end record, no word is longer than a lookup accepts, and no word stands
// twice (a later copy would never be found).
consteval bool isWellFormedWordTable(std::span<const KeywordRecord> table, const KeywordRecord& end) {
  if (table.empty()) return false;
  const KeywordRecord& last = table.back();
  if (last.text != nullptr || last.token != end.token || last.id != end.id) return false;
  for (size_t i = 0; i + 1 < table.size(); ++i) {
    if (table[i].text == nullptr) return false;
    if (std::string_view(table[i].text).size() > static_cast<size_t>(kLongestKeyword)) return false;
    for (size_t j = i + 1; j + 1 < table.size(); ++j) {
      if (std::string_view(table[i].text) == std::string_view(table[j].text)) return false;
    }
  }
  return true;
}

}  // namespace tamrix
