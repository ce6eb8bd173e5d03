/*
 * Reads, writes, lists and deletes the objects of one bank file through library calls held in a
 * process-wide state. The constructor opens the bank and counts it there; the destructor closes it
 * and ends the shared context after the last one. A name is split into a name part and a frequency
 * part, locate finds the object's kind, fillHeader builds the engine header, and readValues fills
 * buffers sized from that header. Erasing and copying pass no name for the object they act on, so
 * they depend on the locate call made before them.
 */
#include "dbengine/drivers/tolven_client.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/drivers/tolven_frequency.h"
#include "dbengine/drivers/tolven_library.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


// Serves as the kind filter of a search and as the starting kind of a check, which then replaces
// it with the kind of the object.
constexpr int32_t kAnyKind = 30;
// Size of the first description buffer; a length that reaches it makes fillHeader read the
// description a second time.
constexpr int32_t kShortDescription = 240;
constexpr int32_t kBankDescription = 1024;
constexpr int32_t kNoMoreObjects = 2312;
constexpr int32_t kObjectNotFound = 2313;
constexpr int32_t kDirectoryEnd = 1301;
constexpr int32_t kAccessDenied = 7;
constexpr int32_t kFrequencyOutOfRange = 3;

// Write flags: description and range given, every observation replaced
// (with the remark flag the object is written afresh).
constexpr int32_t kSeriesWriteFlags = 0x52;
constexpr int32_t kMatrixWriteFlags = 18;
constexpr int32_t kListWriteFlags = 18;

// The library takes names as fields of 16 characters padded with blanks: "GDP" becomes GDP and 13
// blanks. Parts that passed isLegalPart have at most 15 characters, so nothing of them is cut.
std::string field16(std::string_view part) {
  std::string field(part.substr(0, std::min<size_t>(part.size(), 16)));
  field.resize(16, ' ');
  return field;
}

std::string partOfField(const char* field) {
  // The length is bounded because a field filled by the library may have no terminating zero; the
  // padding blanks are then trimmed off.
  return std::string(trimmedView(std::string_view(field, strnlen(field, 15)), BlankSet::kSpace));
}

bool isLegalPart(std::string_view part) {
  // Only capitals pass the test below, so a part must have gone through splitName, which raises
  // the case, before it is checked. An '@' is allowed anywhere but in front.
  if (part.empty() || part.size() > 15 || part.front() == '@') return false;
  return std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '%' || c == '&' || c == '@' ||
           c == '_';
  });
}

// The frequency part a name without a point takes from the operation's
// default text.
std::string defaultPart(const counted_string* text) {
  if (text == nullptr || text->length() == 0) return "NULL";
  const std::string_view given = text->view();
  // Only the word before the first blank or parenthesis counts. "Q (x)" gives "Q", anything that
  // begins with D is cut to "D", and a text that begins with a blank gives "NULL".
  const std::string_view word = given.substr(0, std::min(given.find_first_of(" ("), given.size()));
  if (!word.empty() && (word.front() == 'D' || word.front() == 'd')) return "D";
  return word.empty() ? std::string("NULL") : std::string(word);
}

void splitName(std::string_view name, const counted_string* default_frequency, std::string& part,
               std::string& frequency) {
  // The last point divides the name. "gdp.q" gives GDP and Q, "gdp." gives GDP and NULL, and "gdp"
  // takes its frequency from the default text. "a.b.q" leaves "A.B" as the name part, which
  // isLegalPart refuses because of the point.
  const size_t point = name.rfind('.');
  if (point == std::string_view::npos) {
    part = asciiUpperCopy(name);
    frequency = asciiUpperCopy(defaultPart(default_frequency));
    return;
  }
  part = asciiUpperCopy(name.substr(0, point));
  frequency = point + 1 == name.size() ? std::string("NULL") : asciiUpperCopy(name.substr(point + 1));
}

std::string engineName(const std::string& part, const std::string& frequency) {
  // The point is kept for an object without a frequency, so that splitting "GDP." again gives NULL
  // and not the operation's default.
  return frequency == "NULL" ? part + "." : part + "." + frequency;
}

int32_t typeOfKind(int32_t kind) {
  // Kinds 2, 4 and 12 are those whose values can be read and written here. Kinds 8 and 6 get a
  // type for their header, but readValues refuses them, as it does every kind that falls to 199.
  switch (kind) {
    case 2: return 44;
    case 4: return 41;
    case 12: return 11;
    case 8: return 3;
    case 6: return 8;
    default: return 199;
  }
}

std::string replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

double missingValue(bool reading) {
  tolven_state& state = tolven_process_state();
  double& kept = reading ? state.missing_read : state.missing_write;
  // Zero means not asked yet. The library is queried on first use and the answer is kept in the
  // process state, with one copy for reading and one for writing, so later calls cost nothing.
  if (kept == 0) {
    int status = 0;
    double value = 0;
    state.calls.queryMissing(tolven_context(), &value, &status);
    if (status != 0) tolven_library_error(status);
    kept = value;
  }
  return kept;
}

}  // namespace

