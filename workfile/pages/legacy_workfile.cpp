/*
 * Reads and writes the workfiles of an earlier product in two forms: a DOS pair of text header and
 * MBF data file, and a single big-endian Mac file. A reader loads the bytes, checks the counts
 * against what is there, sets the page's range through setupFromLegacyHeader, fills the series and
 * ends in finishRead, which comes last because the sample may name those series. A writer collects
 * geometry and series, builds the output in memory and passes it to writeWholeFile. Failures
 * return false with the reason in the thread's pending error.
 */
#include "workfile/pages/legacy_workfile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "data/series/series.h"
#include "objects/object_list.h"
#include "platform/sys/file_access.h"
#include "platform/text/ascii_case.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// Besides undated, these are the frequencies the two forms can express; geometryOf writes a page
// of another frequency as undated.
constexpr int32_t kAnnualCode = 10;
constexpr int32_t kQuarterlyCode = 12;
constexpr int32_t kMonthlyCode = 13;
constexpr char kResidName[] = "RESID";
constexpr char kConstName[] = "&&Const";
constexpr char kDosMagic[] = "BRENLOK";
// Seven bytes of name and four zeros; the residual block starts right after them.
constexpr size_t kDosLeadBytes = 11;
// Zeros written after the last block. The reader asks only that the blocks fit, so it passes over
// them.
constexpr size_t kDosFillerBytes = 128;
constexpr char kMacMagic[] = "Brenlock workfile";
constexpr size_t kMacNameBytes = 17;
// 17 bytes of name, 6 zeros and two 2-byte numbers come before the counts: 17 + 6 + 4 = 27.
constexpr size_t kMacCountsAt = 27;
// The byte that ends the IF condition of a Mac file's sample.
constexpr char kConditionEnd = static_cast<char>(0xA5);

void formError(int32_t code, const vstring& path) { threadErrorSetWithTexts(code, vstring(), path); }

// A null name matches nothing, not even another null.
bool sameName(const char* a, const char* b) {
  return a != nullptr && b != nullptr && compareNamesForSort(a, b) == 0;
}

// The path without its extension (the part after the last point of the
// last component).
std::string stemOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  // A point before the last slash belongs to a directory: "a.b/data" has no extension and comes
  // back whole.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

// The point is included, and the result is empty when there is no extension. It is a view into
// path, so path must outlive it.
std::string_view extensionOf(std::string_view path) {
  const std::string stem = stemOf(path);
  return path.substr(stem.size());
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return textchars::asciiLower(x) == textchars::asciiLower(y);
         });
}

// The file of the stem with the extension, or with the extension in the
// other case when only that one exists (files copied from DOS disks carry
// upper-case names).
std::string companionFile(const std::string& stem, const char* extension, const char* otherCase) {
  const std::string exact = stem + extension;
  if (platform::pathExists(exact)) return exact;
  const std::string other = stem + otherCase;
  // When neither file exists the exact name is returned, so the error of opening it names the
  // expected file.
  return platform::pathExists(other) ? other : exact;
}

// All bytes of the file; the file layer's errors (9, 46, 47) otherwise.
bool readWholeFile(const std::string& path, std::string& bytes) {
  FileSpecification file;
  if (!file.openNamed(vstring(path.c_str()), FileSpecification::kReadBinary)) return false;
  const int64_t size = file.length();
  file.seekForRead(0, 0);
  if (threadErrorPending()) return false;
  bytes.clear();
  // The length only sizes the buffer; the loop reads until nothing more comes. The extra byte
  // keeps the buffer from being empty for a file of length 0.
  std::vector<char> chunk(static_cast<size_t>(std::min<int64_t>(size, 1 << 20)) + 1);
  for (;;) {
    const int32_t got = file.readBytes(chunk.data(), static_cast<int32_t>(chunk.size()));
    if (threadErrorPending()) return false;
    if (got <= 0) break;
    bytes.append(chunk.data(), static_cast<size_t>(got));
  }
  (void)file.close();
  return !threadErrorPending();
}

// Writes the bytes to the path through a new file beside it that replaces
// the old one only when all of it reached the disk.
bool writeWholeFile(const std::string& path, std::string_view bytes, bool binary) {
  FileSpecification file;
  if (!file.openNamedForWrite(vstring(path.c_str()), binary, true)) return false;
  size_t at = 0;
  while (at < bytes.size() && !threadErrorPending()) {
    // Pieces of at most 1 MiB keep each count within the int32_t that writeBytes takes, however
    // long the text is.
    const size_t n = std::min<size_t>(bytes.size() - at, 1 << 20);
    file.writeBytes(bytes.data() + at, static_cast<int32_t>(n));
    at += n;
  }
  if (threadErrorPending()) {
    // After a failed write the new file is dropped instead of closed, so the old one stays in
    // place.
    file.discard();
    return false;
  }
  (void)file.close();
  return !threadErrorPending();
}

