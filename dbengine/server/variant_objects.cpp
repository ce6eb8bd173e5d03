/*
 * Converts objects between data records and automation variants, in both directions. Going out,
 * object_to_variants builds attributes, values, identifiers and name, and hands them over only
 * when all of them succeeded. Coming in, variants_to_object reads the attributes first, since they
 * settle type and frequency, then stores the values, and last checks the identifiers and lays the
 * values out along the record's calendar. Missing numbers are kDbMissing inside a record and a NaN
 * with fixed bits in a variant, so each direction translates them. The attribute and table readers
 * can also be used alone and report unusable variants by returning false.
 */
#include "dbengine/server/variant_objects.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/core/keyword_tables.h"
#include "dbengine/model/data_record_format.h"
#include "dbengine/model/header_assignments.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/query/db_date.h"
#include "dbengine/server/array_fieldexpr.h"
#include "platform/com/safe_array.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/variant_conversion.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using platform::Bstr;
using platform::ComError;
using platform::SafeArray;
using platform::Variant;

constexpr int32_t kJoinerCapacity = 30;
// Identifiers that would spread the values over more observations than this
// are refused rather than laid out.
constexpr int64_t kMaxObservations = int64_t{1} << 27;
// Text widths of numbers, booleans and dates for text objects.
constexpr int32_t kIntegerTextWidth = 11;
// A double written with 17 digits, such as -1.7976931348623157e+308, takes exactly 24 characters.
constexpr int32_t kRealTextWidth = 24;
constexpr int32_t kDateTextWidth = 20;

// Taken over bit by bit, because a NaN from a calculation need not carry the same bits.
const double kExchangedMissing = std::bit_cast<double>(kStoredMissingBits);

// Turns a failed platform call into the exception that the readers below catch and report in their
// own way.
void check(platform::ComResult result) {
  if (platform::comFailed(result)) throw ComError(result);
}

[[noreturn]] void raiseWithName(int32_t code, const counted_string& name) {
  throw db_exception::with_text(code, name);
}

// 1519 with the words of what failed in front of the name.
[[noreturn]] void raiseUnsupported(const char* what, const counted_string& name) {
  // "data values" and an object GDP give "data values;GDP", two arguments for one message.
  std::string arguments(what);
  arguments += ';';
  arguments += name.view();
  throw db_exception::with_text(kErrorUnsupportedValues, arguments);
}

// The caller owns the string. The only failure is lack of memory, so the result is never null.
Bstr newBstr(std::string_view text) {
  const Bstr s = platform::bstrFromText(text);
  if (s == nullptr) throw ComError(platform::kComOutOfMemory);
  return s;
}

// Null stands both for a variant that is no array and for an array variant without its array. By
// reference there are two levels, the address of the pointer and the pointer, and either may be
// null.
SafeArray* arrayOf(const Variant& v) {
  if ((v.type & platform::kVtArray) == 0) return nullptr;
  if ((v.type & platform::kVtByRef) != 0)
    return v.byref == nullptr ? nullptr : *static_cast<SafeArray* const*>(v.byref);
  return v.array;
}

// An array variant without its array.
bool isHollowArray(const Variant& v) { return (v.type & platform::kVtArray) != 0 && arrayOf(v) == nullptr; }

// A view that reads the variant's array in place, leaving it the owner's.
Variant referenceTo(const Variant& v) {
  if ((v.type & platform::kVtByRef) != 0) return v;
  Variant ref;
  ref.type = static_cast<uint16_t>(v.type | platform::kVtByRef);
  // Points at the array field of v itself, so v must outlive the returned variant and must not be
  // given another array meanwhile.
  ref.byref = const_cast<SafeArray**>(&v.array);
  return ref;
}

// An array attribute set has two dimensions at least, and two columns
// unless it has no rows.
bool isAttributeArray(const Variant& attr) {
  const SafeArray* array = arrayOf(attr);
  if (array == nullptr || platform::safeArrayDimensions(array) < 2) return false;
  const uint64_t rows = array->bounds[0].count;
  // Zero rows are accepted before the division. Three rows with 6 elements make 2 columns and
  // pass; three rows with 3 elements make 1 and fail.
  return rows == 0 || platform::safeArrayElementCount(array) / rows >= 2;
}

