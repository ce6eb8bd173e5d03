#pragma once
// What the file-type rules ask of subsystems above the runtime: the keyword
// table of "type=" values (foreign data import), the formats of the dataset
// library, and the database format of a name (the database registry and
// engine). Each subsystem installs its lookup at start-up; until one is
// installed, that lookup knows nothing and the rules fall back on the name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix {

// The file-type keywords that a "type=" option may name.
class FileTypeKeywordTable {
 public:
  virtual ~FileTypeKeywordTable() = default;
  // The keyword's code (mapTypeKeywordCode turns it into a file type);
  // nothing for a word the table does not hold.
  virtual std::optional<int32_t> fileTypeKeywordCode(std::string_view keyword) const = 0;
};

// Dataset format attributes.
inline constexpr uint32_t kDatasetFormatIsFile = 0x1;
// Not offered as a default extension by the second variant of the workfile dialogs.
inline constexpr uint32_t kDatasetFormatNoSecondVariantDefault = 0x10000;
// The dataset format id of raw text read as a dataset.
inline constexpr int32_t kDatasetFormatRawText = 113;

struct DatasetFormatRow {
  int32_t id = -1;
  uint32_t attributes = 0;
  // Without the dot; empty when the format has none.
  std::string extension;
  // The file-dialog filter, such as "*.csv" or "*.xls;*.xlsx".
  std::string filter;
};

// The formats of the dataset library.
class DatasetFormatTable {
 public:
  virtual ~DatasetFormatTable() = default;
  // The format a file name denotes; -1 when none does.
  virtual int32_t formatFromFilename(std::string_view name) const = 0;
  virtual std::optional<DatasetFormatRow> formatRow(int32_t id) const = 0;
};

// Database format 1 is the program's own database.
inline constexpr int32_t kNativeDatabaseFormat = 1;

struct DatabaseFormatOfName {
  // 0 when the name denotes no database.
  int32_t format = 0;
  // The name is the alias of a registry entry.
  bool registryEntry = false;
};

// The database a name denotes: the format of a registry entry whose alias it
// is, else the format the database engine gives the name.
class DatabaseFormatLookup {
 public:
  virtual ~DatabaseFormatLookup() = default;
  virtual DatabaseFormatOfName databaseFormatOf(std::string_view name) const = 0;
};

// Each install answers the lookup it replaces; null uninstalls. The
// installed objects must outlive their use.
const FileTypeKeywordTable* installFileTypeKeywordTable(const FileTypeKeywordTable* table);
const DatasetFormatTable* installDatasetFormatTable(const DatasetFormatTable* table);
const DatabaseFormatLookup* installDatabaseFormatLookup(const DatabaseFormatLookup* lookup);

// Through the installed lookups; without one, nothing is known.
std::optional<int32_t> fileTypeKeywordCode(std::string_view keyword);
int32_t datasetFormatFromFilename(std::string_view name);
std::optional<DatasetFormatRow> datasetFormatRow(int32_t id);
DatabaseFormatOfName databaseFormatOf(std::string_view name);

}  // namespace tamrix
