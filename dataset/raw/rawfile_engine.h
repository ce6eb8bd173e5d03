#pragma once
// The dataset of data held as raw bytes in a file or stream: delimited,
// fixed-width and free-format text, fixed-record binary files, tables of
// HTML files and data described by a SAS program. It owns one record
// buffer, reads the stream line by line (or as a window of bytes) and turns
// each record into the row's values by running the record programs that
// the layout compiler built from the file options; writing runs the same
// kind of program the other way. Subclasses open the stream, hand it over
// and compile the layout; the engine never creates or closes its stream.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"
#include "dataset/core/unread_values.h"
#include "dataset/raw/block_reading.h"
#include "dataset/raw/layout_settings.h"
#include "runtime/common/counted_string.h"

namespace tamrix {
class resizeable_stream;
}

namespace tamrix::dataset {

class format_program;

// The reader of OP_TAKE_INFORMAT: converts a field's bytes into the storage
// of a row value by an informat code, width and decimals; true when it
// accepts the field. The SAS program reader installs its reader of SAS
// informats; until one is installed, the instruction refuses every code
// with 1920.
using informat_reader = bool (*)(uint8_t* destination, int32_t destinationWidth, int32_t code, int32_t width,
                                 int32_t decimals, const char* field, int32_t length);
// Installs the reader (null: none); returns the one installed before.
informat_reader install_informat_reader(informat_reader reader);

// The longest line a record may hold, its line end excluded: room for a
// text field of many megabytes (a whole document in one cell), while a
// file without line breaks still ends in an error before it fills memory.
inline constexpr int32_t kLongestLine = 64 * 1024 * 1024;

// The dataset of raw text or binary data in a file or stream.
class rawfile_engine : public Dataset {
 public:
  ~rawfile_engine() override;

  // 113, or 114 for a binary file.
  int32_t getFormatId() const override;
  int32_t getTableCount() override { return 1; }
  // Index 0 is "<data table>" with an empty description; others: false.
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  // Empties the stream.
  void deleteTable(const counted_string& name, int32_t flag) override;
  void closeTable() override;
  int32_t getVarCount() override;
  void getVar(DsVariable& variable, int32_t index) override;
  void setVarCount(int32_t count) override;
  // Name and label, and the type by its class: texts become 2 with the
  // width, 4-14 and 16 stay, 15 and 17 become 15, floats 20 and dates 30,
  // each with the format text cleared; other codes change only the texts.
  void setVar(const DsVariable& variable, int32_t index) override;
  void commitHeader() override;
  // Counts the rows from the first row on without converting fields (but
  // for streamed and flowing layouts, whose fields decide where rows end),
  // reporting progress every 10 rows at most every half second. A bad
  // record ends the count there; a user's request to stop raises 902. The
  // count is kept; the next readRow starts at the first row again.
  int32_t getRowCount() override;
  void seekRow(int32_t row) override;
  int32_t getNextRowIndex() override;
  // Runs the programs once: false at the end of the data.
  bool readRow() override;
  // Rows read in blocks are handed out many at a time, their values
  // converted on the host's threads.
  int32_t readColumnRows(int32_t count, const int32_t* columns, const DsFieldDescriptor* wanted,
                         double* const* targets, double missing, int32_t most,
                         const row_visitor* visitor = nullptr) override;
  void writeRow() override;

  // Whether the guessers may look for lines to skip.
  virtual bool autoSkipAllowed() { return true; }
  // Positions before the first record: mode 0 past the skip count, 1 also
  // past the heading lines, 2 also past the rows before first_row. A skip
  // count past the end raises 1925.
  virtual void rewind(int32_t mode);
  // The next record into the buffer; false at the end of the data.
  virtual bool readRecord();
  // The record built in the buffer out to the stream.
  virtual void writeRecord();

  // The subclass hands over the stream after opening it; the engine only
  // borrows it.
  void attachStream(const counted_string& name, resizeable_stream* stream);
  void detachStream();
  // Makes the layout live once the compiler has filled the settings: the
  // row values are sized and typed from the variables, the program is
  // checked against them, and reading or writing starts from the top. When
  // writing, the stream is emptied first.
  void openLayout(bool writeMode);
  // The record program the layout runs, shared with the compiler that made
  // it. Checked here for its shape and against the row when the layout
  // opens: a program that does not fit is an internal error (908), never a
  // read past the code or the row.
  void installProgram(const format_program& program);

  // Makes line n of the record current.
  void selectLine(int32_t n);
  // The file's line number of the current position, as messages show it.
  [[nodiscard]] int64_t currentLineNumber() const;

  // Settles from the first rows the types of the fields the layout left
  // open, and with header_auto the heading lines and with na_auto the
  // missing-value text. Reading only.
  void analyzeColumns(int32_t scanRows);
  // Reads the heading lines into the columns' names and labels, or writes
  // the names as the first heading line.
  void processHeaderLines();

