/*
 * Reads and writes the rows of text and binary files through one record buffer, which line_starts
 * cuts into lines and selectLine points the cursor into. A stream and a record program must be in
 * place before openLayout, which checks the settings, looks at sample rows where types or headings
 * are open, and sets the columns. readRow and writeRow then run the program's entries, after a
 * rewind whenever row_position is -1. readRecord refills the buffer in one of three ways: lines,
 * fixed records or a sliding window. Tallies of odd rows and values build up while reading and are
 * told as warnings by closeTable.
 */
#include "dataset/raw/rawfile_engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "dataset/base/format_table.h"
#include "dataset/raw/quoted_fields.h"
#include "dataset/raw/record_program.h"
#include "dataset/raw/unbuffered_file.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "platform/text/code_page.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

// readCrlfRecord takes a line that begins with this byte as empty, whatever follows on the line.
constexpr char kCtrlZ = 26;
// The first look for a line end reads this much; longer lines read more.
constexpr int32_t kFirstLineChunk = 256;
constexpr int32_t kLargestLineChunk = 65536;
// Doubling alone does not enlarge very small buffers: 2 * size - 2 gives 2 for a size of 2 and
// less than nothing for 0. Adding at least this much keeps the loop in growBuffer moving.
constexpr int32_t kLeastGrowth = 64;
constexpr auto kProgressInterval = std::chrono::milliseconds(500);
constexpr int32_t kRowsPerProgressCheck = 10;
constexpr int32_t kRowsPerCountedStep = 65536;
// Rows read one by one after a rewind before the rest is read in blocks: a
// look at the first rows reads no more than it asks for.
constexpr int32_t kRowsBeforeBlocks = 1000;

[[noreturn]] void optionSettings(const std::string& text) {
  throw db_exception::with_whole_text(kErrorOptionSettings, text);
}

// Clears the row-counting flag and forgets the read position however the
// count ends.
class CountingScope {
 public:
  CountingScope(int32_t& rawFlags, int32_t& rowPosition) : rawFlags_(rawFlags), rowPosition_(rowPosition) {}
  ~CountingScope() {
    rawFlags_ &= ~kRawCountingRows;
    // Counting moves the stream, so the next readRow or writeRow has to start with a rewind, which
    // -1 asks for.
    rowPosition_ = -1;
  }
  CountingScope(const CountingScope&) = delete;
  CountingScope& operator=(const CountingScope&) = delete;

 private:
  int32_t& rawFlags_;
  int32_t& rowPosition_;
};

}  // namespace

rawfile_engine::rawfile_engine() {
  record_buffer.resize(static_cast<size_t>(layout_.record_lines) * layout_.record_length);
  // One entry more than there are lines: line n runs from line_starts[n] up to line_starts[n + 1],
  // so that a length needs no field of its own.
  line_starts.assign(static_cast<size_t>(layout_.record_lines) + 1, 0);
}

rawfile_engine::~rawfile_engine() = default;

int32_t rawfile_engine::getFormatId() const {
  return layout_.binary_file != 0 ? formatid::kBinary : formatid::kText;
}

bool rawfile_engine::getTableInfo(counted_string& name, counted_string& description, int32_t& kind,
                                  int32_t index) {
  if (index != 0) return false;
  name = counted_string(kDefaultTableText);
  description = counted_string();
  kind = 0;
  return true;
}

// Deleting the table empties the stream to length 0 and leaves it attached; without a stream
// nothing happens.
void rawfile_engine::deleteTable(const counted_string& /*name*/, int32_t /*flag*/) {
  if (stream != nullptr) stream->set_length(0);
}

// The reports come first, while file name and variables still describe the table. Each of them
// clears its tally, so a second close repeats no warning.
void rawfile_engine::closeTable() {
  reportRaggedRows();
  reportUnreadValues();
  table_open = false;
  releaseBlocks(std::move(blocks_));
  serving_blocks_ = false;
}

// Runs after the program has taken a row's fields, with column behind the last one. For three
// columns, "1,2,3,," leaves nothing but delimiters and is not counted, while "1,2,3,4" leaves a 4
// and counts as longer. Layouts where one row is not one delimited line are left out.
void rawfile_engine::tallyRaggedRow() {
  const rawfile_layout& s = layout_;
  if (!ragged_.tallying || writing != 0 || (s.raw_flags & kRawCountingRows) != 0 || s.field_type != kFieldDelimited ||
      s.record_type != kRecordCrlf || s.record_lines != 1)
    return;
  const int64_t line = currentLineNumber();
  // lastLine is a high-water mark: a line reached again after a rewind is not counted twice.
  if (line <= ragged_.lastLine) return;
  ragged_.lastLine = line;
  // Past the last field taken only delimiters and blanks may follow: empty
  // trailing fields are no fields.
  bool more = false;
  for (int32_t c = column; c < line_length && !more; ++c) {
    const char b = record_buffer[static_cast<size_t>(line_text + c)];
    more = s.delimiter_chars.find(b) == std::string::npos && s.blank_chars.find(b) == std::string::npos;
  }
  if (more && ragged_.longer++ == 0) ragged_.firstLonger = line;
  if (field_past_line_end && ragged_.shorter++ == 0) ragged_.firstShorter = line;
}

