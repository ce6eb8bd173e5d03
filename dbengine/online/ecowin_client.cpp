/*
 * Reaches EcoWin databases through the library's COM interfaces. The constructor finds the named
 * database in the installed list and opens it; a scan then walks its series list, while header and
 * data reads share one routine that goes from the finder to the series, its attributes, its data
 * and its time axis. Library dates become day and millisecond pairs, which a frequency calendar
 * turns into positions, and the values are laid out on those positions. All clients of the process
 * share one title constructor, made at first need and counted once for each client that used it.
 */
#include "dbengine/online/ecowin_client.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/online/com_frequency.h"
#include "dbengine/online/web_service.h"
#include "platform/com/safe_array.h"
#include "platform/text/ascii_case.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {
namespace online {
namespace {

using platform::ObjectPtr;

constexpr const char* kWord = "EcoWin";

// Process-wide and unlocked, as the drivers are used from one thread at a
// time. The constructor is never released: it serves every later driver.
EcowinTitleConstructor* titleConstructor = nullptr;
// Counts clients, not calls: two clients that each read ten series leave 2 here. Creation moves it
// from -1 to 0, and each client then adds its own one.
int32_t titleUses = -1;

void check(ComResult result) { check_com(kWord, result); }

[[noreturn]] void missingObject() { raise_com_failure(kWord, platform::kComNullPointer); }

// A Bstr made from an engine text, freed when the holder goes.
struct text_argument {
  Bstr text;
  explicit text_argument(std::string_view cp1252) : text(platform::bstrFromText(cp1252)) {}
  ~text_argument() { platform::bstrFree(text); }
  // Copying is barred because both holders would free the same Bstr.
  text_argument(const text_argument&) = delete;
  text_argument& operator=(const text_argument&) = delete;
};

// A Bstr answer, freed when the holder goes.
struct text_answer {
  Bstr text = nullptr;
  ~text_answer() { platform::bstrFree(text); }
  std::string value() const { return platform::bstrToText(text); }
};

template <class T>
ObjectPtr<T> queried(Unknown* object, const platform::Guid& iid) {
  ObjectPtr<T> result;
  // The status can be dropped because a refused interface leaves the result null, and each caller
  // decides what a null means: a missing series in one place, a failed call in another.
  if (object != nullptr) (void)object->queryInterface(iid, result.putVoid());
  return result;
}

template <class T>
ObjectPtr<T> fromVariant(const Variant& value, const platform::Guid& iid) {
  // The cast holds because the object was asked for this very interface just before. The one
  // reference moves from the untyped holder to the typed one, and a null passes through for the
  // caller to test.
  return ObjectPtr<T>::adopt(static_cast<T*>(variant_object(value, iid).detach()));
}

// The object an out parameter answered, asked for the interface; a null
// answer or a missing interface is a failure of the call.
template <class T>
ObjectPtr<T> answered(ObjectPtr<Unknown>& object, const platform::Guid& iid) {
  if (!object) missingObject();
  ObjectPtr<T> result = queried<T>(object.get(), iid);
  if (!result) raise_com_failure(kWord, platform::kComNoInterface);
  return result;
}

void createTitleConstructor() {
  (void)report_status_text("fetching series attribute definitions...");
  // Taken for the life of the process, as the constructor is.
  static com_use use;
  ObjectPtr<EcowinTitleConstructor> made;
  const ComResult created = create_com_object(kEcowinTitleProgId, kIidEcowinTitleConstructor, made.putVoid());
  check(created);
  {
    text_argument configuration("ecowin:/getconfiguration");
    text_argument values("ecowin:/xmlapi?cmd=getattributevalues");
    check(made->load(configuration.text, values.text));
  }
  // The globals change only after loading has succeeded. If a call above throws, the holder
  // releases the half-made object, the pointer stays null and the next client tries again.
  titleConstructor = made.detach();
  titleUses = 0;
  (void)report_status_text("");
}

// Seconds since 1970 of a local date and time; 0 when the text is no date
// in the attribute's picture.
int32_t lastModifiedSeconds(const std::string& text) {
  int32_t day = 0;
  int32_t ms = 0;
  if (text.empty() || !parseDateByPicture(day, ms, "dd/mm/yyyy hh:mi:ss am", text.c_str(), -1)) return 0;
  int32_t year = 0;
  int32_t month = 0;
  int32_t dayOfMonth = 0;
  yearMonthDayOfDay(day, year, month, dayOfMonth);
  // The millisecond of the day is split by division: 45296000 gives hour 12, minute 754 % 60 = 34
  // and second 45296 % 60 = 56.
  const int64_t seconds =
      cTimeFromLocalFields(year, month, dayOfMonth, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
  // A conversion failure of -1 is folded into 0, so callers see a single value for "no time
  // known".
  return seconds == -1 ? 0 : static_cast<int32_t>(seconds);
}

// Earlier by day, then by millisecond.
bool isEarlier(DatePair a, DatePair b) { return a.day != b.day ? a.day < b.day : a.ms < b.ms; }

}  // namespace

std::string ecowin_series_code(std::string_view name) {
  std::string code(name);
  for (char& c : code)
    if (c == '\\') c = ':';
  return code;
}

// Blanks are replaced, never inserted, so the length stays the same. With width 5, "abc def ghi"
// breaks at index 3 when i reaches 6 and at index 7 when i reaches 9. A word longer than the width
// is not cut: the break waits for a blank after the last break.
std::string wrap_text_at_blanks(std::string_view text, int32_t width, char character) {
  std::string out(text);
  size_t lastBreak = 0;
  size_t lastBlank = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i - lastBreak > static_cast<size_t>(width) && lastBlank > lastBreak) {
      out[lastBlank] = character;
      lastBreak = lastBlank;
    }
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') lastBlank = i;
  }
  return out;
}