// The splitter of an attribute set, or null when `attr` is none.
std::unique_ptr<fieldexpr_splitter> attributeSplitter(const Variant& attr) {
  // Null means a form that cannot hold attributes, which callers treat as unsupported.
  switch (attr.type) {
    case platform::kVtEmpty:
      // An empty variant is a valid set without pairs, so it gets a splitter over an unset text
      // and not null.
      return std::make_unique<string_fieldexpr_splitter>(counted_string(), counted_string(","), 0);
    case attrform::kText:
      return std::make_unique<string_fieldexpr_splitter>(counted_string(platform::bstrToText(attr.bstr)),
                                                         counted_string(","), 0);
    case attrform::kBstrArray:
      if (!isAttributeArray(attr)) return nullptr;
      return std::make_unique<bstrarray_fieldexpr_splitter>(attr, 1, 0);
    case attrform::kVariantArray:
      if (!isAttributeArray(attr)) return nullptr;
      return std::make_unique<variantarray_fieldexpr_splitter>(attr, 1, 0);
    default: return nullptr;
  }
}

// An engine date number (day number and day fraction) as an automation date;
// NaN when it is no date.
double automationDate(double value) {
  // Goes through day and milliseconds to change the epoch: 1 January 1900 at noon comes out as
  // 2.5, counted from 30 December 1899.
  const DatePair pair = dateToDayAndMillis(value);
  if (pair.isNA()) return kExchangedMissing;
  return dateToNumericValue(pair.day, pair.ms, datecode::kDaysSince18991230);
}

// The dimensions the values go out in: (rows, columns) for a matrix, (n, -1)
// for one dimension.
void outgoingShape(const data_record& record, int32_t n, int32_t& rows, int32_t& columns) {
  rows = n;
  columns = -1;
  if (record.type != dbtype::kMatrix) return;
  // The signs are tested apart because -2 by -3 would also give 6, and the product is formed in 64
  // bits so that it cannot wrap round to n.
  if (record.rows < 0 || record.columns < 0 || int64_t{record.rows} * record.columns != n) {
    raiseUnsupported("data values", record.name);
  }
  rows = record.rows;
  columns = record.columns;
}

Variant textValues(const data_record& record, int32_t n, int32_t rows, int32_t columns) {
  safe_array_view view = safe_array_view::create_bstr_matrix(rows, columns);
  const int32_t width = record.element_width;
  for (int32_t i = 0; i < n; ++i) {
    const auto* text = static_cast<const char*>(shared_buffer_element(record.bytes, i * width));
    // A text that fills its slot has no terminator: with width 3, "abc" is read to the slot's end
    // and "ab" stops at the NUL.
    const void* nul = std::memchr(text, '\0', static_cast<size_t>(width));
    const size_t length = nul == nullptr ? static_cast<size_t>(width)
                                         : static_cast<size_t>(static_cast<const char*>(nul) - text);
    view.elements<Bstr>()[i] = newBstr(std::string_view(text, length));
  }
  return view.detach();
}

Variant numberValues(const data_record& record, int32_t n, int32_t rows, int32_t columns) {
  const int32_t representation = data_record_value_representation(record);
  // Decides the element type of the whole array, so missing dates go out in a date array as well.
  const bool dates = representation >= 3 && representation <= 5;
  safe_array_view view = dates ? safe_array_view::create_date_matrix(rows, columns)
                               : safe_array_view::create_double_matrix(rows, columns);
  for (int32_t i = 0; i < n; ++i) {
    double x = *static_cast<const double*>(shared_buffer_element(record.values, i));
    // Brings both marks of a missing value to the exchanged one first; the next line then converts
    // real dates only.
    if (x == kDbMissing || isNA(x)) x = kExchangedMissing;
    view.elements<double>()[i] = dates && !isNA(x) ? automationDate(x) : x;
  }
  return view.detach();
}