// The page's geometry as the earlier product records it.
struct LegacyGeometry {
  // The defaults stand for an undated page: setupFromLegacyHeader takes one period with start year
  // 1 as undated.
  int32_t periods = 1;
  int32_t startYear = 1;
  int32_t startPeriod = 0;
  float step = 1.0f;
  const char* format = "##### ";
};

LegacyGeometry geometryOf(const workfile& page) {
  LegacyGeometry g;
  const vsample& range = page.range();
  const int32_t frequency = range.frequency();
  int32_t parts[3] = {0, 0, 0};
  if ((frequency == kAnnualCode || frequency == kQuarterlyCode || frequency == kMonthlyCode) &&
      range.obsCount() > 0 && range.obsToCalendar(0, parts)) {
    // An annual page changes only the start year; the quarterly and monthly cases replace the
    // whole record. A quarterly page from the second quarter of 1980 gives 4, 1980, 2 and step
    // 0.1.
    g.startYear = parts[0];
    if (frequency == kQuarterlyCode) {
      g = {4, parts[0], parts[1], 0.1f, "####.#"};
    } else if (frequency == kMonthlyCode) {
      g = {12, parts[0], parts[1], 0.01f, "####.##"};
    }
  }
  return g;
}

// The numeric series a writer stores: the page's series other than the
// residuals and the constant, in list order.
std::vector<const series*> seriesToWrite(const workfile& page) {
  // The pointers stay owned by the page's list, so they are good only while the page keeps its
  // series.
  std::vector<const series*> out;
  const objectList& list = page.objects();
  for (int32_t i = 0; i < list.count(); ++i) {
    const object* o = list.at(i);
    if (o == nullptr || o->typeCode() != typecode::kSeries) continue;
    // The residuals are left out because the DOS writer stores them itself as the first block; the
    // Mac writer stores none.
    if (sameName(o->name(), kResidName) || sameName(o->name(), kConstName)) continue;
    if (const auto* s = dynamic_cast<const series*>(o)) out.push_back(s);
  }
  return out;
}

// The page's residual series, made when missing.
series* residualSeries(workfile& page) {
  // The page's own link comes first, then a series of that name, and only then is one made.
  // Creation is why the DOS writer needs a page it may change.
  if (auto* s = dynamic_cast<series*>(page.residuals())) return s;
  ActivePageScope scope(&page);
  if (auto* s = dynamic_cast<series*>(page.findObject(vstring(kResidName), typecode::kSeries, false)))
    return s;
  return series::constructNamed(vstring(kResidName), false, true, serieskind::kNumeric);
}

// A series of the name in the page: the residuals for "RESID", else a new
// numeric series; null with the error pending when the name is refused.
series* seriesNamed(workfile& page, const std::string& name) {
  // A name equal to RESID fills the existing residuals instead of constructing a second series
  // under that name.
  if (sameName(name.c_str(), kResidName)) return residualSeries(page);
  ActivePageScope scope(&page);
  series* made = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
  // Callers return false on null and count on a pending error to say why, so a refusal without one
  // is given the illegal name error.
  if (made == nullptr && !threadErrorPending()) threadErrorSet(errorcode::kIllegalName);
  return made;
}

// The sample text of 1-based observation ranges: the dates of first - 1 and
// last - 1, ranges separated by a blank.
std::string rangesText(const workfile& page, const std::vector<std::pair<int32_t, int32_t>>& ranges) {
  const auto dateOf = [&page](int32_t obs) {
    std::string_view label = page.range().obsLabel(obs).view();
    while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    return std::string(label);
  };
  std::string text;
  for (const auto& [first, last] : ranges) {
    if (!text.empty()) text += ' ';
    text += dateOf(first - 1) + ' ' + dateOf(last - 1);
  }
  return text;
}

// Checks that every range lies inside the page and is not reversed.
bool rangesFit(const std::vector<std::pair<int32_t, int32_t>>& ranges, int32_t observations) {
  // Must hold before rangesText runs, which turns these numbers into 0-based observations and asks
  // the page for their labels.
  return std::all_of(ranges.begin(), ranges.end(), [observations](const auto& r) {
    return r.first >= 1 && r.second >= r.first && r.second <= observations;
  });
}