// The counterpart of tallyRaggedRow and tallyUnclosedQuote for rows served from blocks, sharing
// their counters and marks. In flags, bit 1 says too few fields, bit 2 too many and bit 4 a quote
// that never closes; one row may carry several of them.
void rawfile_engine::tallyBlockRow(int64_t line, uint8_t flags) {
  if (!ragged_.tallying || (layout_.raw_flags & kRawCountingRows) != 0 || line <= ragged_.lastLine) return;
  ragged_.lastLine = line;
  if ((flags & 2) != 0 && ragged_.longer++ == 0) ragged_.firstLonger = line;
  if ((flags & 1) != 0 && ragged_.shorter++ == 0) ragged_.firstShorter = line;
  if ((flags & 4) != 0 && line > ragged_.lastUnclosedLine) {
    ragged_.lastUnclosedLine = line;
    if (ragged_.unclosed++ == 0) ragged_.firstUnclosed = line;
  }
}

// Moves the tally aside and resets the member before telling anything, keeping just the tallying
// switch. Unclosed quotes get a warning of their own; shorter and longer rows share one.
void rawfile_engine::reportRaggedRows() {
  const RaggedRows tally = ragged_;
  ragged_ = RaggedRows();
  ragged_.tallying = tally.tallying;
  const auto rows = [](int64_t n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); };
  if (tally.unclosed > 0) {
    const std::string text = "file '" + std::string(file_name.view()) + "': " + rows(tally.unclosed) +
                             " with a quote that never closes, read as a character of its field (the first at line " +
                             std::to_string(tally.firstUnclosed) + ")";
    (void)report_warning_text(text.c_str());
  }
  if (tally.shorter == 0 && tally.longer == 0) return;
  std::string text = "file '" + std::string(file_name.view()) + "': ";
  if (tally.shorter > 0)
    text += rows(tally.shorter) + " with fewer fields than the " + std::to_string(columnElementCount()) +
            " columns, read as missing (the first at line " + std::to_string(tally.firstShorter) + ")";
  if (tally.longer > 0)
    text += std::string(tally.shorter > 0 ? "; " : "") + rows(tally.longer) +
            " with more fields than the columns, the others not read (the first at line " +
            std::to_string(tally.firstLonger) + ")";
  (void)report_warning_text(text.c_str());
}

// Keeps a mark apart from lastLine, because the same line may also be ragged and must then count
// in both tallies. Several unclosed quotes on one line count once.
void rawfile_engine::tallyUnclosedQuote() {
  if (!ragged_.tallying || writing != 0 || (layout_.raw_flags & kRawCountingRows) != 0) return;
  const int64_t line = currentLineNumber();
  if (line <= ragged_.lastUnclosedLine) return;
  ragged_.lastUnclosedLine = line;
  if (ragged_.unclosed++ == 0) ragged_.firstUnclosed = line;
}

// Grows the tallies to the column on demand, so columns without unread values at the end have no
// entry. A negative column stands for no column and is ignored.
void rawfile_engine::tallyUnreadValue(int32_t column, int64_t line) {
  if (writing != 0 || (layout_.raw_flags & kRawCountingRows) != 0 || column < 0) return;
  if (unread_.size() <= static_cast<size_t>(column)) unread_.resize(static_cast<size_t>(column) + 1);
  unread_[static_cast<size_t>(column)].tally(line);
}

void rawfile_engine::reportUnreadValues() {
  std::vector<UnreadValues> tallies;
  tallies.swap(unread_);
  for (size_t i = 0; i < tallies.size(); ++i) {
    const UnreadValues& tally = tallies[i];
    // The variable count may have changed since the tally was made; a tally without a variable has
    // no name to report.
    if (tally.count == 0 || static_cast<int32_t>(i) >= layout_.variables.count()) continue;
    const DsVariable& v = layout_.variables.at(static_cast<int32_t>(i));
    const bool dates = v.type == DsTypeDateDays || v.type == DsTypeDateSeconds;
    const std::string text = unreadValuesText(file_name.view(), v.name.view(), dates, tally, "line",
                                              "scan=all looks at every row before the column's type is chosen");
    (void)report_warning_text(text.c_str());
  }
}

void rawfile_engine::raiseNoTable() const { throw db_exception(kErrorNoTableOpen); }

void rawfile_engine::requireTable() const {
  if (!table_open) raiseNoTable();
}

// Checks a column index, not a row: valid values are 0 to the variable count less one.
void rawfile_engine::checkRowIndex(int32_t index) const {
  if (index < 0 || index >= layout_.variables.count())
    throw db_exception::with_number(kErrorColumnIndex, index);
}

int32_t rawfile_engine::getVarCount() {
  requireTable();
  return layout_.variables.count();
}

void rawfile_engine::getVar(DsVariable& variable, int32_t index) {
  requireTable();
  checkRowIndex(index);
  variable.assign(layout_.variables.at(index));
}

void rawfile_engine::setVarCount(int32_t count) {
  requireTable();
  if (count < 0) throw db_exception::with_number(kErrorColumnIndex, count);
  layout_.variables.resizeVariables(count);
  // The flags run parallel to the variables and must keep their length; flags of added columns
  // start at 0.
  layout_.field_flags.resize(static_cast<size_t>(count), 0);
}

