// Text files of READ and WRITE: the option keywords, the delimiter sniffing,
// the names pre-scan, the character scanner, the number reader, the cell
// writer and the read report.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "import/services/foreign_file_options.h"
#include "import/services/item_buffer.h"
#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_file_kinds.h"
#include "import/legacy/foreign_target.h"
#include "import/legacy/foreign_text.h"
#include "output/text/text_object.h"
#include "platform/text/code_page.h"
#include "platform/ui/text_window.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/command_options.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kSkipNotPositive = 267;
constexpr int32_t kNamesDisagree = 276;
constexpr int32_t kMatrixNames = 277;
// A text item is cut at the size of the read buffer.
constexpr int32_t kItemLimit = 16384;

std::string trimmed(std::string_view text) { return trimmedText(text, BlankSet::kCSpace); }

// A fraction is cut toward zero. Text that is no number, or a missing value, returns false and
// leaves n as it was, so callers can use the result as part of an option's condition.
bool parseCount(const std::string& text, int32_t& n) {
  double value = 0;
  if (!parseForeignNumberText(text, value) || isNA(value)) return false;
  n = static_cast<int32_t>(value);
  return true;
}

// The fewest significant digits, from 15 on, that read back as the value.
std::string numberText(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[40];
  // 0.1 stops at 15 digits and prints as "0.1"; the sum 0.1 + 0.2 fails to read back at 15 and 16
  // and is written as 0.30000000000000004. Seventeen digits are enough for a double, so the last
  // pass needs no fallback.
  for (int digits = 15; digits <= 17; ++digits) {
    formatCNumber(buffer, sizeof buffer, "%.*g", digits, value);
    if (scanCNumber(buffer) == value) break;
  }
  return buffer;
}

// A target of no elements for the names pre-scan, which only looks at the
// positions and kinds of the items.
class PrescanTarget final : public ForeignTarget {
 public:
  int32_t typeCode() const override { return typecode::kGroup; }
  int32_t columnCount() const override { return 1; }
  int32_t rowCount() const override { return 0; }
  void fillForeignSample(double /*value*/, FFsample* /*sample*/) override {}
  void storeForeignNumber(double /*value*/, const ForeignCell& /*cell*/) override {}
  void writeForeignCell(const ForeignCell& /*cell*/, ForeignFile& /*file*/) override {}
  void notifyChanged() override {}
};

// The flags are independent. A last item without a line end after it comes back with both found
// and atEnd set, and a dropped string has neither, so a caller must handle the item before it
// stops on atEnd.
struct ScannedItem {
  bool found = false;
  bool isNumber = false;
  bool atEnd = false;
};

// One class serves both directions. Reading goes from readItem through readTextItem to
// parseTextNumber, with the item left in itemText_, value_ and cell_. Writing gathers the cells in
// collected_, and nothing reaches the file until writeTrailer runs.
class AsciiFile final : public ForeignFile {
 public:
  AsciiFile(ForeignFileOptions& options, FileSpecification& file, ForeignTarget& target)
      : ForeignFile(options, file, target) {
    if (sample_ != nullptr) {
      firstObs_ = sample_->first();
      lastObs_ = sample_->last();
      // A sample is repeated for each cross section: 10 observations and 3 cross sections make 30
      // rows for a member. A count below one is taken as one.
      obsCount_ = sample_->count() * std::max(1, target.crossSectionCount());
    } else {
      firstObs_ = 0;
      lastObs_ = target.rowCount() - 1;
      obsCount_ = target.rowCount();
    }
  }