// The page's sample from the text. A text the page cannot take (a condition
// naming what the file does not hold) leaves the whole page as the sample,
// so that the data still opens.
void setPageSample(workfile& page, const std::string& text) {
  // An earlier error must be left alone here, as the fallback below clears whatever is pending and
  // would otherwise hide it.
  if (threadErrorPending()) return;
  ActivePageScope scope(&page);
  auto smpl = std::make_unique<sample>(&page, -1, nullptr);
  smpl->setFromText(vstring(text.c_str()), 0, false);
  if (threadErrorPending()) {
    threadErrorClear();
    smpl->setAllText();
  }
  // The text is copied before the sample is moved away; inside the call itself the order of the
  // two arguments would not be certain.
  const vstring stored(smpl->text());
  page.adoptPageSample(std::move(smpl), stored);
}

// What a read leaves on the page: a structure built from the page, then
// the page sample over it, the path, and the page and its workbook
// unmodified.
void finishRead(workfile& page, const vstring& path, const std::string& sampleText) {
  // After a failed read the page gets no path, sample or new structure, and its modified flag is
  // not reset.
  if (threadErrorPending()) return;
  const bool undated = page.range().frequency() == kUndatedCode;
  page.setStructure(std::make_unique<WFStructure>(&page));
  page.structure().setUndated(undated);
  setPageSample(page, sampleText);
  page.setPath(path);
  // Cleared after all other changes, so that a freshly opened page does not count as edited.
  page.setModified(false);
  if (workbook* book = page.workbookOf(); book != nullptr) book->setModified(false);
}

// The included range of the page sample as 1-based observations; the whole
// page without one.
std::pair<int32_t, int32_t> sampleBounds(const workfile& page) {
  const int32_t n = page.obsCount();
  const auto* s = dynamic_cast<const sample*>(page.currentSample());
  // Only the two ends are reported: a sample of observations 3 to 5 and 8 to 10 gives {3, 10},
  // gaps included.
  if (s == nullptr || s->includedCount() <= 0) return {1, n};
  return {s->firstObservation() + 1, s->lastObservation() + 1};
}

// --- DOS header text -------------------------------------------------

// A cursor over the header text that reads as the C library's scanf does:
// blanks skipped before a number, which must fit its type.
class HeaderText {
 public:
  explicit HeaderText(std::string_view text) : text_(text) {}