// Folds the type given by the caller into the few kinds used for these files: character types
// become DsTypeVarChar, decimal and numeric become DsTypeDecimal, floating types become
// DsTypeDouble with scale 0, date types become DsTypeDateDays, and the codes from DsTypeNumText to
// DsTypeUInt64 and DsTypeUDecimal stay as they are. The range tests rely on the numeric order of
// the type codes.
void rawfile_engine::setVar(const DsVariable& variable, int32_t index) {
  requireTable();
  checkRowIndex(index);
  DsVariable& v = layout_.variables.at(index);
  v.name = variable.name;
  v.label = variable.label;
  const int32_t code = variable.type;
  int32_t type = -1;
  int32_t width = variable.width;
  int32_t scale = variable.scale;
  if (code >= DsTypeChar && code <= DsTypeLongChar) {
    type = DsTypeVarChar;
  } else if ((code >= DsTypeNumText && code <= DsTypeUInt64) || code == DsTypeUDecimal) {
    type = code;
  } else if (code == DsTypeDecimal || code == DsTypeNumeric) {
    type = DsTypeDecimal;
  } else if (code >= DsTypeFloat && code <= DsTypeIbmDouble) {
    type = DsTypeDouble;
    scale = 0;
  } else if (code >= DsTypeDateChar && code <= DsTypeTimestampStruct) {
    type = DsTypeDateDays;
  }
  // A code outside these ranges leaves type, width, scale and format as they were; name and label
  // have been taken over by then.
  if (type < 0) return;
  v.type = type;
  v.width = width;
  v.scale = scale;
  v.setFormat("");
}

void rawfile_engine::commitHeader() { requireTable(); }

void rawfile_engine::seekRow(int32_t /*row*/) { requireTable(); }

int32_t rawfile_engine::getNextRowIndex() {
  requireTable();
  return 0;
}

void rawfile_engine::attachStream(const counted_string& name, resizeable_stream* s) {
  file_name = name;
  stream = s;
}

void rawfile_engine::detachStream() {
  file_name = counted_string();
  stream = nullptr;
}

// The check stands before the assignments, so an exception from it leaves the former program in
// the layout.
void rawfile_engine::installProgram(const format_program& program) {
  (void)check_record_program(program.code(), program.entries());
  layout_.program_code = program.shared_code();
  layout_.program_entries = program.shared_entries();
}

// Goes through three stages: check the settings and reset the state, look at the rows with text
// columns to settle open types and headings, then give the columns their final types. In write
// mode the stream is emptied, and heading lines are handled before the first row.
void rawfile_engine::openLayout(bool writeMode) {
  if (!hasRecordSource())
    throw db_exception::with_whole_text(kErrorInternal, "raw file layout without a stream");
  rawfile_layout& s = layout_;
  // Blocks read under an earlier layout are of no use, and the looks at the
  // rows below read them one by one.
  layout_ready_ = false;
  releaseBlocks(std::move(blocks_));
  serving_blocks_ = false;
  // What the settings ask for is checked before anything is emptied.
  if (s.record_lines < 1) optionSettings("record lines must be at least 1");
  if (s.record_type != kRecordCrlf && s.record_length < 1)
    optionSettings("record length must be specified for files with fixed length records");
  // The 2 allows for a line end per line and matches the buffer resetRecordState makes; the factor
  // 4 matches its window for streamed records. With one line per record the second test decides: a
  // length of 67108864 just passes, 67108865 is refused. The sums are done in 64 bits because the
  // products can exceed 32.
  if (s.record_length < 0 ||
      static_cast<int64_t>(s.record_lines) * (static_cast<int64_t>(s.record_length) + 2) >
          kLargestRecordBytes ||
      4 * static_cast<int64_t>(s.record_length) > kLargestRecordBytes)
    optionSettings("record length " + std::to_string(s.record_length) + " too large");
  if (s.program_code == nullptr || s.program_entries == nullptr)
    throw db_exception::with_whole_text(kErrorInternal, "raw file layout without a record program");
  highest_field_ = check_record_program(*s.program_code, *s.program_entries).highest_field;
  // Fields are numbered from 0, so a program that names field 3 needs at least four variables.
  if (highest_field_ >= s.variables.count())
    throw db_exception::with_whole_text(kErrorInternal, "record program names field " +
                                                            std::to_string(highest_field_) + " of " +
                                                            std::to_string(s.variables.count()));

  writing = writeMode ? 1 : 0;
  if (writeMode) stream->set_length(0);
  s.raw_flags &= ~kRawCountingRows;
  data_start = -1;
  s.fill_byte = s.binary_file != 0 ? 0 : ' ';
  line_terminator = "\r\n";
  s.field_flags.resize(static_cast<size_t>(s.variables.count()), 0);
  setColumnCount(s.variables.count());
  pictures_.clear();
  for (const std::string& picture : s.date_formats) pictures_.push_back(picture.c_str());
  const bool openFields = std::any_of(s.field_flags.begin(), s.field_flags.end(), [](uint32_t f) {
    return (f & (kFieldFlagTypeOpen | kFieldFlagDate)) != 0;
  });
  if (openFields || s.header_auto != 0 || s.header_lines > 0) {
    // Every field is read or written as text while the rows are looked at.
    for (int32_t i = 0; i < s.variables.count(); ++i) setColumnType(i, DsTypeVarChar, writeMode ? 32 : 0, 0, "");
    if (!writeMode && (openFields || s.header_auto != 0)) analyzeColumns(s.scan_rows);
    if (s.header_lines > 0) {
      processHeaderLines();
      // A streamed window has read ahead of the headings, so the bytes not yet used are taken off
      // the stream position. With the stream at 400, a window of 0 to 400 and column at 30, 370
      // bytes are unread and the data starts at 30. Other record kinds keep -1, and rewind passes
      // the headings itself.
      if (s.record_type == kRecordStreamed) {
        data_start = stream->tell();
        if (!writeMode) data_start -= line_starts[1] - std::min(line_starts[0] + column, line_starts[1]);
      } else {
        data_start = -1;
      }
    }
  }
  const bool rawFields = !writeMode && (s.raw_flags & kRawFields) != 0;
  for (int32_t i = 0; i < s.variables.count(); ++i) {
    const DsVariable& v = s.variables.at(i);
    // Fields handed over unconverted need columns that hold their bytes: binary of the field's
    // width in binary files, text otherwise. Character columns already do and keep their type.
    if (rawFields && v.type != DsTypeChar && v.type != DsTypeVarChar) {
      if (s.binary_file != 0) {
        setColumnType(i, DsTypeBinary, v.width, 0, "");
      } else {
        setColumnType(i, DsTypeVarChar, 32, 0, "");
      }
      continue;
    }
    setColumnType(i, v.type, v.width, v.scale, v.format);
  }
  // No count is known yet, and the position left by the looks at the rows is dropped, so the first
  // row read starts with a rewind.
  row_count = -1;
  row_position = -1;
  table_open = true;
  layout_ready_ = !writeMode;
  // The looks at the rows above are no reading of them.
  ragged_ = RaggedRows();
  ragged_.tallying = !writeMode;
}

