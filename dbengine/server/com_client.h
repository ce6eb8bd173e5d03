#pragma once
// The driver of the formats of registered database extensions (ids 50 to
// 59): one open IDatabase of the extension's manager. Objects travel as
// variants (variant_objects.h), failures of the extension become engine
// errors through translate_extension_error with the codes each call
// accepts, and anything else is 1605 with the format's name and the
// extension's description. Writes run inside one BeginWrite ... EndWrite
// batch, opened by the first write and closed when the engine is idle or
// the database closes. Where an extension lacks an operation
// (kComNotImplemented, 1613) the driver goes a simpler way: headers
// through ReadObject, copies by reading and writing, renames by copying
// and deleting; with a read block size above 1 the fetch loop reads blocks
// through ReadObjects, and with a write block size above 1 the flush loop
// writes through WriteObjects.
//
// Slots of the contract as this driver fills them: key_fields is the
// entry's name attribute (SEARCHATTR), info_text the database's
// DESCRIPTION, wants_custom_attributes ListObjectAttributes, the scan
// SearchByAttributes / SearchNext / SearchAbort, read_header
// ReadObjectAttributes, cache_objects and flush_objects the block loops.

#include <cstdint>

#include "dbengine/server/extension_interface.h"
#include "dbengine/server/foreign_client.h"

namespace tamrix {

// The driver of the formats of registered database extensions.
class com_client : public foreign_client {
 public:
  // `path` without the format's extension; `mode` an OpenCreateMode value.
  com_client(int32_t format_id, const counted_string& path, int32_t mode, int32_t write,
             const counted_string& server, const counted_string& user, const counted_string& password);
  ~com_client() override;

  bool on_idle() override;
  [[nodiscard]] int32_t format_id() const override { return formatId_; }
  counted_string key_fields() override;
  counted_string info_text() override;
  void wants_custom_attributes(bool& wanted) override;
  // SearchByBrowser: the browser the extension shows (its IUnknown with one
  // reference, or null) and the fields "name,type" and those it names; 0
  // when the user cancelled.
  int32_t run_custom_gui(const counted_string& input, counted_string& field_list, void** browser) override;
  // The search-name adjustment below, for each term of a selection.
  int32_t query_term_hook(const counted_string& field, int32_t op, counted_string& value) override {
    return adjust_search_pattern(field, op, value);
  }
  void begin_scan(const counted_string& pattern, const counted_string& field_list) override;
  bool next_record(record_header& record) override;
  void end_scan() override;
  void rename_object(const counted_string& old_name, const counted_string& new_name) override;
  void delete_object(const counted_string& name) override;
  void copy_object(const counted_string& source, const counted_string& destination,
                   int32_t overwrite) override;
  counted_string last_written_name() override { return lastWritten_; }
  void read_header(const counted_string& name, record_header& record, const counted_string* options) override;
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override;
  bool cache_enabled() override { return true; }
  int32_t cache_objects(int32_t mask, int32_t limit, int32_t offset) override;
  void write_object(data_record& record, int32_t write_mode) override;
  bool write_cache_enabled() override { return true; }
  int32_t flush_objects(int32_t mask, int32_t write_mode, int32_t limit, int32_t offset) override;

  // The search-name adjustment of the manager: only for the field NAME and
  // the `matches` operator (code 6); 1 when the pattern changed.
  int32_t adjust_search_pattern(const counted_string& field, int32_t op, counted_string& pattern);

  [[nodiscard]] bool open_for_writing() const { return readWrite_ != 0; }
  [[nodiscard]] bool write_batch_open() const { return batchOpen_; }

 private:
  [[nodiscard]] counted_string prefix() const;
  [[nodiscard]] int32_t flags() const;
  [[nodiscard]] int32_t readBlockSize() const;
  [[nodiscard]] int32_t writeBlockSize() const;
  [[nodiscard]] uint16_t attributeForm() const;
  void openBatch();
  void endBatch();
  void requireWritable() const;

  IDatabase* database_ = nullptr;
  int32_t registryIndex_ = -1;
  int32_t formatId_ = 0;
  counted_string path_;
  counted_string password_;
  int32_t readWrite_ = 0;
  counted_string lastWritten_;
  bool batchOpen_ = false;
};

}  // namespace tamrix
