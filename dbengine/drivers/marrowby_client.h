#pragma once
// The driver of format 16: a KVB Basic Economics databank, read only. A
// directory file lists the volumes by the highest name each holds; a volume
// is a key file of sorted names with record numbers, an index file of
// 84-byte records (key_records.h) and a data file of 4-byte values. Three
// layouts are tried in order: KVB ("tspbse.dir" beside the base path, data
// files ".dt" of old-style binary singles), plain (base path + ".dir", IEEE
// singles in ".db") and single (one unnumbered volume whose ".db" exists).
//
// A KVB databank whose first volume is not beside the base path was moved:
// the first line of "tspbse.dir" names its base path, and the volume list
// comes from the "tspbse.dir" there, from its second line on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/server/foreign_client.h"
#include "dbengine/server/key_records.h"
#include "runtime/common/file_handle.h"

namespace tamrix {

inline constexpr int32_t kMarrowbyFormatId = 16;

// The driver of KVB Basic Economics databanks.
class marrowby_client : public foreign_client {
 public:
  enum class Layout { kvb, plain, single };

  // 1503 for a creating open mode, 1504 for a read-write open; 104 with the
  // base path and ".db" when no layout's files are there.
  marrowby_client(const counted_string& path, int32_t mode, int32_t write);
  ~marrowby_client() override;

  [[nodiscard]] int32_t format_id() const override { return kMarrowbyFormatId; }
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override {}
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

  [[nodiscard]] Layout layout() const { return layout_; }
  [[nodiscard]] const std::string& base_path() const { return base_; }
  [[nodiscard]] int32_t volume_count() const { return static_cast<int32_t>(volumes_.size()); }
  // The volume that holds a name: the first whose highest name is not less
  // than it, else the last; 0 without a volume list.
  [[nodiscard]] int32_t volume_of(std::string_view name) const;

 private:
  // `kvb`: the first line names the databank's base path.
  void readVolumeList(const std::string& directory_file, bool kvb);
  void openVolume(int32_t volume);
  // The header of index record n of the open volume; its data position kept.
  void fillHeader(int32_t record_number, std::string_view name, record_header& header);

  std::string base_;
  Layout layout_ = Layout::plain;
  std::vector<std::string> volumes_;
  std::string pattern_;
  bool scanEnded_ = true;
  int32_t volume_ = -1;
  std::unique_ptr<file_handle> key_;
  std::unique_ptr<file_handle> index_;
  std::unique_ptr<file_handle> data_;
  marrowby_key_record lastRecord_;
};

}  // namespace tamrix