// The result views either bytes or scratch, so both must outlive it. Pure ASCII text is the same
// in UTF-8 and needs no conversion, which spares the common case a copy.
std::string_view rawfile_engine::fieldText(std::string_view bytes, std::string& scratch) const {
  if (layout_.text_utf8 == 0) return bytes;
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return bytes;
  scratch = platform::programTextOfUtf8(bytes);
  return scratch;
}

void rawfile_engine::selectLine(int32_t n) {
  const rawfile_layout& s = layout_;
  if (writing != 0) {
    const auto bufferEnd = static_cast<int32_t>(record_buffer.size());
    if (s.record_type != kRecordFixed) {
      if (n == 0) {
        line_starts[0] = 0;
        line_starts[1] = bufferEnd;
      } else if (n > current_line) {
        line_starts[static_cast<size_t>(current_line) + 1] =
            line_starts[static_cast<size_t>(current_line)] + write_mark;
        for (int32_t k = current_line + 1; k < n; ++k)
          line_starts[static_cast<size_t>(k) + 1] = line_starts[static_cast<size_t>(k)];
        line_starts[static_cast<size_t>(n) + 1] = bufferEnd;
      }
    } else if (n > 0) {
      // The rest of the line is filled from what was written, not from the
      // column, which a move back may have left inside the written part.
      std::memset(record_buffer.data() + line_text + write_mark, s.fill_byte,
                  static_cast<size_t>(std::max(0, s.record_length - write_mark)));
    }
  }
  current_line = n;
  line_text = line_starts[static_cast<size_t>(n)];
  line_length = line_starts[static_cast<size_t>(n) + 1] - line_text;
  column = 0;
  write_mark = 0;
  line_end_seen = false;
  delimiter_pending = false;
}

int64_t rawfile_engine::currentLineNumber() const {
  if (layout_.record_type == kRecordStreamed) {
    int64_t after = 0;
    for (int32_t i = column + 1; i < line_length; ++i)
      if (record_buffer[static_cast<size_t>(line_text + i)] == '\n') ++after;
    return lines_read - after + 1;
  }
  return lines_read - extra_lines_ + current_line - layout_.record_lines + 1;
}

// May move the buffer, so pointers into record_buffer taken before the call must be formed anew;
// offsets such as line_starts stay good. The limit applies to the grown size, not to the bytes
// needed.
void rawfile_engine::growBuffer(int64_t needed) {
  int64_t size = static_cast<int64_t>(record_buffer.size());
  if (size >= needed) return;
  while (size < needed) {
    size = std::max(2 * size - 2, size + kLeastGrowth);
    if (size > kLongestLine) throw db_exception(kErrorLineTooLong);
  }
  record_buffer.resize(static_cast<size_t>(size));
}

// Reads one line to offset at, with length excluding the line end, and leaves the stream on the
// byte after that line end. An empty line returns true with length 0; false means the stream had
// no byte left. line_end_ is set only when a line end is found, so callers clear it first to
// recognise a last line without one.
bool rawfile_engine::readLineInto(int32_t at, int32_t& length) {
  int32_t used = 0;
  int32_t chunk = kFirstLineChunk;
  bool any = false;
  for (;;) {
    // The extra byte keeps room at 1 or more; a read of 0 bytes would look like the end of the
    // stream.
    growBuffer(static_cast<int64_t>(at) + used + 1);
    const auto room = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(record_buffer.size()) - at - used, chunk));
    char* p = record_buffer.data() + at + used;
    const int32_t got = stream->read_chars(p, room);
    if (got <= 0) break;
    any = true;
    const char* end = findLineEnd(p, got);
    if (end < p + got) {
      const auto bytes = static_cast<int32_t>(end - p);
      int32_t consumed = bytes + 1;
      line_end_ = *end == '\n' ? "\n" : "\r";
      if (*end == '\r') {
        if (consumed < got) {
          if (p[consumed] == '\n') {
            ++consumed;
            line_end_ = "\r\n";
          }
        } else {
          // The line feed of this line end may be the stream's next byte.
          char next = 0;
          if (stream->read_chars(&next, 1) == 1) {
            if (next != '\n') {
              stream->seek_from(-1, kSeekFromCurrent);
            } else {
              line_end_ = "\r\n";
            }
          }
        }
      }
      // Gives back what was read beyond the line: for 10 characters and "\r\n" in a chunk of 256,
      // consumed is 12 and the stream moves back 244.
      if (consumed < got) stream->seek_from(-(got - consumed), kSeekFromCurrent);
      length = used + bytes;
      return true;
    }
    used += got;
    chunk = std::min(chunk * 2, kLargestLineChunk);
  }
  length = used;
  return any;
}