std::string tolven_list_to_engine(std::string_view bank) {
  std::vector<std::string> items;
  size_t at = 0;
  for (;;) {
    while (at < bank.size() && isWhite(bank[at])) ++at;
    size_t end = at;
    // An item that opens with a quote is skipped up to its closing quote first, so commas inside
    // it do not split it. Without a closing quote the item takes the rest of the text.
    if (end < bank.size() && (bank[end] == '"' || bank[end] == '\'')) {
      const char quote = bank[end];
      const size_t close = bank.find(quote, end + 1);
      end = close == std::string_view::npos ? bank.size() : close + 1;
    }
    // The search for the comma starts after any quoted part, and the last item runs to the end. A
    // comma at the very end leads to one more round and an empty item; an empty text also gives
    // one empty item.
    end = std::min(bank.find(',', end), bank.size());
    items.emplace_back(trimmedView(bank.substr(at, end - at), BlankSet::kSpaceTabLine));
    if (end >= bank.size()) break;
    at = end + 1;
  }
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    std::string converted;
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
      // An item already in double quotes has the engine's form and is copied unchanged.
      converted = item;
    } else if (item.size() >= 2 && item.front() == '\'' && item.back() == '\'') {
      // The engine quotes with double quotes only, so the apostrophes are replaced and double
      // quotes inside are doubled. The bank list A, 'x "y"', becomes A "x ""y""" "" where the last
      // item stands for the empty one after the comma.
      converted = "\"";
      for (const char c : std::string_view(item).substr(1, item.size() - 2)) {
        converted += c;
        if (c == '"') converted += '"';
      }
      converted += '"';
    } else if (item.empty()) {
      // Blanks separate the items in the engine's list, so an empty item has to be written as a
      // pair of quotes or it would vanish.
      converted = "\"\"";
    } else {
      for (const char c : item) {
        converted += c;
        if (c == '"') converted += '"';
      }
      // Quotes are added only when a blank inside would otherwise split the item in two.
      if (converted.find(' ') != std::string::npos) converted = "\"" + converted + "\"";
    }
    if (i > 0) out += ' ';
    out += converted;
  }
  return out;
}

// Goes the other way: items divided by white space become items divided by commas. The list A "x
// ""y""" b,c becomes A,"x 'y'","b,c". Double quotes inside an item turn into apostrophes, so a
// round trip does not bring them back.
std::string tolven_list_to_bank(std::string_view engine) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < engine.size()) {
    while (at < engine.size() && isWhite(engine[at])) ++at;
    if (at >= engine.size()) break;
    std::string item;
    if (engine[at] == '"') {
      // A quoted item ends at a quote that is not doubled.
      size_t end = at + 1;
      std::string inner;
      while (end < engine.size()) {
        if (engine[end] == '"') {
          if (end + 1 < engine.size() && engine[end + 1] == '"') {
            inner += '\'';
            end += 2;
            continue;
          }
          break;
        }
        inner += engine[end++];
      }
      item = "\"" + inner + "\"";
      // An item without a closing quote ends at the end of the text, where end + 1 would lie
      // beyond it; the limit keeps the position in range.
      at = std::min(end + 1, engine.size());
    } else {
      size_t end = at;
      while (end < engine.size() && !isWhite(engine[end])) ++end;
      const std::string_view raw = engine.substr(at, end - at);
      item = replaced(std::string(raw), '"', '\'');
      // Outside quotes these characters would not be taken as plain text, the comma above all,
      // which would split the item when the list is read back.
      if (raw.find_first_of(",\"'*?#()") != std::string_view::npos) item = "\"" + item + "\"";
      at = end;
    }
    out.push_back(item);
  }
  std::string joined;
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) joined += ',';
    joined += out[i];
  }
  return joined;
}

// Opens the bank file, after checks that depend on the mode: 0 with writing needs an existing
// file, 1 needs a free path, and 3 deletes what is there. When the constructor throws, the
// destructor does not run, so each failing path has to release the shared context itself.
tolven_client::tolven_client(const counted_string& name, int32_t mode, int32_t write)
    : path_(std::string(name.view()) + ".bnk") {
  const tolven_library& lib = tolven_load_library();
  BankContext** context = tolven_context();
  tolven_state& state = tolven_process_state();
  const bool exists = is_regular_file(counted_string(std::string_view(path_)));
  const auto endIfUnused = [&state] {
    // The context serves every open bank of the process, so it may end only when none is open.
    if (state.open_banks == 0) tolven_end_context();
  };
  if (mode == 0 && write != 0 && !exists) {
    endIfUnused();
    driver::fail(kErrorFileMissing, path_);
  }
  if (mode == 1 && exists) {
    endIfUnused();
    driver::fail(kErrorFileExists, path_);
  }
  if (mode == 3 && exists) delete_file(counted_string(std::string_view(path_)), false);
  // The remainder keeps the number to four digits, so the id fits its eight characters. Counter 7
  // gives BANK7 and three blanks, and 12345 gives BANK2345.
  std::string id = "BANK" + std::to_string(state.open_counter % 10000);
  ++state.open_counter;
  id.resize(8, ' ');
  bankId_ = id;
  const int libraryMode = write != 0 ? 0 : 1;
  const int shared = 1;
  const int position = 1;
  int existed = 0;
  int status = 0;
  lib.openBank(context, path_.c_str(), bankId_.c_str(), &libraryMode, &shared, &position, &existed, &status);
  if (status == 0) {
    ++state.open_banks;
    // Set only after a successful open; the destructor relies on it to close and uncount just
    // those banks that were counted.
    open_ = true;
    return;
  }
  endIfUnused();
  // The library's status becomes an engine error that names the path. Each case must throw, since
  // nothing stops one from running into the next.
  switch (status) {
    case 13: driver::fail(kErrorFileFormat, path_);
    // The same status is told apart by the purpose: a bank to be written lacks its directory, a
    // bank to be read lacks its file.
    case 5: driver::fail(write != 0 ? kErrorPathMissing : kErrorFileMissing, path_);
    case 6: driver::fail(kErrorFileExists, path_);
    case 7:
    case 8: driver::fail(kErrorSharingViolation, path_);
    case 24: driver::fail(kErrorCannotOpenForeign, path_);
    default: tolven_library_error(status);
  }
}