// Observation numbers or period starts, one per value.
Variant identifiers(const data_record& record, int32_t n) {
  FrequencyCalendar calendar;
  // Fills the calendar that the next test reads, so it has to run first; whether the start was
  // usable is judged only after that test.
  const bool anchored = header_calendar(calendar, record.frequency, record.intraday, record.start);
  // A record without a frequency gets an empty variant, the same form that variants_to_object
  // takes for no identifiers.
  if (record.frequency == dbfreq::kUndated || calendar.baseUnit() == 0) return Variant{};
  if (!anchored) raiseWithName(kErrorInvalidDate, record.name);
  if (calendar.baseUnit() == dateunit::kUndated) {
    safe_array_view view = safe_array_view::create_int_array(n);
    // In a numbered calendar the observation number travels in the ms field of the pair;
    // identifierDate builds its pairs the same way.
    for (int32_t i = 0; i < n; ++i) view.elements<int32_t>()[i] = calendar.indexToDate(i, false).ms;
    return view.detach();
  }
  safe_array_view view = safe_array_view::create_date_array(n);
  for (int32_t i = 0; i < n; ++i) {
    const DatePair pair = calendar.indexToDate(i, false);
    view.elements<double>()[i] =
        pair.isNA() ? kExchangedMissing : dateToNumericValue(pair.day, pair.ms, datecode::kDaysSince18991230);
  }
  return view.detach();
}

// Element count, first extent and dimensions of a variant (1, 1 and 0 for
// one that holds no array).
struct Shape {
  int32_t dimensions = 0;
  int64_t total = 1;
  int32_t rows = 1;
};

// A 3 by 2 array gives 2 dimensions, a total of 6 and 3 rows; the defaults describe a scalar.
Shape shapeOf(const Variant& v) {
  Shape s;
  s.dimensions = variant_array_shape(v, s.total, s.rows);
  return s;
}

// A scalar the conversion services take only in array or text form is
// converted first.
void normaliseScalar(Variant& v, uint16_t type) {
  if ((v.type & (platform::kVtArray | platform::kVtByRef)) != 0 || v.type == type) return;
  // Dates and texts are left alone. Turning a date into a plain number would lose that it was one,
  // which readNumbers still wants to know.
  if (v.type == platform::kVtDate || v.type == platform::kVtBstr) return;
  // Converts in place, so the caller's variant has the new type afterwards.
  check(platform::variantChangeType(v, v, type));
}

// The values as fixed-width texts.
void readTexts(data_record& record, Variant& vals, int32_t n, const counted_string& name) {
  record.value_kind = valuekind::kTexts;
  normaliseScalar(vals, platform::kVtBstr);
  // Measures the widest text first; the loop below allows one more try with the width the
  // conversion asks for.
  int32_t width = variant_max_text_width(vals, kIntegerTextWidth, kRealTextWidth, kDateTextWidth);
  std::vector<char> buffer;
  for (int32_t attempt = 0;; ++attempt) {
    // Even when all texts are empty each element keeps a slot of one byte, so the buffer is not
    // empty for n above 0.
    width = std::max(width, 1);
    // Buffer sizes and offsets are 32-bit: 100000000 values of width 24 need 2400000000 bytes,
    // more than INT32_MAX, and are refused.
    if (int64_t{n} * width > INT32_MAX) raiseUnsupported("data values", name);
    buffer.assign(static_cast<size_t>(n) * static_cast<size_t>(width), '\0');
    // Kept apart because the conversion may overwrite width, and only a larger answer justifies
    // another try.
    const int32_t tried = width;
    if (variant_to_text_buffer(n, buffer.data(), width, vals)) break;
    // A larger width is the service's answer; anything else is a failure.
    if (width <= tried || attempt > 0) raiseUnsupported("data values", name);
  }
  record.element_width = width;
  record.bytes = shared_buffer_create_from(1, n * width, buffer.data());
}

void readNumbers(data_record& record, Variant& vals, int32_t n, const counted_string& name) {
  record.value_kind = valuekind::kDoubles;
  normaliseScalar(vals, platform::kVtR8);
  std::vector<double> values(static_cast<size_t>(n));
  bool dates = false;
  if (!variant_to_doubles(n, values.data(), vals, kDbMissing, &dates)) raiseUnsupported("data values", name);
  for (double& x : values) {
    // NaNs that came in as ordinary numbers are folded in, so the record holds a single mark for
    // missing.
    if (isNA(x)) x = kDbMissing;
  }
  record.values = shared_buffer_create_from(8, n, values.data());
  // The values stay plain doubles; that they were dates is remembered in the display format alone.
  if (dates) display_format_set_date(record.display_format);
}

