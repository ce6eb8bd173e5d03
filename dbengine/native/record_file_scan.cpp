#include "dbengine/native/record_file_scan.h"

#include <cstring>
#include <string>
#include <vector>

#include "dbengine/native/password_digest.h"
#include "dbengine/native/record_file.h"
#include "dbengine/native/status_poll.h"
#include "dbengine/query/record_view.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/hash_key.h"

namespace tamrix {

using namespace recordfile;

namespace {

constexpr int64_t kWindowBytes = 4000;
constexpr int32_t kMarkerBytes = 8;
constexpr int32_t kLayoutVersions[] = {100, 200, 300, 400};

// Calls `examine` with the position of every occurrence of the marker in
// the file, in order, reading the file in windows that overlap by seven
// bytes so that no occurrence is cut apart.
template <class Examine>
void searchMarker(file_handle& file, int64_t length, uint8_t x, Examine examine) {
  const marker_bytes marker = record_marker(x);
  std::vector<char> window(static_cast<size_t>(kWindowBytes));
  for (int64_t start = 0; start <= length - kMarkerBytes;) {
    const auto size = static_cast<int32_t>(std::min(length - start, kWindowBytes));
    file.seek(start);
    file.read_block(window.data(), size);
    for (int32_t r = 0; r <= size - kMarkerBytes; ++r) {
      if (std::memcmp(window.data() + r, marker.bytes, kMarkerBytes) == 0) examine(start + r);
    }
    start += size - kMarkerBytes + 1;
  }
}

bool matchesMarker(file_handle& file, uint8_t x) {
  const marker_bytes marker = record_marker(x);
  unsigned char bytes[kMarkerBytes];
  file.read_block(bytes, kMarkerBytes);
  return std::memcmp(bytes, marker.bytes, kMarkerBytes) == 0;
}

}  // namespace

const field_layout* scan_damaged_file(file_handle& file, shared_buffer& data_positions,
                                      shared_buffer& header_positions) {
  const int64_t length = file.file_length();
  status_poll progress;
  announce_status("Searching for headers...");
  const field_layout* layout = nullptr;
  std::unordered_map<uint32_t, int64_t> serials;
  std::vector<char> bytes;

  searchMarker(file, length, kHeaderBegin, [&](int64_t q) {
    if (q + 20 > length) return;
    file.seek(q + 12);
    const uint32_t serial = file.read_ulong();
    const int32_t width = file.read_long();
    if (q + int64_t{width} + 32 > length) return;
    if (layout == nullptr) {
      for (const int32_t version : kLayoutVersions) {
        const field_layout* candidate = field_layout_for_version(version);
        if (candidate->record_width() == width) {
          layout = candidate;
          break;
        }
      }
      if (layout == nullptr) return;
    }
    // Once chosen, the layout's width is what is read, whatever the record
    // claims: a record of another width fails at its check word.
    const int32_t read = layout->record_width();
    if (q + int64_t{read} + 32 > length) return;
    bytes.resize(static_cast<size_t>(read));
    file.seek(q + 20);
    file.read_block(bytes.data(), read);
    if (file.read_ulong() != hashKey(bytes.data(), read, 0)) return;
    if (!matchesMarker(file, kHeaderEnd)) return;
    serials[serial] = q;
    progress.poll_with([&] { return std::to_string(serials.size()) + " headers found..."; });
  });

  announce_status("Searching for objects...");
  std::vector<int64_t> found;
  std::vector<int64_t> matched;
  found.reserve(2048);
  matched.reserve(2048);
  searchMarker(file, length, kDataBegin, [&](int64_t q) {
    if (q + 24 > length) return;
    file.seek(q + 8);
    const uint32_t serial = file.read_ulong();
    const int32_t n = file.read_long();
    if (n < 0 || q + int64_t{n} + 32 > length) return;
    file.seek(q + 24 + n);
    if (!matchesMarker(file, kDataEnd)) return;
    found.push_back(q);
    const auto header = serials.find(serial);
    if (header == serials.end()) {
      matched.push_back(-1);
    } else {
      matched.push_back(header->second);
      serials.erase(header);
    }
    progress.poll_with([&] { return std::to_string(found.size()) + " objects found..."; });
  });

  data_positions = shared_buffer_create_from(8, static_cast<int32_t>(found.size()), found.data());
  header_positions = shared_buffer_create_from(8, static_cast<int32_t>(matched.size()), matched.data());
  return layout;
}

void read_found_header(record_view& view, file_handle& file, int64_t position) {
  file.seek(position + 16);
  const int32_t width = file.read_long();
  if (width != view.layout->record_width()) throw file_verify_failed(file.file_name());
  if (position + 32 + int64_t{width} > file.file_length())
    throw db_exception(kErrorLengthInconsistent, file.file_name());
  view.bytes = shared_buffer(1, width);
  record_view_read(view, file);
}

std::unique_ptr<subfile_handle> found_data_reader::open_found_data(file_handle& file, int64_t position,
                                                                   int32_t& n) {
  file.seek(position);
  if (!matchesMarker(file, kDataBegin)) throw file_verify_failed(file.file_name());
  (void)file.read_long();
  const int64_t length = file.read_ulong();
  if (length > kLargestData) throw file_verify_failed(file.file_name());
  if (position + 32 + length > file.file_length())
    throw db_exception(kErrorLengthInconsistent, file.file_name());
  file.seek(position + 16 + length);
  const uint32_t salt = file.read_ulong();
  const uint32_t digest = file.read_ulong();
  if (digest != kNoPasswordDigest) {
    auto known = digests_.find(salt);
    if (known == digests_.end()) known = digests_.emplace(salt, password_digest(password_, salt)).first;
    if (digest != known->second) throw db_exception(kErrorPasswordRequired);
  }
  if (!matchesMarker(file, kDataEnd)) throw file_verify_failed(file.file_name());
  n = static_cast<int32_t>(length);
  return std::make_unique<subfile_handle>(file, position + 16, n, false);
}

}  // namespace tamrix