bool rawfile_engine::hasMoreLines() { return stream->has_more(); }

// Must recognise line ends just as readLineInto does, or skipped and read lines would be numbered
// differently. Nothing is stored, so the longest-line limit does not apply, and a last line
// without a line end still counts as one.
bool rawfile_engine::skipStreamLine() {
  if (!stream->has_more()) return false;
  char chunk[kFirstLineChunk];
  for (;;) {
    const int32_t got = stream->read_chars(chunk, kFirstLineChunk);
    if (got <= 0) return true;
    const char* end = findLineEnd(chunk, got);
    if (end == chunk + got) continue;
    auto consumed = static_cast<int32_t>(end - chunk) + 1;
    if (*end == '\r') {
      if (consumed < got) {
        if (chunk[consumed] == '\n') ++consumed;
      } else {
        char next = 0;
        if (stream->read_chars(&next, 1) == 1 && next != '\n') stream->seek_from(-1, kSeekFromCurrent);
      }
    }
    if (consumed < got) stream->seek_from(-(got - consumed), kSeekFromCurrent);
    return true;
  }
}

void rawfile_engine::resetRecordState() {
  rawfile_layout& s = layout_;
  const int32_t lines = recordLines();
  if (s.record_type == kRecordStreamed) {
    // The window holds four times record_length; readStreamedWindow refills it once less than one
    // record_length is unread.
    record_buffer.assign(4 * static_cast<size_t>(s.record_length), '\0');
    line_starts.assign(2, 0);
    s.eol_action = kEolFlow;
  } else {
    record_buffer.assign(static_cast<size_t>(lines) * (static_cast<size_t>(s.record_length) + 2), '\0');
    line_starts.assign(static_cast<size_t>(lines) + 1, 0);
    if (s.record_type == kRecordFixed)
      for (int32_t i = 0; i <= lines; ++i) line_starts[static_cast<size_t>(i)] = i * s.record_length;
  }
  // Stands on the last line as if a record had just been used up; with filled_lines_ at 0, the
  // next readRecord then carries nothing over.
  current_line = lines - 1;
  line_text = line_starts[static_cast<size_t>(current_line)];
  line_length = line_starts[static_cast<size_t>(current_line) + 1] - line_text;
  column = 0;
  write_mark = 0;
  field_start = -1;
  at_end_of_file = false;
  record_held = false;
  delimiter_pending = false;
  line_end_seen = false;
  row_position = -1;
  filled_lines_ = 0;
  extra_lines_ = 0;
  line_end_.clear();
}

// Puts the stream before the data: mode 0 passes the skipped part, mode 1 the heading lines too,
// and mode 2 also the rows before first_row. A data_start known from openLayout replaces the
// counting of headings.
void rawfile_engine::rewind(int32_t mode) {
  rawfile_layout& s = layout_;
  const int32_t lines = recordLines();
  resetRecordState();
  rows_since_rewind_ = 0;
  blocks_tried_ = false;
  serving_blocks_ = false;

  if (writing != 0) {
    // Writing appends: what is already written (the heading lines) stays.
    lines_read = 0;
    return;
  }
  const int64_t headers = mode >= 1 ? static_cast<int64_t>(s.header_lines) * lines : 0;
  if (positionSource(s.skip_count + (mode >= 1 ? s.header_lines : 0))) {
    lines_read = 0;
  } else if (data_start >= 0) {
    stream->seek(data_start);
  } else {
    stream->seek(0);
    lines_read = 0;
    if (s.record_type == kRecordCrlf) {
      const int64_t n = s.skip_count + headers;
      for (int64_t i = 0; i < n; ++i) {
        if (!skipStreamLine())
          optionSettings("skip option exceeds file size (" + std::to_string(i) + " lines)");
        ++lines_read;
      }
    } else {
      int64_t n = s.skip_count;
      // skip_count is in bytes here, while headings are whole records: skipping 100 bytes and two
      // one-line headings of 80 bytes starts the data at 260.
      if (s.record_type == kRecordFixed) n += headers * s.record_length;
      stream->seek_from(0, kSeekFromEnd);
      const int64_t size = stream->tell();
      if (n > size) optionSettings("skip option exceeds file size (" + std::to_string(size) + " bytes)");
      stream->seek(n);
      // Heading lines of a stream are lines, whatever the record length.
      if (s.record_type == kRecordStreamed)
        for (int64_t i = 0; i < headers && skipStreamLine(); ++i) ++lines_read;
    }
  }
  window_base_ = stream != nullptr ? stream->tell() : 0;

  int32_t skipped = 0;
  if (mode == 2) {
    for (; skipped < s.first_row; ++skipped) {
      if (s.record_type == kRecordStreamed) {
        // Any value but -1 will do: readRow would otherwise call rewind again from inside this
        // one.
        row_position = 0;
        if (!readRow()) break;
      } else {
        if (!readRecord()) break;
        // Marks all lines of the skipped record as used, since readRecord would carry the unused
        // ones into the next.
        if (lines >= 2) selectLine(lines - 1);
      }
    }
  }
  // readRecord adds one before it hands out a record, so with first_row 5 this is 4 and the first
  // record read becomes row 5.
  row_position = skipped - 1;
}

