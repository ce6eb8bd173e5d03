#pragma once
// The program's side of the dataset library: a Dataset owns one open
// dataset handle and a Datatable the one open table of it. Every library
// failure becomes error 1708 with the library's own text; a cancelled
// library dialog becomes the silent 999; handles close on every path.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/api/dataset_exports.h"

namespace tamrix {

struct TransferSpec;
class series;
class valmap;

inline constexpr int32_t kForeignDataError = 1708;
// The state of an element written as missing (DsWriteElem).
inline constexpr int kMissingElementState = 9;

// The library's last failure as error 1708 (902 as the silent 999); false
// when `status` reports one.
bool datasetCallOk(int status);
// Error 1708 with one of this subsystem's own texts.
void foreignDataError(std::string_view text);

// Pattern rules over a name's first word: 0 keep and not drop, 1 previous
// or keep, 2 previous and not drop. Blank-separated patterns, "*" and "?",
// without regard to case.
bool selectByPatterns(bool previous, std::string_view keep, std::string_view drop, int32_t rule,
                      std::string_view name);

class Datatable;

class Dataset {
 public:
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;
  virtual ~Dataset();

  // Whether an existing table may be replaced when nobody is asked.
  virtual int32_t overwriteAnswer() const = 0;

  bool ok() const { return isOpen != 0; }
  ::Dataset* handle = nullptr;
  Datatable* openTable = nullptr;
  int32_t forWriting = 0;
  int32_t isOpen = 0;
  TransferSpec& spec;
  int32_t tableCount = 0;
  int32_t dataTableCount = -1, mapTableCount = -1, otherTableCount = -1;

  struct TableInfo {
    std::string name, description;
    int32_t kind = 0;
  };
  // False with error 1708 pending when the library refuses.
  bool tableInfo(int32_t i, TableInfo& out) const;
  // Tables whose kind is in the set: 1 kind 0, 2 kind 1, 4 kind 2.
  std::vector<int32_t> listTables(int32_t kinds) const;
  // After a failed export: removes a file this export made (never one it
  // was replacing).
  void deleteDatasetAfterFailure();
  // The name the user knows the dataset by ("<blank>" for none).
  std::string displayName() const;
  bool createdHere() const { return created_; }

 protected:
  Dataset(TransferSpec& spec, int32_t forWriting);
  void open();
  void close();

 private:
  bool created_ = false;
};

class Dataset_r final : public Dataset {
 public:
  explicit Dataset_r(TransferSpec& spec);
  int32_t overwriteAnswer() const override { return 0; }
  int32_t mapsListed = 0;
  std::vector<int32_t> mapTables;
  std::vector<uint8_t> mapSelected;
  std::string mapListText;
  std::string renames;
};

class Dataset_w final : public Dataset {
 public:
  explicit Dataset_w(TransferSpec& spec);
  int32_t overwriteAnswer() const override;
  std::vector<series*> seriesList;
  std::vector<std::string> columnNames;  // the name each series is written under
  std::vector<valmap*> maps;
  std::vector<uint32_t> mapForms;
  bool mapsFirst = false, textMapTables = false, numericMapTables = false, combinedMapTables = false;
  bool textMapsStorable = false, numericMapsStorable = false, mapsStorable = false;
  // Tables left alone after "No" to the overwrite question.
  std::vector<std::string> skippedTables;
};

// The description of one column of an open dataset table.
struct TXColumnInfo {
  int32_t column = 0;
  int32_t width = 0;
  int32_t kind = 0;  // 1 text, 2 number, 3 date, 4 other
  std::string name, formatText, label;
};

class Datatable {
 public:
  // Opens the table (mode 0 read, 1 write, 3 replace); ok() tells.
  Datatable(Dataset& dataset, std::string name, int32_t tableKind, int32_t mode);
  Datatable(const Datatable&) = delete;
  Datatable& operator=(const Datatable&) = delete;
  virtual ~Datatable();
  bool ok() const { return isOpen != 0; }
  void close();
  // Reopens the table in replace mode after the overwrite question said yes.
  bool reopenForReplace();
  // Closes and opens the table again in its read mode, at its first row.
  bool reopen();
  // Library code 1903 pending (the table exists): asks or takes the
  // overwrite answer. 1 replace (the table reopened), 0 leave it, -1 error.
  int32_t handleTableExists();

  int32_t rowCount();
  int32_t varCount();
  bool getVar(int32_t i);
  // Every column's description, in column order.
  bool readColumnInfo(std::vector<TXColumnInfo>& columns);

  Dataset& dataset;
  std::string name;
  int32_t tableKind = 0;
  std::string description;
  int32_t modified = -1;
  int32_t isOpen = 0;
  // A column's name whole: SPSS names are 64 bytes, a header or a
  // database's column name may be longer.
  char varName[257] = {};
  char varLabel[256] = {};
  char varFormat[64] = {};
  DsVarRecord varRecord{};
  DsVarRecord numberElement{}, textElement{}, dateElement{};

 private:
  int32_t rowCount_ = -1;
  int32_t varCount_ = -1;
};

}  // namespace tamrix
