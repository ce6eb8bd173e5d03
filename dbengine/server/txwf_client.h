#pragma once
// The driver of format 18: a workfile file of the program opened straight
// from disk, read-only, its pages the database's pages and its objects the
// records. An object is named by its name on the active page, or by a page
// name, a backslash (or a ".") and its name. Every write, copy, delete,
// rename and statistics request is refused (1506).
//
// Opening reads the chain of page headers and each page's own directory
// entry and information record, for the page names. One page at a time is
// loaded (its header, directory head, identifier series); directory names
// read by a lookup or a scan enter a name index of the loaded page, so a
// later lookup of the same name reads one entry.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/model/workfile_records.h"
#include "dbengine/server/foreign_client.h"
#include "runtime/common/file_handle.h"

namespace tamrix {

inline constexpr int32_t kWorkfileFormatId = TX_FORMAT_ID_WORKFILE;

// The driver of a workfile file opened as a read-only database.
class txwf_client : public foreign_client {
 public:
  // `name` without ".wf1"; 1503 for an open mode other than 0 and 1504 for
  // a read-write open, before the file is touched; the file stream's errors
  // when it cannot be opened; 1500 for a file that is not a workfile.
  txwf_client(const counted_string& name, int32_t mode, int32_t write);
  ~txwf_client() override;

  [[nodiscard]] int32_t format_id() const override { return kWorkfileFormatId; }
  counted_string info_text() override;
  void wants_custom_attributes(bool& wanted) override { wanted = true; }
  int32_t page_count() override { return static_cast<int32_t>(pageNames_.size()); }
  counted_string page_list(const counted_string& separator, int32_t* active_index) override;
  void set_active_page(const counted_string& page) override;
  counted_string id_series(const counted_string& separator, int32_t* position) override;
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;

  [[nodiscard]] int32_t active_page() const { return activePage_; }
  [[nodiscard]] int32_t loaded_page() const { return loadedPage_; }
  // Directory entries read since the loaded page was loaded.
  [[nodiscard]] int64_t entries_read() const { return entriesRead_; }

 private:
  void readPageChain();
  void loadPage(int32_t index);
  void unload();
  // The index of the page of that name (empty: the active page), loaded;
  // 1611 with the name as given when there is none.
  int32_t findPage(const counted_string& name);
  void prepareDirectory();
  // The entry of a page\name or name, its extension read; false when none.
  bool findObject(const counted_string& name, workfile_entry& entry);
  workfile_entry readEntryAt(int32_t index);
  void readExtension(workfile_entry& entry, int32_t index);
  const counted_string& loadedPageName() const { return pageNames_[static_cast<size_t>(loadedPage_)]; }

  counted_string databaseName_;
  std::unique_ptr<file_handle> file_;
  std::unique_ptr<workfile_stream> stream_;
  std::vector<counted_string> pageNames_;
  std::vector<int64_t> pagePositions_;
  int32_t activePage_ = 0;
  int32_t loadedPage_ = -1;
  workfile_page_header header_;
  workfile_directory directory_;
  bool hasDirectory_ = false;
  counted_string idSeries_;
  int32_t idPosition_ = -1;
  int32_t cursor_ = -1;
  std::unordered_map<std::string, int32_t> nameIndex_;
  int64_t entriesRead_ = 0;
  // The running scan.
  std::string scanPagePattern_;
  std::string scanNamePattern_;
  bool scanning_ = false;
};

}  // namespace tamrix
