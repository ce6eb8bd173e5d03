#pragma once
// Databases kept as one file that holds a plain sequence of object records,
// each complete in itself, behind at most a short prologue: portable object
// text, TSD, level-4 MAT, RATS portable, DDS dumpbank and TSP portable files.
// None of them has a directory, so the driver scans the file once into a
// name index and never edits a record in place: every write appends a whole
// record, replaced, renamed and deleted objects only move or drop their
// index entries, and the file is compacted by a rewrite when the database
// closes with records that died.
//
// What depends on the format lives in a format object (stacked_file_object),
// one per open file, reused for every record it reads or writes.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/server/foreign_client.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/file_handle.h"

namespace tamrix {

// Format ids of the stacked files.
namespace stackedformat {
inline constexpr int32_t kTsd = TX_FORMAT_ID_TSD;
inline constexpr int32_t kRatsPortable = TX_FORMAT_ID_RATS_PORTABLE;
inline constexpr int32_t kTsp = TX_FORMAT_ID_TSP_PORTABLE;
inline constexpr int32_t kMatlab4 = 9;
inline constexpr int32_t kDds = TX_FORMAT_ID_DDS;
inline constexpr int32_t kPortable = 14;
}  // namespace stackedformat

// How much of a record readFromStream keeps.
namespace readmode_stacked {
inline constexpr int32_t kHeader = 0;  // the header fields, no values
inline constexpr int32_t kScan = 1;    // only the name need be valid
inline constexpr int32_t kFull = 2;    // header and values
}  // namespace readmode_stacked

// The most observations a record may declare where its values need not all
// be in the file (a range of missing values, repeated values): what lies
// beyond is refused with 1513 before anything is set aside for it.
inline constexpr int64_t kStackedMostObservations = int64_t{1} << 24;

// One record of a stacked file: parsed from the stream, shown to the engine
// as a header or a data record, taken from the engine's records and written
// back. The virtual operations keep the order of their slots.
class stacked_file_object {
 public:
  virtual ~stacked_file_object();

  [[nodiscard]] virtual int32_t formatId() const = 0;
  // The name with the format's extension appended, always.
  [[nodiscard]] virtual counted_string defaultExtension(const counted_string& name) const = 0;
  // Reads and checks the prologue, leaving the stream at the first record;
  // 0 when the file is not of this format. Default: reads nothing, 1.
  [[nodiscard]] virtual int32_t checkFileHeader(file_handle& stream);
  // The prologue of a new file. Default: nothing.
  virtual void writeFileHeader(file_handle& stream);
  [[nodiscard]] virtual counted_string name() const = 0;
  virtual void setName(const counted_string& name) = 0;
  // Parses one record at the position and leaves the stream at the next
  // one; 0 when no record can be read here. Malformed content raises.
  [[nodiscard]] virtual int32_t readFromStream(file_handle& stream, int32_t mode) = 0;
  virtual void getHeader(record_header& out) = 0;
  virtual void getDataRecord(data_record& out) = 0;
  // The held object as one complete record at the position.
  virtual void writeToStream(file_handle& stream) = 0;
  // 1508 for a type the format cannot hold, 500 for a name it cannot hold.
  virtual void setFromHeader(const record_header& header) = 0;
  virtual void setFromDataRecord(const data_record& record) = 0;
  // 1 when the format can hold the name. Default: 1.
  [[nodiscard]] virtual int32_t isLegalName(const counted_string& name) const;
};

// The format object of a stacked format id, or null for another id.
std::unique_ptr<stacked_file_object> make_stacked_file_object(int32_t format_id);

// One index entry: where the object's record starts, and for TSP files the
// frequency and sample in force there (-1 where none).
struct stacked_entry {
  int64_t position = 0;
  int32_t periods = -1;
  int32_t first_year = -1;
  int32_t first_period = -1;
  int32_t last_year = -1;
  int32_t last_period = -1;
};

// The common driver of the stacked files: the open file, the name index of
// lower-cased names, selections in ascending byte order of the names,
// appended writes, copies, renames and deletions by index, and the rewrite
// at close. A change ends a selection that is still running.
//
// The scan stops at the first record it cannot read. What lies behind that
// point is out of reach, so a file whose scan stopped early is rewritten at
// close once it has changed, as one with dead records is: otherwise records
// appended behind the unreadable bytes could not be reached either.
class stacked_client_base : public foreign_client {
 public:
  ~stacked_client_base() override;

  [[nodiscard]] int32_t format_id() const override { return object_->formatId(); }
  void check_format() override;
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
  // Rewrites the file when records died, then closes it; errors reach the
  // caller. Later calls do nothing.
  void close() override;

  // The file's name with its extension.
  [[nodiscard]] const counted_string& file_name() const { return fileName_; }
  // Whether the close will rewrite the file.
  [[nodiscard]] bool holds_dead_records() const { return dead_; }
  // Whether the scan stopped before the end of the file.
  [[nodiscard]] bool scan_stopped_early() const { return stoppedEarly_; }
  // The temporary name of the rewrite: the character three places before
  // the end of the file name replaced by "~" (prices.edp -> prices.~dp).
  [[nodiscard]] static counted_string rewrite_name(const counted_string& file_name);

 protected:
  explicit stacked_client_base(std::unique_ptr<stacked_file_object> object);
  // Opens `path` + the format's extension and checks or writes the
  // prologue by open mode (0 check; 2 check when the file holds data, else
  // write; 1 and 3 write). 1500 when the check refuses the file.
  void openFile(const counted_string& path, int32_t mode, int32_t write);

  // Hooks of the TSP driver, whose records depend on the state that
  // earlier records leave in force.
  // Whether a scanned record enters the index; fills the entry's state.
  virtual bool acceptScanned(stacked_entry& entry);
  // Before a record read at an entry's position is shown or rewritten.
  virtual void prepareRead(const stacked_entry& entry);
  // The state of a record just written, for its entry.
  virtual void noteWritten(stacked_entry& entry);
  // The name a selection reports: the key here.
  virtual counted_string listedName(const std::string& key);
  [[nodiscard]] stacked_file_object& object() { return *object_; }
  [[nodiscard]] bool has_object() const { return object_ != nullptr; }

 private:
  void buildNameList();
  // The key of a name: trimmed and lower-cased; 500 when the format cannot
  // hold the name.
  std::string keyOf(const counted_string& name) const;
  stacked_entry* find(const std::string& key);
  void readAt(const stacked_entry& entry, int32_t mode);
  // Every change: writable file, selection ended, and the rewrite marked for
  // a file whose scan stopped early.
  void beginChange();
  int64_t appendHeld(file_handle& file);
  void rewrite();
  std::vector<std::string> sortedKeys() const;

  std::unique_ptr<stacked_file_object> object_;
  std::unique_ptr<file_handle> file_;
  counted_string fileName_;
  std::unordered_map<std::string, stacked_entry> index_;
  bool built_ = false;
  bool dead_ = false;
  bool stoppedEarly_ = false;
  bool writable_ = false;
  // The running selection.
  bool selecting_ = false;
  counted_string pattern_;
  std::vector<std::string> order_;
  size_t cursor_ = 0;
};

// The driver of formats 4, 6, 9, 12 and 14; `path` is the database name
// without the format's extension.
class stacked_file_client : public stacked_client_base {
 public:
  stacked_file_client(int32_t format_id, const counted_string& path, int32_t mode, int32_t write);
};

}  // namespace tamrix