tolven_client::~tolven_client() {
  tolven_state& state = tolven_process_state();
  // A bank that never opened, or whose context has already ended, has nothing to close.
  if (!open_ || state.context == nullptr) return;
  int status = 0;
  // The status is ignored on purpose: an exception that leaves a destructor ends the process.
  state.calls.closeBank(&state.context, bankId_.c_str(), &status);
  if (state.open_banks > 0) --state.open_banks;
  if (state.open_banks == 0) tolven_end_context();
}

void tolven_client::writeFailed(int32_t status) const {
  // After a write this status means that the bank does not admit changes. The constructor reports
  // the same number as a sharing violation, so the two mappings must stay apart.
  if (status == kAccessDenied) driver::fail(kErrorReadWriteMode, path_);
  tolven_library_error(status);
}

// Splits and checks the name, then finds the object either by a search or by a direct check. The
// result carries its kind and a lookup number, 1 after a search and 2 after a check, which the
// read calls receive along with the name. A missing object throws and is never returned as an
// empty result.
tolven_client::located tolven_client::locate(std::string_view name, const counted_string* default_frequency,
                                             bool by_search) {
  located object;
  splitName(name, default_frequency, object.name_part, object.frequency_part);
  if (!isLegalPart(object.name_part) || !isLegalPart(object.frequency_part))
    driver::fail(kErrorIllegalObjectName, name);
  const tolven_library& lib = tolven_process_state().calls;
  BankContext** context = tolven_context();
  const std::string part = field16(object.name_part);
  const std::string frequency = field16(object.frequency_part);
  int status = 0;
  if (by_search) {
    const int kind = kAnyKind, kindMode = 1, reserved1 = -1, reserved2 = 0;
    lib.startSearch(context, &kind, &kindMode, &reserved1, &reserved2, &status);
    if (status != 0) tolven_library_error(status);
    const int scope = 1;
    const int nameMode = object.name_part == "*" ? 0 : 2;
    // Mode 0 takes any value and mode 2 compares with the field given; the same pair is used in
    // begin_scan.
    const int frequencyMode = object.frequency_part == "*" ? 0 : 2;
    const std::string blank = field16("");
    lib.wantObjects(context, &scope, bankId_.c_str(), &nameMode, part.c_str(), blank.c_str(), &frequencyMode,
                    frequency.c_str(), blank.c_str(), &status);
    if (status != 0) tolven_library_error(status);
    char bank[8];
    char foundName[16];
    char foundFrequency[16];
    int foundKind = 0;
    lib.foundObject(context, bank, foundName, foundFrequency, &foundKind, &status);
    int stopped = 0;
    // The search is stopped before its status is looked at, so a failure does not leave it
    // running. The separate variable keeps the stop from overwriting the status tested next.
    lib.stopSearch(context, &stopped);
    if (status == kNoMoreObjects) driver::fail(kErrorObjectMissing, name);
    if (status != 0) tolven_library_error(status);
    object.lookup = 1;
    object.kind = foundKind;
    return object;
  }
  const int scope = 1;
  int kind = kAnyKind;
  lib.checkObject(context, &scope, bankId_.c_str(), part.c_str(), frequency.c_str(), &kind, &status);
  // Both statuses mean that the name is not in the bank, and copy_object and write_object count on
  // the exception raised for it.
  if (status == kObjectNotFound || status == kDirectoryEnd) driver::fail(kErrorObjectMissing, name);
  if (status != 0) tolven_library_error(status);
  object.lookup = 2;
  object.kind = kind;
  return object;
}

namespace {

struct ObjectSize {
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t text = 0;
};

}  // namespace