// Identifiers as doubles: automation dates and numbers as they are, a
// missing identifier as NaN.
std::vector<double> identifierValues(Variant& ids, int32_t n, const counted_string& name) {
  // Starts all missing, so an element that is empty or cannot be converted needs no further step.
  std::vector<double> out(static_cast<size_t>(n), NA);
  const uint16_t element = static_cast<uint16_t>(ids.type & platform::kVtTypeMask);
  const bool array = (ids.type & platform::kVtArray) != 0;
  // Date arrays and arrays of variants are read element by element, so one bad element does not
  // fail the rest. Other forms go through the common conversion, which fails as a whole.
  if (element == platform::kVtDate || (array && element == platform::kVtVariant)) {
    // An array is read in place through a reference; a lone date is copied below and attached as a
    // view of its own.
    Variant ref = array ? referenceTo(ids) : Variant{};
    safe_array_view view;
    if (!array) {
      Variant copy;
      check(platform::variantCopy(copy, ids));
      view.attach_date(copy);
    } else if (element == platform::kVtDate) {
      view.attach_date(ref);
    } else {
      view.attach_variant(ref);
    }
    // Never reads past the array, even if it is shorter than the n values asked for.
    const int64_t count = std::min<int64_t>(n, view.element_total);
    for (int64_t i = 0; i < count; ++i) {
      if (element == platform::kVtDate) {
        out[static_cast<size_t>(i)] = view.elements<double>()[i];
        continue;
      }
      const Variant& v = view.elements<Variant>()[i];
      if (v.type == platform::kVtDate) {
        out[static_cast<size_t>(i)] = v.date;
      } else if (v.type != platform::kVtEmpty) {
        try {
          // A failure stays local to this element. In a list of several, check_identifier_order
          // then answers 0 and the object is refused as having invalid identifiers, not
          // unsupported ones.
          out[static_cast<size_t>(i)] = variant_to_double(v);
        } catch (const ComError&) {
          // stays missing
        }
      }
    }
  } else {
    normaliseScalar(ids, platform::kVtR8);
    if (!variant_to_doubles(n, out.data(), ids, NA, nullptr)) raiseUnsupported("identifiers", name);
  }
  for (double& x : out) {
    if (isNA(x)) x = NA;
  }
  return out;
}

bool isPeriodOf(const db_date& date, int32_t frequency) {
  // The last two digits of the frequency are its class, so a code of 204 would ask for a date of
  // class 4. A date code of 0 counts as unset, except in the numbered class, where 0 is an
  // ordinary number.
  return frequency != dbfreq::kUndated && db_date_class(date) == frequency % 100 &&
         !db_date_to_pair(date).isNA() && (db_date_class(date) == dbfreq::kNumbered || date.code != 0);
}

// The frequency and range checks every object read must pass.
void checkFrequencyAndRange(const data_record& record, const counted_string& name) {
  if (record.frequency == dbfreq::kUndated) {
    // Vectors, matrices and the like may do without a frequency; these two types may not.
    if (record.type == dbtype::kSeries || record.type == dbtype::kAlpha)
      raiseWithName(kErrorUnreadableFrequency, name);
    return;
  }
  if (!isPeriodOf(record.start, record.frequency) || !isPeriodOf(record.end, record.frequency)) {
    raiseWithName(kErrorInvalidDate, name);
  }
}

// The calendar's date of an identifier; NA when it names none.
DatePair identifierDate(double id, bool numbered) {
  if (isNA(id)) return kNADate;
  if (numbered) {
    const double whole = std::nearbyint(id);
    // 3 passes, 3.5 is no whole number, and 3000000000 or an infinity lies outside 32 bits; the
    // range is tested before the cast, which would be undefined beyond it.
    if (whole != id || whole < INT32_MIN || whole > INT32_MAX) return kNADate;
    // Day -1 with the number in ms is how a pair carries an observation number instead of a date.
    return DatePair{-1, static_cast<int32_t>(whole)};
  }
  DatePair pair;
  if (!dateFromComponents(pair.day, pair.ms, datecode::kDaysSince18991230, id, 0, 0)) return kNADate;
  return pair;
}

