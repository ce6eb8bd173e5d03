#include "objects/keywords/object_word_tables.h"

#include <vector>

#include "objects/keywords/object_member_table.h"
#include "objects/keywords/object_word_parts.h"

namespace tamrix {

ObjectWordTables objectWordTables(int32_t typeCode) {
  ObjectWordTables tables;
  if (object_words::dataObjectWords(typeCode, tables)) return tables;
  if (object_words::estimationObjectWords(typeCode, tables)) return tables;
  if (object_words::presentationObjectWords(typeCode, tables)) return tables;
  return {};
}

std::span<const NamedWordTable> allObjectWordTables() {
  static const std::vector<NamedWordTable> all = [] {
    std::vector<NamedWordTable> list;
    for (const auto family : {object_words::dataObjectWordList(), object_words::estimationObjectWordList(),
                              object_words::presentationObjectWordList()}) {
      list.insert(list.end(), family.begin(), family.end());
    }
    for (const NamedMemberTable& members : allMemberTables())
      list.push_back({members.name, members.table, false});
    return list;
  }();
  return all;
}

}  // namespace tamrix
