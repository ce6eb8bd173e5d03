#pragma once
// The driver of format 5: a RATS data file (".rat") of 256-byte blocks,
// updated in place. Block 1 is the file header; each series has a directory
// block in a doubly linked list of series and a chain of data blocks of 31
// doubles each; freed blocks go on a free list, or cut the file when they are
// its last block. Negative infinity is the file's missing value.
//
// Every link comes from the file: a walk of the series list or of a data
// chain is bounded by the header's block count, and a link outside the file
// or a block met twice ends it with 1500.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/server/foreign_client.h"
#include "runtime/common/file_handle.h"

namespace tamrix {

inline constexpr int32_t kRatsFormatId = TX_FORMAT_ID_RATS;
inline constexpr int32_t kRatsBlockBytes = 256;
inline constexpr int32_t kRatsValuesPerBlock = 31;

class RATSFile : public foreign_client {
 public:
  // `name` without ".rat". Open modes 1 and 3 (and 2 on an empty file) make a
  // new file of one header block; the others read the header: 1500 unless
  // it begins with "RAT", 1501 unless its version character is "4".
  RATSFile(const counted_string& name, int32_t mode, int32_t write);
  ~RATSFile() override;

  [[nodiscard]] int32_t format_id() const override { return kRatsFormatId; }
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;
  void write_object(data_record& record, int32_t write_mode) override;
  void copy_object(const counted_string& source, const counted_string& destination,
                   int32_t overwrite) override;
  void rename_object(const counted_string& old_name, const counted_string& new_name) override;
  void delete_object(const counted_string& name) override;

  using Block = std::array<uint8_t, kRatsBlockBytes>;

 private:
  // The directory block of the series of that name (letters without case);
  // 500 for a name outside the rule, 501 when the file has none.
  int32_t findSeries(std::string_view name, Block& directory);
  // Like findSeries without raising 501: 0 when there is none.
  int32_t lookUp(std::string_view name, Block& directory);
  std::vector<double> readValues(const Block& directory);
  void storeSeries(Block& directory, const std::vector<double>& values, bool may_replace);
  void freeChain(int32_t first);

  void readBlock(int32_t number, Block& block);
  void writeBlock(int32_t number, const Block& block);
  // A link read from the file: 0, or a block after the header inside the file.
  void checkLink(int32_t link);
  int32_t allocateBlock();
  void freeBlock(int32_t number);
  void writeHeader();
  [[noreturn]] void damaged();

  int32_t blockCount() const;
  int32_t firstSeries() const;
  int32_t lastSeries() const;
  int32_t firstFree() const;
  // The blocks that both the header counts and the file holds.
  int32_t usableBlocks() const;

  std::string path_;
  std::unique_ptr<file_handle> file_;
  bool update_ = false;
  Block header_{};
  std::string pattern_;
  // The directory block of the series the scan returned last; -1 before the
  // first, 0 after the last.
  int32_t cursor_ = -1;
  int32_t scanned_ = 0;
};

}  // namespace tamrix