int32_t ecowin_frequency_code(std::string_view name) {
  struct Row {
    const char* name;
    int32_t code;
  };
  // These are the same codes the time axis reports for a series, so scanning and reading can both
  // pass them to frequency_from_ecowin_code.
  static constexpr Row kRows[] = {{"Day", 7},      {"Week", 6},      {"Month", 5}, {"Quarter", 4},
                                  {"4 Months", 3}, {"Half year", 2}, {"Year", 1}};
  for (const Row& row : kRows) {
    const size_t n = std::strlen(row.name);
    // Equal length is required first, so "Days" does not match "Day" and the loop below stays
    // inside both texts.
    if (name.size() != n) continue;
    bool same = true;
    for (size_t i = 0; i < n && same; ++i)
      same = textchars::asciiLower(name[i]) ==
             textchars::asciiLower(row.name[i]);
    if (same) return row.code;
  }
  return 0;
}

DatePair ecowin_automation_date(double value) {
  // NaN, infinities and huge values must go before the integer casts below, whose result would be
  // undefined for them.
  if (!std::isfinite(value) || std::fabs(value) > kValidDayCount) return kNADate;
  // Before 1899-12-30 the whole part still counts the day and the fraction,
  // taken without its sign, the time of that day.
  const double whole = std::trunc(value);
  // For 2.75 the whole part gives 1900-01-01 and the fraction 0.75 gives 64800000 ms, which is
  // 18:00. For -1.25 they give 1899-12-29 at 06:00.
  const double fraction = std::fabs(value - whole);
  auto ms = static_cast<int64_t>(std::floor(fraction * kMsPerDay + 0.5));
  auto day = static_cast<int64_t>(whole) + kDay18991230;
  // Rounding can fill the whole day: 1.9999999999 rounds to 86400000 ms, which must become
  // midnight of the next day to keep the millisecond below a day's length.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++day;
  }
  if (day < 0 || day > kLastValidDay) return kNADate;
  return DatePair{static_cast<int32_t>(day), static_cast<int32_t>(ms)};
}

int32_t ecowin_title_constructor_uses() { return titleUses; }

}  // namespace online

using namespace online;
using platform::ObjectPtr;

