#include "dataset/raw/block_reading.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>

#include "dataset/core/column_element.h"
#include "dataset/raw/rawfile_engine.h"
#include "dataset/raw/record_program.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

// Less data than this is read one row at a time: the blocks would not pay
// for their set-up.
constexpr int64_t kLeastBlockData = 1 << 20;
// More than this stays on the one-thread path, which holds one line at a
// time, instead of being read into memory whole.
constexpr int64_t kMostBlockData = int64_t{1} << 31;
// Blocks per part the runner can run at once, so that a slow thread holds
// up less of the whole.
constexpr int32_t kBlocksPerPart = 2;
constexpr int32_t kLargestRead = 1 << 26;

const part_runner* installedRunner = nullptr;

// Bytes in memory as a read-only stream.
class byte_view_stream final : public resizeable_stream {
 public:
  byte_view_stream(const char* data, int64_t size) : data_(data), size_(size) {}

  int32_t read_chars(void* buffer, int32_t n) override {
    const int64_t got = std::clamp<int64_t>(size_ - position_, 0, std::max(n, 0));
    std::memcpy(buffer, data_ + position_, static_cast<size_t>(got));
    position_ += got;
    return static_cast<int32_t>(got);
  }
  void read_block(void* buffer, int32_t n) override {
    if (read_chars(buffer, n) != n) throw db_exception(kErrorInternal);
  }
  bool has_more() override { return position_ < size_; }
  void write(const void* /*buffer*/, int32_t /*n*/) override { throw db_exception(kErrorInternal); }
  void seek(int64_t position) override { position_ = std::clamp<int64_t>(position, 0, size_); }
  void seek_from(int32_t offset, int32_t origin) override {
    const int64_t from = origin == kSeekFromCurrent ? position_ : origin == kSeekFromEnd ? size_ : 0;
    seek(from + offset);
  }
  int64_t tell() override { return position_; }
  void grow_to(int64_t /*length*/) override { throw db_exception(kErrorInternal); }
  void set_length(int64_t /*length*/) override { throw db_exception(kErrorInternal); }

 private:
  const char* data_;
  int64_t size_;
  int64_t position_ = 0;
};

// Whether a program reads exactly one record per row, field by field, with
// nothing that a row hands on to the next: no held record, no raw or
// informat takes (which a count of the rows does not take alike).
bool readsOneRecordPerRow(const std::vector<uint8_t>& code, const std::vector<int32_t>& entries) {
  if (entries.size() != 1) return false;
  int32_t records = 0;
  for (size_t at = static_cast<size_t>(entries[0]); at < code.size();) {
    const uint8_t op = code[at++];
    switch (op) {
      case OP_END: return records == 1;
      case OP_READ_RECORD: ++records; break;
      case OP_HOLD_RECORD:
      case OP_TAKE_RAW:
      case OP_TAKE_INFORMAT:
      case OP_WRITE_RECORD: return false;
      default: break;
    }
    const int32_t bytes = record_operand_bytes(op);
    if (bytes < 0) {
      while (at < code.size() && code[at] != 0) ++at;
      ++at;
    } else {
      at += static_cast<size_t>(bytes);
    }
  }
  return false;
}

bool sameType(const DsFieldDescriptor& a, const DsFieldDescriptor& b, bool text) {
  // A text column widens with its longest text; its width is no part of
  // how its rows were read.
  return a.type == b.type && a.scale == b.scale && (text || a.width == b.width) &&
         std::strncmp(a.format, b.format, sizeof a.format) == 0;
}

}  // namespace

const part_runner* install_part_runner(const part_runner* runner) {
  const part_runner* before = installedRunner;
  installedRunner = runner;
  return before;
}

const part_runner* installed_part_runner() { return installedRunner; }

// The engine of one block: the main engine's layout over the block's bytes.
class block_engine final : public rawfile_engine {
 public:
  block_engine(rawfile_engine& main, const char* data, int64_t size) : view_(data, size) {
    adoptBlockLayout(main);
    attachStream(main.fileName(), &view_);
  }
  void openTable(const counted_string& /*name*/, int32_t /*mode*/, int32_t /*option*/) override {}

 private:
  byte_view_stream view_;
};