// Without a frequency: the calendar that fits the identifiers, or false.
bool detectFrequency(data_record& record, const std::vector<double>& ids) {
  // Nothing is written to the record until a calendar with a database code is found, so false
  // leaves it as it was.
  std::vector<double> dates;
  dates.reserve(ids.size());
  for (double id : ids) {
    const DatePair pair = identifierDate(id, false);
    // One identifier that is no date rules out every calendar.
    if (pair.isNA()) return false;
    dates.push_back(datePairToNumber(pair));
  }
  // Identifiers may come in descending order; sorted, the front is the earliest date, which the
  // start below relies on.
  std::sort(dates.begin(), dates.end());
  FrequencyCalendar calendar;
  bool regular = false;
  int32_t duplicates = 0, gaps = 0, minStep = 0, maxStep = 0;
  if (!calendar.detectFromDates(static_cast<int32_t>(dates.size()), dates.data(), nullptr, nullptr, regular,
                                duplicates, gaps, minStep, maxStep)) {
    return false;
  }
  WeekdayTimeWindow window;
  const int32_t code = db_code_from_frequency(calendar.frequencyCode(&window));
  // A calendar can fit the dates and still have no frequency code in the database.
  if (code == dbfreq::kUndated) return false;
  record.frequency = code;
  record.intraday = intraday_from_window(window);
  // The first identifier anchors the periods, as the detected calendar does.
  record.start = db_date_from_pair(dateToDayAndMillis(dates.front()), code);
  return true;
}

// Places the values by their identifiers in the record's calendar: start,
// end and count from the earliest and latest identifier, and the values laid
// out again when they do not fill the range in order.
void placeByIdentifiers(data_record& record, const std::vector<double>& ids, bool descending,
                        const counted_string& name) {
  FrequencyCalendar calendar;
  // The attributes may give a frequency without a usable start. The calendar then runs unanchored,
  // and only a frequency it cannot build at all is an error.
  const bool anchored = isPeriodOf(record.start, record.frequency) &&
                        header_calendar(calendar, record.frequency, record.intraday, record.start);
  if (!anchored && !header_calendar_unanchored(calendar, record.frequency, record.intraday)) {
    raiseWithName(kErrorUnreadableFrequency, name);
  }
  const bool numbered = calendar.baseUnit() == dateunit::kUndated;
  const size_t n = ids.size();
  std::vector<int64_t> positions(n);
  for (size_t i = 0; i < n; ++i) {
    const DatePair pair = identifierDate(ids[i], numbered);
    if (pair.isNA()) raiseWithName(kErrorIdentifiersInvalid, name);
    // Positions count periods in the calendar, so dates anywhere within the same month share one
    // position in a monthly record.
    positions[i] = calendar.dateToIndex(pair, false);
  }
  // The caller has already checked the order, so the two ends of the list are the extremes and no
  // search is needed.
  const int64_t first = descending ? positions.back() : positions.front();
  const int64_t last = descending ? positions.front() : positions.back();
  // Positions 5, 6 and 8 span 4 periods, with period 7 left without a value.
  const int64_t count = last - first + 1;
  // Checked before the count is narrowed to 32 bits or sizes a buffer; the limit is 134217728
  // periods.
  if (count < 1 || count > kMaxObservations) raiseWithName(kErrorIdentifiersInvalid, name);
  record.start = calendar_period(calendar, static_cast<int32_t>(first), record.frequency);
  record.end = calendar_period(calendar, static_cast<int32_t>(last), record.frequency);
  record.observations = static_cast<int32_t>(count);
  if (!descending && static_cast<int64_t>(n) == count) return;

  // Two identifiers in one period would leave one value unplaced.
  std::vector<bool> taken(static_cast<size_t>(count), false);
  for (int64_t p : positions) {
    const auto slot = static_cast<size_t>(p - first);
    // For p below first the slot is a huge wrapped number; the range tests come first, so taken is
    // never indexed with it. Descending positions 8, 5, 5 fail at the second 5.
    if (p < first || p > last || taken[slot]) raiseWithName(kErrorIdentifiersInvalid, name);
    taken[slot] = true;
  }
  if (record.value_kind == valuekind::kTexts) {
    const int32_t width = record.element_width;
    shared_buffer laid(1, static_cast<int32_t>(count * width));
    for (size_t i = 0; i < n; ++i) {
      // The offset is the period's distance from the first one, times the width, so descending
      // input is turned round by the same copy.
      std::memcpy(shared_buffer_element_at(laid, static_cast<int32_t>((positions[i] - first) * width)),
                  shared_buffer_element(record.bytes, static_cast<int32_t>(i) * width),
                  static_cast<size_t>(width));
    }
    record.bytes = laid;
  } else {
    // A new buffer is needed, as moving values in place would overwrite some not yet moved.
    // Descending positions 8, 6, 5 put their values in slots 3, 1 and 0, and slot 2 stays missing.
    std::vector<double> laid(static_cast<size_t>(count), kDbMissing);
    for (size_t i = 0; i < n; ++i) {
      laid[static_cast<size_t>(positions[i] - first)] =
          *static_cast<const double*>(shared_buffer_element(record.values, static_cast<int32_t>(i)));
    }
    record.values = shared_buffer_create_from(8, static_cast<int32_t>(count), laid.data());
  }
  // The extents now count periods, gaps included, and no longer the values that came in.
  record.rows = static_cast<int32_t>(count);
  record.columns = 1;
}

