// Haver databases through the DLX library: the period codes, the info
// record and the session's calls.

#include "database/haver_session.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "data/series/series.h"
#include "objects/object_names.h"
#include "objects/sample_range.h"
#include "platform/sys/shared_library.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/pages/page_create.h"

namespace tamrix {
namespace {

constexpr const char* kLibraryName = "DLXAPI32.DLL";

// Reads four bytes, lowest first, whatever the byte order of the host. The shifts are done
// unsigned so that a set top bit does not overflow a signed int.
int32_t int32At(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// A fixed-width text field: up to a NUL, blanks trimmed.
std::string textField(const uint8_t* bytes, size_t width) {
  const auto* text = reinterpret_cast<const char*>(bytes);
  // strnlen stops at the field's width, so a text that fills its field without a NUL does not run
  // on into the next one.
  return trimmedText(std::string_view(text, strnlen(text, width)), BlankSet::kCSpace);
}

// The copy supplies the terminating NUL that strtol needs. Text without leading digits gives 0,
// not an error.
int32_t numberOf(std::string_view text) {
  const std::string s(text);
  return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10));
}

// Takes full and short years alike: 1985 and 85 both give 85, and 2010 gives 110.
int32_t shortYear(int32_t year) { return year > 1900 ? year - 1900 : year; }

std::string twoDigits(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// A date text of ours that the page calendar reads: '.' as ':'.
std::string calendarText(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ':';
  }
  return text;
}

// The two outputs are independent: the status line depends on display updates, the log on a
// program run being active.
void showAndLog(const std::string& text) {
  if (displayUpdatesWanted()) ui::setStatusText(text);
  if (ProgramRun* run = activeProgramRun()) run->logMessage(vstring(text.c_str()));
}

}  // namespace

int32_t programFrequencyOfHaver(int32_t haverFrequency) {
  switch (haverFrequency) {
    case 10: return 10;
    case 30: return 12;
    case 40: return 13;
    case 60: return 18;
    // Seven library codes share 17, so the mapping cannot be reversed; fetch therefore hands the
    // library info_.frequency and not the program frequency.
    default: return haverFrequency >= 51 && haverFrequency <= 57 ? 17 : 0;
  }
}

int32_t haverPeriodCode(std::string_view text, int32_t frequency) {
  switch (frequency) {
    case 10: return shortYear(numberOf(text));
    case 12:
      if (text.size() < 3) return -1;
      // The last two characters are the separator and the quarter: "1985:3" gives 85 * 10 + 3 =
      // 853. The separator itself is not looked at, so "1985.3" gives the same.
      return shortYear(numberOf(text.substr(0, text.size() - 2))) * 10 + numberOf(text.substr(text.size() - 1));
    case 13:
      if (text.size() < 4) return -1;
      // The month must have two digits, because three characters are cut off to leave the year:
      // "1985:07" gives 85 * 100 + 7 = 8507.
      return shortYear(numberOf(text.substr(0, text.size() - 3))) * 100 + numberOf(text.substr(text.size() - 2));
    case 17:
    case 18: {
      const size_t first = text.find('/');
      const size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
      // One test covers both cases, since a missing first slash is carried over into second.
      if (second == std::string_view::npos) return -1;
      const int32_t month = numberOf(text.substr(0, first));
      const int32_t day = numberOf(text.substr(first + 1, second - first - 1));
      const int32_t year = numberOf(text.substr(second + 1));
      // Month, day and year become year, month and day: "03/15/1985" gives (3 + 8500) * 100 + 15 =
      // 850315.
      return (month + shortYear(year) * 100) * 100 + day;
    }
    default: return -1;
  }
}

// Undoes the packing of haverPeriodCode: 853 gives "1985.3", 8507 gives "1985.07" and 850315 gives
// "03/15/1985". Years after 1999 simply count on, so 11002 is "2010.02".
std::string haverDateText(int32_t code, int32_t frequency) {
  switch (frequency) {
    case 10: return std::to_string(code + 1900);
    case 12: return std::to_string(code / 10 + 1900) + "." + std::to_string(code % 10);
    case 13: return std::to_string(code / 100 + 1900) + "." + twoDigits(code % 100);
    case 17:
    case 18:
      return twoDigits((code / 100) % 100) + "/" + twoDigits(code % 100) + "/" + std::to_string(code / 10000 + 1900);
    default: return std::string();
  }
}