// Takes the line's end in and gives its new end back; the start does not move. Tabs are expanded
// before padding, because the padding depends on the expanded length.
void rawfile_engine::finishLine(int32_t line, int32_t& end) {
  const rawfile_layout& s = layout_;
  const int32_t start = line_starts[static_cast<size_t>(line)];
  int32_t length = end - start;
  if ((s.line_flags & kLineExpandTabs) != 0 && s.tab_width > 0 &&
      std::memchr(record_buffer.data() + start, '\t', static_cast<size_t>(length)) != nullptr) {
    std::string expanded;
    // A quoted field of a delimited line holds its characters as its writer
    // wrote them, a tab among them; tabs elsewhere are expanded.
    const bool quotes = s.field_type == kFieldDelimited && s.has_quotes != 0 && !s.quote_chars.empty();
    const char* line = record_buffer.data() + start;
    int32_t quotedUntil = -1;
    bool fieldStart = true;
    for (int32_t i = 0; i < length; ++i) {
      const char c = line[i];
      if (i <= quotedUntil) {
        expanded += c;
        continue;
      }
      if (quotes && fieldStart && s.quote_chars.find(c) != std::string::npos) {
        // The quote's field runs to its closing quote (a doubled one is
        // inside it); a quote that never closes is no quote.
        int32_t k = i + 1;
        while (k < length && (line[k] != c || (k + 1 < length && line[k + 1] == c))) k += line[k] == c ? 2 : 1;
        // For "a""b" the doubled quote is stepped over as a pair and k stops at the last quote,
        // index 5. Characters up to there are copied unchanged, tabs included.
        if (k < length) quotedUntil = k;
      }
      if (s.delimiter_chars.find(c) != std::string::npos) {
        fieldStart = true;
      } else if (s.blank_chars.find(c) == std::string::npos) {
        fieldStart = false;
      }
      if (c != '\t') {
        expanded += c;
        continue;
      }
      // Tab stops are counted in the expanded text, so earlier tabs shift later ones. At width 8,
      // a tab after 3 characters adds 5 blanks, and one after 8 characters adds 8.
      const size_t stop =
          (expanded.size() / static_cast<size_t>(s.tab_width) + 1) * static_cast<size_t>(s.tab_width);
      expanded.append(stop - expanded.size(), ' ');
    }
    growBuffer(static_cast<int64_t>(start) + static_cast<int64_t>(expanded.size()));
    std::memcpy(record_buffer.data() + start, expanded.data(), expanded.size());
    length = static_cast<int32_t>(expanded.size());
  }
  if ((s.line_flags & kLinePadToLength) != 0 && length < s.record_length) {
    growBuffer(static_cast<int64_t>(start) + s.record_length);
    std::memset(record_buffer.data() + start + length, ' ', static_cast<size_t>(s.record_length - length));
    length = s.record_length;
  }
  end = start + length;
}

// Joining is kept to one-line records: extra_lines_ is a single count for the whole record and
// could not place the lines of a longer one.
bool rawfile_engine::quotedLineBreaksAllowed() const {
  const rawfile_layout& s = layout_;
  return s.field_type == kFieldDelimited && s.has_quotes != 0 && !s.quote_chars.empty() && s.record_lines == 1 &&
         s.merge_delimiters == 0 && s.comment_text.empty() && s.binary_file == 0 && writing == 0;
}

// Joins following lines to the record at start while a quoted field is open. For 1,"ab and cd",2
// with "\r\n" between them, length grows from 5 to 12 and extra_lines_ by 1. On failure length
// stays untouched, so the bytes appended behind it are ignored, and stream and line count go back.
void rawfile_engine::continueQuotedField(int32_t start, int32_t& length) {
  const rawfile_layout& s = layout_;
  const auto scanTo = [&](int32_t from, int32_t to, quote_scan& scan) {
    return scan_quoted_fields(std::string_view(record_buffer.data() + start, static_cast<size_t>(to)),
                              static_cast<size_t>(from), scan, s.blank_chars, s.delimiter_chars, s.quote_chars);
  };
  // Most lines hold no quote at all: they need no scan.
  const char* line = record_buffer.data() + start;
  bool anyQuote = false;
  for (const char q : s.quote_chars)
    anyQuote = anyQuote || std::memchr(line, q, static_cast<size_t>(length)) != nullptr;
  if (!anyQuote) return;
  quote_scan scan;
  if (scanTo(0, length, scan) != quote_end::kInside) return;
  // A line break inside a quoted field belongs to the field: the record
  // goes on with the next line, as long as the field closes properly
  // within the longest line. Else the line is the record, as it was.
  const int64_t resumeAt = stream->tell();
  const int64_t linesBefore = lines_read;
  int32_t total = length;
  int32_t extra = 0;
  for (;;) {
    const auto breakBytes = static_cast<int32_t>(line_end_.size());
    // No line end bytes mean the last line stopped at the end of the stream, so no break was
    // crossed that could belong to the field.
    if (breakBytes == 0 || !hasMoreLines() || total + breakBytes >= kLongestLine / 2) break;
    growBuffer(static_cast<int64_t>(start) + total + breakBytes + 1);
    std::memcpy(record_buffer.data() + start + total, line_end_.data(), static_cast<size_t>(breakBytes));
    int32_t more = 0;
    line_end_.clear();
    bool read = false;
    try {
      read = readLineInto(start + total + breakBytes, more);
    } catch (const db_exception& e) {
      // A join that grows too long counts as a quote that never closes, not as an error of the
      // file.
      if (e.code != kErrorLineTooLong) throw;
    }
    if (!read) break;
    ++lines_read;
    ++extra;
    const int32_t from = total;
    total += breakBytes + more;
    scan.after_break = true;
    const quote_end end = scanTo(from, total, scan);
    if (end == quote_end::kBroken) break;
    if (end == quote_end::kOutside) {
      length = total;
      extra_lines_ += extra;
      return;
    }
  }
  stream->seek(resumeAt);
  lines_read = linesBefore;
}

