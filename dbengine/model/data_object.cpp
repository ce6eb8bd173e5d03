/*
 * Converts records to and from one byte layout: a fixed header, an optional attribute text, a data
 * section and, for series, a trailer reached through a pointer record. Writing first has layoutOf
 * work out the sizes, then emits the parts in that order. Reading decodes the header, derives
 * frequency and range from it, and then visits the sections by their stored offsets. Offsets count
 * from the object's first byte, so an object may start anywhere in its stream. Numbers are
 * little-endian whatever the machine, and sizes or offsets that do not fit the bytes end in error
 * 510.
 */
#include "dbengine/model/data_object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dbengine/core/buffer_helpers.h"
#include "dbengine/core/keyword_tables.h"
#include "dbengine/model/header_calendar.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/civil_calendar.h"

namespace tamrix {
namespace {

// The eleven characters are followed by NULs up to sixteen bytes. Twelve bytes are compared on
// reading, so the first NUL counts as part of the mark; the other mark fills all twelve with
// characters and has no NUL.
constexpr char kMagic[16] = "Tamrix File";
constexpr char kOtherMagic[12] = {'N', 'e', 'w', ' ', 'B', 'r', 'e', 'n', 'l', 'o', 'c', 'k'};
constexpr char kNameArea[] = "NAME";
constexpr int32_t kDisplayFormatSize = 16;
// Text widths are stored in a signed 16-bit field, and this is its largest value.
constexpr int32_t kLargestStoredWidth = 32767;
// Stored values are read and written in pieces of this many bytes.
constexpr int32_t kPieceBytes = 1 << 16;

// ---------------------------------------------------------------------------
// Little-endian fields in byte arrays.

void put16(uint8_t* p, int32_t v) {
  // Bits above the sixteenth are dropped without notice, so callers keep their values in range.
  // 0x1234 is stored as the bytes 34 12.
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, int32_t v) {
  // The shifts work on an unsigned copy, so negative numbers come out as their two's complement:
  // -2 is stored as FE FF FF FF.
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The cast back to 16 bits restores the sign, so FF FF reads as -1. A caller that wants an
// unsigned word must cast again, as object_header_decode does for the conversion word.
int16_t get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

int32_t get32(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

uint64_t get64(const uint8_t* p) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
  return u;
}

// Eighteen bytes without padding: a 16-bit kind, then four 32-bit numbers at 2, 6, 10 and 14.
// getSection depends on the same offsets. `a` serves as a length in bytes and `offset` as a
// distance from the start of the object.
void putSection(uint8_t* p, const section_record& r) {
  put16(p, r.kind);
  put32(p + 2, r.a);
  put32(p + 6, r.b);
  put32(p + 10, r.offset);
  put32(p + 14, r.d);
}

section_record getSection(const uint8_t* p) {
  return section_record{get16(p), get32(p + 2), get32(p + 6), get32(p + 10), get32(p + 14)};
}

// Ten bytes of 16-bit numbers followed by six single bytes fill the sixteen of kDisplayFormatSize;
// getDisplayFormat mirrors this order, so the two change together.
void putDisplayFormat(uint8_t* p, const display_format_record& f) {
  for (int i = 0; i < 3; ++i) put16(p + 2 * i, f.words[i]);
  put16(p + 6, f.width);
  put16(p + 8, f.extra);
  for (int i = 0; i < 3; ++i) p[10 + i] = f.settings[i];
  for (int i = 0; i < 3; ++i) p[13 + i] = f.reserved[i];
}

display_format_record getDisplayFormat(const uint8_t* p) {
  display_format_record f;
  for (int i = 0; i < 3; ++i) f.words[i] = get16(p + 2 * i);
  f.width = get16(p + 6);
  f.extra = get16(p + 8);
  for (int i = 0; i < 3; ++i) f.settings[i] = p[10 + i];
  for (int i = 0; i < 3; ++i) f.reserved[i] = p[13 + i];
  return f;
}

[[noreturn]] void badHeader() { throw db_exception(kErrorBadObjectHeader); }

[[noreturn]] void notADataObject(const counted_string& name) {
  std::string arguments(name.view());
  arguments += ";data object";
  throw db_exception::with_text(kErrorNotA, arguments);
}

// ---------------------------------------------------------------------------
// The layout of a record's object form.

struct Layout {
  int16_t storedKind = 0;
  // Bytes at the front of the data section that describe the values rather than hold them; the
  // writer subtracts them from dataSize for the section record's second size.
  int32_t subHeader = 0;
  bool dataHeader = false;
  bool trailer = false;
  // Numbers as 4-byte floats (series of value kind 1).
  bool floats = false;
  bool texts = false;
  // The data section's size as the header gives it, and the bytes it takes.
  int64_t dataSize = 0;
  // Differs from dataSize just for single texts, whose section record in front is counted here but
  // not there. Offsets of whatever follows must be worked out from this field.
  int64_t sectionBytes = 0;
};

// Works out the sizes of the data section from the buffers' counts alone, without writing. Both
// data_record_stored_size and the writer rely on it, so a change to the bytes written for a type
// has to be matched here. Returns false for a type that has no object form, leaving `out` at its
// defaults.
bool layoutOf(const data_record& record, int32_t valueKind, Layout& out) {
  const int64_t n = record.values.count();
  const int64_t textBytes = record.bytes.count();
  out = Layout{};
  switch (record.type) {
    case dbtype::kStringVector:
      out.storedKind = storedkind::kStringVector;
      out.subHeader = 6;
      out.texts = true;
      out.dataSize = out.sectionBytes = 6 + textBytes;
      return true;
    case dbtype::kString:
    case dbtype::kOldGroup:
      out.storedKind = record.type == dbtype::kString ? storedkind::kString : storedkind::kOldGroupText;
      out.subHeader = kSectionRecordSize;
      out.texts = true;
      out.dataSize = textBytes + 1;
      // The text `abc` gives a dataSize of 4, with its NUL, and takes 18 + 4 = 22 bytes.
      out.sectionBytes = kSectionRecordSize + textBytes + 1;
      return true;
    case dbtype::kAlpha:
      out.storedKind = storedkind::kAlpha;
      out.subHeader = kDataHeaderSize;
      out.dataHeader = true;
      out.texts = true;
      out.dataSize = out.sectionBytes = kDataHeaderSize + textBytes;
      return true;
    case dbtype::kScalar:
      out.storedKind = storedkind::kScalar;
      out.subHeader = 8;
      out.dataSize = out.sectionBytes = 8;
      return true;
    case dbtype::kSym:
    case dbtype::kMatrix:
    case dbtype::kVector:
    case dbtype::kCoef:
    case dbtype::kSeries: {
      const bool series = record.type == dbtype::kSeries;
      // Only series can be stored as floats; for a matrix or vector a value kind of kFloats is
      // ignored and doubles are written.
      out.floats = series && valueKind == valuekind::kFloats;
      out.storedKind = series ? (out.floats ? storedkind::kSeriesFloats : storedkind::kSeriesDoubles)
                       : record.type == dbtype::kSym    ? storedkind::kSym
                       : record.type == dbtype::kMatrix ? storedkind::kMatrix
                       : record.type == dbtype::kVector ? storedkind::kVector
                                                        : storedkind::kCoef;
      out.subHeader = kDataHeaderSize;
      out.dataHeader = true;
      out.trailer = series;
      // Ten observations take 80 bytes after the data header as doubles and 40 as floats.
      out.dataSize = out.sectionBytes = kDataHeaderSize + (out.floats ? 4 : 8) * n;
      return true;
    }
    default: return false;
  }
}

// A text that is set but empty still takes one byte for its NUL; one that is not set takes none.
int64_t attributeBytes(const data_record& record) {
  return record.attribute_text.text.is_set() ? record.attribute_text.text.length() + 1 : 0;
}

// ---------------------------------------------------------------------------
// Frequency and calendar blocks.

frequency_block frequencyBlockOf(const db_date& start) {
  // Describes the start date in the form that startOfFrequencyBlock reads back. Each class gets
  // its own kind number, and the two switches must agree on them. A date of no known class gets
  // kind 50, which the reading side turns into an empty date.
  frequency_block block;
  int32_t year = 0, period = 0, sub = 0;
  db_date_year_period(start, year, period, sub);
  const auto set = [&](int16_t kind, int16_t perYear, int16_t subKind) {
    block.kind = kind;
    block.periods_per_year = perYear;
    block.sub_kind = subKind;
  };
  bool dayParts = false;
  switch (db_date_class(start)) {
    case dbfreq::kNumbered: set(6, 1, 0); break;
    case dbfreq::kAnnual: set(0, 1, 0); break;
    case dbfreq::kSemiAnnual: set(7, 2, 1); break;
    case dbfreq::kQuarterly: set(1, 4, 1); break;
    case dbfreq::kMonthly: set(2, 12, 1); break;
    case dbfreq::kWeekly:
      set(3, 5, 2);
      dayParts = true;
      break;
    case dbfreq::kBusinessDaily:
      set(4, 5, 2);
      dayParts = true;
      break;
    case dbfreq::kDaily:
      set(5, 7, 2);
      dayParts = true;
      break;
    default: set(50, 0, 0); break;
  }
  if (dayParts) {
    // Codes of the day-based classes hold the year times 1000 plus the day of the year. 1990032
    // gives year 1990 and day 32, stored as month 2, day 1.
    year = start.code / 1000;
    monthAndDayFromDayOfYear(year, start.code % 1000, period, sub);
  }
  block.values[0] = year;
  block.values[1] = period;
  block.values[2] = sub;
  return block;
}

// The start that an older header's frequency block names: 510 for values
// that name no date of the kind.
db_date startOfFrequencyBlock(const frequency_block& block) {
  const int32_t year = block.values[0];
  const int32_t period = block.values[1];
  const int32_t third = block.values[2];
  const auto yearPeriod = [&](int32_t dbClass, int32_t periods) {
    // Values from the stream are checked before the date is built: a quarterly block with period 5
    // is refused with 510, as is one with period 0.
    if (year < 0 || year > 9999 || period < 1 || period > periods) badHeader();
    return db_date_from_year_period(dbClass, year, period, 0);
  };
  const auto yearMonthDay = [&](int32_t dbClass) {
    // Years below 100 are taken as 19xx for the check of the day. Year 92 with 29 February passes
    // because 1992 is a leap year, while 30 February does not.
    const int32_t fullYear = year < 100 ? year + 1900 : year;
    if (year < 0 || fullYear > 9999 || period < 1 || period > 12 || third < 1 ||
        third > daysInMonth(fullYear, period)) {
      badHeader();
    }
    return db_date_period_start(dbClass, year, period, third);
  };
  switch (block.kind) {
    case 0: return yearPeriod(dbfreq::kAnnual, 1);
    case 1: return yearPeriod(dbfreq::kQuarterly, 4);
    case 2: return yearPeriod(dbfreq::kMonthly, 12);
    case 7: return yearPeriod(dbfreq::kSemiAnnual, 2);
    case 6:
      // Observation numbers as a calendar block can hold them.
      if (year < 0 || year >= kMsPerDay) badHeader();
      return db_date_from_year_period(dbfreq::kNumbered, year, 1, 0);
    case 3: return yearMonthDay(dbfreq::kWeekly);
    case 4: return yearMonthDay(dbfreq::kBusinessDaily);
    case 5: return yearMonthDay(dbfreq::kDaily);
    // Kinds not listed, the writer's 50 among them, are no error and give a date without a class.
    default: return db_date{};
  }
}

calendar_block calendarBlockOf(const record_header& header) {
  calendar_block block;
  // NaN stands for "no base date" and is what rangeFromCalendarBlock tests for, so it stays in
  // place unless a usable anchor is found below.
  block.base_date = std::numeric_limits<double>::quiet_NaN();
  FrequencyCalendar calendar;
  // Without a start the calendar has no base date.
  const bool anchored = header_calendar(calendar, header.frequency, header.intraday, header.start);
  // A header without a calendar keeps a base unit of 0, which is the sign for undated on reading.
  if (calendar.baseUnit() == 0) return block;
  const DatePair anchor = calendar.anchor();
  // A pair without a day carries a bare number in its milliseconds. It can be stored only from 0
  // up to, but not including, one day's worth, the same range that the reading side enforces for
  // numbered dates.
  const bool representable = anchor.hasDay() || (anchor.ms >= 0 && anchor.ms < kMsPerDay);
  if (anchored && representable) block.base_date = datePairToNumber(anchor);
  block.base_unit = static_cast<int16_t>(calendar.baseUnit());
  block.units_per_observation = static_cast<int16_t>(calendar.unitsPerObservation());
  block.values[0] = calendar.startOffset();
  block.values[1] = calendar.cycleKept();
  block.values[2] = calendar.cycleLength();
  block.values[3] = calendar.outerKept();
  block.values[4] = calendar.outerLength();
  return block;
}

// Frequency, window and range from a calendar block.
void rangeFromCalendarBlock(record_header& header, const object_header& object) {
  // Expects the header's name and observations to be set already: the first is used in an error
  // text, the second to find the end of the range.
  const calendar_block& block = object.calendar;
  header.intraday = intraday_window{};
  if (block.base_unit == 0) {
    header.frequency = dbfreq::kUndated;
    word_pair_clear(header.start);
    word_pair_clear(header.end);
    return;
  }
  // NaN must be caught before the conversion, which needs a real number of days; it becomes the
  // missing date instead.
  const DatePair anchor = std::isnan(block.base_date) ? kNADate : dateToDayAndMillis(block.base_date);
  FrequencyCalendar calendar;
  if (!calendar.setStoredFields(anchor, block.base_unit, block.units_per_observation, block.values[0],
                                block.values[1], block.values[2], block.values[3], block.values[4])) {
    badHeader();
  }
  WeekdayTimeWindow window;
  const int32_t code = db_code_from_frequency(calendar.frequencyCode(&window));
  // The calendar's fields may be valid together and still match none of the engine's frequencies,
  // which is reported as an error of its own with the object's name.
  if (code == 0) throw db_exception::with_text(kErrorUnreadableFrequency, header.name);
  header.frequency = code;
  header.intraday = intraday_from_window(window);
  header.start = calendar_period(calendar, 0, code);
  // The range is counted on the calendar the header itself makes, from the
  // start of the period that holds the stored anchor.
  FrequencyCalendar own;
  // When the header's own calendar can be built it replaces the stored one, so that start and end
  // are counted on the same calendar that calendarBlockOf would build when the record is written
  // again.
  if (header_calendar(own, code, header.intraday, header.start)) {
    calendar = own;
    header.start = calendar_period(calendar, 0, code);
  }
  // A base date holds observation numbers from 0 up to a day's milliseconds.
  if (code == dbfreq::kNumbered && (header.start.code < 0 || header.start.code >= kMsPerDay)) badHeader();
  // Period 0 is the start, so twelve months from January 1990 end at period 11, December 1990.
  // With no observations the end is the period before the start. The subtraction is done in 64
  // bits because the count comes from the stream and may be the smallest 32-bit number.
  const int64_t last = int64_t{header.observations} - 1;
  header.end = last >= INT32_MIN && last <= INT32_MAX
                   ? calendar_period(calendar, static_cast<int32_t>(last), code)
                   : db_date{};
}

void rangeFromFrequencyBlock(record_header& header, const object_header& object) {
  header.intraday = intraday_window{};
  // Needs header.observations set beforehand, like its calendar counterpart. The frequency is not
  // stored as a code here but follows from the class of the start date.
  header.start = startOfFrequencyBlock(object.frequency);
  header.frequency = db_date_class(header.start);
  // Snapped to the start of its period (a weekend day to the next business day).
  FrequencyCalendar own;
  if (header_calendar(own, header.frequency, header.intraday, header.start)) {
    header.start = calendar_period(own, 0, header.frequency);
  }
  // An end that cannot be reached from the start is refused with 510, unlike the calendar path,
  // which leaves the end empty when the last index does not fit 32 bits.
  if (!db_date_add_periods_checked(header.start, int64_t{header.observations} - 1, header.end)) badHeader();
}

// ---------------------------------------------------------------------------
// Reading: every access is checked against the bytes behind the object's start.

class ObjectReader {
 public:
  // The stream must stand on the object's first byte. The size runs from there to the end of the
  // stream, not to the end of this object, and the position is put back afterwards so that reading
  // can begin.
  explicit ObjectReader(seekable_stream& stream) : stream_(stream) {
    start_ = stream.tell();
    stream.seek_from(0, kSeekFromEnd);
    size_ = stream.tell() - start_;
    stream.seek(start_);
  }

  int64_t position() { return stream_.tell() - start_; }
  int64_t size() const { return size_; }
  seekable_stream& stream() { return stream_; }

  // True when n bytes lie within the object from `offset`.
  [[nodiscard]] bool holds(int64_t offset, int64_t n) const {
    // Written as a subtraction so that a huge length cannot overflow a sum. With a size of 100,
    // offset 90 and n = 20 fail because 20 is more than the 10 bytes left; offset 100 with n = 0
    // passes.
    return offset >= 0 && n >= 0 && offset <= size_ && n <= size_ - offset;
  }
  void need(int64_t n) {
    if (!holds(position(), n)) badHeader();
  }
  void seekTo(int64_t offset) {
    if (!holds(offset, 0)) badHeader();
    stream_.seek(start_ + offset);
  }
  void read(void* bytes, int64_t n) {
    // The whole length is checked before the first piece, so a read that would run over the end
    // copies nothing.
    need(n);
    auto* out = static_cast<uint8_t*>(bytes);
    while (n > 0) {
      const auto part = static_cast<int32_t>(std::min<int64_t>(n, kPieceBytes));
      stream_.read_block(out, part);
      out += part;
      n -= part;
    }
  }
  int16_t read16() {
    uint8_t b[2];
    read(b, 2);
    return get16(b);
  }
  int32_t read32() {
    uint8_t b[4];
    read(b, 4);
    return get32(b);
  }
  double readDouble() {
    uint8_t b[8];
    read(b, 8);
    return std::bit_cast<double>(get64(b));
  }
  section_record readSection() {
    uint8_t b[kSectionRecordSize];
    read(b, kSectionRecordSize);
    return getSection(b);
  }

 private:
  seekable_stream& stream_;
  int64_t start_ = 0;
  int64_t size_ = 0;
};

// The header at the reader's position: 510 when it is short or not one.
object_header readObjectHeader(ObjectReader& reader) {
  uint8_t bytes[kObjectHeaderSize] = {};
  // The shortest header form must be there in full; newer ones are longer, but their length is
  // known only once the version has been decoded.
  if (!reader.holds(reader.position(), kObjectHeaderOldSize)) badHeader();
  reader.read(bytes, kObjectHeaderOldSize);
  if (!is_object_magic(reinterpret_cast<const char*>(bytes))) badHeader();
  object_header header;
  object_header_decode(bytes, kObjectHeaderOldSize, header);
  const int32_t size = object_header_size(header);
  if (size > kObjectHeaderOldSize) {
    // The rest is appended to the bytes already read and everything is decoded a second time, now
    // with the full size, so the fields that older headers lack get filled.
    reader.read(bytes + kObjectHeaderOldSize, size - kObjectHeaderOldSize);
    object_header_decode(bytes, size, header);
  }
  return header;
}

// n numbers of `width` bytes (4 or 8) into a double buffer; floats are
// widened to the doubles of their short decimals.
shared_buffer readNumbers(ObjectReader& reader, int64_t n, int32_t width) {
  // Comes before the allocation: a count invented by the file fails here, as does a negative one,
  // instead of asking for memory that no bytes stand behind.
  reader.need(n * width);
  shared_buffer raw(width, static_cast<int32_t>(n));
  std::vector<uint8_t> piece(static_cast<size_t>(std::min<int64_t>(n * width, kPieceBytes)));
  // Pieces hold whole elements since 4 and 8 both divide 65536. 20000 doubles are read as 8192,
  // 8192 and 3616.
  const int64_t perPiece = kPieceBytes / width;
  for (int64_t done = 0; done < n;) {
    const int64_t count = std::min(n - done, perPiece);
    reader.read(piece.data(), count * width);
    auto* out = static_cast<uint8_t*>(shared_buffer_element_at(raw, static_cast<int32_t>(done)));
    for (int64_t i = 0; i < count; ++i) {
      const uint8_t* p = piece.data() + i * width;
      if (width == 8) {
        // Decoding to an integer and copying its bits gives the machine's byte order without doing
        // arithmetic on the value, so NaN patterns are not disturbed.
        const uint64_t bits = get64(p);
        std::memcpy(out + i * 8, &bits, 8);
      } else {
        const auto bits = static_cast<uint32_t>(get32(p));
        std::memcpy(out + i * 4, &bits, 4);
      }
    }
    done += count;
  }
  // Doubles are returned as read, while floats need a second buffer, so for a moment both lie in
  // memory.
  if (width == 8) return raw;
  return floats_to_doubles_keeping_missing(raw, kDbMissing);
}

shared_buffer readBytes(ObjectReader& reader, int64_t n) {
  // Checked before allocating, for the same reason as in readNumbers. A length of 0 passes and
  // gives an empty buffer without asking for its first element.
  reader.need(n);
  shared_buffer out(1, static_cast<int32_t>(n));
  if (n > 0) reader.read(shared_buffer_element_at(out, 0), n);
  return out;
}

// A 32-bit product of counts read from a stream, or 510.
int32_t checkedProduct(int64_t a, int64_t b) {
  // Both factors come from fields of at most 32 bits, so the 64-bit product cannot overflow. 70000
  // by 70000 gives 4900000000, which is above INT32_MAX and ends in 510.
  if (a < 0 || b < 0) badHeader();
  const int64_t p = a * b;
  if (p > INT32_MAX) badHeader();
  return static_cast<int32_t>(p);
}

// The attribute text is a C text: it ends at its first NUL.
counted_string attributeText(const char* bytes, int32_t n) {
  return counted_string(bytes, static_cast<int32_t>(strnlen(bytes, static_cast<size_t>(n))));
}

bool typeHasDataHeader(int32_t type) {
  // Relies on the type codes from kSym to kSeries lying next to each other; a new code placed
  // between them would be read with a data header.
  return type == dbtype::kAlpha || (type >= dbtype::kSym && type <= dbtype::kSeries);
}

// The stored kinds that a type's data section may have; packed blocks are
// known but not read here.
bool kindFitsType(int32_t type, int16_t kind) {
  switch (type) {
    case dbtype::kStringVector: return kind == storedkind::kStringVector;
    case dbtype::kString: return kind == storedkind::kString || kind == storedkind::kOldGroupText;
    case dbtype::kAlpha: return kind == storedkind::kAlpha || kind == storedkind::kPackedTexts;
    case dbtype::kScalar: return kind == storedkind::kScalar;
    case dbtype::kSym: return kind == storedkind::kSym || kind == storedkind::kPackedNumbers;
    case dbtype::kMatrix: return kind == storedkind::kMatrix || kind == storedkind::kPackedNumbers;
    case dbtype::kVector: return kind == storedkind::kVector || kind == storedkind::kPackedNumbers;
    case dbtype::kCoef: return kind == storedkind::kCoef || kind == storedkind::kPackedNumbers;
    // A series may hold texts as well as numbers, so the alpha kinds are accepted here; the header
    // conversion sets its value kind to match.
    case dbtype::kSeries:
      return kind == storedkind::kSeriesDoubles || kind == storedkind::kSeriesFloats ||
             kind == storedkind::kPackedNumbers || kind == storedkind::kAlpha ||
             kind == storedkind::kPackedTexts;
    default: return true;  // a group's section is read by the general rule
  }
}

void readDataSection(data_record& record, ObjectReader& reader, const object_header& object) {
  const int16_t kind = object.data.kind;
  if (!kindFitsType(record.type, kind)) badHeader();
  // Types without a data header, such as scalars, keep these ones and so end up as 1 x 1.
  int64_t rows = 1;
  int64_t columns = 1;
  int64_t count = 1;
  int32_t width = 0;
  // The data header is rows, columns, two words that are skipped, the element count and a 16-bit
  // width, 22 bytes in all. The writer emits the same sequence.
  if (typeHasDataHeader(record.type)) {
    rows = reader.read32();
    columns = reader.read32();
    (void)reader.read32();
    (void)reader.read32();
    count = reader.read32();
    width = reader.read16();
    // A symmetric matrix keeps its lower triangle only, as the program
    // stores it: n (n + 1) / 2 values of an n x n matrix.
    const bool packedSymmetric =
        record.type == dbtype::kSym && rows == columns && rows >= 0 && count == rows * (rows + 1) / 2;
    // A 3 x 3 matrix must announce 9 elements, or 6 if it is symmetric; any other count is 510.
    // The full product is checked first, so rows times columns must fit 32 bits even when only the
    // triangle is stored.
    if ((checkedProduct(rows, columns) != count && !packedSymmetric) || width < 0) badHeader();
  }
  switch (kind) {
    case storedkind::kSeriesFloats: record.values = readNumbers(reader, count, 4); break;
    case storedkind::kVector:
      record.values = readNumbers(reader, count, 8);
      // The header conversion leaves a vector's observations at -1, because the count is known
      // only from the data section.
      record.observations = static_cast<int32_t>(count);
      break;
    case storedkind::kScalar: {
      double x = reader.readDouble();
      // Undoes what writeNumbers does for scalars: a missing value is NaN in the stream and
      // kDbMissing in memory.
      if (std::isnan(x)) x = kDbMissing;
      record.values = shared_buffer_create_from(8, 1, &x);
      break;
    }
    case storedkind::kOldGroupText:
    case storedkind::kString: {
      // A single text lies behind a second section record, whose offset again counts from the
      // start of the object and has to be checked by itself.
      const section_record text = reader.readSection();
      if (text.a < 0 || !reader.holds(text.offset, text.a)) badHeader();
      reader.seekTo(text.offset);
      shared_buffer bytes = readBytes(reader, text.a);
      // The stored length includes the NUL. For `abc` four bytes are read, which moves the reader
      // past the NUL, and the count is then cut to 3. A length of 0 stays 0.
      const int32_t length = std::max(text.a - 1, 0);
      shared_buffer_set_count(bytes, length);
      record.bytes = bytes;
      record.element_width = length;
      record.value_kind = valuekind::kTexts;
      break;
    }
    case storedkind::kPackedNumbers:
    case storedkind::kPackedTexts:
      // Packed blocks belong to workfile pages, not to stored objects.
      throw db_exception::with_text(kErrorUnreadableType, record.name);
    case storedkind::kAlpha:
      // Three texts of width 5 are 15 bytes laid end to end without separators.
      record.bytes = readBytes(reader, checkedProduct(count, width));
      record.element_width = width;
      record.value_kind = valuekind::kTexts;
      break;
    case storedkind::kStringVector: {
      // String vectors have a short header of their own, a 16-bit width and then a 32-bit count,
      // the 6 bytes that layoutOf adds. A negative count is caught by checkedProduct.
      width = reader.read16();
      count = reader.read32();
      if (width < 0) badHeader();
      record.bytes = readBytes(reader, checkedProduct(count, width));
      record.element_width = width;
      record.value_kind = valuekind::kTexts;
      // The rows keep the count even for texts of width 0, where the number of bytes no longer
      // tells it; textShape takes it from there when the record is written.
      rows = count;
      columns = 1;
      record.observations = static_cast<int32_t>(count);
      break;
    }
    default: record.values = readNumbers(reader, count, 8); break;
  }
  record.rows = static_cast<int32_t>(rows);
  record.columns = static_cast<int32_t>(columns);
}

void readTrailer(data_record& record, ObjectReader& reader, int64_t version) {
  // The header points at this pointer record, and the record in turn points at the trailer proper,
  // which the writer places in front of it.
  const section_record pointer = reader.readSection();
  // Any other kind means that there is no trailer to read, not that the object is bad, and the
  // display format stays as it was.
  if (pointer.kind != storedkind::kTrailerPointer) return;
  const bool series = record.type == dbtype::kSeries;
  const int64_t needed = series ? kSeriesTrailerSize : kDisplayFormatSize;
  // The trailer may not lie inside the header, and for a series its whole length is checked here,
  // before any part is read.
  if (pointer.offset < kObjectHeaderOldSize || !reader.holds(pointer.offset, needed)) badHeader();
  reader.seekTo(pointer.offset);
  uint8_t format[kDisplayFormatSize];
  reader.read(format, kDisplayFormatSize);
  record.display_format = getDisplayFormat(format);
  if (!series) return;
  (void)reader.readSection();
  const section_record dependency = reader.readSection();
  uint8_t flags[2];
  reader.read(flags, 2);
  // The second flag byte is taken only from objects above this version; for others dependency_type
  // is left alone.
  if (version > 800512) record.dependency_type = flags[1];
  if (dependency.kind == storedkind::kTextReference && dependency.a > 0) {
    // The length counts one closing byte that is not part of the text, so 6 stands for five
    // characters.
    if (!reader.holds(dependency.offset, dependency.a - 1)) badHeader();
    reader.seekTo(dependency.offset);
    const shared_buffer text = readBytes(reader, dependency.a - 1);
    record.dependency_spec =
        counted_string(static_cast<const char*>(shared_buffer_element(text, 0)), text.count());
  }
}

// ---------------------------------------------------------------------------
// Writing.

class ObjectWriter {
 public:
  explicit ObjectWriter(writeable_stream& stream) : stream_(stream) {}
  void write(const void* bytes, int64_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    // The stream takes a 32-bit length, so long data goes out in pieces; a length of 0 makes no
    // call at all.
    while (n > 0) {
      const auto part = static_cast<int32_t>(std::min<int64_t>(n, kPieceBytes));
      stream_.write(p, part);
      p += part;
      n -= part;
    }
  }
  void write16(int32_t v) {
    uint8_t b[2];
    put16(b, v);
    write(b, 2);
  }
  void write32(int32_t v) {
    uint8_t b[4];
    put32(b, v);
    write(b, 4);
  }
  void writeSection(const section_record& r) {
    uint8_t b[kSectionRecordSize];
    putSection(b, r);
    write(b, kSectionRecordSize);
  }
  // Doubles, or floats rounded from them; scalars' missing value as NaN.
  void writeNumbers(const shared_buffer& values, bool floats, bool missingAsNaN) {
    const int32_t n = values.count();
    const int32_t width = floats ? 4 : 8;
    std::vector<uint8_t> piece;
    piece.reserve(static_cast<size_t>(std::min<int64_t>(int64_t{n} * width, kPieceBytes)));
    // The narrowing is done for the whole buffer at once; when doubles are written this merely
    // refers to the same values.
    const shared_buffer narrowed = floats ? doubles_to_floats(values) : values;
    for (int32_t i = 0; i < n; ++i) {
      uint8_t b[8];
      if (floats) {
        uint32_t bits = 0;
        std::memcpy(&bits, shared_buffer_element(narrowed, i), 4);
        put32(b, static_cast<int32_t>(bits));
      } else {
        double x = *static_cast<const double*>(shared_buffer_element(values, i));
        uint64_t bits = std::bit_cast<uint64_t>(x);
        // Whatever NaN a scalar held, a single fixed pattern is stored. Other types pass false and
        // keep kDbMissing as an ordinary number, since their values are read back without
        // translation.
        if (missingAsNaN && (x == kDbMissing || std::isnan(x))) bits = kStoredMissingBits;
        put64(b, bits);
      }
      piece.insert(piece.end(), b, b + width);
      // Both widths divide kPieceBytes, so the buffer is exactly full when it is flushed and does
      // not outgrow what was reserved.
      if (piece.size() >= static_cast<size_t>(kPieceBytes)) {
        write(piece.data(), static_cast<int64_t>(piece.size()));
        piece.clear();
      }
    }
    if (!piece.empty()) write(piece.data(), static_cast<int64_t>(piece.size()));
  }
  void writeBytes(const shared_buffer& bytes) {
    if (bytes.count() > 0) write(shared_buffer_element(bytes, 0), bytes.count());
  }

 private:
  writeable_stream& stream_;
};

[[noreturn]] void cannotWrite(const counted_string& name) {
  throw db_exception::with_text(kErrorUnwritableType, name);
}

// Width and element count of a record's texts; elements of width 0 are
// counted by the record's rows.
void textShape(const data_record& record, int32_t& width, int32_t& count) {
  const int32_t bytes = record.bytes.count();
  width = record.element_width;
  // A negative width means that it was not recorded: 12 bytes for 4 observations give a width of
  // 3, and the next line then counts 4 elements. Without observations the width becomes 0.
  if (width < 0) width = record.observations > 0 ? bytes / record.observations : 0;
  count = width > 0 ? bytes / width : std::max(record.rows, 0);
}

// Rows and columns for the data header: the record's when they hold the
// elements written, else one column.
void dimensions(const data_record& record, int32_t count, int32_t& rows, int32_t& columns) {
  // Multiplied in 64 bits so that large dimensions cannot wrap round to a match. 2 x 3 is kept for
  // 6 elements, but with 5 elements the header says 5 x 1, which satisfies the product check on
  // reading.
  if (record.rows >= 0 && record.columns >= 0 && int64_t{record.rows} * record.columns == count) {
    rows = record.rows;
    columns = record.columns;
  } else {
    rows = count;
    columns = 1;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

int32_t object_header_size(const object_header& header) {
  // The header grew at its end with later versions, so the version alone tells the length. The
  // thresholds are tested from the oldest up, and that order matters.
  const int64_t version = object_header_version(header);
  if (version < kObjectVersionMidHeader) return kObjectHeaderOldSize;
  if (version < kObjectVersionCalendar) return kObjectHeaderMidSize;
  return kObjectHeaderSize;
}

// Needs twelve readable bytes. The last compared byte of the first mark is a NUL, so the same
// words with a further letter behind them do not match.
bool is_object_magic(const char* first12) {
  return std::memcmp(first12, kMagic, 12) == 0 || std::memcmp(first12, kOtherMagic, 12) == 0;
}

void object_header_encode(const object_header& h, uint8_t out[kObjectHeaderSize]) {
  // Clearing first gives the gaps between fields, such as bytes 16 to 31 and 102 to 106, a fixed
  // value instead of leftover memory. The offsets below are the stored format and must match
  // object_header_decode.
  std::memset(out, 0, kObjectHeaderSize);
  std::memcpy(out, h.magic, 16);
  out[32] = h.byte_order;
  out[33] = h.flag;
  put16(out + 34, h.major_version);
  put16(out + 36, h.minor_version);
  put32(out + 38, h.attribute_offset);
  put32(out + 42, h.attribute_length);
  put16(out + 46, h.type);
  putSection(out + 48, h.data);
  std::memcpy(out + 66, h.name, 30);
  put16(out + 96, h.conversion_word);
  put32(out + 98, h.constant);
  out[107] = h.byte107;
  put32(out + 108, h.trailer_position);
  put32(out + 114, h.directory_entry);
  put32(out + 118, h.last_update);
  put16(out + 122, h.frequency.kind);
  put16(out + 124, h.frequency.periods_per_year);
  put16(out + 126, h.frequency.sub_kind);
  for (int i = 0; i < 3; ++i) put32(out + 128 + 4 * i, h.frequency.values[i]);
  put32(out + 140, h.observations);
  put32(out + 144, h.reserved144);
  put64(out + 148, std::bit_cast<uint64_t>(h.calendar.base_date));
  put16(out + 156, h.calendar.base_unit);
  put16(out + 158, h.calendar.units_per_observation);
  for (int i = 0; i < 5; ++i) put32(out + 160 + 4 * i, h.calendar.values[i]);
}

void object_header_decode(const uint8_t* b, int32_t size, object_header& h) {
  // The buffer must hold at least the oldest header size; the tests on `size` below guard only the
  // fields that were added later.
  std::memcpy(h.magic, b, 16);
  h.byte_order = b[32];
  h.flag = b[33];
  h.major_version = get16(b + 34);
  h.minor_version = get16(b + 36);
  h.attribute_offset = get32(b + 38);
  h.attribute_length = get32(b + 42);
  h.type = get16(b + 46);
  h.data = getSection(b + 48);
  std::memcpy(h.name, b + 66, 30);
  // Without this cast a word with its top bit set would come back negative.
  h.conversion_word = static_cast<uint16_t>(get16(b + 96));
  h.constant = get32(b + 98);
  // Needs the two version fields decoded above. In headers before that version these bytes are not
  // taken as a trailer position, and the 0 set instead tells the reader that there is no trailer.
  const bool pointer = object_header_version(h) >= kObjectVersionTrailer;
  h.byte107 = pointer ? b[107] : 0;
  h.trailer_position = pointer ? get32(b + 108) : 0;
  h.directory_entry = get32(b + 114);
  h.last_update = get32(b + 118);
  h.frequency.kind = get16(b + 122);
  h.frequency.periods_per_year = get16(b + 124);
  h.frequency.sub_kind = get16(b + 126);
  for (int i = 0; i < 3; ++i) h.frequency.values[i] = get32(b + 128 + 4 * i);
  h.observations = get32(b + 140);
  if (size >= kObjectHeaderMidSize) h.reserved144 = get32(b + 144);
  // For shorter headers the calendar keeps what the caller's object had, so it must not be used
  // without checking the version first.
  if (size >= kObjectHeaderSize) {
    h.calendar.base_date = std::bit_cast<double>(get64(b + 148));
    h.calendar.base_unit = get16(b + 156);
    h.calendar.units_per_observation = get16(b + 158);
    for (int i = 0; i < 5; ++i) h.calendar.values[i] = get32(b + 160 + 4 * i);
  }
}

// Gives the size the record would take with the numbers stored in the given value kind, which need
// not be its current one. The sum follows the writer's order of parts, with the pointer record
// counted after a series' trailer.
int64_t data_record_stored_size(const data_record& record, int32_t value_kind) {
  Layout layout;
  if (!layoutOf(record, value_kind, layout)) {
    // A type without an object form: what its data header would take.
    return kObjectHeaderSize + attributeBytes(record) + (record.type == dbtype::kGroup ? 0 : kDataHeaderSize);
  }
  return kObjectHeaderSize + attributeBytes(record) + layout.sectionBytes +
         (layout.trailer ? kSeriesTrailerSize + kSectionRecordSize : 0);
}

void record_header_from_object_header(record_header& header, const object_header& object) {
  // A name that fills all 30 bytes has no NUL, so the search is bounded by the field.
  const int32_t nameLength = static_cast<int32_t>(strnlen(object.name, sizeof object.name));
  header.name = counted_string(object.name, nameLength);
  counted_string_release(header.page);
  header.type = object.type;
  header.last_update = object.last_update;
  header.low_to_high = 0;
  header.high_to_low = 0;
  // Only the place of the attribute text is noted here; loading it is left to the two reading
  // functions.
  header.attribute_text.position = text_position{object.attribute_offset, object.attribute_length};
  // Types without a time range share this. An observation count of -1 says that the header does
  // not tell the number of elements.
  const auto undated = [&](int32_t observations, int32_t valueKind) {
    header.frequency = dbfreq::kUndated;
    header.intraday = intraday_window{};
    word_pair_clear(header.start);
    word_pair_clear(header.end);
    header.observations = observations;
    header.value_kind = valueKind;
  };
  switch (object.type) {
    case dbtype::kStringVector: undated(-1, valuekind::kTexts); return;
    case dbtype::kString: undated(1, valuekind::kTexts); return;
    case dbtype::kAlpha:
    case dbtype::kGroup:
    case dbtype::kSeries: {
      // Has to come before the range is worked out, because both functions below count the end
      // from it.
      header.observations = object.observations;
      if (object_header_version(object) >= kObjectVersionCalendar) {
        rangeFromCalendarBlock(header, object);
      } else {
        rangeFromFrequencyBlock(header, object);
      }
      if (object.type == dbtype::kGroup) {
        header.value_kind = valuekind::kNone;
        return;
      }
      // Two settings share one word, and the upper one stays in its upper byte: 0x0302 gives
      // 0x0300 and 0x0002. The writer masks and joins them the same way, so neither may be
      // shifted.
      header.low_to_high = object.conversion_word & 0xFF00;
      header.high_to_low = object.conversion_word & 0x00FF;
      const int16_t kind = object.data.kind;
      header.value_kind = (kind == storedkind::kAlpha || kind == storedkind::kPackedTexts) ? valuekind::kTexts
                          : kind == storedkind::kSeriesFloats ? valuekind::kFloats
                                                              : valuekind::kDoubles;
      return;
    }
    case dbtype::kScalar:
    case dbtype::kSym:
    case dbtype::kMatrix:
    case dbtype::kVector:
    case dbtype::kCoef: undated(-1, valuekind::kDoubles); return;
    default: undated(-1, valuekind::kNone); return;
  }
}

// Works out all offsets first and then writes straight through without seeking, so the stream need
// only support writing. Besides writing, it updates the attribute text's position in the record,
// which is why the record is not const.
void data_record_write_data_object(data_record& record, writeable_stream& stream) {
  Layout layout;
  if (!layoutOf(record, record.value_kind, layout)) notADataObject(record.name);
  int32_t width = 0;
  int32_t count = record.values.count();
  if (layout.texts) {
    textShape(record, width, count);
    // A wider text would be cut by the 16-bit field, so it is refused while the stream is still
    // untouched.
    if (width > kLargestStoredWidth) cannotWrite(record.name);
  }
  const counted_string& attributes = record.attribute_text.text;
  // The stored length leaves out the NUL that attributeBytes counts, and -1 marks a text that is
  // not set. The five characters of `a=b;c` give a length of 5 and move the data section by 6.
  const int64_t attributeLength = attributes.is_set() ? attributes.length() : -1;
  const int64_t dataOffset = kObjectHeaderSize + attributeBytes(record);
  const int64_t trailerPosition = dataOffset + layout.sectionBytes;
  const int64_t pointerPosition = trailerPosition + kSeriesTrailerSize;
  // Offsets are stored in 32 bits. The pointer record is the furthest thing written, so testing
  // its end covers the narrowing casts below; the test is made with room for a trailer even if the
  // type has none.
  if (pointerPosition + kSectionRecordSize > INT32_MAX) cannotWrite(record.name);  // past 2 GB
  record.attribute_text.position = text_position{kObjectHeaderSize, static_cast<int32_t>(attributeLength)};

  object_header header;
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.attribute_offset = kObjectHeaderSize;
  header.attribute_length = static_cast<int32_t>(attributeLength);
  header.type = static_cast<int16_t>(record.type);
  // For a series of ten doubles the first size is the data header plus 80 and the second is 80.
  header.data = section_record{layout.storedKind, static_cast<int32_t>(layout.dataSize),
                               static_cast<int32_t>(layout.dataSize - layout.subHeader),
                               static_cast<int32_t>(dataOffset), 0};
  // The name field receives this fixed word and its NUL, not the name of the record, so a reader
  // cannot learn the name from the object itself.
  std::memcpy(header.name, kNameArea, sizeof kNameArea);
  header.conversion_word =
      static_cast<uint16_t>((record.low_to_high & 0xFF00) | (record.high_to_low & 0x00FF));
  // Points at the pointer record behind the trailer, not at the trailer; 0 means none.
  header.trailer_position = layout.trailer ? static_cast<int32_t>(pointerPosition) : 0;
  header.last_update = record.last_update;
  // Both descriptions of the range are filled in, and a reader picks one of them by the header's
  // version.
  header.frequency = frequencyBlockOf(record.start);
  // The observations of vectors and string vectors are their elements.
  const bool counted = record.type == dbtype::kStringVector || record.type == dbtype::kVector;
  header.observations = counted ? count : record.observations;
  header.calendar = calendarBlockOf(record);

  ObjectWriter out(stream);
  uint8_t bytes[kObjectHeaderSize];
  object_header_encode(header, bytes);
  out.write(bytes, kObjectHeaderSize);
  if (attributes.is_set()) out.write(attributes.text(), attributes.length() + 1);

  if (layout.dataHeader) {
    int32_t rows = 0, columns = 0;
    dimensions(record, count, rows, columns);
    out.write32(rows);
    out.write32(columns);
    out.write32(0);
    out.write32(0);
    out.write32(count);
    // Only alpha records have a width here; for numbers the field is 0 and the element size
    // follows from the stored kind.
    out.write16(record.type == dbtype::kAlpha ? width : 0);
  }
  switch (record.type) {
    case dbtype::kString:
    case dbtype::kOldGroup: {
      const int32_t n = record.bytes.count();
      // The text begins directly behind this record, so its offset is the section's own plus 18.
      // Both sizes include the NUL written below.
      out.writeSection(section_record{storedkind::kStringText, n + 1, n + 1,
                                      static_cast<int32_t>(dataOffset + kSectionRecordSize), 0});
      out.writeBytes(record.bytes);
      const uint8_t nul = 0;
      out.write(&nul, 1);
      break;
    }
    case dbtype::kStringVector:
      out.write16(record.observations == 0 ? 0 : width);
      out.write32(count);
      out.writeBytes(record.bytes);
      break;
    case dbtype::kAlpha: out.writeBytes(record.bytes); break;
    case dbtype::kScalar: {
      double x = record.values.count() > 0
                     ? *static_cast<const double*>(shared_buffer_element(record.values, 0))
                     : kDbMissing;
      // A scalar without a value is written as missing, and going through a buffer of one element
      // ensures exactly the 8 bytes that layoutOf announced.
      out.writeNumbers(shared_buffer_create_from(8, 1, &x), false, true);
      break;
    }
    default: out.writeNumbers(record.values, layout.floats, false); break;
  }

  if (layout.trailer) {
    // Starting from zeros leaves the flag bytes behind the two section records at 0. Those records
    // have no length and are not of the text kind, so readTrailer takes them as no dependency
    // text.
    uint8_t trailer[kSeriesTrailerSize] = {};
    putDisplayFormat(trailer, record.display_format);
    putSection(trailer + kDisplayFormatSize, section_record{storedkind::kTrailerPointer, 0, 0, 0, 0});
    putSection(trailer + kDisplayFormatSize + kSectionRecordSize,
               section_record{storedkind::kTrailerPointer, 0, 0, 0, 0});
    out.write(trailer, kSeriesTrailerSize);
    // Closes the object: this record lies at pointerPosition and leads back to the trailer just
    // written.
    out.writeSection(section_record{storedkind::kTrailerPointer, kSeriesTrailerSize, 0,
                                    static_cast<int32_t>(trailerPosition), 0});
  }
}

// The header is read before the record is cleared, so bytes that are no object leave the record as
// it was. An error found later, in a section, leaves it partly filled.
void data_record_read_data_object(data_record& record, seekable_stream& stream) {
  ObjectReader reader(stream);
  const object_header header = readObjectHeader(reader);
  data_record_clear(record);
  record_header_from_object_header(record, header);
  const int32_t type = record.type;
  // Tested after the conversion since it uses the converted type. A group counts as a data object
  // only if its directory entry is 0 or less, or 1.
  const bool accepted = type == dbtype::kStringVector || type == dbtype::kString || type == dbtype::kAlpha ||
                        type == dbtype::kScalar || (type >= dbtype::kSym && type <= dbtype::kSeries) ||
                        (type == dbtype::kGroup && header.directory_entry <= 1);
  if (!accepted) notADataObject(record.name);

  // The sections in the order they lie in the object.
  enum Section { kAttributes, kData, kTrailer };
  struct Place {
    int64_t offset;
    Section section;
  };
  std::vector<Place> places;
  const int32_t headerSize = object_header_size(header);
  // Offset 0 would be the header itself and is used as "absent", as is a length of 0, so an
  // attribute text that was set but empty reads back as not set.
  if (header.attribute_offset != 0 && header.attribute_length > 0) {
    places.push_back({header.attribute_offset, kAttributes});
  }
  if (header.data.offset != 0 && header.data.a != 0) places.push_back({header.data.offset, kData});
  if (header.trailer_position != 0) places.push_back({header.trailer_position, kTrailer});
  // The header does not promise an order of the sections, so they are put in the order of their
  // offsets, which lets the loop find overlaps by comparing each with what was read before.
  std::stable_sort(places.begin(), places.end(),
                   [](const Place& a, const Place& b) { return a.offset < b.offset; });

  int64_t reached = headerSize;
  for (const Place& place : places) {
    // A section may begin exactly where the last one ended but not earlier: after one that ended
    // at 186, offset 186 is accepted and 185 is 510. The first is held against the end of the
    // header in the same way.
    if (place.offset < reached) badHeader();
    reader.seekTo(place.offset);
    switch (place.section) {
      case kAttributes: {
        const int64_t length = header.attribute_length;
        reader.need(length);
        shared_buffer text = readBytes(reader, length);
        const auto* chars = static_cast<const char*>(shared_buffer_element(text, 0));
        // The length normally leaves out the closing NUL, so one more byte is consumed if there is
        // one. It then belongs to the attribute text, and a section that claims to start on it is
        // refused.
        if (chars[length - 1] != '\0' && reader.holds(reader.position(), 1)) {
          uint8_t nul = 0;
          reader.read(&nul, 1);
        }
        record.attribute_text.text = attributeText(chars, static_cast<int32_t>(length));
        break;
      }
      case kData: readDataSection(record, reader, header); break;
      case kTrailer: readTrailer(record, reader, object_header_version(header)); break;
    }
    // Stored offsets inside a section can lead the reader backwards, so the mark is only ever
    // raised.
    reached = std::max(reached, reader.position());
  }
  record_header_clear_texts(record);
}

// Reads what can be known without the data section: the header's fields and the attribute text.
// Unlike the full read it accepts every type, does not compare the sections for overlap, and
// leaves the observations of a vector at -1. As there, a bad header leaves the caller's record
// untouched.
void record_header_read_stored(record_header& header, seekable_stream& stream) {
  ObjectReader reader(stream);
  const object_header object = readObjectHeader(reader);
  record_header_clear(header);
  record_header_from_object_header(header, object);
  if (object.attribute_length > 0) {
    // Tests offset and length together before seeking, so a negative offset or a text running past
    // the end is 510.
    if (!reader.holds(object.attribute_offset, object.attribute_length)) badHeader();
    reader.seekTo(object.attribute_offset);
    const shared_buffer text = readBytes(reader, object.attribute_length);
    header.attribute_text.text =
        attributeText(static_cast<const char*>(shared_buffer_element(text, 0)), text.count());
  }
  record_header_clear_texts(header);
}

}  // namespace tamrix