// Picks the fields at fixed byte offsets. The last one ends at byte 150, well inside the record,
// and the array reference makes the compiler hold callers to the full record size.
HaverInfo parseHaverInfo(const uint8_t (&record)[kHaverInfoRecordSize]) {
  HaverInfo info;
  info.firstCode = int32At(record + 12);
  info.lastCode = int32At(record + 16);
  info.observations = int32At(record + 20);
  info.frequency = int32At(record + 24);
  info.units = textField(record + 48, 8);
  info.source = textField(record + 60, 6);
  info.description = textField(record + 66, 84);
  return info;
}

HaverSession::~HaverSession() { close(); }

bool HaverSession::open(const std::string& databasePath, int16_t conversionCode) {
  if (threadErrorPending()) return false;
  setDatabase(databasePath);
  conversionCode_ = conversionCode;
  // Beside the program first, then along the loader's search path.
  const std::string& folder = globalSettings().programFolder;
  if (!folder.empty()) library_ = platform::loadSharedLibrary((std::filesystem::path(folder) / kLibraryName).string());
  if (library_ == nullptr) library_ = platform::loadSharedLibrary(kLibraryName);
  if (library_ == nullptr) {
    threadErrorSetWithTexts(kHaverLibraryMissingError, vstring(kLibraryName), vstring());
    return false;
  }
  // Looks up one entry and reports it when missing. An error already pending is kept, so the first
  // missing name is the one reported.
  const auto bind = [this](const char* name) {
    void* address = platform::sharedLibrarySymbol(library_, name);
    if (address == nullptr && !threadErrorPending())
      threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring(name));
    return address;
  };
  getInfo_ = reinterpret_cast<GetInfo>(bind("DLXGetInfo"));
  getData_ = reinterpret_cast<GetData>(bind("DLXGetData"));
  getNextVar_ = reinterpret_cast<GetNextVar>(bind("DLXGetNextVar"));
  convertModifiedDate_ = bind("ConvertModifiedDate");
  closeDatabase_ = reinterpret_cast<CloseDatabase>(bind("DLXCloseDatabase"));
  return !threadErrorPending();
}

// The entry pointers lead into the library and are cleared with it; describe, fetch and nextName
// test theirs for null before calling. A second close, as from the destructor, finds library_ null
// and frees nothing.
void HaverSession::close() {
  if (library_ != nullptr) (void)platform::freeSharedLibrary(library_);
  library_ = nullptr;
  getInfo_ = nullptr;
  getData_ = nullptr;
  getNextVar_ = nullptr;
  closeDatabase_ = nullptr;
}

// Each library call passes databasePath_ anew, so a change takes effect with the next call and
// needs no reopening.
void HaverSession::setDatabase(const std::string& path) {
  databasePath_ = std::string(resolveFilePath(vstring(path.c_str()), vstring()).view());
}

bool HaverSession::checkCode(int32_t code, const std::string& name) {
  if (code == 0) return true;
  if (code == 1) {
    threadErrorSetWithTexts(kHaverAccessError, vstring(), vstring(databasePath_.c_str()));
  } else {
    threadErrorSetWithTexts(kHaverNotFoundError, vstring(name.c_str()), vstring(databasePath_.c_str()));
  }
  return false;
}

// Must succeed before fetch, which takes the series name, the dates and the frequency from the
// members set here.
bool HaverSession::describe(const std::string& name) {
  if (threadErrorPending() || getInfo_ == nullptr) return false;
  seriesName_ = name;
  uint8_t record[kHaverInfoRecordSize] = {};
  const int32_t code = getInfo_(databasePath_.c_str(), name.c_str(), record);
  (void)closeDatabase_();
  // The database was closed before the code is judged, so a failed call leaves nothing to undo.
  if (!checkCode(code, name)) return false;
  info_ = parseHaverInfo(record);
  programFrequency_ = programFrequencyOfHaver(info_.frequency);
  if (programFrequency_ == 0) {
    // The error text carries the library's own frequency number, as there is no program frequency
    // to show.
    threadErrorSetWithTexts(errorcode::kFrequencyMismatch, vstring(),
                            vstring(std::to_string(info_.frequency).c_str()));
    return false;
  }
  firstDate_ = haverDateText(info_.firstCode, programFrequency_);
  lastDate_ = haverDateText(info_.lastCode, programFrequency_);
  showAndLog(describeText());
  return true;
}

std::string HaverSession::describeText() const {
  // The last branch stands for 18, the one other value describe lets through.
  const char* word = programFrequency_ == 10   ? "Annual"
                     : programFrequency_ == 12 ? "Quarterly"
                     : programFrequency_ == 13 ? "Monthly"
                     : programFrequency_ == 17 ? "Weekly"
                                               : "Daily5";
  return info_.description + " Start: " + firstDate_ + " End:" + lastDate_ +
         " Number: " + std::to_string(info_.observations) + " " + word;
}

