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
// The same bit seen from the file dialogs: a format that is only read.
inline constexpr uint32_t kDatasetFormatReadOnly = 0x10000;
// Never offered in a file dialog.
inline constexpr uint32_t kDatasetFormatNotInDialogs = 0x40000;
// The dataset format id of raw text read as a dataset.
inline constexpr int32_t kDatasetFormatRawText = 113;
// The dataset format id of an ODBC data source, which the file dialog names
// in place of a file.
inline constexpr int32_t kDatasetFormatOdbcSource = 109;

struct DatasetFormatRow {
  int32_t id = -1;
  uint32_t attributes = 0;
  // Without the dot; empty when the format has none.
  std::string extension;
  // The file-dialog filter, such as "*.csv" or "*.xls;*.xlsx".
  std::string filter;
  // What the file dialogs call the format ("Excel 97-2003").
  std::string description;
  // The clipboard format names of the format's data, separated by ";"
  // ("Text;CSV"); empty when it is read from files only.
  std::string clipboardFormats;
};

// The formats of the dataset library.
class DatasetFormatTable {
 public:
  virtual ~DatasetFormatTable() = default;
  // The format a file name denotes; -1 when none does.
  virtual int32_t formatFromFilename(std::string_view name) const = 0;
  virtual std::optional<DatasetFormatRow> formatRow(int32_t id) const = 0;
  // The rows of the table in its own order, for the file dialogs' filters.
  virtual int32_t formatCount() const { return 0; }
  virtual std::optional<DatasetFormatRow> formatAt(int32_t /*index*/) const { return std::nullopt; }
};

// The id of the program's own database format (the engine's
// TX_FORMAT_ID_NATIVE).
inline constexpr int32_t kNativeDatabaseFormat = 1;
// The ids of the other programs' files that the file dialogs open as
// databases (the engine's TX_FORMAT_ID_TSD, _RATS, _RATS_PORTABLE, _GIVEWIN
// and _TSP_PORTABLE).
inline constexpr int32_t kTsdDatabaseFormat = 4;
inline constexpr int32_t kRatsDatabaseFormat = 5;
inline constexpr int32_t kRatsPortableDatabaseFormat = 6;
inline constexpr int32_t kGiveWinDatabaseFormat = 7;
inline constexpr int32_t kTspPortableDatabaseFormat = 8;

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

// The bits of a database format's flags that the file dialogs read: a
// format that files are saved in but never opened as, and one that makes
// files (the engine's TX_FORMAT_CREATE_ONLY and TX_FORMAT_CREATABLE).
inline constexpr uint32_t kDatabaseFormatWriteOnly = 0x20;
inline constexpr uint32_t kDatabaseFormatWritable = 0x40;

// A database format's registry entry, as the file dialogs read it.
struct DatabaseFormatEntry {
  int32_t id = 0;
  std::string name;
  // Without the dot.
  std::string defaultExtension;
  // Comma-separated extensions without dots; may be empty.
  std::string extensionList;
  std::string description;
  uint32_t flags = 0;
};

// The database engine's format registry.
class DatabaseFormatRegistry {
 public:
  virtual ~DatabaseFormatRegistry() = default;
  // The entry of a format id; nothing for an unknown id.
  virtual std::optional<DatabaseFormatEntry> formatEntry(int32_t id) const = 0;
  // The index-th id of the engine's format list; 0 past its end.
  virtual int32_t formatIdAt(int32_t index) const = 0;
};

// Each install answers the lookup it replaces; null uninstalls. The
// installed objects must outlive their use.
const FileTypeKeywordTable* installFileTypeKeywordTable(const FileTypeKeywordTable* table);
const DatasetFormatTable* installDatasetFormatTable(const DatasetFormatTable* table);
const DatabaseFormatLookup* installDatabaseFormatLookup(const DatabaseFormatLookup* lookup);
const DatabaseFormatRegistry* installDatabaseFormatRegistry(const DatabaseFormatRegistry* registry);

// Through the installed lookups; without one, nothing is known.
std::optional<int32_t> fileTypeKeywordCode(std::string_view keyword);
int32_t datasetFormatFromFilename(std::string_view name);
std::optional<DatasetFormatRow> datasetFormatRow(int32_t id);
DatabaseFormatOfName databaseFormatOf(std::string_view name);
int32_t datasetFormatCount();
std::optional<DatasetFormatRow> datasetFormatAt(int32_t index);
std::optional<DatabaseFormatEntry> databaseFormatEntry(int32_t id);
int32_t databaseFormatIdAt(int32_t index);

}  // namespace tamrix
