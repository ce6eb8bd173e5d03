#pragma once
// The three families of class tables (data objects, estimation objects,
// presentation objects), each answering for the type codes of its classes.

#include <cstdint>
#include <span>

#include "objects/keywords/object_word_tables.h"

namespace tamrix::object_words {

// Fill `tables` and answer true when the type code is one of the family's.
bool dataObjectWords(int32_t typeCode, ObjectWordTables& tables);
bool estimationObjectWords(int32_t typeCode, ObjectWordTables& tables);
bool presentationObjectWords(int32_t typeCode, ObjectWordTables& tables);

std::span<const NamedWordTable> dataObjectWordList();
std::span<const NamedWordTable> estimationObjectWordList();
std::span<const NamedWordTable> presentationObjectWordList();

// Shared across families: the members of groups are also those of live graphs.
const KeywordRecord* groupMemberTable();

}  // namespace tamrix::object_words