  bool readItem() override;
  void writeNumberCell(double value, const ForeignCell& cell) override {
    // The missing value goes out as the NA code, which parseTextNumber recognises under the same
    // option, so it reads back as missing.
    const std::string text = isNA(value) ? options_.textFormat.naCode : numberText(value);
    collected_ += platform::utf8OfProgramText(text);
    afterCell(cell);
  }
  void writeTextCell(std::string_view text, const ForeignCell& cell) override {
    // Quotes inside the text are doubled, so that the reader gets the text back.
    std::string quoted = "\"";
    // The text a"b is written as "a""b". An embedded NUL ends the text.
    for (const char c : text) {
      if (c == '\0') break;
      quoted.push_back(c);
      if (c == '"') quoted.push_back('"');
    }
    quoted.push_back('"');
    collected_ += platform::utf8OfProgramText(quoted);
    afterCell(cell);
  }
  void writeRecordEnd() override { collected_ += '\n'; }
  void writeFieldSeparator() override {
    const TextFormat& f = options_.textFormat;
    collected_ += f.tabDelim != 0 ? '\t' : f.commaDelim != 0 ? ',' : ' ';
  }
  // The file is in one form throughout, as the program's other text saves:
  // the code page's bytes when it holds every character written, else
  // UTF-8 (the cells collect as UTF-8 until then).
  void writeTrailer() override {
    const std::string whole = platform::programTextOfUtf8(collected_);
    collected_.clear();
    putBytes(whole.data(), static_cast<int32_t>(whole.size()));
  }
  // Gives back the pushed-back character before reading on. There is room for one, so it must be
  // consumed before another is pushed; -1 marks the slot empty because 0 is a valid byte.
  uint8_t readByte() override {
    if (pushedBack_ >= 0) {
      const int c = pushedBack_;
      pushedBack_ = -1;
      return static_cast<uint8_t>(c);
    }
    return ForeignFile::readByte();
  }
  // Turns the running item number into a cell for files read in free form. With 3 members, one
  // names line and reading by observation, items 0 to 2 get observation -1 and item 7 gets
  // observation 1, member 1. By series with 10 observations each series takes 11 items, so item 12
  // is member 1, observation 0. Negative observations are the names. Each call advances the count,
  // so call it once for an item.
  void readCellAddress(ForeignCell& cell) override {
    const int32_t k = itemCount_++;
    // The divisors are held at one or more because a target may have no rows, as the one of the
    // names pre-scan does.
    const int32_t members = std::max(1, memberCount_);
    if (options_.byObservation != 0) {
      cell.obs = k / members - options_.namesInFile;
      cell.member = k % members;
    } else {
      const int32_t n = std::max(1, options_.namesInFile + obsCount_);
      cell.member = k / n;
      cell.obs = k % n - options_.namesInFile;
    }
  }

  // Public because prescanNames calls it directly, to look at items without storing them in a
  // target.
  ScannedItem readTextItem();
  bool parseTextNumber();
  [[nodiscard]] const ForeignCell& cell() const { return cell_; }
  [[nodiscard]] const std::string& itemText() const { return itemText_; }
  [[nodiscard]] double value() const { return value_; }

 private:
  // The next character, -1 at the end of the data (the end is no error here).
  int nextChar() {
    // The end of the data arrives as a thread error. It is cleared here so that a normal end does
    // not look like a failed read; another error stays pending and also gives -1, so callers tell
    // the two apart with threadErrorPending.
    const uint8_t c = readByte();
    if (currentThreadErrorCode() == errorcode::kUnexpectedEnd) {
      threadErrorClear();
      return -1;
    }
    return threadErrorPending() ? -1 : c;
  }
  // Expects a byte value from 0 to 255, the range isalpha accepts, so callers test for -1 first.
  // Line ends count whatever the flags say, and a NUL does not match the custom characters.
  bool isDelimiter(int c) const {
    const TextFormat& f = options_.textFormat;
    if (c == '\r' || c == '\n') return true;
    if (f.alphaDelim != 0 && std::isalpha(c) != 0) return true;
    if (f.tabDelim != 0 && c == '\t') return true;
    if (f.spaceDelim != 0 && c == ' ') return true;
    if (f.commaDelim != 0 && c == ',') return true;
    return f.customDelim != 0 && c != 0 && f.customChars.find(static_cast<char>(c)) != std::string::npos;
  }
  // After a cell: a separator or a line end.
  void afterCell(const ForeignCell& cell) {
    // By observation a line ends after the last member, by series after the last observation.
    if (options_.byObservation != 0) {
      if (cell.member < memberCount_ - 1) writeFieldSeparator();
      else writeRecordEnd();
      return;
    }
    // With BREAKROWWRITE a group written by series gets one cell to a line.
    const bool breakEach = options_.textFormat.breakRowWrite != 0 && target_.typeCode() == typecode::kGroup;
    if (cell.obs < obsCount_ - 1 && !breakEach) writeFieldSeparator();
    else writeRecordEnd();
  }
  void collect(char c) {
    // Characters past the limit are dropped but still consumed, so the scan goes on at the right
    // place after an overlong item.
    if (item_.length < kItemLimit) item_.push(c);
  }