// Reads the description and range of a located object, but none of its values, and fills the
// header from them. The caller sets header.name beforehand, and object must come from locate or
// from the running scan.
void tolven_client::fillHeader(const located& object, record_header& header, std::string& description) {
  const tolven_library& lib = tolven_process_state().calls;
  BankContext** context = tolven_context();
  const std::string part = field16(object.name_part);
  const std::string frequency = field16(object.frequency_part);
  const char* bank = bankId_.c_str();
  // The name is saved across the clear and put back, because the callers have already set it.
  const counted_string name = header.name;
  record_header_clear(header);
  header.name = name;
  header.type = typeOfKind(object.kind);
  header.value_kind = valuekind::kDoubles;
  header.low_to_high = 0;
  header.high_to_low = 0;
  std::vector<char> text(kShortDescription, '\0');
  int capacity = kShortDescription;
  int stamp = 0;
  int status = 0;
  switch (object.kind) {
    case 2: {
      const int flags = 0x27;
      int remarkCapacity = 0;
      char remark[1] = {};
      int code = 0;
      int first = 0;
      int last = 0;
      // The null pointer in place of the values asks for the header alone. The call returns the
      // frequency code and the first and last period, from which the count is derived below.
      lib.readSeries(context, &object.lookup, bank, part.c_str(), frequency.c_str(), &flags, &capacity,
                     text.data(), &stamp, &remarkCapacity, remark, &code, &first, &last, nullptr, &status);
      if (status != 0) tolven_library_error(status);
      FrequencyHandle handle = nullptr;
      lib.acquireFreqHandle(&handle, &status);
      if (status != 0) tolven_library_error(status);
      const int byCode = 0;
      const int zero = 0;
      lib.selectFrequency(&handle, &byCode, &code, &zero, &zero, &status);
      tolven_calendar calendar;
      if (status == 0) {
        int kind = 0, number = 0, p1 = 0, p2 = 0, described = 0, ignored = 0;
        lib.describeFrequency(&handle, &kind, &number, &p1, &p2, &described, &ignored);
        calendar = tolven_calendar_of(kind, number);
      }
      int discarded = 0;
      // The handle is released before the status is tested, so that it is not leaked when the
      // error throws. The separate variable keeps the status of selectFrequency.
      lib.discardFreqHandle(&handle, &discarded);
      // A code the library calls out of range is no error here: calendar keeps its initial value,
      // and the header can still be listed.
      if (status != 0 && status != kFrequencyOutOfRange) tolven_library_error(status);
      // The subtraction is done in 64 bits so that extreme periods cannot overflow. Periods 5 to
      // 16 give 12 observations; a last period before the first gives 0.
      const int64_t count = std::max<int64_t>(int64_t{last} - first + 1, 0);
      header.observations = static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
      db_date start;
      db_date end;
      // The dates go into the header only when both ends convert, so start and end are never of
      // different frequencies.
      if (calendar.frequency != dbfreq::kNumbered && tolven_period_date(calendar, first, start) &&
          tolven_period_date(calendar, last, end)) {
        header.frequency = calendar.frequency;
        header.intraday = calendar.window;
        header.start = start;
        header.end = end;
      } else {
        // A series without a usable calendar keeps its values but loses its dates: 12 observations
        // are numbered 1 to 12.
        header.frequency = dbfreq::kNumbered;
        header.start = db_date{1, dbfreq::kNumbered};
        header.end = db_date{header.observations, dbfreq::kNumbered};
      }
      break;
    }
    case 4: {
      const int flags = 15;
      int startRow = 0, startColumn = 0, rows = 0, columns = 0;
      lib.readMatrix(context, &object.lookup, bank, part.c_str(), frequency.c_str(), &flags, &capacity,
                     text.data(), &stamp, &startRow, &startColumn, &rows, &columns, nullptr, &status);
      if (status != 0) tolven_library_error(status);
      header.observations = rows * columns;
      break;
    }
    case 12: {
      const int flags = 15;
      int textCapacity = 0;
      lib.readList(context, &object.lookup, bank, part.c_str(), frequency.c_str(), &flags, &capacity,
                   text.data(), &stamp, &textCapacity, nullptr, &status);
      if (status != 0) tolven_library_error(status);
      // The whole list counts as a single text value, however many items it has.
      header.observations = 1;
      header.value_kind = valuekind::kTexts;
      break;
    }
    default: {
      const int flags = 255;
      int kind = object.kind;
      lib.readHeader(context, &object.lookup, bank, part.c_str(), frequency.c_str(), &kind, &flags, &capacity,
                     text.data(), &stamp, &status);
      if (status != 0) tolven_library_error(status);
      break;
    }
  }
  // The first read gave the description's length: a long one is read again whole.
  if (capacity >= kShortDescription) {
    const int flags = 2;
    int kind = object.kind;
    int whole = capacity + 1;
    text.assign(static_cast<size_t>(whole), '\0');
    lib.readHeader(context, &object.lookup, bank, part.c_str(), frequency.c_str(), &kind, &flags, &whole,
                   text.data(), &stamp, &status);
    if (status != 0) tolven_library_error(status);
  }
  description = std::string(text.data(), strnlen(text.data(), text.size()));
  // The bank stores a backslash where the engine's remarks have a tab; write_object makes the
  // opposite replacement. The description handed back keeps its backslashes.
  header.remarks.text = counted_string(std::string_view(replaced(description, '\\', '\t')));
  record_header_build_attribute_text(header, false);
  int year = 0, month = 0, day = 0;
  lib.describeStamp(&stamp, &year, &month, &day, &status);
  int32_t dayNumber = 0;
  // A stamp that cannot be turned into a day does not fail the read; the header then just has no
  // update time, shown as -1.
  if (status == 0 && dayFromYearMonthDay(year, month, day, false, dayNumber)) {
    const int64_t seconds = cTimeFromLocalDate(DatePair{dayNumber, 0});
    header.last_update = seconds > 0 && seconds <= INT32_MAX ? static_cast<int32_t>(seconds) : -1;
  } else {
    header.last_update = -1;
  }
}