// An element of a table as text, the separators turned into blanks.
std::string cellText(const std::string& text, char column_separator, char row_separator) {
  // A cell "a b" whose blank was a tab would otherwise split into two columns and shift the rest
  // of its row.
  std::string cell = text;
  std::replace(cell.begin(), cell.end(), column_separator, ' ');
  std::replace(cell.begin(), cell.end(), row_separator, ' ');
  return cell;
}

}  // namespace

Variant attributes_to_variant(const record_header& header, uint16_t form) {
  // Any form other than the two array forms falls through to the assignment text.
  if (form == attrform::kBstrArray) {
    bstrarray_fieldexpr_joiner joiner(kJoinerCapacity);
    record_header_write_fields(header, joiner, true, true);
    return joiner.to_variant();
  }
  if (form == attrform::kVariantArray) {
    variantarray_fieldexpr_joiner joiner(kJoinerCapacity);
    record_header_write_fields(header, joiner, true, true);
    return joiner.to_variant();
  }
  Variant text;
  text.bstr = newBstr(record_header_to_assignment_text(header, true, true).view());
  // Set after the allocation, so the variant never claims to hold a string it did not get.
  text.type = platform::kVtBstr;
  return text;
}

void object_to_variants(const data_record& record, uint16_t form, Bstr& name, Variant& attr, Variant& vals,
                        Variant& ids) {
  const bool texts = record.value_kind == valuekind::kTexts;
  const int32_t n = texts ? data_record_text_count(record) : data_record_value_count(record);
  int32_t rows = 0;
  int32_t columns = 0;
  // Rejects a matrix whose extents do not fit before anything is allocated, so this failure has
  // nothing to release.
  outgoingShape(record, n, rows, columns);

  Variant outAttr = attributes_to_variant(record, form);
  Variant outVals;
  Variant outIds;
  Bstr outName = nullptr;
  // The results are built in locals, so a failure at any step frees them and leaves the caller's
  // four variables untouched.
  try {
    outVals = texts ? textValues(record, n, rows, columns) : numberValues(record, n, rows, columns);
    outIds = identifiers(record, n);
    // Allocated last: nothing after it can fail, which is why the handler has no name to free.
    outName = newBstr(record.name.view());
  } catch (...) {
    platform::variantClear(outAttr);
    platform::variantClear(outVals);
    platform::variantClear(outIds);
    throw;
  }
  name = outName;
  attr = outAttr;
  vals = outVals;
  ids = outIds;
}

// False covers an unusable form and a failed platform call alike; database errors raised while the
// assignments are applied pass through to the caller.
bool variant_to_header(record_header& header, const Variant& attr, int32_t observations) {
  try {
    const std::unique_ptr<fieldexpr_splitter> pairs = attributeSplitter(attr);
    if (!pairs) return false;
    record_header_from_assignments(header, *pairs, observations, true);
  } catch (const ComError&) {
    return false;
  }
  return true;
}

