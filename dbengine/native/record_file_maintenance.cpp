// The record file's check, repair, id compaction, packing and orphan search.

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/core/buffer_helpers.h"
#include "dbengine/native/record_file.h"
#include "dbengine/native/status_poll.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/hash_key.h"

namespace tamrix {

using namespace recordfile;

namespace {

constexpr int32_t kErrorUnrepairableCount = 207;

int64_t positionAt(const shared_buffer& list, int32_t i) {
  return *static_cast<const int64_t*>(shared_buffer_element(list, i));
}

std::vector<int64_t> positionsOf(const shared_buffer& list) {
  std::vector<int64_t> positions(static_cast<size_t>(list.count()));
  if (list.count() > 0) std::memcpy(positions.data(), shared_buffer_element(list, 0), positions.size() * 8);
  return positions;
}

shared_buffer positionBuffer(const std::vector<int64_t>& positions) {
  return shared_buffer_create_from(8, static_cast<int32_t>(positions.size()), positions.data());
}

// The list's positions that are not -1, ascending.
shared_buffer linkedPositions(const shared_buffer& list) {
  std::vector<int64_t> linked;
  for (int32_t i = 0; i < list.count(); ++i) {
    if (positionAt(list, i) >= 0) linked.push_back(positionAt(list, i));
  }
  shared_buffer result = positionBuffer(linked);
  sort_positions(result);
  return result;
}

}  // namespace

int32_t record_file::check_record_links() {
  status_poll progress;
  announce_status("Checking offset tables...");
  const shared_buffer pages = page_positions();
  for (int32_t i = 0; i < pages.count(); ++i) {
    const int64_t page = positionAt(pages, i);
    if (page < 0) continue;
    seek(page);
    verifyMarker(kPageBegin);
    seek(page + 8 + 4 * kIdsPerPage);
    verifyMarker(kPageEnd);
  }

  announce_status("Checking headers...");
  const shared_buffer headers = record_positions();
  std::vector<char> bytes(static_cast<size_t>(headerWidth_));
  for (int32_t id = 0; id < headers.count(); ++id) {
    const int64_t header = positionAt(headers, id);
    if (header < 0) continue;
    checkRecordRoom(header, 32 + int64_t{headerWidth_});
    (void)readDataLink(header);
    seek(header + 12);
    (void)read_long();
    if (read_long() != headerWidth_) throw file_verify_failed(file_name());
    read_block(bytes.data(), headerWidth_);
    verify_long(static_cast<int32_t>(hashKey(bytes.data(), headerWidth_, 0)));
    verifyMarker(kHeaderEnd);
    progress.poll();
  }

  announce_status("Checking objects...");
  const shared_buffer data = data_positions();
  for (int32_t id = 0; id < data.count(); ++id) {
    const int64_t position = positionAt(data, id);
    if (position < 0) continue;
    const int64_t n = readDataLength(position);
    seek(position + 24 + n);
    verifyMarker(kDataEnd);
    progress.poll();
  }
  return 1;
}

bool record_file::headerIsWhole(int64_t position, int64_t& data_link) {
  try {
    checkRecordRoom(position, 32 + int64_t{headerWidth_});
    data_link = readDataLink(position);
    seek(position + 16);
    if (read_long() != headerWidth_) return false;
    std::vector<char> bytes(static_cast<size_t>(headerWidth_));
    read_block(bytes.data(), headerWidth_);
    verify_long(static_cast<int32_t>(hashKey(bytes.data(), headerWidth_, 0)));
    verifyMarker(kHeaderEnd);
    return true;
  } catch (const db_exception& error) {
    if (error.code == kErrorVerifyFailed || error.code == kErrorLengthInconsistent) return false;
    throw;
  }
}

int32_t record_file::check_record_count() {
  announce_status("Checking record count...");
  try {
    (void)used_record_ids();
  } catch (const db_exception& error) {
    if (error.code == kErrorRecordCount) return 0;
    throw;
  }
  return 1;
}

// A new record that was interrupted leaves the record count one above the
// filled slots, and besides that at most its data record, or its data record
// and a header record that links to it, in blocks that nothing links to:
// those are freed and the count lowered. Every other difference is damage
// that only a rebuild mends (207). Blocks go before the count, so an
// interruption of the repair itself leaves a state it mends again.
void record_file::repair_record_count() {
  const shared_buffer headers = record_positions();
  int64_t used = 0;
  for (int32_t id = 0; id < headers.count(); ++id) used += positionAt(headers, id) >= 0 ? 1 : 0;
  const int64_t count = record_count();
  shared_buffer orphanHeaders(8, 0);
  shared_buffer orphanData(8, 0);
  find_orphan_records(orphanHeaders, orphanData);
  const int32_t headerCount = orphanHeaders.count();
  const int32_t dataCount = orphanData.count();
  if (used == count) {
    if (headerCount == 0 && dataCount == 0) return;
    throw db_exception(kErrorUnrepairableCount);
  }
  if (count != used + 1 || headerCount > 1 || dataCount > 1 || headerCount > dataCount)
    throw db_exception(kErrorUnrepairableCount);
  // A whole header must name the orphan data record; one that is not whole
  // was cut short while it was written and cannot be recovered anyway.
  if (headerCount == 1) {
    const int64_t header = positionAt(orphanHeaders, 0);
    int64_t link = -1;
    if (headerIsWhole(header, link) && link != positionAt(orphanData, 0))
      throw db_exception(kErrorUnrepairableCount);
    free_block(header);
    write_header();
  }
  if (dataCount == 1) {
    free_block(positionAt(orphanData, 0));
    write_header();
  }
  decrement_record_count();
}

shared_buffer record_file::compact_record_ids() {
  announce_status("Removing deleted object links...");
  std::vector<int64_t> positions = positionsOf(record_positions());
  std::vector<int32_t> map(positions.size(), -1);
  size_t next = 0;
  for (size_t id = 0; id < positions.size(); ++id) {
    if (positions[id] < 0) continue;
    map[id] = static_cast<int32_t>(next);
    positions[next++] = positions[id];
  }
  std::fill(positions.begin() + static_cast<std::ptrdiff_t>(next), positions.end(), -1);
  rewrite_page_tables(positionBuffer(positions));
  return shared_buffer_create_from(4, static_cast<int32_t>(map.size()), map.data());
}

void record_file::rewrite_page_tables(const shared_buffer& header_positions) {
  const int64_t ids = listedIdCount();
  int64_t last = -1;
  for (int32_t i = header_positions.count() - 1; i >= 0; --i) {
    if (positionAt(header_positions, i) >= 0) {
      last = i;
      break;
    }
  }
  if (last >= ids) throw db_exception(kErrorLengthInconsistent, file_name());
  const int64_t pageCount = (ids + kIdsPerPage - 1) / kIdsPerPage;
  // First the slots of the pages that keep ids, then the next id, and only
  // then the pages that no id needs any more: the file never names a freed
  // page.
  std::vector<uint32_t> words(kIdsPerPage);
  for (int64_t page = 0; page < pageCount; ++page) {
    const int64_t first = page * kIdsPerPage;
    if (first > last) break;
    const int64_t position = pagePosition(page);
    if (position < 0) throw file_verify_failed(file_name());
    const int64_t slots = std::min<int64_t>(kIdsPerPage, ids - first);
    for (int64_t s = 0; s < slots; ++s) {
      const int64_t id = first + s;
      const int64_t header =
          id < header_positions.count() ? positionAt(header_positions, static_cast<int32_t>(id)) : -1;
      words[static_cast<size_t>(s)] = header < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(header / unit());
    }
    seek(position + 8);
    write(words.data(), static_cast<int32_t>(slots * 4));
  }
  flush();
  writeWord(kNextIdWord, static_cast<int32_t>(last + 1));
  for (int64_t page = (last + kIdsPerPage) / kIdsPerPage; page < pageCount; ++page) {
    const int64_t position = pagePosition(page);
    if (position < 0) continue;
    writeStoredPosition(pageEntryOffset(page), -1);
    free_block(position);
    write_header();
  }
}

void record_file::pack_records() {
  if (!check_allocation()) throw file_verify_failed(file_name());
  (void)check_record_links();
  build_block_map();
  try {
    pack_file();
  } catch (...) {
    drop_block_map();
    throw;
  }
  drop_block_map();
}

void record_file::scan_blocks(shared_buffer& header_positions, shared_buffer& data_positions) {
  announce_status("Scanning record file...");
  status_poll progress;
  const marker_bytes header = record_marker(kHeaderBegin);
  const marker_bytes data = record_marker(kDataBegin);
  std::vector<int64_t> headers;
  std::vector<int64_t> datas;
  headers.reserve(2048);
  datas.reserve(2048);
  for (int64_t block = first_block_position(); block >= 0; block = next_block_position(block)) {
    unsigned char bytes[8];
    seek(block);
    read_block(bytes, 8);
    if (std::memcmp(bytes, header.bytes, 8) == 0) {
      headers.push_back(block);
    } else if (std::memcmp(bytes, data.bytes, 8) == 0) {
      datas.push_back(block);
    }
    progress.poll();
  }
  header_positions = positionBuffer(headers);
  data_positions = positionBuffer(datas);
}

void record_file::find_orphan_records(shared_buffer& orphan_headers, shared_buffer& orphan_data) {
  shared_buffer headers(8, 0);
  shared_buffer datas(8, 0);
  scan_blocks(headers, datas);
  orphan_headers = subtract_positions(headers, linkedPositions(record_positions()));
  orphan_data = subtract_positions(datas, linkedPositions(data_positions()));
}

}  // namespace tamrix