// Needs a record already filled by fillHeader for the same object, because the buffers handed to
// the library are sized from record.observations.
void tolven_client::readValues(const located& object, data_record& record) {
  const tolven_library& lib = tolven_process_state().calls;
  BankContext** context = tolven_context();
  const std::string part = field16(object.name_part);
  const std::string frequency = field16(object.frequency_part);
  const char* bank = bankId_.c_str();
  const int& lookup = object.lookup;
  int status = 0;
  int capacity = 0;
  int stamp = 0;
  switch (object.kind) {
    case 2: {
      std::vector<double> values(static_cast<size_t>(record.observations));
      const int flags = 0x40;
      int remarkCapacity = 0, code = 0, first = 0, last = 0;
      lib.readSeries(context, &lookup, bank, part.c_str(), frequency.c_str(), &flags, &capacity, nullptr,
                     &stamp, &remarkCapacity, nullptr, &code, &first, &last, values.data(), &status);
      if (status != 0) tolven_library_error(status);
      const double missing = missingValue(true);
      for (double& v : values) {
        // The bank's own marker for a missing observation is exchanged for the engine's, so that
        // it is not taken for a number.
        if (v == missing) v = kDbMissing;
      }
      // An empty series gets an empty buffer of doubles, without passing the data pointer of an
      // empty vector.
      record.values = values.empty()
                          ? shared_buffer(8, 0)
                          : shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
      record.rows = record.observations;
      record.columns = 1;
      return;
    }
    case 4: {
      std::vector<double> stored(static_cast<size_t>(record.observations));
      const int flags = 24;
      int startRow = 0, startColumn = 0, rows = 0, columns = 0;
      lib.readMatrix(context, &lookup, bank, part.c_str(), frequency.c_str(), &flags, &capacity, nullptr,
                     &stamp, &startRow, &startColumn, &rows, &columns, stored.data(), &status);
      if (status != 0) tolven_library_error(status);
      // The shape from this read must match the count the buffer was sized with, or the loops
      // below would index outside it.
      if (int64_t{rows} * columns != record.observations) tolven_library_error(status);
      // Row by row in the bank, column by column in the engine.
      const double missing = missingValue(true);
      std::vector<double> values(stored.size());
      for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
          const double v = stored[static_cast<size_t>(r) * columns + c];
          // In a matrix of 2 rows and 3 columns, the value at row 1, column 0 is stored at 1 * 3 +
          // 0 = 3 and moves to 0 * 2 + 1 = 1.
          values[static_cast<size_t>(c) * rows + r] = v == missing ? kDbMissing : v;
        }
      }
      record.values = values.empty()
                          ? shared_buffer(8, 0)
                          : shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
      record.rows = rows;
      record.columns = columns;
      return;
    }
    case 12: {
      // The list is read in two steps: the first call gives only the length of the text, the
      // second fills a buffer of that length plus a terminating zero.
      int flags = 8;
      int length = 0;
      lib.readList(context, &lookup, bank, part.c_str(), frequency.c_str(), &flags, &capacity, nullptr,
                   &stamp, &length, nullptr, &status);
      if (status != 0) tolven_library_error(status);
      std::vector<char> text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
      flags = 16;
      int textCapacity = static_cast<int>(text.size());
      lib.readList(context, &lookup, bank, part.c_str(), frequency.c_str(), &flags, &capacity, nullptr,
                   &stamp, &textCapacity, text.data(), &status);
      if (status != 0) tolven_library_error(status);
      const std::string converted =
          tolven_list_to_engine(std::string_view(text.data(), strnlen(text.data(), text.size())));
      record.value_kind = valuekind::kTexts;
      record.type = 11;
      // The width counts the terminating zero, which c_str supplies for the copy. It is taken from
      // the converted text, as quoting can change the length.
      record.element_width = static_cast<int32_t>(converted.size()) + 1;
      record.bytes = shared_buffer_create_from(1, record.element_width, converted.c_str());
      record.observations = 1;
      record.rows = 1;
      record.columns = 1;
      return;
    }
    // Such an object can still be listed and its header read; only its values are refused.
    default: driver::fail(kErrorUnreadableType, record.name.view());
  }
}

