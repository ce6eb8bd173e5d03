// The header rows that an ODBC driver hands back from the series
// procedures, as any bytes laid over the bound row buffer. Oracles: the
// texts stay inside their fields, and a header written back as a row and
// read again keeps its name, description and count, a dated one its
// frequency, and one of the writable frequencies its range.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dbengine/online/odbc_client.h"
#include "platform/testing/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  tamrix::fuzzing::beginInput();
  if (size > (1u << 10)) return 0;
  odbc_header_row row;
  std::memcpy(&row, data, std::min(size, sizeof row));
  record_header header;
  header_from_odbc_row(row, header);
  if (header.name.length() > 33 || header.description.text.length() > 101) std::abort();

  odbc_header_row back;
  odbc_row_from_header(header, back);
  record_header again;
  header_from_odbc_row(back, again);
  // The row keeps at most 32 and 100 characters of the texts.
  const std::string_view name = header.name.view().substr(0, 32);
  const std::string_view description = header.description.text.view().substr(0, 100);
  if (again.name.view() != name || again.description.text.view() != description) std::abort();
  if (again.observations != header.observations) std::abort();
  // Dated frequencies keep their letter; those that values can be written
  // in keep their periods too.
  if (header.frequency >= 20 && again.frequency != header.frequency) std::abort();
  const bool writable = header.frequency >= 20 && header.frequency <= 80 && header.frequency % 10 == 0;
  if (writable && (again.start != header.start || again.end != header.end)) std::abort();
  return 0;
}