// Fills lines from kept onwards; those before it were moved into place by readRecord. When the
// file ends inside a record, the remaining lines are left empty.
bool rawfile_engine::readCrlfRecord(int32_t kept) {
  const rawfile_layout& s = layout_;
  extra_lines_ = 0;
  for (int32_t line = kept; line < s.record_lines; ++line) {
    const int32_t start = line_starts[static_cast<size_t>(line)];
    int32_t length = 0;
    for (;;) {
      line_end_.clear();
      if (!readLineInto(start, length)) {
        length = 0;
        break;
      }
      ++lines_read;
      // Raised only for lines the file really supplied, which is what readRecord goes by when it
      // carries lines over.
      filled_lines_ = line + 1;
      char* text = record_buffer.data() + start;
      if (length > 0 && text[0] == kCtrlZ) length = 0;
      if (!s.comment_text.empty() && length > 0) {
        const std::string_view view(text, static_cast<size_t>(length));
        const size_t cut = view.find(s.comment_text);
        if (cut != std::string_view::npos) length = static_cast<int32_t>(cut);
      }
      // With drop_empty_lines an empty line is read over in the same place, and so is one emptied
      // by its comment or its first byte. The last line is kept in any case and left to the test
      // below.
      if (length > 0 || !hasMoreLines() || s.drop_empty_lines == 0) break;
    }
    // An empty first line at the end of the file makes no record, even where empty lines are kept.
    if (length == 0 && line == 0 && !hasMoreLines()) return false;
    if (length > 0 && quotedLineBreaksAllowed()) continueQuotedField(start, length);
    int32_t end = start + length;
    finishLine(line, end);
    line_starts[static_cast<size_t>(line) + 1] = end;
  }
  return true;
}

// Asks again until the record is full, since a read may return less than was wanted; what the file
// cannot supply is filled with fill_byte.
bool rawfile_engine::readFixedRecord(int32_t kept) {
  const rawfile_layout& s = layout_;
  const int64_t length = s.record_length;
  const int64_t want = (s.record_lines - kept) * length;
  char* into = record_buffer.data() + kept * length;
  int64_t got = 0;
  while (got < want) {
    const int32_t part =
        stream->read_chars(into + got, static_cast<int32_t>(std::min<int64_t>(want - got, INT32_MAX)));
    if (part <= 0) break;
    got += part;
  }
  if (got < want) std::memset(into + got, s.fill_byte, static_cast<size_t>(want - got));
  // Rounds up, so that a partly filled line counts: 200 bytes at a length of 80 are 3 lines.
  lines_read += (got + length - 1) / length;
  filled_lines_ = kept + static_cast<int32_t>((got + length - 1) / length);
  return true;
}

// Slides the window to the first unread byte. With record_length 100, a buffer of 400 and column
// at 350, the 50 unread bytes move to the front, up to 350 are read behind them, and window_base_
// grows by 350 to remain the stream offset of the buffer's start. False is returned once nothing
// is unread and nothing more comes.
bool rawfile_engine::readStreamedWindow() {
  const rawfile_layout& s = layout_;
  const int32_t unread = std::min(line_starts[0] + column, line_starts[1]);
  const int32_t remain = line_starts[1] - unread;
  if (remain >= s.record_length) {
    line_starts[0] = unread;
    return true;
  }
  std::memmove(record_buffer.data(), record_buffer.data() + unread, static_cast<size_t>(remain));
  window_base_ += unread;
  const auto size = static_cast<int32_t>(record_buffer.size());
  int32_t got = 0;
  while (remain + got < size) {
    const int32_t part = stream->read_chars(record_buffer.data() + remain + got, size - remain - got);
    if (part <= 0) break;
    got += part;
  }
  lines_read += std::count(record_buffer.begin() + remain, record_buffer.begin() + remain + got, '\n');
  line_starts[0] = 0;
  line_starts[1] = remain + got;
  if (got == 0 && remain == 0) {
    at_end_of_file = true;
    return false;
  }
  return true;
}

bool rawfile_engine::readRecord() {
  const rawfile_layout& s = layout_;
  if (at_end_of_file || row_position >= s.last_row) return false;
  if (s.record_type == kRecordStreamed) {
    if (!readStreamedWindow()) return false;
  } else {
    // Only lines that came from the file carry over: the padding of a
    // record that the file ended would otherwise make rows for ever.
    const int32_t kept = std::clamp(filled_lines_ - (current_line + 1), 0, s.record_lines - 1 - current_line);
    if (kept == 0 && !hasMoreLines()) return false;
    filled_lines_ = kept;
    // Lines the program did not reach open the next record.
    const int32_t from = line_starts[static_cast<size_t>(current_line) + 1];
    if (kept > 0) {
      std::memmove(record_buffer.data(), record_buffer.data() + from,
                   static_cast<size_t>(line_starts[static_cast<size_t>(current_line + 1 + kept)] - from));
      for (int32_t k = 0; k <= kept; ++k)
        line_starts[static_cast<size_t>(k)] = line_starts[static_cast<size_t>(current_line + 1 + k)] - from;
    }
    if (s.record_type == kRecordFixed) {
      (void)readFixedRecord(kept);
    } else {
      line_starts[0] = kept > 0 ? line_starts[0] : 0;
      if (!readCrlfRecord(kept)) return false;
    }
  }
  ++row_position;
  selectLine(0);
  return true;
}