  // Items addressed so far in free form; rectangular files use lineNumber_ and itemColumn_
  // instead.
  int32_t itemCount_ = 0;
  std::string itemText_;
  int pushedBack_ = -1;
  // What WRITE has written, as UTF-8, until the trailer puts it in the file.
  std::string collected_;
  // Together with lineNumber_ the zero-based place of the next item in the file. Comment lines are
  // not counted.
  int32_t itemColumn_ = 0;
  int32_t lineNumber_ = 0;
  ForeignCell cell_;
  ItemBuffer item_;
  int32_t firstObs_ = 0;
  int32_t lastObs_ = -1;
  int32_t obsCount_ = 0;
  double value_ = NA;
  // Lets readItem tell a quoted empty text, which is stored, from an empty field, which is not.
  bool quoted_ = false;
};

// Scans one item. The local "taken" records that an item has begun, even an empty one: with commas
// and no MULT, "1,,3" gives 1, an empty item and 3, while MULT gives just 1 and 3. An item may be
// closed by a delimiter, a line end or the end of the data, and only after that are its kind and
// its cell worked out.
ScannedItem AsciiFile::readTextItem() {
  ScannedItem result;
  const TextFormat& f = options_.textFormat;
  const int quote = f.singleQuote != 0 ? '\'' : '"';
  const bool rectangular = f.rectangular != 0;
  item_.empty();
  quoted_ = false;
  bool taken = false;
  bool endedLine = false;
  bool endedByLineEnd = false;
  while (true) {
    int c = nextChar();
    if (c < 0) {
      result.atEnd = true;
      break;
    }
    bool lineEnd = false;
    if (c == '\r') {
      // CR LF counts as one line end, so the character after a CR is looked at and put back unless
      // it is the LF.
      const int d = nextChar();
      if (d >= 0 && d != '\n') pushedBack_ = d;
      lineEnd = true;
    } else if (c == '\n') {
      lineEnd = true;
    }
    // A comment sign counts only before the first item of a line; later in the line it is ordinary
    // text.
    if (!lineEnd && !taken && itemColumn_ == 0 && !f.commentChars.empty() &&
        f.commentChars.find(static_cast<char>(c)) != std::string::npos) {
      // A comment line is skipped whole: it takes no observation line.
      while ((c = nextChar()) >= 0 && c != '\n' && c != '\r') {
      }
      if (c == '\r') {
        const int d = nextChar();
        if (d >= 0 && d != '\n') pushedBack_ = d;
      }
      if (c < 0) {
        result.atEnd = true;
        break;
      }
      continue;
    }
    if (lineEnd) {
      // In free form line ends merely separate items, so one that comes before any text is passed
      // over. In a rectangular file it closes an empty item.
      if (!taken && !rectangular) continue;
      // An empty line of a file whose delimiter runs count as one holds no item.
      if (!taken && rectangular && f.multipleAsOne != 0 && itemColumn_ == 0) continue;
      endedLine = true;
      endedByLineEnd = true;
      taken = true;
      break;
    }
    // A quote may open anywhere in an item, and delimiters inside it are text. A doubled quote
    // stands for one, so "a,""b" gives a,"b. The outer loop goes on after the closing quote, so
    // text that follows directly joins the same item: "ab"cd gives abcd.
    if (c == quote) {
      taken = true;
      quoted_ = true;
      while (true) {
        const int q = nextChar();
        if (q < 0) {
          result.atEnd = true;
          break;
        }
        if (q == '\r' || q == '\n') {
          // An unclosed quote stops at the line end, which is put back so that the outer loop sees
          // it and closes the item and the line. Without this the rest of the file could run into
          // one item.
          pushedBack_ = q;
          break;
        }
        if (q == quote) {
          const int after = nextChar();
          if (after == quote) {
            collect(static_cast<char>(quote));
            continue;
          }
          if (after >= 0) pushedBack_ = after;
          break;
        }
        collect(static_cast<char>(q));
      }
      // The text read before the data ended still counts as an item.
      if (result.atEnd) break;
      continue;
    }
    if (!isDelimiter(c)) {
      taken = true;
      collect(static_cast<char>(c));
      continue;
    }
    // With MULT, delimiters ahead of an item are skipped; without it the first one already closes
    // an empty item.
    if (!taken && rectangular && f.multipleAsOne != 0) continue;
    if (!taken && !rectangular && f.multipleAsOne != 0) continue;
    taken = true;
    // The item ended at a delimiter: a run of them counts as one with MULT.
    while (true) {
      // Looking past the delimiter lets a line end right behind it close the line with this item,
      // so "1,2," at the end of a line gives two items and no empty third. The first character of
      // the next item is put back.
      const int d = nextChar();
      // The end is not recorded here; the next call meets it again and reports it.
      if (d < 0) break;
      if (d == '\r' || d == '\n') {
        if (d == '\r') {
          const int e = nextChar();
          if (e >= 0 && e != '\n') pushedBack_ = e;
        }
        endedLine = true;
        break;
      }
      if (f.multipleAsOne != 0 && isDelimiter(d)) continue;
      pushedBack_ = d;
      break;
    }
    break;
  }
  // After an error, or when the data ended before an item began, found stays false.
  if (threadErrorPending() || (!taken && item_.length == 0)) return result;
  if (endedByLineEnd && f.multipleAsOne == 0 && !result.atEnd) {
    // A line end right after the one that ended the item is taken with it.
    const int d = nextChar();
    if (d == '\r') {
      const int e = nextChar();
      if (e >= 0 && e != '\n') pushedBack_ = e;
    } else if (d >= 0 && d != '\n') {
      pushedBack_ = d;
    }
  }
  item_.terminate();
  itemText_ = trimmed(item_.text());
  // Reads itemText_, so it must follow the assignment above. Quotes do not keep an item from being
  // a number: a quoted 12 is still 12.
  result.isNumber = parseTextNumber();
  if (f.dropStrings != 0 && !result.isNumber) {
    reportLine("Unrecognized string dropped at line " + std::to_string(lineNumber_ + 1) + ", item " +
               std::to_string(itemColumn_ + 1));
    // A dropped string takes no cell and does not advance the column, but it must still close its
    // line, or the items after it would be counted on the wrong one.
    if (endedLine) {
      ++lineNumber_;
      itemColumn_ = 0;
    }
    return result;
  }
  result.found = true;
  if (rectangular) {
    cell_.obs = lineNumber_ - f.skipRows;
    cell_.member = itemColumn_ - f.skipColumns;
    if (options_.byObservation == 0) std::swap(cell_.obs, cell_.member);
    cell_.obs -= options_.namesInFile;
    cell_.section = 0;
  } else {
    readCellAddress(cell_);
  }
  // The position moves on only now, since the cell above is worked out from the place of this
  // item.
  if (endedLine) {
    ++lineNumber_;
    itemColumn_ = 0;
  } else {
    ++itemColumn_;
  }
  return result;
}

