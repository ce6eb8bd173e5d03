#pragma once
// The preview source that the import wizard's grid reads: column headers,
// widths and types and the text of each cell of the first rows of a table,
// loaded again from a ReadSpec whenever a page changes it. DsDataPreview
// serves it over a dataset of the dataset library; the import into an
// existing workfile serves it over workfile data.

#include <cstdint>
#include <string>
#include <vector>

typedef struct Dataset Dataset;

namespace tamrix {

struct ReadSpec;

// Load flags (the wizard's preview mode bits; 1, 2 and 4 are also the
// ReadSpec's text flags).
inline constexpr int32_t kPreviewUndivided = 1;
inline constexpr int32_t kPreviewRawNames = 2;
inline constexpr int32_t kPreviewRawFields = 4;
inline constexpr int32_t kPreviewBinary = 8;
inline constexpr int32_t kPreviewBreakEditing = 0x100;
inline constexpr int32_t kPreviewRangePage = 0x200;

// States of a preview source.
inline constexpr int32_t kPreviewEmpty = 0;
inline constexpr int32_t kPreviewLoading = 1;
inline constexpr int32_t kPreviewFailed = 2;
inline constexpr int32_t kPreviewLoaded = 3;

// Column types.
inline constexpr uint8_t kPreviewText = 1;
inline constexpr uint8_t kPreviewNumber = 2;
inline constexpr uint8_t kPreviewDate = 3;
inline constexpr uint8_t kPreviewRaw = 4;

// The preview source that the import wizard's grid reads.
class IDataPreview {
 public:
  virtual ~IDataPreview() = default;
  virtual int32_t state() const = 0;
  virtual int32_t tableCount() = 0;
  virtual int32_t defaultTable() = 0;
  virtual void tableInfo(std::string& name, std::string& description, int32_t index) = 0;
  // Loads at most `rows` rows (header rows included) of the table that
  // `spec` describes; the source may write what it learnt back into `spec`.
  virtual void load(ReadSpec& spec, int32_t flags, int32_t rows) = 0;
  virtual int32_t columnCount() const = 0;
  virtual int32_t firstColumn() const = 0;
  virtual int32_t columnWidth(int32_t column) const = 0;
  virtual void setColumnType(int32_t column, int32_t type) = 0;
  virtual int32_t columnType(int32_t column) const = 0;
  // 'L' or 'R'.
  virtual char justification(int32_t column) const = 0;
  virtual int32_t rowCount() const = 0;
  virtual int32_t headerRowCount() const = 0;
  // The cell's text (empty past the last row); null when nothing is loaded.
  virtual const char* cellText(int32_t row, int32_t column) = 0;
  virtual const char* rowLabelText(int32_t row) = 0;
  // The row-label lists of a source whose labels are observation numbers;
  // false when its rows carry none.
  virtual bool indexLists(std::vector<int32_t>& first, std::vector<int32_t>& second) = 0;
};

}  // namespace tamrix