  // Reads an optional sign and digits and leaves the cursor behind them: " -12," gives -12 with
  // the comma next. False when there is no digit or the value lies outside low to high; the cursor
  // is not put back then.
  bool integer(int64_t low, int64_t high, int64_t& value) {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    bool negative = false;
    if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) negative = text_[at_++] == '-';
    const size_t digitsFrom = at_;
    int64_t v = 0;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
      // Refuses before the multiplication could overflow: any v that passes leaves room for v * 10
      // + 9.
      if (v > (std::numeric_limits<int64_t>::max() - 9) / 10) return false;
      v = v * 10 + (text_[at_++] - '0');
    }
    if (at_ == digitsFrom) return false;
    value = negative ? -v : v;
    return value >= low && value <= high;
  }
  // A number as "%f" reads it; only its presence is checked.
  bool number() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    const size_t from = at_;
    while (at_ < text_.size() &&
           std::string_view("+-.0123456789eE").find(text_[at_]) != std::string_view::npos)
      ++at_;
    return at_ > from;
  }
  // Everything up to and including the next comma; false at the end.
  bool pastComma() {
    // Whatever stands before the comma is passed over, which is how parseDosHeader skips the rest
    // of a field and the whole quoted format.
    const size_t comma = text_.find(',', at_);
    if (comma == std::string_view::npos) return false;
    at_ = comma + 1;
    return true;
  }
  // Separators between the numbers of the ranges: blanks, line ends, commas.
  void skipSeparators() {
    while (at_ < text_.size() &&
           (text_[at_] == ',' || std::isspace(static_cast<unsigned char>(text_[at_]))) && text_[at_] != '\n')
      ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') {
      ++at_;
      skipSeparators();
    }
  }
  void restOfLine() {
    const size_t end = text_.find('\n', at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
  }
  // The next line without its line end and surrounding blanks; false at the end.
  bool line(std::string& out) {
    if (at_ >= text_.size()) return false;
    size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view l = text_.substr(at_, end - at_);
    // A last line without a line end would put the cursor one past the text; the bound keeps it at
    // the end, so the next call returns false and remaining() cannot wrap.
    at_ = std::min(end + 1, text_.size());
    while (!l.empty() && std::isspace(static_cast<unsigned char>(l.back()))) l.remove_suffix(1);
    while (!l.empty() && std::isspace(static_cast<unsigned char>(l.front()))) l.remove_prefix(1);
    out.assign(l);
    return true;
  }
  size_t remaining() const { return text_.size() - at_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The numbers are 64-bit because HeaderText::integer writes that type. parseDosHeader holds them
// to the int32_t range, so the reader's later casts lose nothing.
struct DosHeader {
  int64_t seriesCount = 0;
  int64_t observations = 0;
  int64_t periods = 0;
  int64_t startYear = 0;
  int64_t startPeriod = 0;
  std::vector<std::pair<int32_t, int32_t>> ranges;
};

constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

// Line 1 and the sample ranges; the cursor is left on the first name line.
bool parseDosHeader(HeaderText& in, DosHeader& h) {
  int64_t v = 0;
  if (!in.integer(kInt16Min, kInt16Max, v) || v != 0 || !in.pastComma()) return false;
  if (!in.integer(0, kInt32Max, h.seriesCount) || !in.pastComma()) return false;
  if (!in.integer(kInt32Min, kInt32Max, h.observations) || !in.pastComma()) return false;
  if (!in.integer(kInt16Min, kInt16Max, v) || !in.pastComma()) return false;
  if (!in.integer(kInt16Min, kInt16Max, v) || !in.pastComma()) return false;
  if (!in.integer(kInt32Min, kInt32Max, h.periods) || !in.pastComma()) return false;
  if (!in.integer(kInt32Min, kInt32Max, h.startYear) || !in.pastComma()) return false;
  if (!in.integer(kInt32Min, kInt32Max, h.startPeriod) || !in.pastComma()) return false;
  if (!in.number() || !in.pastComma()) return false;
  if (!in.pastComma()) return false;  // the quoted date format
  int64_t extraRanges = 0;
  if (!in.integer(0, kInt32Max, extraRanges)) return false;
  // Each range takes at least three characters ("1,1"): a count the text
  // cannot hold is refused before anything is sized from it.
  if (h.observations < 1 || extraRanges + 1 > h.observations ||
      static_cast<uint64_t>(extraRanges + 1) > in.remaining() / 3 + 1)
    return false;
  // The count is of ranges beyond the first, so 0 still reads one pair.
  for (int64_t r = 0; r <= extraRanges; ++r) {
    int64_t first = 0, last = 0;
    in.skipSeparators();
    if (!in.integer(kInt32Min, kInt32Max, first)) return false;
    in.skipSeparators();
    if (!in.integer(kInt32Min, kInt32Max, last)) return false;
    h.ranges.emplace_back(static_cast<int32_t>(first), static_cast<int32_t>(last));
  }
  // Drops what is left of the last range's line, or the first series name would be read from it.
  in.restOfLine();
  return rangesFit(h.ranges, static_cast<int32_t>(h.observations));
}

// The step through uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
// spread its sign over the higher bits. The caller must make sure that four bytes are there.
uint32_t littleEndianWord(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

void appendLittleEndian(std::string& out, uint32_t w) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((w >> shift) & 0xFF));
}

void readMbfBlock(series& target, const std::string& bytes, size_t at) {
  const std::span<double> values = target.elementSpan();
  // The series decides how many words are read, so the caller must have checked that a block of
  // the page's length fits at this offset.
  for (size_t i = 0; i < values.size(); ++i) values[i] = mbfToDouble(littleEndianWord(bytes, at + 4 * i));
  target.touch();
}

// The MBF word the DOS writer stores: a genuine value whose word is the NA
// word (1.0e-37 and its neighbours) is written as the adjacent word, so that
// it does not read back as NA; values too large for the form stay NA.
uint32_t storedMbf(double value) {
  const uint32_t w = doubleToMbf(value);
  return w == kMbfNA && !isNA(value) && std::fabs(value) < 1.0 ? w + 1 : w;
}

void appendMbfBlock(std::string& out, const series& s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) appendLittleEndian(out, storedMbf(s.valueAt(i)));
}

// --- Mac form ----------------------------------------------------------