ecowin_client::ecowin_client(const counted_string& name, int32_t mode) {
  // Declared before the interface pointers, so it is destroyed after them, on a normal return as
  // on a throw.
  com_use scope;
  ObjectPtr<EcowinDatabaseList> list;
  const ComResult created = create_com_object(kEcowinListProgId, kIidEcowinDatabaseList, list.putVoid());
  // An unknown class means the library is not installed; any other failure means it is there but
  // could not be started.
  if (created == platform::kComInvalidClassString)
    throw db_exception::with_whole_text(kErrorLibraryMissing, kWord);
  if (platform::comFailed(created)) throw db_exception::with_whole_text(kErrorLibraryInit, kWord);
  {
    text_argument key("SOFTWARE\\Vinga System\\EcoWin\\DB");
    if (platform::comFailed(list->load(2, key.text)))
      throw db_exception::with_whole_text(kErrorLibraryInit, kWord);
  }
  name_ = std::string(counted_string_to_lower(counted_string_trim(name)).view());
  // The temporary argument lives until the end of this statement, so the characters are copied
  // into the string before its Bstr is freed.
  const std::u16string wanted(platform::bstrView(text_argument(name_).text));

  ObjectPtr<EcowinDatabase> found;
  int32_t count = 0;
  check(list->count(&count));
  // The list counts from 1, and the first entry with the wanted name ends the search.
  for (int32_t i = 1; i <= count && !found; ++i) {
    variant_holder item;
    check(list->item(i, &item.value));
    ObjectPtr<EcowinListEntry> entry = fromVariant<EcowinListEntry>(item.value, kIidEcowinListEntry);
    if (!entry) raise_com_failure(kWord, platform::kComNoInterface);
    text_answer entryName;
    check(entry->name(&entryName.text));
    // Exact code units: a database listed with capitals is never found.
    if (platform::bstrView(entryName.text) != wanted) continue;
    ObjectPtr<Unknown> database;
    check(entry->database(database.put()));
    found = answered<EcowinDatabase>(database, kIidEcowinDatabase);
  }
  if (!found) {
    // Only mode 0 names the missing database; the other modes report that it cannot be created, as
    // this driver makes none.
    if (mode == 0) throw db_exception::with_text(kErrorFileMissing, counted_string(name_));
    throw db_exception::with_whole_text(kErrorCannotCreate, kWord);
  }
  if (mode != 0 && mode != 2) throw db_exception::with_whole_text(kErrorCannotCreate, kWord);
  // The use is taken before the object is stored. If opening fails, the destructor does not run,
  // but the members are destroyed in reverse order of declaration, so the database is released
  // before its use ends.
  database_use_ = std::make_unique<com_use>();
  database_ = std::move(found);
  if (platform::comFailed(database_->open()))
    throw db_exception::with_text(kErrorCannotOpenForeign, counted_string(name_));
  list_use_ = std::make_unique<com_use>();
}

// Each interface pointer is reset before the use that keeps COM available to it; the reverse order
// would release an object after its layer may be gone. Failures of the closing calls are ignored,
// since a destructor must not throw.
ecowin_client::~ecowin_client() {
  end_scan();
  list_.reset();
  list_use_.reset();
  if (database_) {
    int16_t open = platform::kVariantFalse;
    if (!platform::comFailed(database_->isOpen(&open)) && open != platform::kVariantFalse)
      (void)database_->close();
  }
  database_.reset();
  database_use_.reset();
  if (registered_ && titleUses > 0) --titleUses;
}

// May be called any number of times, but counts the client once. When creation throws, neither the
// count nor registered_ has changed. Once it returns, titleConstructor is not null, which
// readSeries depends on.
void ecowin_client::registerTitleUse() {
  if (registered_) return;
  if (titleConstructor == nullptr) createTitleConstructor();
  ++titleUses;
  registered_ = true;
}

void ecowin_client::get_custom_gui(void** gui, int32_t) {
  // Cleared before any call that can throw, so the caller never finds a stale pointer. An empty
  // answer returns normally and leaves it null.
  if (gui != nullptr) *gui = nullptr;
  registerTitleUse();
  ObjectPtr<EcowinDatabaseObjects> objects =
      queried<EcowinDatabaseObjects>(database_.get(), kIidEcowinDatabaseObjects);
  if (!objects) missingObject();
  variant_holder answer;
  check(objects->objects(0, &answer.value));
  const variant_list elements(answer.value);
  if (elements.empty()) return;
  ObjectPtr<Unknown> browser = variant_object(elements[0], kIidEcowinBrowser);
  if (!browser) missingObject();
  // The reference passes to the caller, who has to release it.
  if (gui != nullptr) *gui = browser.detach();
}

// Neither argument is used, so the scan covers the whole list. A failing call leaves list_ null,
// and next_record then answers false at once, as for an empty database. The scan fields are set
// only when every step has succeeded.
void ecowin_client::begin_scan(const counted_string&, const counted_string&) {
  end_scan();
  ObjectPtr<Unknown> answer;
  if (platform::comFailed(database_->seriesList(answer.put())) || !answer) return;
  ObjectPtr<EcowinSeriesList> list = queried<EcowinSeriesList>(answer.get(), kIidEcowinSeriesList);
  int32_t count = 0;
  if (!list || platform::comFailed(list->count(&count))) return;
  list_ = std::move(list);
  list_count_ = count;
  cursor_ = 0;
}

