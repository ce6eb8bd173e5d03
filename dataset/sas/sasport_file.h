#pragma once
// Transport libraries (format 103): a file of members, each a table of
// variable descriptors and observations in 80-byte records. Members are
// found by walking the records, so the directory of member names and
// offsets is built lazily and kept. Writing works on a copy of the library
// beside it (DatasetFile): appending, replacing and deleting members touch
// only the copy, which takes the library's place when the dataset closes
// without error.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"
#include "dataset/sas/xport_records.h"

namespace tamrix::dataset {

class DatasetFile;
class XportRecordLayer;

// The dataset of a SAS transport library.
class sasport_file final : public Dataset {
 public:
  // Opens the library by the dispatcher's disposition: an existing file's
  // library header is read (1500 when it is none), a new or emptied one
  // gets a library header.
  sasport_file(const std::string& name, int32_t disposition, int32_t access);
  ~sasport_file() override;

  int32_t getFormatId() const override;
  int32_t getTableCount() override;
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  void deleteTable(const counted_string& name, int32_t mustExist) override;
  // `mode` 0 reads a member, 1 appends a new one (1903 when the name is
  // taken), 3 replaces one: the old member goes and the new one is appended.
  void openTable(const counted_string& name, int32_t kind, int32_t mode) override;
  void closeTable() override;
  // The member's modified stamp (its created stamp when that does not
  // read) as a C time value.
  void getOpenTableInfo(counted_string& text, int32_t& value) override;
  void setOpenTableInfo(const counted_string& text, int32_t value) override;
  int32_t getVarCount() override;
  void getVar(DsVariable& variable, int32_t index) override;
  void setVarCount(int32_t count) override;
  void setVar(const DsVariable& variable, int32_t index) override;
  void commitHeader() override;
  int32_t getRowCount() override;
  void seekRow(int32_t row) override;
  int32_t getNextRowIndex() override;
  bool readRow() override;
  void writeRow() override;
  // Finishes a member being written and puts the library in place.
  void closeDataset() override;

 private:
  void readLibraryHeader();
  void writeLibraryHeader();
  void resetMemberImage();
  // The directory index of the member, -1 when there is none. With `stop`
  // the scan ends at the first match.
  int32_t findMember(const std::string& name, bool stop);
  // Scans members from the last one known; answers the index of `key`
  // (already trimmed and cut) or -1.
  int32_t scanMembers(const std::string& key, bool stop);
  void reportProgress(int64_t records);
  void bindColumns();
  // The bytes of the open member's observations, -1 while unknown without
  // reading them.
  int64_t knownAreaLength();
  int64_t measureArea();
  [[nodiscard]] bool isBlankToAreaEnd(int64_t from);
  void requireMember() const;
  void requireWriting() const;
  [[noreturn]] void badFormat() const;

  std::unique_ptr<DatasetFile> file_;
  std::unique_ptr<XportRecordLayer> records_;
  bool writable_ = false;
  std::array<uint8_t, 160> libraryHeader_{};
  std::array<uint8_t, 160> memberHeader_{};
  int64_t dataStart_ = 0;
  std::vector<std::string> memberNames_;
  std::vector<int64_t> memberOffsets_;
  bool directoryComplete_ = false;
  int32_t namestrLength_ = 140;
  std::vector<SasNamestr> namestrs_;
  int32_t openMember_ = -1;
  int32_t openMode_ = -1;
  int64_t memberDataStart_ = 0;
  int64_t areaLength_ = -1;
  int32_t observationLength_ = 0;
  int32_t rowCount_ = -1;
  int32_t rowPosition_ = -1;
  bool headerWritten_ = false;
  int64_t lastReport_ = 0;
};

}  // namespace tamrix::dataset