  // A text field's bytes as the column holds them: UTF-8 decoded into the
  // code page when the layout says the file is UTF-8 and the bytes are, else
  // the bytes themselves. `scratch` holds a decoded text.
  [[nodiscard]] std::string_view fieldText(std::string_view bytes, std::string& scratch) const;

  const counted_string& fileName() const { return file_name; }
  resizeable_stream* rawStream() const { return stream; }
  rawfile_layout& layout() { return layout_; }
  const rawfile_layout& layout() const { return layout_; }
  bool isTableOpen() const { return table_open; }

 protected:
  rawfile_engine();

  // The run of program `index`: 0 or 1, the instruction that ended it.
  int32_t runProgram(int32_t index, int32_t& fieldCount);

  // Where the lines of a record come from: the stream, unless a subclass
  // reads its lines from elsewhere (the rows of an HTML table).
  virtual bool hasRecordSource() const { return stream != nullptr; }
  // Positions a source of its own past `lines` leading lines; false when
  // the lines come from the stream.
  virtual bool positionSource(int64_t /*lines*/) { return false; }
  // One line appended to the buffer at `at`, without its line end; false at
  // the end of the data. Returns the line's length in `length`.
  virtual bool readLineInto(int32_t at, int32_t& length);
  // Past one line; false when there was none left.
  virtual bool skipStreamLine();
  virtual bool hasMoreLines();
  // Room for `needed` bytes in the record buffer, doubling it; 1914 past
  // the longest line.
  void growBuffer(int64_t needed);
  // Whether the rows may be read in blocks on the host's threads when the
  // layout lets them: only a dataset whose lines are the stream's, read as
  // readLineInto reads them, says yes.
  virtual bool allowsBlockReading() const { return false; }
  // The stream's bytes at `position`, read so that several threads may
  // read at once without moving the stream: the bytes read, or -1 when the
  // stream cannot be read so (then one thread reads it in order).
  virtual int64_t readBytesAt(int64_t /*position*/, char* /*into*/, int64_t /*n*/) const { return -1; }
  // The descriptor of the file the stream reads, with the file offset of
  // the stream's position 0, when the file may be viewed in memory in place
  // of being read into it; -1 otherwise.
  virtual int32_t viewableDescriptor(int64_t& /*origin*/) const { return -1; }

  rawfile_layout layout_;
  std::string line_terminator = "\r\n";
  counted_string file_name;
  resizeable_stream* stream = nullptr;
  bool table_open = false;
  uint8_t writing = 0;
  int64_t data_start = -1;
  int32_t row_count = -1;
  int32_t row_position = -1;
  int64_t lines_read = 0;
  std::vector<char> record_buffer;
  std::vector<int32_t> line_starts;

  // The run state of the interpreter.
  int32_t current_line = 0;
  // Offsets into record_buffer stand for the pointers of the run state.
  int32_t line_text = 0;
  int32_t line_length = 0;
  int32_t column = 0;
  int32_t write_mark = 0;
  int32_t field_start = -1;
  bool at_end_of_file = false;
  bool line_end_seen = false;
  bool record_held = false;
  bool delimiter_pending = false;
  // A field of the row was asked of a line already used up.
  bool field_past_line_end = false;
  int32_t program_counter = 0;

 private:
  class Interpreter;
  friend class Interpreter;

  // Lines of a record as the buffer holds them: a stream's window is one.
  int32_t recordLines() const { return layout_.record_type == kRecordStreamed ? 1 : layout_.record_lines; }
  [[noreturn]] void raiseNoTable() const;
  void requireTable() const;
  void checkRowIndex(int32_t index) const;
  bool readCrlfRecord(int32_t kept);
  // Quoted fields of delimited lines that hold line breaks
  // (quoted_fields.h): whether the layout has them, and the lines that
  // continue a record whose line ends inside one.
  [[nodiscard]] bool quotedLineBreaksAllowed() const;
  void continueQuotedField(int32_t start, int32_t& length);
  // The line end the last line read from the stream ended with; empty at
  // the end of the data or when the lines come from elsewhere.
  std::string line_end_;
  // Lines past the first that the current record took.
  int32_t extra_lines_ = 0;
  bool readFixedRecord(int32_t kept);
  bool readStreamedWindow();
  void finishLine(int32_t line, int32_t& end);
  // Writing: room for the current line up to `columns` bytes.
  void ensureLineRoom(int64_t columns);
  // The date pictures of date_formats, as the conversions take them.
  std::vector<const char*> pictures_;
  // Where a written field is formatted before it goes into the record.
  std::vector<char> scratch_;
  // Bytes of the stream the window of a streamed file has moved past.
  int64_t window_base_ = 0;
  // Lines of the record in the buffer that came from the file; the rest
  // were padding for a file that ended.
  int32_t filled_lines_ = 0;
  int32_t highest_field_ = -1;