// Decides whether itemText_ is a number and sets value_. The edits are made on a copy, so an item
// that turns out to be text keeps its currency signs, commas and letters.
bool AsciiFile::parseTextNumber() {
  const TextFormat& f = options_.textFormat;
  // Set first, so that an item that is no number leaves the missing value behind.
  value_ = NA;
  if (itemText_ == f.naCode || itemText_ == "NA") return true;
  std::string text = itemText_;
  if (!f.currencyChars.empty()) {
    while (!text.empty() && f.currencyChars.find(text.front()) != std::string::npos) text.erase(0, 1);
    while (!text.empty() && f.currencyChars.find(text.back()) != std::string::npos) text.pop_back();
  }
  // Must come before the number is parsed: with ALLOWCOMMA and NEGPAREN, "(1,250)" becomes
  // "(1250)" and then -1250.
  if (f.allowComma != 0) text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  // Accepts D as the exponent letter: 1.5D3 is read as 1.5E3, that is 1500.
  for (char& c : text) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  bool negate = false;
  // Currency signs are already gone from the ends, so "$(5)" is seen as "(5)" when $ is a currency
  // character. The length test leaves a bare "()" alone.
  if (f.negParen != 0 && text.size() > 2 && text.front() == '(' && text.back() == ')') {
    text = text.substr(1, text.size() - 2);
    negate = true;
  }
  // "NA" in another case or blanks alone are texts here, not missing values.
  if (trimmed(text).empty() || asciiUpperCopy(trimmed(text)) == "NA") return false;
  double value = NA;
  if (!parseForeignNumberText(text, value)) return false;
  value_ = negate ? -value : value;
  return true;
}

