// Record id lists as they come: any bytes read as a sequence of lists, from
// a memory stream and from a stream that cannot tell its length. Oracles:
// failures are the engine's own errors; no list holds more ids than the
// bytes could; a list read back after writing is the list written.

#include <cstdint>
#include <cstdlib>

#include "dbengine/core/record_id_list.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

class PlainStream : public readable_stream {
 public:
  explicit PlainStream(ram_file& file) : file_(file) {}
  int32_t read_chars(void* buffer, int32_t n) override { return file_.read_chars(buffer, n); }
  void read_block(void* buffer, int32_t n) override { file_.read_block(buffer, n); }
  bool has_more() override { return file_.has_more(); }

 private:
  ram_file& file_;
};

void readAll(readable_stream& stream, size_t size) {
  shared_buffer list = make_id_list();
  try {
    while (stream.has_more()) {
      read_id_list(list, stream);
      if (static_cast<size_t>(list.count()) * 4 > size) std::abort();
      sort_id_list(list);
      ram_file copy(counted_string("copy"), 0);
      write_id_list(list, copy);
      copy.seek(0);
      shared_buffer back = make_id_list();
      read_id_list(back, copy);
      if (back.count() != list.count() || subtract_ids(back, list).count() != 0) std::abort();
    }
  } catch (const db_exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  ram_file file(counted_string("ids"), 0);
  file.write(data, static_cast<int32_t>(size));
  file.seek(0);
  readAll(file, size);
  file.seek(0);
  PlainStream plain(file);
  readAll(plain, size);
  return 0;
}