class BigEndianReader {
 public:
  // Keeps a view, so the bytes must outlive the reader. A read that does not fit returns false and
  // leaves the position where it was.
  explicit BigEndianReader(std::string_view bytes) : bytes_(bytes) {}
  bool int16(int16_t& v) {
    uint32_t u = 0;
    if (!take(2, u)) return false;
    v = static_cast<int16_t>(static_cast<uint16_t>(u));
    return true;
  }
  bool int32(int32_t& v) {
    uint32_t u = 0;
    if (!take(4, u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool uint32(uint32_t& v) { return take(4, v); }
  bool skip(uint64_t n) {
    // Compared in 64 bits before the position moves, so a huge count from the file cannot wrap it
    // round.
    if (n > remaining()) return false;
    at_ += static_cast<size_t>(n);
    return true;
  }
  bool text(std::string& out) { return readCountedText(bytes_, at_, out); }
  // Held to the end of the bytes, as remaining() subtracts the position from the size without a
  // sign.
  void seek(size_t at) { at_ = std::min(at, bytes_.size()); }
  size_t position() const { return at_; }
  uint64_t remaining() const { return bytes_.size() - at_; }

 private:
  bool take(int n, uint32_t& v) {
    if (remaining() < static_cast<uint64_t>(n)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  std::string_view bytes_;
  size_t at_ = 0;
};

// Writes the lowest bytes of w, highest first: 2 in 2 bytes is 00 02. With fewer than 4 bytes the
// upper part of w is dropped.
void appendBigEndian(std::string& out, uint32_t w, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((w >> shift) & 0xFF));
}

double singleToDouble(uint32_t bits) {
  // An exponent of all ones means infinity or not-a-number in a single, and both become NA.
  if ((bits & 0x7F800000u) == 0x7F800000u) return NA;
  return static_cast<double>(std::bit_cast<float>(bits));
}

uint32_t doubleToSingle(double value) {
  // Tested before the cast, so that a missing value gets the form's own word and not whatever the
  // conversion makes of it.
  if (isNA(value)) return kMacSingleNA;
  return std::bit_cast<uint32_t>(static_cast<float>(value));
}

// A year as four digits, so that the date reader takes no year below 100
// for a two-digit one.
std::string yearText(int32_t year) {
  char text[16];
  // Year 85 becomes "0085".
  std::snprintf(text, sizeof text, "%04d", year);
  return text;
}

}  // namespace

// The word holds the exponent in the top byte, the sign in bit 23 and 23 mantissa bits below an
// implied leading 1. 0x81000000 has exponent 129 and mantissa 1.0, so it is 1.0 times 2 to the
// power 0, or 1.
double mbfToDouble(uint32_t word) {
  // Zero and NA are whole words of their own and must be taken out before the general formula,
  // which would give them ordinary values.
  if (word == 0) return 0.0;
  if (word == kMbfNA) return NA;
  const int32_t exponent = static_cast<int32_t>(word >> 24);
  const double mantissa = 1.0 + static_cast<double>(word & 0x7FFFFFu) / 8388608.0;
  const double magnitude = std::ldexp(mantissa, exponent - 129);
  return (word & 0x800000u) != 0 ? -magnitude : magnitude;
}

// The reverse of mbfToDouble. For -3, frexp gives f = 0.75 and k = 2, so the exponent is 130
// (0x82), 2f - 1 = 0.5 gives the bits 0x400000, and with the sign the word is 0x82C00000.
uint32_t doubleToMbf(double value) {
  if (isNA(value)) return kMbfNA;
  if (value == 0.0) return 0;
  int k = 0;
  const double f = std::frexp(std::fabs(value), &k);  // 0.5 <= f < 1
  const int32_t exponent = k + 128;
  // Magnitudes from 2 to the power 127 upwards do not fit the exponent byte and turn into NA;
  // those below 2 to the power -129 turn into 0.
  if (exponent > 255) return kMbfNA;
  if (exponent < 0) return 0;
  // The 23 bits of 2f - 1, truncated.
  const auto mantissa = static_cast<uint32_t>(std::ldexp(2.0 * f - 1.0, 23)) & 0x7FFFFFu;
  const uint32_t sign = value < 0 ? 0x800000u : 0u;
  return static_cast<uint32_t>(exponent) << 24 | sign | mantissa;
}

// Reads a 2-byte big-endian length and that many characters: 00 03 and "ABC" give "ABC" and move
// at by 5. On failure neither at nor text is changed.
bool readCountedText(std::string_view bytes, size_t& at, std::string& text) {
  // The position is compared first, because the subtraction would wrap for one beyond the end.
  if (at > bytes.size() || bytes.size() - at < 2) return false;
  const auto n = static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1])));
  // The length is signed, so 0x8000 and above come out negative and are refused.
  if (n < 0 || bytes.size() - at - 2 < static_cast<size_t>(n)) return false;
  text.assign(bytes.substr(at + 2, static_cast<size_t>(n)));
  at += 2 + static_cast<size_t>(n);
  return true;
}

void writeCountedText(std::string& out, std::string_view text) {
  // The length field is signed 16-bit, so a text is cut after 32767 characters.
  const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(std::numeric_limits<int16_t>::max()));
  appendBigEndian(out, static_cast<uint32_t>(n), 2);
  out.append(text.substr(0, n));
}