// Returns the bank's own description under a heading, with each backslash shown as a line break. A
// bank without one gives an empty string, so no bare heading appears.
counted_string tolven_client::summary_text() {
  const tolven_library& lib = tolven_process_state().calls;
  int position = 0;
  std::string bank = bankId_;
  const int noPath = 0;
  int created = 0, modified = 0, mode = 0, shared = 0, inSearch = 0, status = 0;
  const int capacity = kBankDescription;
  std::vector<char> text(kBankDescription, '\0');
  lib.queryBank(tolven_context(), &position, bank.data(), &noPath, nullptr, &created, &modified, nullptr,
                &capacity, text.data(), &mode, &shared, &inSearch, &status);
  if (status != 0) tolven_library_error(status);
  std::string description(
      trimmedView(std::string_view(text.data(), strnlen(text.data(), text.size())), BlankSet::kSpaceTabLine));
  std::string shown;
  for (const char c : description) {
    if (c == '\\') {
      shown += '\n';
    } else {
      shown += c;
    }
  }
  if (shown.empty()) return counted_string();
  return counted_string(std::string_view("Documentation:\n" + shown + "\n\n"));
}

int32_t tolven_client::query_term_hook(const counted_string& field, int32_t op, counted_string& value) {
  const std::string_view v = value.view();
  if (!asciiEqualsNoCase(field.view(), "name") || op != 6 ||
      v.find_first_of(" *.") != std::string_view::npos)
    return 0;
  // A plain name such as GDP becomes GDP.* and so matches the object at every frequency. A value
  // that has a blank, a star or a point is left as it is, and 0 tells that nothing was changed.
  value = counted_string(std::string_view(std::string(v) + ".*"));
  return 1;
}

// Starts a search that next_record steps through and end_scan closes. The pattern does not go
// through isLegalPart, as wildcards would fail there.
void tolven_client::begin_scan(const counted_string& pattern, const counted_string&) {
  const tolven_library& lib = tolven_process_state().calls;
  BankContext** context = tolven_context();
  const std::string_view text = pattern.view();
  const size_t point = text.rfind('.');
  std::string part = asciiUpperCopy(text.substr(0, point));
  // Unlike in splitName, a pattern without a point stands for any frequency. One that ends in a
  // point asks for objects without a frequency.
  std::string frequency = point == std::string_view::npos ? std::string("*")
                          : point + 1 == text.size()      ? std::string("NULL")
                                                          : asciiUpperCopy(text.substr(point + 1));
  int status = 0;
  const int kind = kAnyKind, kindMode = 1, reserved1 = -1, reserved2 = 0;
  lib.startSearch(context, &kind, &kindMode, &reserved1, &reserved2, &status);
  if (status != 0) tolven_library_error(status);
  const int scope = 1;
  const int nameMode = part == "*" ? 0 : 2;
  const int frequencyMode = frequency == "*" ? 0 : 2;
  const std::string blank = field16("");
  // The padded fields are temporaries that live until the end of this call, which is as long as
  // the pointers to them are needed here.
  lib.wantObjects(context, &scope, bankId_.c_str(), &nameMode, field16(part).c_str(), blank.c_str(),
                  &frequencyMode, field16(frequency).c_str(), blank.c_str(), &status);
  if (status != 0) tolven_library_error(status);
  // Set only when both calls have succeeded, so next_record and end_scan ignore a search that did
  // not start.
  scanning_ = true;
}

bool tolven_client::next_record(record_header& record) {
  if (!scanning_) return false;
  const tolven_library& lib = tolven_process_state().calls;
  BankContext** context = tolven_context();
  char bank[8];
  char name[16];
  char frequency[16];
  int kind = 0;
  int status = 0;
  lib.foundObject(context, bank, name, frequency, &kind, &status);
  if (status == kNoMoreObjects) {
    // The end of the list closes the search by itself; further calls return false and a later
    // end_scan does nothing.
    end_scan();
    return false;
  }
  if (status != 0) tolven_library_error(status);
  located object;
  // The object comes from the running search, so it gets the same lookup number that locate gives
  // after a search.
  object.lookup = 1;
  object.kind = kind;
  object.name_part = partOfField(name);
  object.frequency_part = partOfField(frequency);
  // The name must be set before fillHeader, which keeps it. An object GDP without a frequency is
  // listed as "GDP.", the form that finds it again.
  record.name = counted_string(std::string_view(engineName(object.name_part, object.frequency_part)));
  std::string description;
  fillHeader(object, record, description);
  return true;
}

void tolven_client::end_scan() {
  if (!scanning_) return;
  // The flag is cleared before the library call, so an error thrown below cannot lead to a second
  // stop.
  scanning_ = false;
  int status = 0;
  tolven_process_state().calls.stopSearch(tolven_context(), &status);
  if (status != 0) tolven_library_error(status);
}

void tolven_client::read_header(const counted_string& name, record_header& record,
                                const counted_string* options) {
  // The options text is the default frequency for a name without a point.
  const located object = locate(name.view(), options, false);
  record.name = name;
  std::string description;
  fillHeader(object, record, description);
}