bool ecowin_client::next_record(record_header& header) {
  if (!list_) return false;
  if (cursor_ >= list_count_) {
    // Ending the scan here drops the list, so further calls return false without touching the
    // library.
    end_scan();
    return false;
  }
  record_header_clear(header);
  variant_holder answer;
  check(list_->entry(cursor_, 255, &answer.value));
  const variant_list texts(answer.value);
  // Fields the entry does not have read as empty text instead of being indexed past the end.
  auto text = [&](size_t i) { return i < texts.size() ? variant_text(texts[i]) : std::string(); };
  header.type = 44;
  header.name = counted_string(text(0));
  header.description.text = counted_string(text(1));
  int32_t unit = 0;
  int32_t units = 1;
  frequency_from_ecowin_code(ecowin_frequency_code(text(2)), 255, unit, units);
  (void)freq_from_calendar_unit(unit, header.frequency);
  // The calendar has to exist before the dates are read, because both texts are parsed with it.
  FrequencyCalendar calendar(unit, units);
  DatePair first;
  DatePair last;
  const std::string firstText = text(5);
  const std::string lastText = text(6);
  if (!parseDateText(first.day, first.ms, firstText.c_str(), -1, nullptr, false, false, &calendar, 0))
    first = kNADate;
  if (!parseDateText(last.day, last.ms, lastText.c_str(), -1, nullptr, false, false, &calendar, 0))
    last = kNADate;
  header.start = db_date_from_calendar_date(calendar, first);
  header.end = db_date_from_calendar_date(calendar, last);
  // Both ends count: positions 10 to 14 are 5 observations.
  header.observations = calendar.dateToIndex(last, false) - calendar.dateToIndex(first, false) + 1;
  // Moved only after the header is complete, so a call that throws leaves the cursor on the same
  // entry.
  ++cursor_;
  return true;
}

// Harmless to repeat, as begin_scan, next_record and the destructor all may call it. list_use_ is
// kept for the next scan.
void ecowin_client::end_scan() {
  if (!list_) return;
  list_.reset();
  list_count_ = 0;
  cursor_ = -1;
}

void ecowin_client::delete_object(const counted_string& name) {
  text_argument code(counted_string_trim(name).view());
  if (platform::comFailed(database_->deleteSeries(code.text, 1))) refuse("delete;");
}

void ecowin_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  readSeries(name, record, nullptr);
}

void ecowin_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  // The record is passed twice: as the header it derives from, and as the sign that values are
  // wanted too.
  readSeries(name, record, &record);
}