// Turns the header's numbers into a start and end date and has initRegularPage build the page from
// them. Only 1, 4 and 12 periods are accepted, and dates must stay within years 1 to 9999.
bool setupFromLegacyHeader(workfile& page, int32_t observations, int32_t periods, int32_t startYear,
                           int32_t startPeriod) {
  if (threadErrorPending()) return false;
  const auto refuse = [] {
    threadErrorSet(kMacWorkfileFormError);
    return false;
  };
  if (observations < 1) return refuse();
  int32_t frequency = kUndatedCode;
  std::string start, end;
  // One period from year 1 means undated, so this test must come before the annual one, which
  // would accept the same numbers.
  if (periods == 1 && startYear == 1) {
    start = "1";
    end = std::to_string(observations);
  } else if (periods == 1) {
    // Added in 64 bits, since a large observation count could overflow int32_t before the
    // comparison.
    if (startYear < 1 || startYear > 9999 || int64_t{startYear} + observations - 1 > 9999) return refuse();
    frequency = kAnnualCode;
    start = yearText(startYear);
    end = yearText(startYear + observations - 1);
  } else if (periods == 4 || periods == 12) {
    if (startYear < 1 || startYear > 9999 || startPeriod < 1 || startPeriod > periods) return refuse();
    frequency = periods == 4 ? kQuarterlyCode : kMonthlyCode;
    // Counts periods from year 0. Monthly from 1990 period 11 with 4 observations: 1990 * 12 + 10
    // + 3 = 23893, which is year 1991 with remainder 1, so the end is "1991M2".
    const int64_t last = int64_t{startYear} * periods + (startPeriod - 1) + (observations - 1);
    if (last / periods > 9999) return refuse();
    const char tag = periods == 4 ? 'Q' : 'M';
    start = yearText(startYear) + tag + std::to_string(startPeriod);
    end = yearText(static_cast<int32_t>(last / periods)) + tag + std::to_string(last % periods + 1);
  } else {
    return refuse();
  }
  ActivePageScope scope(&page);
  return initRegularPage(page, frequency, vstring(start.c_str()), vstring(end.c_str()), nullptr, 1,
                         frequency == kUndatedCode) != 0;
}

bool readLegacyDosWorkfile(workfile& page, const vstring& path) {
  if (threadErrorPending()) return false;
  const std::string given(path.view());
  const std::string stem = stemOf(given);
  const std::string headerPath = companionFile(stem, ".H", ".h");
  // The path may name either file of the pair. An existing .wf path is used exactly as given;
  // otherwise the data file is looked up beside the header.
  const std::string dataPath = equalsIgnoringCase(extensionOf(given), ".wf") && platform::pathExists(given)
                                   ? given
                                   : companionFile(stem, ".wf", ".WF");
  std::string headerBytes, data;
  if (!readWholeFile(headerPath, headerBytes) || !readWholeFile(dataPath, data)) return false;

  HeaderText header(headerBytes);
  DosHeader h;
  // Success also guarantees at least one observation, so the division by the block size below
  // cannot be by zero.
  if (!parseDosHeader(header, h)) {
    formError(kDosWorkfileFormError, path);
    return false;
  }
  // The data file must hold the residual block and one block per series.
  const uint64_t blockBytes = static_cast<uint64_t>(h.observations) * 4;
  // The lead is tested first so that the subtraction cannot wrap, and dividing avoids a product
  // that might overflow. With 100 observations and 2 series a block is 400 bytes and three are
  // needed, so the file must have at least 11 + 1200 = 1211 bytes.
  if (data.size() < kDosLeadBytes ||
      static_cast<uint64_t>(h.seriesCount) + 1 > (data.size() - kDosLeadBytes) / blockBytes) {
    formError(kDosWorkfileFormError, path);
    return false;
  }
  if (!setupFromLegacyHeader(page, static_cast<int32_t>(h.observations), static_cast<int32_t>(h.periods),
                             static_cast<int32_t>(h.startYear), static_cast<int32_t>(h.startPeriod))) {
    return false;
  }
  // The ranges become dates through the page's own labels, so the page must have its range by now.
  const std::string sampleText = rangesText(page, h.ranges);

  series* resid = residualSeries(page);
  if (resid == nullptr) return false;
  // The first block belongs to the residuals, which have no name line in the header.
  readMbfBlock(*resid, data, kDosLeadBytes);
  for (int64_t i = 0; i < h.seriesCount; ++i) {
    std::string name;
    // Names and blocks are matched by order alone. Running out of lines is noticed here, when the
    // page is already set up, so false can leave some series filled.
    if (!header.line(name)) {
      formError(kDosWorkfileFormError, path);
      return false;
    }
    series* target = seriesNamed(page, name);
    if (target == nullptr) return false;
    // Block 0 is the residuals, hence i + 1: with 400-byte blocks the first named series starts at
    // 11 + 400 = 411.
    readMbfBlock(*target, data,
                 kDosLeadBytes + static_cast<size_t>(blockBytes * static_cast<uint64_t>(i + 1)));
  }
  finishRead(page, path, sampleText);
  return !threadErrorPending();
}