void rawfile_engine::adoptBlockLayout(rawfile_engine& main) {
  static_cast<rawfile_record_settings&>(layout_) = main.layout_;
  rawfile_layout& s = layout_;
  // The block starts at a record: nothing is skipped, and every row counts.
  s.skip_count = 0;
  s.skip_auto = 0;
  s.header_lines = 0;
  s.header_auto = 0;
  s.first_row = 0;
  s.last_row = std::numeric_limits<int32_t>::max();
  // The rows are read with their values even while the main engine counts
  // them, so that the reading after the count needs no second pass.
  s.raw_flags &= ~kRawCountingRows;
  line_terminator = main.line_terminator;
  writing = 0;
  data_start = -1;
  highest_field_ = main.highest_field_;
  pictures_.clear();
  for (const std::string& picture : s.date_formats) pictures_.push_back(picture.c_str());
  const int32_t n = main.columnElementCount();
  setColumnCount(n);
  for (int32_t i = 0; i < n; ++i) {
    const DsColumnElement& e = main.columnElement(i);
    setColumnType(i, e.type, e.width, e.scale, e.format);
  }
  table_open = true;
  row_count = -1;
  row_position = -1;
  ragged_ = RaggedRows();
  ragged_.tallying = true;
}

void rawfile_engine::readBlockRows(block_rows& out, const block_set& set) {
  const auto columns = static_cast<int32_t>(set.columns.size());
  const int64_t stop = out.nominal_end - out.begin;
  int64_t at = 0;
  int64_t linesBefore = 0;
  const auto expected = static_cast<size_t>(std::max<int64_t>(stop / 64, 16));
  out.row_lines.reserve(expected);
  out.ragged.reserve(expected);
  out.states.reserve(expected * static_cast<size_t>(columns));
  out.fixed.reserve(expected * static_cast<size_t>(set.fixed_stride));
  for (;;) {
    if (at >= stop) break;
    const int64_t shorter = ragged_.shorter;
    const int64_t longer = ragged_.longer;
    bool more = false;
    try {
      more = readRow();
    } catch (...) {
      // The one-thread path reads this row again and raises what it raises.
      out.failed = true;
      break;
    }
    if (!more) {
      out.at_end = true;
      break;
    }
    out.row_lines.push_back(currentLineNumber());
    out.ragged.push_back(static_cast<uint8_t>((ragged_.shorter != shorter ? 1 : 0) |
                                              (ragged_.longer != longer ? 2 : 0)));
    const size_t fixedAt = out.fixed.size();
    out.fixed.resize(fixedAt + static_cast<size_t>(set.fixed_stride));
    for (int32_t c = 0; c < columns; ++c) {
      const block_column& column = set.columns[static_cast<size_t>(c)];
      DsColumnElement& e = columnElement(c);
      out.states.push_back(static_cast<uint8_t>(e.state));
      if (!column.text) {
        std::memcpy(out.fixed.data() + fixedAt + column.offset, e.value(), static_cast<size_t>(column.size));
        continue;
      }
      if (e.state == DsStateEmpty) continue;
      const auto* text = reinterpret_cast<const char*>(e.value());
      const auto length = static_cast<uint32_t>(strnlen(text, static_cast<size_t>(e.storageSize())));
      const size_t textAt = out.texts.size();
      out.texts.resize(textAt + sizeof length + length);
      std::memcpy(out.texts.data() + textAt, &length, sizeof length);
      std::memcpy(out.texts.data() + textAt + sizeof length, text, length);
    }
    ++out.rows;
    at = stream->tell();
    linesBefore = lines_read;
  }
  out.end = out.begin + at;
  out.lines = linesBefore;
}

bool rawfile_engine::blockReadingFits() {
  const rawfile_layout& s = layout_;
  const part_runner* runner = installed_part_runner();
  if (runner == nullptr || runner->partCount == nullptr || runner->runParts == nullptr) return false;
  if (!allowsBlockReading() || !layout_ready_ || writing != 0 || stream == nullptr || record_held ||
      at_end_of_file)
    return false;
  // Each row one line, its fields cut by delimiters, and nothing told
  // while the rows are read.
  if (s.binary_file != 0 || s.record_type != kRecordCrlf || s.record_lines != 1 ||
      s.field_type != kFieldDelimited || s.eol_lenient != 0 || s.eol_action == kEolWarn ||
      s.eol_action == kEolFlow || s.bad_field_action == kBadFieldWarn || (s.raw_flags & kRawFields) != 0)
    return false;
  if (s.program_code == nullptr || s.program_entries == nullptr ||
      !readsOneRecordPerRow(*s.program_code, *s.program_entries))
    return false;
  for (int32_t i = 0; i < columnElementCount(); ++i)
    if (isPaddedText(columnElement(i).type)) return false;
  return runner->partCount(runner->context) >= 2;
}