bool variant_to_attribute_table(text_hash_table& table, const Variant& attr, bool upper) {
  text_hash_table_clear(table);
  try {
    const std::unique_ptr<fieldexpr_splitter> pairs = attributeSplitter(attr);
    if (!pairs) return false;
    while (pairs->has_pair()) {
      counted_string name;
      counted_string value;
      (void)pairs->next_pair(name, value);
      // Upper-cased names let the caller look up attributes without regard to the case they were
      // given in.
      if (upper) name = counted_string_to_upper(name);
      *text_hash_table_value_slot_insert(table, name) = value;
    }
  } catch (const ComError&) {
    // Pairs entered before the failure are dropped, so false never comes with a half-filled table.
    text_hash_table_clear(table);
    return false;
  }
  return true;
}

bool variant_table_to_text(const Variant& v, char column_separator, char row_separator,
                           counted_string& text) {
  if (v.type == platform::kVtEmpty) {
    text = counted_string();
    return true;
  }
  if (v.type == platform::kVtBstr) {
    std::string t = platform::bstrToText(v.bstr);
    // A table given as text is taken to have tabs between columns and newlines between rows. With
    // ';' as column separator, "a" tab "b" becomes "a;b".
    if (column_separator != '\t') std::replace(t.begin(), t.end(), '\t', column_separator);
    if (row_separator != '\n') std::replace(t.begin(), t.end(), '\n', row_separator);
    text = counted_string(t);
    return true;
  }
  if ((v.type != attrform::kBstrArray && v.type != attrform::kVariantArray) || isHollowArray(v)) return false;
  try {
    Variant ref = referenceTo(v);
    safe_array_view view;
    const bool strings = v.type == attrform::kBstrArray;
    if (strings) {
      view.attach_bstr(ref);
    } else {
      view.attach_variant(ref);
    }
    // No dimensions count as no rows, and no rows skip the division on the next line; both give an
    // empty text.
    const int64_t rows = view.dimensions == 0 ? 0 : view.extents[0];
    // A one-dimensional array of 4 has 4 rows of one column. Dimensions beyond the second are laid
    // side by side as further columns.
    const int64_t columns = rows == 0 ? 0 : view.element_total / rows;
    std::string out;
    for (int64_t r = 0; r < rows; ++r) {
      for (int64_t c = 0; c < columns; ++c) {
        if (c > 0) out += column_separator;
        // Safe arrays store column after column: in a 3 by 2 array, row 1 of column 1, counted
        // from 0, is element 1 + 1 * 3 = 4.
        const int64_t at = r + c * rows;
        std::string element;
        if (strings) {
          element = platform::bstrToText(view.elements<Bstr>()[at]);
        } else {
          const Variant& e = view.elements<Variant>()[at];
          if (e.type == platform::kVtBstr) {
            element = platform::bstrToText(e.bstr);
          } else {
            Variant converted;
            // Converts into a variant of its own, leaving the caller's element as it was. A
            // failure leaves by the handler below with text still unchanged.
            check(platform::variantChangeType(converted, e, platform::kVtBstr));
            element = platform::bstrToText(converted.bstr);
            platform::variantClear(converted);
          }
        }
        out += cellText(element, column_separator, row_separator);
      }
      // Each row ends with the separator, the last one too, so two rows give two separators.
      out += row_separator;
    }
    text = counted_string(out);
  } catch (const ComError&) {
    return false;
  }
  return true;
}