// Returns true when the read should stop, at the end of the data or on an error. An item that
// arrives together with the end is stored first, and a dropped string does not stop the read.
bool AsciiFile::readItem() {
  const ScannedItem item = readTextItem();
  if (options_.debug != 0 && report_ != nullptr) {
    std::string line = "Item at row " + std::to_string(cell_.obs) + ", col " + std::to_string(cell_.member) + ", ";
    if (!item.found) line = "invalid cell read or end of file";
    else if (item.isNumber)
      line += "num: " + g12Text(value_);
    else line += "str: \"" + itemText_ + "\"";
    reportLine(line);
  }
  // An empty field is no cell: what it stands for is the missing value the fill left.
  if (item.found && (quoted_ || !itemText_.empty())) storeCellNumberText(item.isNumber ? value_ : NA, itemText_, cell_);
  return item.atEnd || threadErrorPending();
}

}  // namespace

std::unique_ptr<ForeignFile> makeAsciiFile(ForeignFileOptions& options, FileSpecification& file,
                                           ForeignTarget& target) {
  return std::make_unique<AsciiFile>(options, file, target);
}

// Goes through the option slots in order, so a later option generally overrides an earlier one,
// and stops at the first error. Words and keys that match nothing are ignored without an error.
void applyForeignOptionKeywords(ForeignFileOptions& options) {
  if (threadErrorPending() || options.optionSlots == nullptr) return;
  TextFormat& f = options.textFormat;
  // Tells a names count given by an option from one that options already held on entry, so that
  // only options that contradict each other raise the error.
  bool namesSeen = false;
  bool cellTaken = false;
  bool delimiterSeen = false;
  const bool matrixOrPool = options.isMatrixTarget() != 0 || options.targetType == typecode::kPool;
  for (int32_t i = 0; i < kCommandOptionSlots && !threadErrorPending(); ++i) {
    const std::string raw(options.optionSlots[i].view());
    if (raw.empty()) continue;
    // The split is at the first equals sign, so a value may contain others.
    const size_t equals = raw.find('=');
    if (equals == std::string::npos) {
      // Keywords are compared in capitals, so options keep the case they were typed in.
      const std::string word = asciiUpperCopy(trimmed(raw));
      if (word == "T") options.byObservation = 0;
      else if (word == "NEGPAREN") f.negParen = 1;
      else if (word == "ALLOWCOMMA") f.allowComma = 1;
      else if (word == "DEBUG") options.showReport = options.debug = 1;
      else if (word == "REPORT") options.showReport = 1;
      else if (word == "NOREPORT") options.showReport = 0;
      else if (word == "BREAKROWWRITE") f.breakRowWrite = 1;
      else if (word == "NOBREAKROWWRITE") f.breakRowWrite = 0;
      else if (word == "SINGLEQUOTE") f.singleQuote = 1;
      else if (word == "DROPSTRINGS") f.dropStrings = 1;
      else if (word == "MULT") f.multipleAsOne = 1;
      else if (word == "NOMULT") f.multipleAsOne = 0;
      else if (word == "RECT") f.rectangular = 1;
      else if (word == "NORECT") f.rectangular = 0;
      else if (word == "ID" || word == "DATES") {
        if (options.isWrite != 0) options.writeDates = 1;
      } else if (word == "NOID" || word == "NODATES") {
        if (options.isWrite != 0) options.writeDates = 0;
      } else if (word == "NONAMES") {
        // Saying NONAMES twice is fine; it is refused only after an option that asked for names.
        if (namesSeen && options.namesInFile != 0) threadErrorSet(kNamesDisagree);
        options.namesInFile = 0;
        namesSeen = true;
      } else if (word == "NAMES") {
        if (namesSeen && options.namesInFile == 0) threadErrorSet(kNamesDisagree);
        else if (matrixOrPool) threadErrorSet(kMatrixNames);
        options.namesInFile = 1;
        namesSeen = true;
      } else if (word == "BYCROSS") options.byCrossSection = 1;
      else if (word == "BYPER" || word == "PER") options.byCrossSection = 0;
      else if (options.isSpreadsheet != 0 && !cellTaken && isForeignCellReference(word)) {
        // Tested after the keywords, so a word that is both is taken as the keyword. The first
        // cell reference wins, whether given bare or as CELL=.
        options.startCell = word;
        cellTaken = true;
      }
      continue;
    }
    const std::string key = asciiUpperCopy(trimmed(std::string_view(raw).substr(0, equals)));
    const std::string value = trimmed(std::string_view(raw).substr(equals + 1));
    // Fixed words are compared in capitals, while the NA code, character sets and sheet name use
    // the value as typed.
    const std::string upperValue = asciiUpperCopy(value);
    int32_t n = 0;
    if (key == "NA") f.naCode = value;
    else if (key == "ID" || key == "DATES") {
      if (options.isWrite != 0) options.writeDates = 1;
      // Anything but FIRST or LAST selects mode 0, and the mode is set for reads as well as
      // writes.
      options.dateMode = upperValue == "FIRST" ? 1 : upperValue == "LAST" ? 2 : 0;
    } else if (key == "LABEL" && parseCount(value, n)) {
      // The sign is ignored, so LABEL=-2 means two names lines. A matrix or pool refuses the
      // option whatever its count.
      n = std::abs(n);
      if (matrixOrPool) threadErrorSet(kMatrixNames);
      else if (namesSeen && n != options.namesInFile) threadErrorSet(kNamesDisagree);
      options.namesInFile = n;
      namesSeen = true;
    } else if ((key == "SKIPCOL" || key == "SKIPROW") && parseCount(value, n)) {
      if (n < 0) threadErrorSet(kSkipNotPositive);
      else if (key == "SKIPCOL") f.skipColumns = n;
      else f.skipRows = n;
    } else if (key == "COMMENT") f.commentChars = value;
    else if (key == "CURRENCY") f.currencyChars = value;
    else if (key == "CUSTOM") {
      f.customDelim = 1;
      f.customChars = value;
    } else if (key == "CELL") {
      if (!cellTaken && isForeignCellReference(upperValue)) {
        options.startCell = upperValue;
        cellTaken = true;
      }
    } else if (key == "S") options.sheetName = value;
    else if (key == "D") {
      // The first D= clears the delimiters set before and further ones add to it: D=C with D=T
      // leaves comma and tab both on. Custom delimiters are not touched.
      if (!delimiterSeen) f.commaDelim = f.spaceDelim = f.tabDelim = f.alphaDelim = 0;
      delimiterSeen = true;
      if (upperValue == "S") f.spaceDelim = 1;
      else if (upperValue == "C") f.commaDelim = 1;
      else if (upperValue == "T") f.tabDelim = 1;
      else if (upperValue == "A") f.alphaDelim = 1;
    }
  }
}