bool rawfile_engine::startBlockReading() {
  blocks_tried_ = true;
  if (!blockReadingFits()) return false;
  const int64_t position = stream->tell();
  bool kept = blocks_ != nullptr && blocks_->stream_begin == position && blocks_->lines_before == lines_read &&
              blocks_->columns.size() == static_cast<size_t>(columnElementCount());
  for (size_t c = 0; kept && c < blocks_->columns.size(); ++c) {
    const block_column& column = blocks_->columns[c];
    kept = sameType(column.type, columnElement(static_cast<int32_t>(c)), column.text);
  }
  if (!kept) {
    blocks_.reset();
    if (!readBlocks()) return false;
  }
  block_set& set = *blocks_;
  set.block = 0;
  set.row = 0;
  set.text_at = 0;
  set.block_lines = 0;
  serving_blocks_ = true;
  return true;
}

bool rawfile_engine::readDataInOrder(char* data, int64_t position, int64_t size) {
  stream->seek(position);
  for (int64_t got = 0; got < size;) {
    const int32_t part =
        stream->read_chars(data + got, static_cast<int32_t>(std::min<int64_t>(size - got, kLargestRead)));
    // The stream gave less than it holds: the one-thread path reads it.
    if (part <= 0) return false;
    got += part;
  }
  return true;
}

bool rawfile_engine::readDataInParts(char* data, int64_t position, int64_t size, int32_t parts) {
  char probe = 0;
  if (parts < 2 || readBytesAt(position, &probe, 0) < 0) return false;
  struct Work {
    const rawfile_engine* engine;
    char* data;
    int64_t position;
    int64_t size;
    int32_t parts;
    std::atomic<bool> whole{true};
  } work{this, data, position, size, parts};
  const part_runner& runner = *installed_part_runner();
  runner.runParts(
      runner.context, parts,
      [](void* w, int index) {
        auto& job = *static_cast<Work*>(w);
        const int64_t from = job.size * index / job.parts;
        const int64_t to = job.size * (index + 1) / job.parts;
        if (job.engine->readBytesAt(job.position + from, job.data + from, to - from) != to - from)
          job.whole = false;
      },
      &work);
  return work.whole.load();
}

bool rawfile_engine::readBlocks() {
  const int64_t position = stream->tell();
  stream->seek_from(0, kSeekFromEnd);
  const int64_t size = stream->tell() - position;
  stream->seek(position);
  if (size < kLeastBlockData || size > kMostBlockData) return false;

  auto set = std::make_unique<block_set>();
  set->stream_begin = position;
  set->lines_before = lines_read;
  set->data_size = size;
  for (int32_t i = 0; i < columnElementCount(); ++i) {
    const DsColumnElement& e = columnElement(i);
    block_column column;
    column.type = e;
    column.text = isTerminatedText(e.type);
    if (!column.text) {
      column.offset = set->fixed_stride;
      column.size = e.storageSize();
      set->fixed_stride += column.size;
    }
    set->columns.push_back(column);
  }

  // Not zeroed first: every byte is read into it next, in parts side by
  // side when the stream can be read so, else in order.
  const std::unique_ptr<char[]> data(new char[static_cast<size_t>(size)]);
  const part_runner& runner = *installed_part_runner();
  const int32_t parts = std::max(1, runner.partCount(runner.context));
  if (!readDataInParts(data.get(), position, size, parts) && !readDataInOrder(data.get(), position, size)) {
    stream->seek(position);
    return false;
  }
  stream->seek(position);

  // Block starts are guessed at the first line end after an even share of
  // the bytes; each is checked against where the block before it ended.
  const int32_t count = std::max<int32_t>(1, static_cast<int32_t>(
                                                 std::min<int64_t>(parts * kBlocksPerPart, size / kLeastBlockData)));
  std::vector<int64_t> starts(static_cast<size_t>(count) + 1, size);
  starts[0] = 0;
  for (int32_t b = 1; b < count; ++b) {
    int64_t at = std::max(starts[static_cast<size_t>(b) - 1], size * b / count);
    while (at < size && data[at] != '\n' &&
           !(data[at] == '\r' && (at + 1 == size || data[at + 1] != '\n')))
      ++at;
    starts[static_cast<size_t>(b)] = std::min(at + 1, size);
  }
  set->blocks.resize(static_cast<size_t>(count));
  std::vector<std::unique_ptr<block_engine>> engines;
  for (int32_t b = 0; b < count; ++b) {
    block_rows& rows = set->blocks[static_cast<size_t>(b)];
    rows.begin = starts[static_cast<size_t>(b)];
    rows.nominal_end = starts[static_cast<size_t>(b) + 1];
    engines.push_back(std::make_unique<block_engine>(*this, data.get() + rows.begin, size - rows.begin));
  }
  struct Work {
    block_set* set;
    std::vector<std::unique_ptr<block_engine>>* engines;
  } work{set.get(), &engines};
  runner.runParts(
      runner.context, count,
      [](void* w, int index) {
        auto& job = *static_cast<Work*>(w);
        block_rows& rows = job.set->blocks[static_cast<size_t>(index)];
        try {
          (*job.engines)[static_cast<size_t>(index)]->readBlockRows(rows, *job.set);
        } catch (...) {
          // Memory ran out outside a row: the parts raise nothing, and
          // the rows are read one by one instead.
          rows.broken = true;
        }
      },
      &work);
  for (const block_rows& rows : set->blocks)
    if (rows.broken) return false;

  // A block that did not start where the one before it ended is read again
  // from there; after a failed or final block nothing more is read.
  int64_t expected = 0;
  size_t kept = 0;
  for (; kept < set->blocks.size(); ++kept) {
    block_rows& rows = set->blocks[kept];
    if (rows.begin != expected) {
      block_rows again;
      again.begin = expected;
      again.nominal_end = std::max(expected, rows.nominal_end);
      block_engine engine(*this, data.get() + expected, size - expected);
      engine.readBlockRows(again, *set);
      rows = std::move(again);
    }
    expected = rows.end;
    if (rows.failed || rows.at_end) {
      ++kept;
      break;
    }
  }
  set->blocks.resize(kept);
  blocks_ = std::move(set);
  return true;
}