bool writeLegacyDosWorkfile(workfile& page, const vstring& path) {
  if (threadErrorPending()) return false;
  const int32_t n = page.obsCount();
  const LegacyGeometry g = geometryOf(page);
  const std::vector<const series*> written = seriesToWrite(page);
  // The header gets one range, so a sample with gaps or a condition is stored as the span from its
  // first to its last observation.
  const auto [first, last] = sampleBounds(page);

  char line[256];
  // The field order has to match parseDosHeader, which reads by position.
  std::snprintf(line, sizeof line, "%d,%ld,%ld,%d,%d,%ld,%ld,%ld,", 0, static_cast<long>(written.size()),
                static_cast<long>(n), 3, 0, static_cast<long>(g.periods), static_cast<long>(g.startYear),
                static_cast<long>(g.startPeriod));
  std::string header(line);
  formatCNumber(line, sizeof line, "%f,", static_cast<double>(g.step));
  header += line;
  // The closing 0 is the number of ranges beyond the first, so exactly one range line must follow.
  std::snprintf(line, sizeof line, "\"%s\",%ld\n", g.format, 0L);
  header += line;
  std::snprintf(line, sizeof line, "%ld,%ld\n", static_cast<long>(first), static_cast<long>(last));
  header += line;

  std::string data(kDosMagic);
  data.append(kDosLeadBytes - data.size(), '\0');
  // May create the series. The list of series was collected earlier and leaves the residuals out
  // in any case.
  const series* resid = residualSeries(page);
  if (resid == nullptr) return false;
  appendMbfBlock(data, *resid, n);
  // One loop writes both the name and the block, which keeps the order of the two files the same.
  for (const series* s : written) {
    header += s->name();
    header += '\n';
    appendMbfBlock(data, *s, n);
  }
  data.append(kDosFillerBytes, '\0');

  const std::string stem = stemOf(std::string(path.view()));
  // The data file goes first, and if it fails the header is not written. Both names come from the
  // stem, whatever extension the path had.
  return writeWholeFile(stem + ".wf", data, true) && writeWholeFile(stem + ".H", header, false);
}

bool readLegacyMacWorkfile(workfile& page, const vstring& path) {
  if (threadErrorPending()) return false;
  std::string bytes;
  if (!readWholeFile(std::string(path.view()), bytes)) return false;
  const auto refuse = [&path] {
    formError(kMacWorkfileFormError, path);
    return false;
  };
  // The name up to the first zero byte of the first 26.
  const std::string_view lead = std::string_view(bytes).substr(0, std::min<size_t>(bytes.size(), 26));
  // The zero bytes after the name end the comparison, so a longer name with the same beginning
  // does not match. A file of another kind gets its own error, apart from the one for a damaged
  // Mac file.
  if (lead.substr(0, lead.find('\0')) != kMacMagic || bytes.size() < 26) {
    threadErrorSetWithTexts(kNotMacWorkfileError, path, vstring());
    return false;
  }
  BigEndianReader in(bytes);
  in.seek(kMacCountsAt);
  int32_t observations = 0, seriesCount = 0, periods = 0, startYear = 0, startPeriod = 0;
  uint32_t stepBits = 0;
  std::string format;
  // The fields have no separators, so the order of these reads is the layout itself and must stay
  // in step with writeLegacyMacWorkfile.
  if (!in.int32(observations) || !in.int32(seriesCount) || !in.int32(periods) || !in.int32(startYear) ||
      !in.int32(startPeriod) || !in.uint32(stepBits) || !in.text(format))
    return refuse();
  if (observations < 1 || seriesCount < 1) return refuse();

  int32_t extraRanges = 0;
  // A range takes 8 bytes, so the count is checked against the bytes left before the vector is
  // sized from it.
  if (!in.int32(extraRanges) || extraRanges < 0 || extraRanges >= observations ||
      (static_cast<uint64_t>(extraRanges) + 1) * 8 > in.remaining())
    return refuse();
  std::vector<std::pair<int32_t, int32_t>> ranges(static_cast<size_t>(extraRanges) + 1);
  // All the first observations come before all the last ones: three ranges are three firsts and
  // then three lasts, 24 bytes.
  for (auto& r : ranges)
    if (!in.int32(r.first)) return refuse();
  for (auto& r : ranges)
    if (!in.int32(r.second)) return refuse();
  int32_t k = 0;
  // The skipped part is k + 1 pairs of 4-byte numbers, so even k = 0 passes over 8 bytes.
  if (!in.int32(k) || k < 0 || !in.skip(8 * static_cast<uint64_t>(k) + 8)) return refuse();
  std::string condition;
  if (!in.text(condition)) return refuse();
  // The condition stops at the end byte; that byte and what follows it must not reach the sample
  // text.
  if (const size_t end = condition.find(kConditionEnd); end != std::string::npos) condition.resize(end);

  // The data blocks, then one counted name per series.
  const uint64_t blockBytes = static_cast<uint64_t>(observations) * 4;
  // Division keeps the test free of overflow, and once it holds, the offsets computed from these
  // counts lie inside the file.
  if (static_cast<uint64_t>(seriesCount) > in.remaining() / blockBytes || !rangesFit(ranges, observations))
    return refuse();
  const uint64_t dataBytes = blockBytes * static_cast<uint64_t>(seriesCount);
  const size_t dataAt = in.position();
  (void)in.skip(dataBytes);
  // The names lie behind all the data, so the blocks are skipped now and decoded later. Taking
  // every name before the page is touched means a file cut short here is refused with the page
  // unchanged.
  std::vector<std::string> names;
  for (int32_t i = 0; i < seriesCount; ++i) {
    std::string name;
    if (!in.text(name)) return refuse();
    names.push_back(std::move(name));
  }

  if (!setupFromLegacyHeader(page, observations, periods, startYear, startPeriod)) return false;
  std::string sampleText = rangesText(page, ranges);
  // The condition is only attached here; finishRead parses it once the series it may name exist.
  if (!condition.empty()) sampleText += " IF " + condition;
  for (int32_t i = 0; i < seriesCount; ++i) {
    series* target = seriesNamed(page, names[static_cast<size_t>(i)]);
    if (target == nullptr) return false;
    const std::span<double> values = target->elementSpan();
    // The offset multiplies in size_t because i is cast first; in int32_t it could overflow for a
    // large file.
    BigEndianReader block(std::string_view(bytes).substr(dataAt + static_cast<size_t>(i) * observations * 4));
    for (double& v : values) {
      uint32_t bits = 0;
      (void)block.uint32(bits);
      v = singleToDouble(bits);
    }
    target->touch();
  }
  // An IF condition the page cannot take does not fail the read: the sample then covers all
  // observations.
  finishRead(page, path, sampleText);
  return !threadErrorPending();
}

