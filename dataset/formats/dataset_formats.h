#pragma once
// The formats the dataset library reads and the tables each finds in a file.
// Only the text format is built: a delimited text file (".txt", ".csv",
// ".prn", ".dat", ".tsv") holds one table of data, named by the file's base
// name. Failures are thrown as db_exception.

#include <string>
#include <string_view>
#include <vector>

namespace tamrix::dataset {

struct TableEntry {
  std::string name;
  std::string description;
  int kind = 0;  // DS_TABLE_DATA or DS_TABLE_DESCRIPTION
};

// A file name with blanks and then double quotes trimmed from both ends.
std::string trimName(std::string_view name);
// The format of a trimmed file name, or -1 when no built format reads it.
int formatOfName(std::string_view name);
// The tables of the file `name` opened in the format (-1: told from the
// name) with the disposition and access. Throws db_exception: 117 for an
// empty name, 1500 when no built format reads the file, 1900 for anything
// but reading an existing file, 104/101/103 when the file cannot be opened.
std::vector<TableEntry> openTables(std::string_view name, int format, int disposition, int access);

}  // namespace tamrix::dataset