// Writes the lines up to current_line, so lines the program did not reach are not written.
void rawfile_engine::writeRecord() {
  const rawfile_layout& s = layout_;
  switch (s.record_type) {
    case kRecordCrlf:
      // selectLine stores a line's end when it is left; the line still being written gets its end
      // here.
      line_starts[static_cast<size_t>(current_line) + 1] =
          line_starts[static_cast<size_t>(current_line)] + write_mark;
      for (int32_t k = 0; k <= current_line; ++k) {
        const int32_t start = line_starts[static_cast<size_t>(k)];
        stream->write(record_buffer.data() + start, line_starts[static_cast<size_t>(k) + 1] - start);
        stream->write(line_terminator.data(), static_cast<int32_t>(line_terminator.size()));
      }
      break;
    case kRecordFixed:
      std::memset(record_buffer.data() + line_text + write_mark, s.fill_byte,
                  static_cast<size_t>(std::max(0, s.record_length - write_mark)));
      stream->write(record_buffer.data(), (current_line + 1) * s.record_length);
      break;
    default:
      stream->write(record_buffer.data(), write_mark);
      // Records of a text stream follow one another; a line end, which
      // reading takes as a blank, keeps the last field of one from running
      // into the first of the next.
      if (s.binary_file == 0)
        stream->write(line_terminator.data(), static_cast<int32_t>(line_terminator.size()));
      break;
  }
  row_position += current_line + 1;
  delimiter_pending = false;
}

// Reads the first rows after a rewind one by one, then tries to go over to blocks. Returns false
// when there is no further row.
bool rawfile_engine::readRow() {
  requireTable();
  if (row_position == -1) rewind(2);
  if (serving_blocks_ || (!blocks_tried_ && rows_since_rewind_ >= kRowsBeforeBlocks && startBlockReading())) {
    const int32_t served = serveBlockRow();
    // 1 is a row and 0 the end of the rows; a negative result sends this row down the one-by-one
    // path below.
    if (served >= 0) return served == 1;
  }
  ++rows_since_rewind_;
  const int32_t n = columnElementCount();
  for (int32_t i = 0; i < n; ++i) columnElement(i).state = DsStateEmpty;
  const int64_t startedAt = window_base_ + line_text + column;
  const auto& entries = *layout_.program_entries;
  field_past_line_end = false;
  for (size_t e = 0; e < entries.size(); ++e) {
    int32_t fieldCount = 0;
    if (runProgram(static_cast<int32_t>(e), fieldCount) == 0) {
      // No field from the first entry means no row. A later stop ends the row with the fields it
      // has, and the others stay DsStateEmpty.
      if (e == 0 && fieldCount == 0) return false;
      break;
    }
  }
  tallyRaggedRow();
  // A stream row that takes no byte would repeat for ever: the fields of
  // such a layout cannot make rows.
  if (layout_.record_type == kRecordStreamed && !at_end_of_file &&
      window_base_ + line_text + column == startedAt)
    return false;
  return true;
}

void rawfile_engine::writeRow() {
  requireTable();
  if (row_position == -1) rewind(2);
  const auto& entries = *layout_.program_entries;
  for (size_t e = 0; e < entries.size(); ++e) {
    int32_t fieldCount = 0;
    if (runProgram(static_cast<int32_t>(e), fieldCount) == 0) break;
  }
  const int32_t n = columnElementCount();
  // The caller fills the elements before the call, so they are emptied afterwards; a value not set
  // for the next row is then not written again.
  for (int32_t i = 0; i < n; ++i) columnElement(i).state = DsStateEmpty;
}

// The count is kept until openLayout resets it. Counting loses the read position: reading after it
// starts again at the first row.
int32_t rawfile_engine::getRowCount() {
  requireTable();
  if (row_count >= 0) return row_count;
  rawfile_layout& s = layout_;
  CountingScope scope(s.raw_flags, row_position);
  if (s.field_type != kFieldStreamed && s.eol_action != kEolFlow) s.raw_flags |= kRawCountingRows;
  rewind(2);
  const auto started = std::chrono::steady_clock::now();
  auto lastReport = started;
  int32_t count = 0;
  try {
    for (;;) {
      // Rows read in blocks are counted a block's worth at a time.
      const int32_t served = serving_blocks_ && nextBlockRowReady() ? serveBlockRows(kRowsPerCountedStep) : 0;
      if (served > 0) {
        count += served;
      } else if (readRow()) {
        ++count;
        // Looks at the clock on one row in ten only; steps served from blocks are large and look
        // at it each time.
        if (count % kRowsPerProgressCheck != 0) continue;
      } else {
        break;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now - lastReport > kProgressInterval) {
        lastReport = now;
        const std::string text = std::to_string(count) + " rows counted...";
        if (report_status_text(text.c_str()) != 0) raise_user_abort();
      } else if (user_abort_requested()) {
        raise_user_abort();
      }
    }
  } catch (const db_exception& e) {
    // The user's stop reaches the caller; a bad record only ends the count.
    if (e.code == kErrorUserAbort) throw;
  }
  row_count = count;
  return count;
}

}  // namespace tamrix::dataset