void ecowin_client::readSeries(const counted_string& name, record_header& header, data_record* record) {
  // Must come first, as the title below is made through the shared constructor.
  registerTitleUse();
  if (record != nullptr) (void)report_status_text("fetching series data...");
  const counted_string trimmed = counted_string_trim(name);
  ObjectPtr<EcowinSeriesFinder> finder = queried<EcowinSeriesFinder>(database_.get(), kIidEcowinSeriesFinder);
  if (!finder) throw db_exception::with_text(kErrorObjectMissing, trimmed);
  ObjectPtr<Unknown> found;
  {
    text_argument code(ecowin_series_code(trimmed.view()));
    if (platform::comFailed(finder->find(code.text, found.put())))
      throw db_exception::with_text(kErrorObjectMissing, trimmed);
  }
  ObjectPtr<EcowinSeries> series = answered<EcowinSeries>(found, kIidEcowinSeries);
  ObjectPtr<Unknown> attributeObject;
  check(series->attributes(attributeObject.put()));
  ObjectPtr<EcowinAttributes> attributes = answered<EcowinAttributes>(attributeObject, kIidEcowinAttributes);

  if (record != nullptr) {
    data_record_clear(*record);
  } else {
    record_header_clear(header);
  }
  {
    text_answer title;
    check(titleConstructor->title(attributes.get(), &title.text));
    header.description.text = counted_string(title.value());
  }
  // Each call frees its own argument and answer; a failing attribute ends the whole read with an
  // exception.
  auto attribute = [&](const char* attributeName) {
    text_argument argument(attributeName);
    variant_holder value;
    check(attributes->value(argument.text, &value.value));
    return variant_text(value.value);
  };
  header.source.text = counted_string(attribute("EwSrc"));
  header.units.text = counted_string(attribute("SysUnit"));
  header.remarks.text = counted_string(wrap_text_at_blanks(attribute("EwComment"), 80, '\t'));
  record_header_build_attribute_text(header, false);
  header.last_update = lastModifiedSeconds(attribute("SysLastModified"));
  attributes.reset();
  attributeObject.reset();

  ObjectPtr<Unknown> dataObject;
  check(series->data(dataObject.put()));
  ObjectPtr<EcowinData> data = answered<EcowinData>(dataObject, kIidEcowinData);
  int32_t first = 0;
  int32_t end = 0;
  check(data->firstIndex(&first));
  check(data->endIndex(&end));
  ObjectPtr<Unknown> axisObject;
  check(data->timeAxis(axisObject.put()));
  ObjectPtr<EcowinTimeAxis> axis = answered<EcowinTimeAxis>(axisObject, kIidEcowinTimeAxis);
  int32_t code = 0;
  check(axis->frequency(&code));
  int32_t mask = 0;
  // The weekday mask is asked for daily series only; for the others it stays 0.
  if (code == 7) check(axis->weekdayMask(&mask));
  auto dateOf = [&](int32_t index) {
    // A series with code 0 has no dates: the index itself is carried in the millisecond field
    // beside day -1, and the axis is not asked.
    if (code == 0) return DatePair{-1, index};
    double value = 0;
    check(axis->date(index, &value));
    return ecowin_automation_date(value);
  };
  const DatePair firstDate = dateOf(first);
  // The end index is one past the last point, hence the step back.
  const DatePair lastDate = dateOf(end - 1);
  int32_t unit = 0;
  int32_t units = 1;
  frequency_from_ecowin_code(code, mask & 0xFF, unit, units);
  (void)freq_from_calendar_unit(unit, header.frequency);
  FrequencyCalendar calendar(unit, units);
  if (code != 0) (void)calendar.configureAt(unit, units, nullptr, firstDate, 0, false);

  header.type = 44;
  header.name = name;
  header.start = db_date_from_calendar_date(calendar, firstDate);
  header.end = db_date_from_calendar_date(calendar, lastDate);
  header.low_to_high = 0;
  header.high_to_low = 0;
  const int32_t firstPosition = calendar.dateToIndex(firstDate, false);
  header.observations = calendar.dateToIndex(lastDate, false) - firstPosition + 1;
  header.value_kind = 2;
  if (record == nullptr) return;

  // A negative count becomes 0 here, because it could not size the vector.
  const int32_t obs = std::max(header.observations, 0);
  std::vector<double> values(static_cast<size_t>(obs), kDbMissing);
  size_t j = 0;
  for (int32_t k = first; k < end; ++k) {
    const DatePair at = dateOf(k);
    // Positions before the point's date are gaps. On a calendar with one position a day, points on
    // days 0, 1 and 3 fill values 0 and 1, leave 2 missing and put the third point at 3.
    while (j < values.size() &&
           isEarlier(calendar.indexToDate(firstPosition + static_cast<int32_t>(j), false), at))
      values[j++] = kDbMissing;
    // A source with more points than calendar positions (two points in one
    // period) is refused rather than written past the values.
    if (j >= values.size()) throw db_exception(kErrorCountMismatch);
    ecowin_value_record point;
    check(data->value(k, &point));
    uint32_t flags = 0;
    // Putting the bytes together from the highest down gives the same number on any host byte
    // order: 01 00 00 00 reads as 1.
    for (int b = 3; b >= 0; --b) flags = flags << 8 | point.bytes[b];
    uint64_t bits = 0;
    // Bytes 8 to 15 are the value: six zero bytes followed by F0 and 3F give the bits
    // 3FF0000000000000, which is 1.0.
    for (int b = 15; b >= 8; --b) bits = bits << 8 | point.bytes[b];
    values[j++] = (flags & 1) != 0 ? kDbMissing : std::bit_cast<double>(bits);
  }
  record->values = values.empty() ? shared_buffer(8, 0) : shared_buffer_create_from(8, obs, values.data());
  record->rows = obs;
  record->columns = 1;
  record->history.text = counted_string("Imported from EcoWin: " + now_stamp_text());
}

}  // namespace tamrix
