#pragma once
// The formats the dataset library reads and the tables each finds in a file.
// Delimited text (".csv", ".tsv", ".txt", ".prn", ".dat") holds one table of
// data, named by the file's base name.

#include <string>
#include <vector>

namespace tamrix::dataset {

struct TableEntry {
  std::string name;
  int kind = 0;  // DS_TABLE_DATA or DS_TABLE_DESCRIPTION
};

// The format of a file name (-1 when none reads it).
int formatOfName(const std::string& path);
// The tables of the file in the format (-1: told from the name); 0, or a
// library error with `tables` left empty.
int readTables(const std::string& path, int format, std::vector<TableEntry>& tables);
// The text of a library error number.
std::string errorText(int error);

}  // namespace tamrix::dataset