  // Rows of a delimited file whose lines hold fewer fields than the
  // columns, or more, which the columns leave unread: told once, when the
  // table closes. Lines already looked at (before a rewind) count once.
  struct RaggedRows {
    int64_t shorter = 0;
    int64_t longer = 0;
    int64_t firstShorter = 0;
    int64_t firstLonger = 0;
    int64_t lastLine = 0;
    // Fields that open a quote that never closes, read with the quote as
    // a character of theirs.
    int64_t unclosed = 0;
    int64_t firstUnclosed = 0;
    int64_t lastUnclosedLine = 0;
    bool tallying = false;
  };
  RaggedRows ragged_;
  void tallyRaggedRow();
  // Values of numeric and date columns that read as neither, by column.
  std::vector<UnreadValues> unread_;
  void reportUnreadValues();

 public:
  void tallyUnreadValue(int32_t column, int64_t line);
  // A field of the current line opens a quote that never closes.
  void tallyUnclosedQuote();

 private:
  // The tally of a row read in a block: `flags` 1 fewer fields, 2 more, 4 a
  // quote that never closes.
  void tallyBlockRow(int64_t line, uint8_t flags);
  void reportRaggedRows();
  void tallyUnreadBlockValues(const block_rows& rows, size_t row, int64_t line);

  // Reading in blocks (block_reading.cpp). Rows read one by one since the
  // last rewind; the blocks kept and whether rows come from them.
  int32_t rows_since_rewind_ = 0;
  bool layout_ready_ = false;
  bool blocks_tried_ = false;
  bool serving_blocks_ = false;
  std::unique_ptr<block_set> blocks_;
  // The states of the row a block's reader reads, before they are kept.
  std::vector<uint8_t> block_row_states_;
  // Gives back the storage of the blocks before the cursor's, whose rows
  // were all handed out, when the rows are read rather than counted.
  void releaseServedBlocks();
  // The state of the buffer at a record boundary, before the first record.
  void resetRecordState();
  // Whether the layout and the position let the rest be read in blocks.
  bool blockReadingFits();
  // Serves the rows from blocks kept for this position, or reads them; false
  // when the rows go on one by one.
  bool startBlockReading();
  bool readBlocks();
  // The `size` bytes from `position` into `data`: in parts on the host's
  // threads through readBytesAt, or in order through the stream.
  bool readDataInParts(char* data, int64_t position, int64_t size, int32_t parts);
  bool readDataInOrder(char* data, int64_t position, int64_t size);
  // The next row from the blocks: 1 a row, 0 the end of the data, -1 the
  // one-thread path reads on from here.
  int32_t serveBlockRow();
  // Moves the cursor past blocks whose rows were all handed out: false
  // when the blocks have no row left (serveBlockRow then leaves them).
  bool nextBlockRowReady();
  // Up to `most` rows of the current block handed out at once, as as many
  // calls of serveBlockRow would, the last of them into the elements. 0
  // when the block has no row left for it (serveBlockRow goes on).
  int32_t serveBlockRows(int32_t most);
  // Where readColumnRows writes, and the rows of one block it hands out:
  // `count` rows from row `first` of the block to row `target` of the run.
  struct column_targets {
    int32_t count;
    const int32_t* columns;
    const DsFieldDescriptor* wanted;
    double* const* targets;
    double missing;
    int32_t offset;  // the row of the targets the run's first row goes to
  };
  struct block_segment {
    const block_rows* rows;
    size_t first;
    size_t count;
    size_t target;
    size_t text_at;  // where the texts of the first row begin
  };
  // Row `row` of the current block into the elements; its texts begin at `textAt`.
  void loadBlockRow(const block_rows& rows, size_t row, size_t textAt);
  // Where the texts of the row after `row` begin.
  static size_t textsEnd(const block_set& set, const block_rows& rows, size_t row, size_t textAt);
  // Visits the segments' rows in order, each loaded into the elements (the
  // run's first row is row `base` of the read). Returns the rows visited
  // before one whose visit answered false, else all of them.
  size_t visitBlockRows(const std::vector<block_segment>& segments, const row_visitor& visitor, int32_t base);
  // The values of the segments' rows (`rows` in all) into the targets, on
  // the host's threads when they are many.
  void convertBlockColumns(const std::vector<block_segment>& segments, size_t rows,
                           const column_targets& targets);
  // Ends the blocks and puts the stream where the one-thread path goes on.
  void leaveBlocks(int64_t offset, int64_t lines);
  // For the engine of one block: the reading layout and column types of
  // `main`, without its skipped and heading lines or its row window.
  void adoptBlockLayout(rawfile_engine& main);
  // Reads the block's rows into `out` (on a worker thread): `bytes` are the
  // data from the block's start to the end, a line end and sixteen more
  // readable bytes past them.
  void readBlockRows(block_rows& out, const block_set& set, const char* bytes, int64_t size);
  // Whether the layout's program can be read by the lean pass
  // (block_reading.h), and how.
  void planLeanLayout(block_set& set) const;
  // The row at `at` by the lean pass into row out.rows, `at` moved past
  // its line; false when the line needs the record program.
  bool readLeanRow(const char* bytes, int64_t size, int64_t& at, block_rows& out, const block_set& set);
  static void appendBlockText(block_rows& out, DsColumnElement& e);
  friend class block_engine;
};

}  // namespace tamrix::dataset