// Reads in a fixed order: attributes, values, identifiers. vals and ids are not const because
// scalars in them may be converted in place. The record is changed as it goes, so after an
// exception its contents are not to be used.
void variants_to_object(data_record& record, const counted_string& name, const Variant& attr, Variant& vals,
                        Variant& ids) {
  const Shape valShape = shapeOf(vals);
  // Refuses what could not be counted in 32 bits before n is narrowed, and array variants that
  // have no array to read.
  if (isHollowArray(vals) || valShape.total > INT32_MAX || valShape.rows < 0) {
    raiseUnsupported("data values", name);
  }
  const auto n = static_cast<int32_t>(valShape.total);
  const int32_t rows = valShape.rows;
  const bool undated = ids.type == platform::kVtEmpty;

  // Without identifiers the number of rows is the number of observations. With them it is passed
  // as -1, not yet known, and settled further down.
  if (!variant_to_header(record, attr, undated ? rows : -1)) raiseUnsupported("object attributes", name);
  // A name among the attributes wins over the argument.
  if (!record.name.is_set()) record.name = name;
  // A record used before must not keep texts or numbers of its former object, as only one of the
  // two buffers is filled below.
  record.element_width = -1;
  record.values = shared_buffer(8, 0);
  record.bytes = shared_buffer(1, 0);

  try {
    // The type comes from the attributes, so texts given for a numeric type are read as numbers
    // and numbers given for a text type as texts.
    const bool texts = record.type == dbtype::kStringVector || record.type == dbtype::kString ||
                       record.type == dbtype::kAlpha;
    if (texts) {
      readTexts(record, vals, n, name);
    } else {
      readNumbers(record, vals, n, name);
    }
  } catch (const ComError&) {
    raiseUnsupported("data values", name);
  }
  record.rows = rows;
  // 6 values in 3 rows make 2 columns; no rows make none, without dividing by zero.
  record.columns = rows == 0 ? 0 : n / rows;

  if (undated) {
    // With no identifiers the range can only come from the attributes, so it is checked as they
    // gave it.
    checkFrequencyAndRange(record, name);
    return;
  }

  // Identifiers have the shape of the values, or are a list of one per
  // value: a dated matrix goes out with its identifiers in one dimension.
  const Shape idShape = shapeOf(ids);
  const bool sameShape = idShape.dimensions == valShape.dimensions && idShape.rows == valShape.rows;
  const bool onePerValue = idShape.dimensions == 1 && valShape.dimensions > 1;
  // Values of 4 by 3 take identifiers of 4 by 3 or a list of 12; a list of 4 fails on the total.
  if (isHollowArray(ids) || idShape.total != valShape.total || !(sameShape || onePerValue)) {
    raiseWithName(kErrorIdentifiersMismatch, name);
  }
  std::vector<double> idValues;
  try {
    idValues = identifierValues(ids, n, name);
  } catch (const ComError&) {
    raiseUnsupported("identifiers", name);
  }
  int32_t repeats = 0;
  const int32_t order = check_identifier_order(idValues, repeats);
  // No values need no identifiers: the attributes keep the range.
  const bool passes = idValues.size() <= 1 || ((order == 1 || order == 2) && repeats == 0);
  if (!passes) raiseWithName(kErrorIdentifiersInvalid, name);
  // A single identifier reports order 3 and so counts as ascending, which makes no difference for
  // one value.
  const bool descending = order == 2;

  // The answer is not needed: if no calendar fits, the record stays undated and the final check
  // decides whether its type allows that.
  if (record.frequency == dbfreq::kUndated && !idValues.empty()) (void)detectFrequency(record, idValues);
  if (record.frequency != dbfreq::kUndated && !idValues.empty()) {
    placeByIdentifiers(record, idValues, descending, name);
  } else if (record.observations < 0) {
    // The count was left at -1 for the identifiers to settle; where they placed nothing and the
    // attributes gave none, the rows are the count.
    record.observations = rows;
  }
  // Comes after the placing, which may have replaced start and end.
  checkFrequencyAndRange(record, name);
}

// Answers 1 for ascending, 2 for descending, 3 while neither is ruled out (no values, one value or
// all equal) and 0 for no order or a missing value. Equal neighbours do not break an order but are
// counted in repeats, so callers that need distinct values must test both.
int32_t check_identifier_order(std::span<const double> values, int32_t& repeats) {
  repeats = 0;
  const auto missing = [](double x) { return std::isnan(x); };
  if (values.empty()) return 3;
  if (missing(values[0])) return 0;
  // Each step clears the direction it contradicts: 1, 3, 2 goes from 3 to 1 at the rise and to 0
  // at the fall, while 1, 2, 2 ends as 1 with one repeat.
  int32_t result = 3;  // bit 1 ascending, bit 2 descending
  for (size_t i = 1; i < values.size(); ++i) {
    const double a = values[i - 1];
    const double b = values[i];
    if (missing(b)) return 0;
    if (a > b) {
      result &= ~1;
    } else if (a < b) {
      result &= ~2;
    } else {
      ++repeats;
    }
    // Leaving early means that repeats covers only the part read so far.
    if (result == 0) return 0;
  }
  return result;
}

// Works in place on the caller's storage; spans of no or one element stay as they are.
void reverse_values(std::span<double> values) { std::reverse(values.begin(), values.end()); }

}  // namespace tamrix