// Reads the whole file once to choose a delimiter, and keeps its beginning as the sample.
void sniffTextFile(ForeignFileOptions& options) {
  TextFormat& f = options.textFormat;
  if (f.sniffPending == 0 || threadErrorPending()) return;
  // Cleared before the file is opened, so a file that cannot be opened is not tried again.
  f.sniffPending = 0;
  FileSpecification file;
  if (!file.openNamed(vstring(options.fileName.c_str()), FileSpecification::kReadBinary)) return;
  int64_t size = file.length();
  file.seekForRead(0, 0);
  // Keeps the percentage below from dividing by zero.
  if (size <= 0) size = 1;
  // Progress moves in tenths of the file, or hundredths above 1000000 bytes: 2000000 bytes give a
  // step of 20000.
  const int64_t step = std::max<int64_t>(1, size > 1000000 ? size / 100 : size / 10);
  int64_t read = 0;
  int64_t nextReport = step;
  bool comma = false;
  bool tab = false;
  bool blank = false;
  std::string piece(static_cast<size_t>(ForeignFile::kBufferCapacity), '\0');
  bool firstPiece = true;
  while (!threadErrorPending()) {
    const int32_t got = file.readBytes(piece.data(), ForeignFile::kBufferCapacity);
    if (got <= 0) break;
    const std::string_view bytes(piece.data(), static_cast<size_t>(got));
    if (firstPiece) {
      f.fileSample.assign(bytes.substr(0, std::min<size_t>(bytes.size(), TextFormat::kSampleCapacity - 1)));
      firstPiece = false;
    }
    comma = comma || bytes.find(',') != std::string_view::npos;
    tab = tab || bytes.find('\t') != std::string_view::npos;
    blank = blank || bytes.find(' ') != std::string_view::npos;
    read += got;
    if (read >= nextReport) {
      ui::setStatusText("Scanning file: " + std::to_string(std::max<int64_t>(0, size - read) * 100 / size) +
                            "% remaining",
                        false);
      nextReport += step;
    }
    // A short read is taken as the end of the file.
    if (got < ForeignFile::kBufferCapacity) break;
  }
  // One delimiter is chosen, comma before tab before blank, so a file with commas and blanks in
  // its names is read by commas.
  if (comma) {
    f.commaDelim = 1;
  } else if (tab) {
    f.tabDelim = 1;
  } else if (blank) {
    f.spaceDelim = 1;
    // Blanks often come in runs to line up columns; counted singly they would produce empty items
    // between the values.
    f.multipleAsOne = 1;
  }
  (void)file.close();
}

