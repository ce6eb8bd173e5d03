#pragma once
// SAS data files (".sas7bdat") read through the system's statistical file
// library: the stand-in for the SAS data provider that the SAS dataset
// speaks to. A file is one table; its columns are described once, and its
// rows are read in blocks so that a large file is never held whole. What
// the library hands over (column indexes, widths, counts) is checked before
// it is used.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix::dataset {

struct SasColumn {
  std::string name;
  std::string label;
  std::string format;
  // Bytes of a text column; 0 for numbers.
  int32_t width = 0;
};

// One cell: a number or a text, or missing.
struct SasCell {
  bool missing = true;
  double number = 0;
  std::string text;
};

class SasDataSource {
 public:
  // Reads the file's description; false (with nothing kept) when the file
  // cannot be read as a SAS data file.
  [[nodiscard]] bool open(const std::string& path);
  [[nodiscard]] const std::vector<SasColumn>& columns() const { return columns_; }
  // The rows the file says it holds; -1 when it does not say.
  [[nodiscard]] int64_t rowCount() const { return rows_; }
  // The cells of row k (counting from 0) into `cells`, one per column;
  // false past the last row or when the file fails to read there.
  [[nodiscard]] bool readRow(int64_t k, std::vector<SasCell>& cells);

  // Called by the library's handlers.
  struct Parse;

 private:
  [[nodiscard]] bool readBlock(int64_t first);

  std::string path_;
  std::vector<SasColumn> columns_;
  int64_t rows_ = -1;
  std::vector<SasCell> block_;
  int64_t blockFirst_ = -1;
  int64_t blockRows_ = 0;
};

}  // namespace tamrix::dataset