bool writeLegacyMacWorkfile(workfile& page, const vstring& path) {
  if (threadErrorPending()) return false;
  const int32_t n = page.obsCount();
  const LegacyGeometry g = geometryOf(page);
  const std::vector<const series*> written = seriesToWrite(page);

  std::string out(kMacMagic);
  // Name and zeros make 23 bytes and the next two numbers 4 more, which puts the observation count
  // at byte 27, where the reader seeks it.
  out.append(6, '\0');
  appendBigEndian(out, 2, 2);
  appendBigEndian(out, 1, 2);
  appendBigEndian(out, static_cast<uint32_t>(n), 4);
  appendBigEndian(out, static_cast<uint32_t>(written.size()), 4);
  appendBigEndian(out, static_cast<uint32_t>(g.periods), 4);
  appendBigEndian(out, static_cast<uint32_t>(g.startYear), 4);
  appendBigEndian(out, static_cast<uint32_t>(g.startPeriod), 4);
  appendBigEndian(out, std::bit_cast<uint32_t>(g.step), 4);
  writeCountedText(out, g.format);
  // The whole page is stored as the range, whatever its current sample is, unlike the DOS form.
  appendBigEndian(out, 0, 4);                         // one range
  appendBigEndian(out, 1, 4);                         // from the first
  appendBigEndian(out, static_cast<uint32_t>(n), 4);  // to the last observation
  appendBigEndian(out, 0, 4);                         // k = 0: 8 bytes follow
  appendBigEndian(out, 1, 4);
  appendBigEndian(out, static_cast<uint32_t>(n), 4);
  writeCountedText(out, "");  // no IF condition
  // All blocks come first and then all names, both in the order of the same list, as the reader
  // pairs them by position.
  for (const series* s : written)
    for (int32_t i = 0; i < n; ++i) appendBigEndian(out, doubleToSingle(s->valueAt(i)), 4);
  for (const series* s : written) writeCountedText(out, s->name());
  // The numbers 1 to the series count and the closing fields follow the names;
  // readLegacyMacWorkfile stops before them.
  for (size_t i = 1; i <= written.size(); ++i) appendBigEndian(out, static_cast<uint32_t>(i), 4);
  appendBigEndian(out, 0, 4);
  appendBigEndian(out, 0, 2);
  writeCountedText(out, "");
  return writeWholeFile(std::string(path.view()), out, true);
}

}  // namespace tamrix