// Takes over the file, closes it, and answers 1 when the file appears to begin with a names line,
// else 0. In a rectangular file read by observation, "GDP,CPI" above "1,2" puts two texts at
// observation 0, which gives 1, and the item at observation 1 ends the scan.
int32_t prescanNames(std::unique_ptr<FileSpecification> file, ForeignFileOptions& options) {
  if (file == nullptr) return 0;
  // A pool's file may hold the names line that a pool's WRITE puts there:
  // it is found as a series' is, so that what was written reads back where
  // it was (a names option stays refused for a pool), unless lines are
  // skipped, as a pool's READ was told to pass over that line.
  const bool poolSkipping = options.targetType == typecode::kPool && options.textFormat.skipRows != 0;
  if (options.isMatrixTarget() != 0 || poolSkipping || threadErrorPending()) {
    (void)file->close();
    return 0;
  }
  ForeignFileOptions scan = options;
  // With no names set aside, the first line falls on observation 0 instead of -1. The changes are
  // made to a copy, so the caller's options stay as they are.
  scan.namesInFile = 0;
  scan.debug = 0;
  scan.showReport = 0;
  PrescanTarget target;
  int32_t answer = 0;
  {
    // The scan needs no sample: items are looked at by their positions only.
    scan.targetType = 0;
    // The reader works on the file, so this block ends its life before the file is closed.
    AsciiFile reader(scan, *file, target);
    reader.beginRead(0);
    bool examining = false;
    while (!threadErrorPending()) {
      const ScannedItem item = reader.readTextItem();
      if (item.found) {
        const int32_t position = reader.cell().obs;
        if (!examining) {
          if (position < 1) {
            examining = true;
            if (!item.isNumber) answer = 1;
          }
        } else if (position == 0) {
          if (!item.isNumber) answer = 1;
        } else {
          break;
        }
      }
      if (item.atEnd) break;
    }
  }
  (void)file->close();
  return answer;
}