void tolven_client::read_object(const counted_string& name, data_record& record,
                                const counted_string* options) {
  const located object = locate(name.view(), options, false);
  data_record_clear(record);
  record.name = name;
  std::string description;
  // The header must be filled first: readValues takes the number of observations from it.
  fillHeader(object, record, description);
  readValues(object, record);
}

// Writes a record as a series, matrix or list. Everything that can be refused from the record
// alone, such as name, type, frequency and count, is checked before an old object is erased. Mode
// 0 needs an existing object, mode 1 a free name, and other modes accept both.
void tolven_client::write_object(data_record& record, int32_t write_mode) {
  const tolven_library& lib = tolven_process_state().calls;
  BankContext** context = tolven_context();
  const double missing = missingValue(false);
  const std::string given(record.name.view());
  std::string part;
  std::string frequency;
  const counted_string empty;
  splitName(given, &empty, part, frequency);
  bool lettered = false;
  if (given.find('.') == std::string::npos) {
    frequency = "NULL";
    // A series named without a point gets its frequency part from the record: "gdp" with frequency
    // 40 becomes GDP.Q. Frequencies not listed, and records of other types, stay at NULL.
    if (record.type == 44) {
      switch (record.frequency) {
        case 20: frequency = "A"; break;
        case 30: frequency = "S"; break;
        case 40: frequency = "Q"; break;
        case 45: frequency = "B"; break;
        case 50: frequency = "M"; break;
        case 51: frequency = "L"; break;
        case 57: frequency = "T"; break;
        case 60: frequency = "W"; break;
        case 70:
        case 80: frequency = "D"; break;
        default: break;
      }
    }
    lettered = true;
  }
  const std::string full = part + "." + frequency;
  // Error messages show the plain name and not the internal NULL part.
  const std::string shown = frequency == "NULL" ? part : full;
  if (!isLegalPart(part) || !isLegalPart(frequency)) driver::fail(kErrorIllegalObjectName, given);
  // Keeps the completed name when a frequency part was added here, otherwise the name exactly as
  // given.
  lastWritten_ = lettered ? full : given;

  const int32_t wantedKind = record.type == 44                          ? 2
                             : (record.type == 41 || record.type == 42) ? 4
                             : record.type == 11                        ? 12
                                                                        : 0;
  if (wantedKind == 0) driver::fail(kErrorUnwritableType, shown);
  bool found = false;
  located existing;
  try {
    // The full name already carries its frequency part, so no default is needed. The kind found
    // decides further down whether the old object has to be erased.
    existing = locate(full, nullptr, false);
    found = true;
  } catch (const db_exception&) {
    found = false;
  }
  if (write_mode == 0 && !found) driver::fail(kErrorObjectMissing, full);
  if (write_mode == 1 && found) driver::fail(kErrorObjectNameInUse, full);

  const std::string name16 = field16(part);
  const std::string frequency16 = field16(frequency);
  const std::string description = replaced(std::string(record.remarks.text.view()), '\t', '\\');
  const char* bank = bankId_.c_str();
  const int lookup = 0;
  int status = 0;

  // Series values and their bank frequency are settled before anything
  // stored is touched.
  std::vector<double> values(static_cast<size_t>(data_record_value_count(record)));
  if (!values.empty()) data_record_get_values(record, values.data(), static_cast<int32_t>(values.size()));
  for (double& v : values) {
    // The bits are compared because == never matches a NaN and cannot tell 0 from -0.
    if (std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(kDbMissing)) v = missing;
  }
  int code = 0;
  int first = 0;
  int last = 0;
  if (wantedKind == 2) {
    int32_t kind = 0;
    int32_t parameter = 0;
    bool known = tolven_bank_frequency(record.frequency, record.intraday, record.start, kind, parameter);
    if (known) {
      FrequencyHandle handle = nullptr;
      lib.acquireFreqHandle(&handle, &status);
      if (status != 0) tolven_library_error(status);
      const int zero = 0;
      lib.selectFrequency(&handle, &kind, &parameter, &zero, &zero, &status);
      int describedKind = 0, number = 0, p1 = 0, p2 = 0, ignored = 0;
      // The library describes the selected frequency and returns in code the number that
      // writeSeries expects.
      if (status == 0) lib.describeFrequency(&handle, &describedKind, &number, &p1, &p2, &code, &ignored);
      int discarded = 0;
      lib.discardFreqHandle(&handle, &discarded);
      const tolven_calendar calendar = tolven_calendar_of(describedKind, number);
      // Start and end must both convert to periods of the calendar the library reports, and a
      // plain numbered one is not accepted. The handle is already released, so the error below
      // leaks nothing.
      known = status == 0 && calendar.frequency != dbfreq::kNumbered &&
              tolven_date_period(calendar, record.start, first) &&
              tolven_date_period(calendar, record.end, last);
    }
    if (!known) driver::fail(kErrorUnwritableFrequency, shown);
    // The library gets only the range and a pointer, so a range longer than the values would make
    // it read beyond them. Periods 5 to 16 need exactly 12 values.
    if (int64_t{last} - first + 1 != static_cast<int64_t>(values.size())) driver::fail(kErrorCountMismatch);
  }

  // An object of the same kind is written over afresh, which the library
  // does without losing the old one on failure; one of another kind must
  // go first.
  if (found && existing.kind != wantedKind) {
    const std::string blank = field16("");
    const int checked = 2;
    const int noKind = 0;
    // The names are blank because the call erases the object that the last check found. No other
    // check may come between locate above and this call.
    lib.eraseObject(context, &checked, bank, blank.c_str(), blank.c_str(), &noKind, &status);
    if (status != 0) writeFailed(status);
  }
  switch (wantedKind) {
    case 12: {
      std::string text;
      if (record.element_width > 0 && record.bytes.count() > 0) {
        const auto* bytes = static_cast<const char*>(shared_buffer_element(record.bytes, 0));
        // The text ends at its zero, or at the smaller of width and buffer size when it has none,
        // so the read stays inside the buffer.
        text.assign(
            bytes, strnlen(bytes, static_cast<size_t>(std::min(record.element_width, record.bytes.count()))));
      }
      const std::string bankText = tolven_list_to_bank(text);
      lib.writeList(context, &lookup, bank, name16.c_str(), frequency16.c_str(), &kListWriteFlags,
                    description.c_str(), bankText.c_str(), &status);
      break;
    }
    case 4: {
      int rows = record.rows;
      int columns = record.columns;
      // A shape that does not fit the values is replaced by a single column: 6 values marked as 4
      // by 2 are written as 6 by 1. The loops below would otherwise run outside the vector.
      if (rows <= 0 || columns <= 0 || int64_t{rows} * columns != static_cast<int64_t>(values.size())) {
        rows = static_cast<int>(values.size());
        columns = 1;
      }
      std::vector<double> stored(values.size());
      for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
          // The reverse of the reordering in readValues: the engine's columns become the bank's
          // rows.
          stored[static_cast<size_t>(r) * columns + c] = values[static_cast<size_t>(c) * rows + r];
        }
      }
      const int zero = 0;
      lib.writeMatrix(context, &lookup, bank, name16.c_str(), frequency16.c_str(), &kMatrixWriteFlags,
                      description.c_str(), &zero, &zero, &rows, &columns, stored.data(), &status);
      break;
    }
    // Only a series gets here, as kind 0 was refused earlier; code, first and last were settled
    // for it above.
    default:
      lib.writeSeries(context, &lookup, bank, name16.c_str(), frequency16.c_str(), &kSeriesWriteFlags,
                      description.c_str(), "", &code, &first, &last, values.data(), &status);
      break;
  }
  if (status != 0) writeFailed(status);
}