int32_t rawfile_engine::serveBlockRow() {
  block_set& set = *blocks_;
  const rawfile_layout& s = layout_;
  if (set.blocks.empty()) {
    leaveBlocks(0, set.lines_before);
    return -1;
  }
  while (set.row >= set.blocks[set.block].rows) {
    const block_rows& rows = set.blocks[set.block];
    // After the last row of the blocks the one-thread path reads on: the
    // row that failed, which raises its error again, or what follows the
    // last record (nothing, or the lines that end the data).
    if (rows.failed || rows.at_end || set.block + 1 == set.blocks.size()) {
      leaveBlocks(rows.end, set.lines_before + set.block_lines + rows.lines);
      return -1;
    }
    set.block_lines += rows.lines;
    ++set.block;
    set.row = 0;
    set.text_at = 0;
  }
  // The row window ends rows as the reading of a record does.
  if (row_position >= s.last_row) return 0;
  const block_rows& rows = set.blocks[set.block];
  const auto row = static_cast<size_t>(set.row++);
  ++row_position;
  lines_read = set.lines_before + set.block_lines + rows.row_lines[row];
  extra_lines_ = 0;
  tallyBlockRow(lines_read, rows.ragged[row]);
  const auto columns = set.columns.size();
  const uint8_t* states = rows.states.data() + row * columns;
  const uint8_t* fixed = rows.fixed.data() + row * static_cast<size_t>(set.fixed_stride);
  const bool counting = (s.raw_flags & kRawCountingRows) != 0;
  for (size_t c = 0; c < columns; ++c) {
    const block_column& column = set.columns[c];
    const bool hasText = column.text && states[c] != DsStateEmpty;
    uint32_t length = 0;
    if (hasText) std::memcpy(&length, rows.texts.data() + set.text_at, sizeof length);
    const char* text = rows.texts.data() + set.text_at + sizeof length;
    if (hasText) set.text_at += sizeof length + length;
    if (counting) continue;
    DsColumnElement& e = columnElement(static_cast<int32_t>(c));
    if (hasText) {
      (void)e.setFromText(text, static_cast<int32_t>(length), 0);
    } else if (!column.text) {
      std::memcpy(e.value(), fixed + column.offset, static_cast<size_t>(column.size));
    }
    e.state = states[c];
  }
  return 1;
}

void rawfile_engine::leaveBlocks(int64_t offset, int64_t lines) {
  serving_blocks_ = false;
  const int32_t position = row_position;
  const block_set& set = *blocks_;
  const int64_t streamAt = set.stream_begin + offset;
  resetRecordState();
  row_position = position;
  stream->seek(streamAt);
  window_base_ = streamAt;
  lines_read = lines;
  // The rows after a count are read from the kept blocks; once read they
  // are not needed again.
  if ((layout_.raw_flags & kRawCountingRows) == 0) blocks_.reset();
}

}  // namespace tamrix::dataset