// Lists the options in force and then the lines collected while reading, so it belongs after the
// read. Without a report nothing is shown.
void showReadReport(ForeignFile& file) {
  TextObject* report = file.report();
  if (report == nullptr) return;
  const ForeignFileOptions& o = file.options();
  const TextFormat& f = o.textFormat;
  TextObject lines;
  auto add = [&lines](const std::string& line) { lines.appendLine(std::string_view(line)); };
  add("Report for read of file: " + o.fileName);
  add("Requested series to read: " + o.seriesSpec);
  add("Sample: " + o.sampleSpec);
  add(o.byObservation != 0 ? "Orientation: by observation (Series in columns)"
                           : "Orientation: by series (Series in rows)");
  add("Names expected " + std::to_string(o.namesInFile) + " line" +
      (o.namesInFile == 1 ? " before series data" : "s  before series data"));
  add(o.namesFromCount != 0 ? "Names in file will be used if the offset is greater than zero"
                            : "Names in file will be ignored");
  if (!o.sheetName.empty()) add("Spreadsheet name:\t" + o.sheetName);
  add("Pools grouped by cross section");
  add(o.dateMode == 1   ? "Dates based on first day in period"
      : o.dateMode == 2 ? "Dates based on last day in period"
                        : "Dates based on Tamrix date format");
  if (o.fileKind == foreignkind::kText) {
    add("Delimiters:");
    if (f.multipleAsOne != 0) add("\tMany as one");
    if (f.alphaDelim != 0) add("\tAlpha");
    if (f.commaDelim != 0) add("\tComma");
    if (f.spaceDelim != 0) add("\tSpace");
    if (f.tabDelim != 0) add("\tTab");
    if (f.customDelim != 0) add("\tCustom:" + f.customChars);
    add("");
    // The skip counts are listed only here because readTextItem applies them only to rectangular
    // files.
    if (f.rectangular != 0) {
      add("Formatted read");
      if (!f.commentChars.empty()) add("\tComment sign: " + f.commentChars);
      if (f.skipColumns != 0) add("\t" + std::to_string(f.skipColumns) + " columns skipped");
      if (f.skipRows != 0) add("\t" + std::to_string(f.skipRows) + " lines skipped");
    }
    if (f.negParen != 0) add("Parens negate numbers");
    if (f.allowComma != 0) add("ignore commas in numbers");
    if (f.singleQuote != 0) add("Use single quotes");
    if (f.dropStrings != 0) add("Ignore unrecognized strings");
    // "NA" itself is always accepted, so only a different code is worth a line.
    if (f.naCode != "NA") add("NA code: " + f.naCode);
    if (!f.currencyChars.empty()) add("Currency characters: " + f.currencyChars);
  }
  // The report's head comes before the lines the read added.
  lines.appendText(*report);
  ui::showListingWindow({"TEXT", "READ.LOG", std::string(lines.view())});
}

}  // namespace tamrix