void tolven_client::copy_object(const counted_string& source, const counted_string& destination,
                                int32_t overwrite) {
  // The source is located by a search because copyFound takes no source name, only the kind of the
  // object found. The destination is looked up by a check, which starts no new search.
  const located from = locate(source.view(), nullptr, true);
  located to;
  try {
    to = locate(destination.view(), nullptr, false);
    // This error is thrown inside the try block but passes through the handler, which takes care
    // of the missing object alone and throws everything else on.
    if (overwrite == 0) driver::fail(kErrorObjectNameInUse, destination.view());
  } catch (const db_exception& e) {
    if (e.code != kErrorObjectMissing) throw;
    // A free destination is the normal case. The exception left the result of locate unassigned,
    // so the parts are split again here, and lookup 0 goes with a name that is not yet in the
    // bank.
    splitName(destination.view(), nullptr, to.name_part, to.frequency_part);
    if (!isLegalPart(to.name_part) || !isLegalPart(to.frequency_part))
      driver::fail(kErrorIllegalObjectName, destination.view());
    to.lookup = 0;
  }
  int status = 0;
  tolven_process_state().calls.copyFound(tolven_context(), &to.lookup, bankId_.c_str(),
                                         field16(to.name_part).c_str(), field16(to.frequency_part).c_str(),
                                         &from.kind, &status);
  if (status != 0) writeFailed(status);
}

void tolven_client::rename_object(const counted_string& old_name, const counted_string& new_name) {
  // Overwriting is off, so an occupied new name fails before anything is deleted. Names are
  // compared in capitals, so a change of case alone counts as occupied. If the delete fails, both
  // objects remain.
  copy_object(old_name, new_name, 0);
  delete_object(old_name);
}

void tolven_client::delete_object(const counted_string& name) {
  (void)locate(name.view(), nullptr, false);
  const std::string blank = field16("");
  const int checked = 2;
  const int noKind = 0;
  int status = 0;
  // As in write_object, the blank names make this erase the object just checked, so locate must
  // come directly before it. It also raises the error for a missing object.
  tolven_process_state().calls.eraseObject(tolven_context(), &checked, bankId_.c_str(), blank.c_str(),
                                           blank.c_str(), &noKind, &status);
  if (status != 0) writeFailed(status);
}

}  // namespace tamrix