// The library is asked for the series describe stored; the name given here only names the new
// object and may come back changed.
std::unique_ptr<HelperWF> HaverSession::fetch(std::string& name) {
  if (threadErrorPending() || getData_ == nullptr) return nullptr;
  workfile* previous = activePage();
  auto helper = std::make_unique<HelperWF>(vsample(), 0, 1);
  series* s = nullptr;
  int32_t count = 0;
  {
    // The page is built and the series constructed with the helper active, so the series lands
    // there and not in the caller's page.
    ActivePageScope scope(helper.get());
    (void)initRegularPage(*helper, programFrequency_, vstring(calendarText(firstDate_).c_str()),
                          vstring(calendarText(lastDate_).c_str()), nullptr, 1, false);
    if (threadErrorPending()) return nullptr;
    count = helper->obsCount();
    // The range comes from the library's record: never past a page's size.
    if (count <= 0 || count > globalSettings().maxObservations) {
      threadErrorSet(errorcode::kWorkfileTooLarge);
      return nullptr;
    }
    // The period codes of the calendar's first and last observation.
    const auto codeOf = [&](int32_t obs) {
      // The parts are used as year, then quarter or month, then day.
      int32_t parts[3] = {0, 0, 0};
      (void)helper->range().obsToCalendar(obs, parts);
      std::string text;
      if (programFrequency_ == 10) {
        text = std::to_string(parts[0]);
      } else if (programFrequency_ == 12) {
        text = std::to_string(parts[0]) + ":" + std::to_string(parts[1]);
      } else if (programFrequency_ == 13) {
        text = std::to_string(parts[0]) + ":" + twoDigits(parts[1]);
      } else {
        text = twoDigits(parts[1]) + "/" + twoDigits(parts[2]) + "/" + std::to_string(parts[0]);
      }
      return haverPeriodCode(text, programFrequency_);
    };
    // Both codes come from the page's own calendar and not from the info record, so the span
    // requested agrees with count, which sizes the buffer.
    const int32_t first = codeOf(0);
    const int32_t last = codeOf(count - 1);
    // Capacity doubles from its present size, 2100 at first: 5000 observations take it to 4200 and
    // then 8400. The buffer is kept for later fetches.
    size_t capacity = values_.size();
    while (capacity < static_cast<size_t>(count)) capacity *= 2;
    if (capacity != values_.size()) values_.assign(capacity, 0.0);
    const int32_t code = getData_(databasePath_.c_str(), seriesName_.c_str(), first, last, info_.frequency,
                                  values_.data());
    (void)closeDatabase_();
    if (!checkCode(code, seriesName_)) return nullptr;
    if (isValidObjectName(vstring(name.c_str()), false) != 0 || asciiUpperCopy(name) == "C" ||
        asciiUpperCopy(name) == "RESID") {
      // The name check may have left an error, which would make the construction look failed. The
      // "X" goes into the caller's string, so "C" comes back as "CX".
      threadErrorClear();
      name += "X";
    }
    s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
    // When construction fails without a reason, the name check runs again to supply one; the
    // not-found error below is the last resort.
    if (s == nullptr && !threadErrorPending()) (void)isValidObjectName(vstring(name.c_str()), true);
    if (s == nullptr || threadErrorPending()) {
      if (!threadErrorPending()) threadErrorSetWithTexts(kHaverNotFoundError, vstring(name.c_str()), vstring());
      return nullptr;
    }
  }
  (void)setActivePage(previous);
  s->setDescriptionLabel(vstring(info_.description.c_str()));
  s->setSourceLabel(vstring(info_.source.c_str()));
  s->setUnitsLabel(vstring(info_.units.c_str()));
  s->touch();
  for (int32_t i = 0; i < count; ++i) {
    // The missing marker is a stored constant that a double holds exactly, so plain equality is
    // enough to find it.
    const double value = values_[static_cast<size_t>(i)];
    (void)s->setValueAt(i, value == kHaverMissing ? NA : value);
  }
  return helper;
}

bool HaverSession::nextName(const std::string& previous, std::string& name) {
  if (threadErrorPending() || getNextVar_ == nullptr) return false;
  // The library fills a whole variable record; the name leads it.
  uint8_t record[kHaverInfoRecordSize] = {};
  // A null previous name asks for the first variable; after that the caller passes back the name
  // it last received.
  const int32_t code =
      getNextVar_(databasePath_.c_str(), previous.empty() ? nullptr : previous.c_str(), record);
  (void)closeDatabase_();
  // Any non-zero code counts as the end of the list and sets no error, unlike in describe and
  // fetch.
  if (code != 0) return false;
  name = textField(record, 12);
  return !name.empty();
}

}  // namespace tamrix
