#include "dbengine/online/kvbbase_client.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>

#include "dbengine/drivers/driver_support.h"
#include "platform/sys/shared_library.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {

struct kvbbase_login {
  std::string server;
  char text1[52] = {};
  char user[52] = {};
  char password[52] = {};
  int32_t uses = 0;
};

namespace {

constexpr int32_t kServerMissing = 1606;  // "server '%' not found"

// The series record the library exchanges, and where its fields lie.
constexpr size_t kSeriesSize = 1644;
constexpr size_t kAttributes = 36;
constexpr size_t kTextOffsets[6] = {108, 364, 620, 876, 1132, 1388};
constexpr size_t kTextSize = 256;
constexpr size_t kBankWidth = 60;
constexpr size_t kFrequencyWidth = 6;
constexpr size_t kNameWidth = 30;

constexpr uint64_t kLibraryMissingBits = 0x7FF9000000000000ull;

using Text = const char*;
using Fn0 = int (*)();
using Fn1 = int (*)(Text);
using Fn2 = int (*)(Text, Text);
using Fn3 = int (*)(Text, Text, Text);
using Fn4 = int (*)(Text, Text, Text, Text);
using LoginInfo = int (*)(Text, char*, char*, char*);
using Init = int (*)(Text, Text, Text, Text, Text);
using FreqCounts = int (*)(Text, int, int*, char*);
using XndSearch = int (*)(Text, Text, Text, Text, int);
using XndFetch = int (*)(Text, uint8_t*, int32_t*, void*, void*);
using IndexFetch = int (*)(Text, char*);
using LoadAttr = int (*)(Text, Text, Text, uint8_t*);
using LoadDoc = int (*)(Text, Text, Text, char**, int32_t*);
using LoadAll = int (*)(Text, Text, Text, int32_t*, uint8_t*, char**, double*);
using ReplaceAll = int (*)(Text, Text, Text, const int32_t*, const uint8_t*, char**, const double*);
using ErrorString = int (*)(char*, int);

struct Library {
  void* module = nullptr;
  bool bound = false;
  LoginInfo getLoginInfo = nullptr;
  Init init = nullptr;
  Fn1 term = nullptr;
  Fn1 queryBankExists = nullptr;
  Fn1 makeBank = nullptr;
  Fn2 renameBank = nullptr;
  Fn1 deleteBank = nullptr;
  Fn0 setCoreWriteOverride = nullptr;
  FreqCounts freqCounts = nullptr;
  Fn4 renameSeries = nullptr;
  Fn3 deleteSeries = nullptr;
  LoadAttr loadAttr = nullptr;
  LoadDoc loadDoc = nullptr;
  LoadAll loadAll = nullptr;
  ReplaceAll replaceAll = nullptr;
  Fn3 indexSearch = nullptr;
  IndexFetch indexFetch = nullptr;
  XndSearch xndSearch = nullptr;
  XndFetch xndFetch = nullptr;
  Fn1 indexStop = nullptr;
  ErrorString errorString = nullptr;
};

Library& library() {
  static Library state;
  return state;
}

// The three argument areas every call fills first.
struct Areas {
  char bank[kBankWidth] = {};
  char frequency[kFrequencyWidth] = {};
  char name[kNameWidth] = {};
};

Areas& areas() {
  static Areas state;
  return state;
}

std::vector<std::unique_ptr<kvbbase_login>>& logins() {
  static std::vector<std::unique_ptr<kvbbase_login>> list;
  return list;
}

template <typename Function>
void bindEntry(void* module, const char* name, Function* slot) {
  void* address = platform::sharedLibrarySymbol(module, name);
  if (address == nullptr)
    throw db_exception(kErrorEntryMissing, counted_string(std::string("KVBBase;") + name));
  if (slot != nullptr) *slot = reinterpret_cast<Function>(address);
}

Library& bound() {
  Library& lib = library();
  if (lib.bound) return lib;
  if (lib.module == nullptr) lib.module = driver::loadLibraryBeside("tsrt.dll");
  if (lib.module == nullptr) driver::fail(kErrorLibraryMissing, "KVBBase");
  void* m = lib.module;
  bindEntry(m, "TSCGetLoginInfo", &lib.getLoginInfo);
  bindEntry(m, "TSCInit", &lib.init);
  bindEntry(m, "TSCTerm", &lib.term);
  bindEntry(m, "TSCQueryBankExists", &lib.queryBankExists);
  bindEntry(m, "TSCMakeBank", &lib.makeBank);
  bindEntry(m, "TSCRenameBank", &lib.renameBank);
  bindEntry(m, "TSCDeleteBank", &lib.deleteBank);
  bindEntry(m, "TSCSetCoreWriteOverride", &lib.setCoreWriteOverride);
  bindEntry<Fn0>(m, "TSCResetCoreWriteOverride", nullptr);
  bindEntry<Fn1>(m, "TSCQueryWriteable", nullptr);
  bindEntry(m, "TSCFreqCounts", &lib.freqCounts);
  bindEntry<Fn0>(m, "TSCListBanks", nullptr);
  bindEntry(m, "TSCRenameSeries", &lib.renameSeries);
  bindEntry(m, "TSCDeleteSeries", &lib.deleteSeries);
  bindEntry(m, "TSCLoadAttr", &lib.loadAttr);
  bindEntry(m, "TSCLoadDoc", &lib.loadDoc);
  bindEntry<Fn0>(m, "TSCGetSeries", nullptr);
  bindEntry(m, "TSCLoadAll", &lib.loadAll);
  bindEntry<Fn0>(m, "TSCSaveAll", nullptr);
  bindEntry(m, "TSCReplaceAll", &lib.replaceAll);
  bindEntry(m, "TSCIndexSearch", &lib.indexSearch);
  bindEntry(m, "TSCIndexFetch", &lib.indexFetch);
  bindEntry<Fn0>(m, "TSCIndexIDSearch", nullptr);
  bindEntry<Fn0>(m, "TSCIndexIDFetch", nullptr);
  bindEntry(m, "TSCXNDSearch", &lib.xndSearch);
  bindEntry(m, "TSCXNDFetch", &lib.xndFetch);
  bindEntry(m, "TSCIndexStop", &lib.indexStop);
  bindEntry(m, "TSCErrorString", &lib.errorString);
  lib.bound = true;
  (void)lib.setCoreWriteOverride();
  return lib;
}

std::string errorText(int32_t result) {
  char text[512] = {};
  (void)library().errorString(text, result);
  text[sizeof text - 1] = '\0';
  return text;
}

// Any other nonzero result, with the library's own text (kept whole).
void check(int32_t result) {
  if (result == 0) return;
  throw db_exception::with_whole_texts(kErrorLibrary, {"KVBBase", errorText(result)});
}

// A text into a fixed-width area, cut to the width; the callers refuse
// texts that would lose their NUL.
void fill(char* area, size_t width, std::string_view text) {
  std::memset(area, 0, width);
  std::memcpy(area, text.data(), std::min(text.size(), width));
}

const char* bankArea(const std::string& bank) {
  fill(areas().bank, kBankWidth, bank);
  return areas().bank;
}
const char* frequencyArea(const std::string& frequency) {
  fill(areas().frequency, kFrequencyWidth, frequency);
  return areas().frequency;
}
const char* nameArea(const std::string& name) {
  fill(areas().name, kNameWidth, name);
  return areas().name;
}

std::string toLibrary(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '_', '@');
  return out;
}
std::string toEngine(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '@', '_');
  return out;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void checkName(const std::string& name, std::string_view shown) {
  bool legal = !name.empty() && name.size() < kNameWidth &&
               (isLetter(name[0]) || name[0] == '%' || name[0] == '&');
  for (size_t i = 1; legal && i < name.size(); ++i) {
    const char c = name[i];
    legal = isLetter(c) || (c >= '0' && c <= '9') || c == '$' || c == '%' || c == '&' || c == '@';
  }
  if (!legal) driver::fail(kErrorIllegalObjectName, shown);
}

void checkFrequencyText(const std::string& frequency) {
  if (frequency.size() >= kFrequencyWidth) driver::fail(kErrorInvalidFrequency);
}

// NAME(FREQ): the name before the first "(", the frequency up to ")".
void splitName(const std::string& full, std::string& name, std::string& frequency) {
  const size_t open = full.find('(');
  if (open == std::string::npos) {
    name = full;
    frequency.clear();
    return;
  }
  name = full.substr(0, open);
  const size_t close = full.find(')', open + 1);
  frequency = full.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

constexpr const char* kWeekdays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

int32_t weekdayOfLibrary(int32_t weekday) { return weekday == 0 ? 7 : weekday; }

int32_t periodsPerYear(int32_t order) {
  switch (order) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 12;
    case 5: return 24;
    case 6: return 36;
    default: return 0;
  }
}

// Periods from start to end inclusive, by the frequency's calendar.
int64_t periodCount(const kvbbase_frequency& f, int32_t sy, int32_t sp, int32_t ey, int32_t ep) {
  if (const int32_t per = periodsPerYear(f.order); per > 0)
    return (int64_t{ey} - sy) * per + (int64_t{ep} - sp) + 1;
  if (f.engine == 0) return 0;
  const int32_t weekday = weekdayOfLibrary(f.weekday);
  const db_date start = db_date_from_year_period(f.engine, sy, sp, weekday);
  const db_date end = db_date_from_year_period(f.engine, ey, ep, weekday);
  if (start.frequency == 0 || end.frequency == 0) return 0;
  return int64_t{db_date_difference(start, end)} + 1;
}

int32_t conversionToEngine(int32_t code) {
  switch (code) {
    case 1: case 3: return 1;
    case 5: case 7: return 2;
    case 9: return 4;
    case 11: return 3;
    case 13: case 27: return 129;
    case 15: return 133;
    case 17: return 134;
    case 19: return 132;
    case 21: return 131;
    case 23: return 5;
    case 25: return 6;
    case 29: case 31: return 130;
    default: return 0;
  }
}

int32_t conversionToLibrary(int32_t method) {
  switch (method) {
    case 1: return 1;
    case 2: return 5;
    case 3: return 11;
    case 4: return 9;
    case 5: return 23;
    case 6: return 25;
    case 129: return 13;
    case 130: return 29;
    case 131: return 21;
    case 132: return 19;
    case 133: return 15;
    case 134: return 17;
    default: return 99;
  }
}

int32_t distributionToEngine(int32_t code) {
  switch (code) {
    case 2: case 6: return 768;
    case 4: case 12: case 16: return 1536;
    case 8: return 512;
    case 10: return 256;
    case 14: return 1280;
    default: return 0;
  }
}

int32_t distributionToLibrary(int32_t method) {
  switch (method) {
    case 256: return 10;
    case 512: return 8;
    case 768: return 6;
    case 1280: return 14;
    case 1536: return 16;
    default: return 99;
  }
}

// One series as the library exchanges it, with its text descriptor.
struct Series {
  uint8_t bytes[kSeriesSize] = {};
  char* texts[7] = {};
  int32_t range[5] = {};

  Series() {
    for (int i = 0; i < 6; ++i) texts[i] = reinterpret_cast<char*>(bytes + kTextOffsets[i]);
    texts[6] = nullptr;
  }
  Series(const Series&) = delete;
  Series& operator=(const Series&) = delete;

  [[nodiscard]] int32_t get(size_t offset) const { return driver::getInt32(bytes + offset); }
  void put(size_t offset, int32_t value) { driver::putInt32(bytes + offset, value); }
  [[nodiscard]] std::string text(size_t offset, size_t width) const {
    const auto* p = reinterpret_cast<const char*>(bytes + offset);
    return std::string(p, strnlen(p, width - 1));
  }
  void setText(size_t offset, size_t width, std::string_view value) {
    fill(reinterpret_cast<char*>(bytes + offset), width, value.substr(0, std::min(value.size(), width - 1)));
  }
  [[nodiscard]] std::string textField(int i) const { return text(kTextOffsets[i], kTextSize); }
  void setTextField(int i, std::string_view value) { setText(kTextOffsets[i], kTextSize, value); }
  uint8_t* attributes() { return bytes + kAttributes; }
};

int32_t localUpdateTime(int32_t date, int32_t seconds) {
  if (date <= 0) return -1;
  const int64_t value = cTimeFromLocalFields(date / 10000, (date / 100) % 100, date % 100, 0, 0, seconds);
  return value == -1 ? -1 : static_cast<int32_t>(value);
}

void splitUpdateTime(int32_t time, int32_t& date, int32_t& seconds) {
  date = 0;
  seconds = 0;
  if (time < 0) return;
  const std::time_t value = time;
  std::tm t{};
  if (localtime_r(&value, &t) == nullptr) return;
  date = (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
  seconds = t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

void fillHeader(const Series& s, const std::string& frequency, record_header& header) {
  record_header_clear(header);
  header.name = counted_string(toEngine(s.text(0, kNameWidth)));
  header.type = 44;
  header.last_update = localUpdateTime(s.get(36), s.get(40));
  const kvbbase_frequency f = kvbbase_parse_frequency(frequency);
  const int32_t sy = s.get(92), sp = s.get(96), ey = s.get(100), ep = s.get(104);
  if (f.engine == 0 || (f.engine == dbfreq::kNumbered && f.order == 0))
    driver::fail(kErrorUnreadableFrequency, header.name.view());
  header.frequency = f.engine;
  if (f.engine == dbfreq::kNumbered) {
    const int64_t count = std::clamp<int64_t>(periodCount(f, sy, sp, ey, ep), 0, INT32_MAX);
    header.start = db_date{1, dbfreq::kNumbered};
    header.end = db_date{static_cast<int32_t>(count), dbfreq::kNumbered};
    header.observations = static_cast<int32_t>(count);
  } else {
    const int32_t weekday = weekdayOfLibrary(f.weekday);
    header.start = db_date_from_year_period(f.engine, sy, sp, weekday);
    header.end = db_date_from_year_period(f.engine, ey, ep, weekday);
    header.observations = db_date_difference(header.start, header.end) + 1;
  }
  header.high_to_low = conversionToEngine(s.get(76));
  header.low_to_high = distributionToEngine(s.get(80));
  header.value_kind = valuekind::kDoubles;
  header.display_name.text = counted_string(s.textField(0));
  header.description.text = counted_string(s.textField(1));
  header.units.text = counted_string(s.textField(2));
  std::string source = s.textField(3);
  if (const std::string second = s.textField(4); !second.empty())
    source = source.empty() ? second : source + "; " + second;
  header.source.text = counted_string(source);
  std::string remarks = s.textField(5);
  std::replace(remarks.begin(), remarks.end(), '\n', '\t');
  header.remarks.text = counted_string(remarks);
  header.history.text = counted_string();
  record_header_build_attribute_text(header, false);
}

kvbbase_login* acquireLogin(const counted_string& server_text, const counted_string& user,
                            const counted_string& password) {
  const std::string server(server_text.view());
  for (auto& login : logins()) {
    if (asciiEqualsNoCase(login->server, server)) {
      ++login->uses;
      return login.get();
    }
  }
  Library& lib = bound();
  auto login = std::make_unique<kvbbase_login>();
  login->server = server;
  if (lib.getLoginInfo(server.c_str(), login->text1, login->user, login->password) != 0)
    driver::fail(kServerMissing, server);
  login->text1[51] = login->user[51] = login->password[51] = '\0';
  if (std::string_view(login->text1) == "*") driver::fail(kServerMissing, "*");
  const auto take = [](const counted_string& given, char (&area)[52]) {
    const std::string_view text = trimmedView(given.view(), BlankSet::kSpace);
    if (!text.empty()) {
      fill(area, sizeof area, text.substr(0, std::min<size_t>(text.size(), 50)));
    } else if (std::string_view(area) == "*") {
      driver::fail(kErrorLoginInvalid);
    }
  };
  take(user, login->user);
  take(password, login->password);
  if (const int result = lib.init(server.c_str(), login->text1, login->user, login->password, "Tamrix");
      result != 0) {
    if (errorText(result).find("down or unavailable") != std::string::npos) driver::fail(kServerMissing, server);
    driver::fail(kErrorLoginInvalid);
  }
  login->uses = 1;
  logins().push_back(std::move(login));
  return logins().back().get();
}

void releaseLogin(kvbbase_login* login) {
  if (login == nullptr || --login->uses > 0) return;
  (void)library().term(login->server.c_str());
  auto& list = logins();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == login; }),
             list.end());
}

std::string bankPath(const kvbbase_login& login, std::string_view name) {
  std::string path = login.server + ":" + std::string(name);
  if (path.size() >= kBankWidth) driver::fail(kErrorIllegalFileName, path);
  return path;
}

// A login held for one bank operation.
class LoginHold {
 public:
  LoginHold(const counted_string& server, const counted_string& user, const counted_string& password)
      : login_(acquireLogin(server, user, password)) {}
  ~LoginHold() { releaseLogin(login_); }
  LoginHold(const LoginHold&) = delete;
  LoginHold& operator=(const LoginHold&) = delete;
  kvbbase_login& operator*() const { return *login_; }

 private:
  kvbbase_login* login_;
};

}  // namespace

kvbbase_frequency kvbbase_parse_frequency(const std::string& text) {
  const std::string t = asciiUpperCopy(text);
  if (t.empty()) return {};
  if (t == "A") return {dbfreq::kAnnual, 1, 0};
  if (t == "SA") return {dbfreq::kSemiAnnual, 2, 0};
  if (t == "Q") return {dbfreq::kQuarterly, 3, 0};
  if (t == "M") return {dbfreq::kMonthly, 4, 0};
  if (t == "SM") return {dbfreq::kNumbered, 5, 0};
  if (t == "T") return {dbfreq::kNumbered, 6, 0};
  if (t == "F") return {dbfreq::kBusinessDaily, 10, 0};
  if (t == "D") return {dbfreq::kDaily, 11, 0};
  if (t.size() == 5 && t.compare(0, 2, "W@") == 0) {
    for (int32_t day = 0; day < 7; ++day)
      if (t.compare(2, 3, kWeekdays[day]) == 0) return {dbfreq::kWeekly, 9, day};
  }
  if (std::string_view("ADFMQSTW").find(t[0]) == std::string_view::npos) return {dbfreq::kNumbered, 0, 0};
  return {};
}

kvbbase_client::kvbbase_client(const counted_string& name, int32_t mode, const counted_string& server,
                               const counted_string& user, const counted_string& password)
    : login_(acquireLogin(server, user, password)) {
  try {
    bank_ = bankPath(*login_, name.view());
    Library& lib = library();
    int result = 0;
    switch (mode) {
      case 0:
        result = lib.queryBankExists(bankArea(bank_));
        if (result == 11) driver::fail(kErrorFileMissing, bank_);
        check(result);
        break;
      case 2:
        result = lib.queryBankExists(bankArea(bank_));
        if (result == 11) result = lib.makeBank(bankArea(bank_));
        break;
      case 1: result = lib.makeBank(bankArea(bank_)); break;
      case 3:
        (void)lib.deleteBank(bankArea(bank_));
        result = lib.makeBank(bankArea(bank_));
        break;
      default: break;
    }
    if (result == 26) driver::fail(kErrorFileExists, bank_);
    check(result);
  } catch (...) {
    releaseLogin(login_);
    throw;
  }
}

kvbbase_client::~kvbbase_client() {
  frequencies_.clear();
  releaseLogin(login_);
}

std::vector<std::string> kvbbase_frequency_list(std::string_view text, int32_t count) {
  std::vector<std::string> list;
  std::string_view rest = text.substr(0, std::min(text.find('\0'), text.size()));
  for (int32_t i = 0; i < count && !rest.empty(); ++i) {
    const size_t comma = std::min(rest.find(','), rest.size());
    std::string_view entry = trimmedView(rest.substr(0, comma), BlankSet::kSpace);
    rest = comma < rest.size() ? rest.substr(comma + 1) : std::string_view();
    const size_t blank = entry.find(' ');
    if (blank == std::string_view::npos) continue;
    entry = trimmedView(entry.substr(blank + 1), BlankSet::kSpace);
    list.emplace_back(entry.substr(0, std::min(entry.find(' '), entry.size())));
  }
  std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
    const kvbbase_frequency fa = kvbbase_parse_frequency(a);
    const kvbbase_frequency fb = kvbbase_parse_frequency(b);
    if (fa.order != fb.order) return fa.order > fb.order;
    return fa.weekday > fb.weekday;
  });
  return list;
}

std::vector<std::string> kvbbase_client::bank_frequencies() {
  char text[210] = {};
  int count = 0;
  last_result_ = library().freqCounts(bankArea(bank_), 210, &count, text);
  check(last_result_);
  return kvbbase_frequency_list(std::string_view(text, sizeof text), count);
}

std::vector<std::string> kvbbase_client::frequenciesOf(const std::string& name) {
  std::vector<std::string> found;
  int32_t range[5] = {};
  for (const std::string& frequency : bank_frequencies()) {
    if (frequency.size() >= kFrequencyWidth) continue;
    last_result_ = library().loadDoc(bankArea(bank_), frequencyArea(frequency), nameArea(name), nullptr, range);
    if (last_result_ == 0) {
      found.push_back(frequency);
    } else if (last_result_ != 8) {
      check(last_result_);
    }
  }
  return found;
}

std::string kvbbase_client::chooseFrequency(const std::string& name, const std::string& given,
                                            const std::string& asked) {
  if (!given.empty()) {
    checkFrequencyText(given);
    return given;
  }
  const std::vector<std::string> found = frequenciesOf(name);
  if (found.empty()) driver::fail(kErrorObjectMissing, asked);
  // The bank's list is sorted highest first.
  return found.front();
}

void kvbbase_client::begin_scan(const counted_string& pattern, const counted_string&) {
  end_scan();
  frequencies_ = bank_frequencies();
  next_frequency_ = 0;
  scanning_ = true;
  std::string p(pattern.view());
  std::replace(p.begin(), p.end(), '@', '_');
  std::replace(p.begin(), p.end(), '?', '_');
  std::replace(p.begin(), p.end(), '*', '%');
  if (p.size() >= kNameWidth) driver::fail(kErrorIllegalObjectName, pattern.view());
  pattern_area_ = p;
  current_frequency_.clear();
}

bool kvbbase_client::next_record(record_header& record) {
  if (!scanning_) return false;
  Library& lib = library();
  for (;;) {
    while (current_frequency_.empty()) {
      if (next_frequency_ >= frequencies_.size()) {
        frequencies_.clear();
        scanning_ = false;
        return false;
      }
      current_frequency_ = frequencies_[next_frequency_++];
      if (current_frequency_.size() >= kFrequencyWidth) {
        current_frequency_.clear();
        continue;
      }
      last_result_ = lib.xndSearch(bankArea(bank_), frequencyArea(current_frequency_), nameArea(pattern_area_),
                                   "", 2147483647);
      if (last_result_ == 46) current_frequency_.clear();
      else check(last_result_);
    }
    Series s;
    char spare1[256] = {};
    char spare2[256] = {};
    last_result_ = lib.xndFetch(bankArea(bank_), s.bytes, s.range, spare1, spare2);
    if (last_result_ == 82) {
      current_frequency_.clear();
      continue;
    }
    check(last_result_);
    s.setText(30, kFrequencyWidth, current_frequency_);
    s.put(92, s.range[0]);
    s.put(96, s.range[1]);
    s.put(100, s.range[2]);
    s.put(104, s.range[3]);
    fillHeader(s, current_frequency_, record);
    record.name = counted_string(std::string(record.name.view()) + "(" + current_frequency_ + ")");
    return true;
  }
}

void kvbbase_client::end_scan() {
  if (scanning_ || !frequencies_.empty()) (void)library().indexStop(bankArea(bank_));
  frequencies_.clear();
  scanning_ = false;
  current_frequency_.clear();
}

void kvbbase_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  std::string series;
  std::string given;
  splitName(toLibrary(name.view()), series, given);
  checkName(series, name.view());
  const std::string frequency = chooseFrequency(series, given, std::string(name.view()));
  Series s;
  s.setText(0, kNameWidth, series);
  s.setText(30, kFrequencyWidth, frequency);
  Library& lib = library();
  last_result_ = lib.loadAttr(bankArea(bank_), frequencyArea(frequency), nameArea(series), s.attributes());
  if (last_result_ == 8) driver::fail(kErrorObjectMissing, name.view());
  if (last_result_ == 2) driver::fail(kErrorInvalidFrequency);
  check(last_result_);
  last_result_ = lib.loadDoc(bankArea(bank_), frequencyArea(frequency), nameArea(series), s.texts, s.range);
  check(last_result_);
  fillHeader(s, frequency, record);
  record.name = counted_string(std::string(record.name.view()) + "(" + frequency + ")");
}

void kvbbase_client::readSeries(const std::string& series, const std::string& frequency, data_record& record) {
  Library& lib = library();
  Series s;
  s.setText(0, kNameWidth, series);
  s.setText(30, kFrequencyWidth, frequency);
  last_result_ = lib.loadDoc(bankArea(bank_), frequencyArea(frequency), nameArea(series), nullptr, s.range);
  if (last_result_ == 8) driver::fail(kErrorObjectMissing, toEngine(series));
  if (last_result_ == 2) driver::fail(kErrorInvalidFrequency);
  check(last_result_);
  const kvbbase_frequency f = kvbbase_parse_frequency(frequency);
  const int64_t periods = periodCount(f, s.range[0], s.range[1], s.range[2], s.range[3]);
  // A range the library reports that no buffer could hold is its fault.
  if (periods < 0 || periods > (int64_t{1} << 26)) driver::fail(kErrorCountMismatch);
  std::vector<double> values(static_cast<size_t>(periods));
  s.range[4] = static_cast<int32_t>(periods);
  last_result_ = lib.loadAll(bankArea(bank_), frequencyArea(frequency), nameArea(series), s.range, s.attributes(),
                             s.texts, values.data());
  check(last_result_);
  // The name and frequency areas are ours; the library filled what follows.
  s.setText(0, kNameWidth, series);
  s.setText(30, kFrequencyWidth, frequency);
  data_record_clear(record);
  fillHeader(s, frequency, record);
  for (double& v : values) {
    if ((std::bit_cast<uint64_t>(v) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) v = kDbMissing;
  }
  const auto n = static_cast<int32_t>(values.size());
  record.values = n == 0 ? shared_buffer(8, 0) : shared_buffer_create_from(8, n, values.data());
  record.rows = n;
  record.columns = 1;
}

void kvbbase_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  std::string series;
  std::string given;
  splitName(toLibrary(name.view()), series, given);
  checkName(series, name.view());
  const std::string frequency = chooseFrequency(series, given, std::string(name.view()));
  readSeries(series, frequency, record);
}

void kvbbase_client::writeSeries(const std::string& engine_name, data_record& record, const std::string& frequency,
                                 bool replace) {
  const std::string series = toLibrary(engine_name);
  checkName(series, engine_name);
  Library& lib = library();
  Series s;
  s.setText(0, kNameWidth, series);
  s.setText(30, kFrequencyWidth, frequency);
  int32_t date = 0;
  int32_t seconds = 0;
  splitUpdateTime(record.last_update, date, seconds);
  s.put(36, date);
  s.put(40, seconds);
  s.put(76, conversionToLibrary(record.high_to_low));
  s.put(80, distributionToLibrary(record.low_to_high));
  int32_t sy = 0, sp = 0, sw = 0, ey = 0, ep = 0, ew = 0;
  db_date_year_period(record.start, sy, sp, sw);
  db_date_year_period(record.end, ey, ep, ew);
  s.put(92, sy);
  s.put(96, sp);
  s.put(100, ey);
  s.put(104, ep);
  s.setTextField(0, record.display_name.text.view());
  s.setTextField(1, record.description.text.view());
  s.setTextField(2, record.units.text.view());
  s.setTextField(3, record.source.text.view());
  s.setTextField(4, "");
  std::string remarks(record.remarks.text.view());
  std::replace(remarks.begin(), remarks.end(), '\t', '\n');
  s.setTextField(5, remarks);
  std::vector<double> values(static_cast<size_t>(std::max(record.values.count(), 0)));
  if (!values.empty()) data_record_get_values(record, values.data(), static_cast<int32_t>(values.size()));
  for (double& v : values) {
    if (v == kDbMissing) v = std::bit_cast<double>(kLibraryMissingBits);
  }
  if (!replace) {
    int32_t range[5] = {};
    last_result_ = lib.loadDoc(bankArea(bank_), frequencyArea(frequency), nameArea(series), nullptr, range);
    if (last_result_ == 0) driver::fail(kErrorObjectNameInUse, engine_name);
    if (last_result_ == 2) driver::fail(kErrorInvalidFrequency);
    if (last_result_ != 8) check(last_result_);
  }
  const int32_t range[5] = {sy, sp, ey, ep, static_cast<int32_t>(values.size())};
  last_result_ = lib.replaceAll(bankArea(bank_), frequencyArea(frequency), nameArea(series), range, s.attributes(),
                                s.texts, values.data());
  if (last_result_ == 2) driver::fail(kErrorInvalidFrequency);
  check(last_result_);
  last_written_ = engine_name + "(" + frequency + ")";
}

void kvbbase_client::write_object(data_record& record, int32_t write_mode) {
  const std::string name(record.name.view());
  if (record.type != 44) driver::fail(kErrorUnwritableType, name);
  std::string frequency;
  switch (record.frequency) {
    case dbfreq::kAnnual: frequency = "A"; break;
    case dbfreq::kSemiAnnual: frequency = "SA"; break;
    case dbfreq::kQuarterly: frequency = "Q"; break;
    case dbfreq::kMonthly: frequency = "M"; break;
    case dbfreq::kBusinessDaily: frequency = "F"; break;
    case dbfreq::kDaily: frequency = "D"; break;
    case dbfreq::kWeekly: {
      int32_t year = 0, period = 0, weekday = 0;
      db_date_year_period(record.start, year, period, weekday);
      frequency = std::string("W@") + kWeekdays[weekday % 7];
      break;
    }
    default: driver::fail(kErrorUnwritableFrequency, name);
  }
  writeSeries(name, record, frequency, write_mode != 1);
}

void kvbbase_client::rename_object(const counted_string& old_name, const counted_string& new_name) {
  std::string series;
  std::string given;
  splitName(toLibrary(old_name.view()), series, given);
  checkName(series, old_name.view());
  if (!given.empty()) checkFrequencyText(given);
  const std::vector<std::string> frequencies = given.empty() ? frequenciesOf(series) : std::vector{given};
  const std::string target = toLibrary(new_name.view());
  checkName(target, new_name.view());
  if (given.empty() && !frequenciesOf(target).empty()) driver::fail(kErrorObjectNameInUse, new_name.view());
  Library& lib = library();
  int renamed = 0;
  for (const std::string& frequency : frequencies) {
    const char* bank = bankArea(bank_);
    const char* freq = frequencyArea(frequency);
    char old_area[kNameWidth] = {};
    fill(old_area, kNameWidth, series);
    last_result_ = lib.renameSeries(bank, freq, old_area, nameArea(target));
    if (last_result_ == 30) driver::fail(kErrorObjectNameInUse, new_name.view());
    if (last_result_ == 8) continue;
    check(last_result_);
    ++renamed;
  }
  if (renamed == 0) driver::fail(kErrorObjectMissing, old_name.view());
}

void kvbbase_client::delete_object(const counted_string& name) {
  std::string series;
  std::string given;
  splitName(toLibrary(name.view()), series, given);
  checkName(series, name.view());
  if (!given.empty()) checkFrequencyText(given);
  const std::vector<std::string> frequencies = given.empty() ? frequenciesOf(series) : std::vector{given};
  int deleted = 0;
  for (const std::string& frequency : frequencies) {
    last_result_ = library().deleteSeries(bankArea(bank_), frequencyArea(frequency), nameArea(series));
    if (last_result_ == 8) continue;
    check(last_result_);
    ++deleted;
  }
  if (deleted == 0) driver::fail(kErrorObjectMissing, name.view());
}

void kvbbase_client::copy_object(const counted_string& source, const counted_string& destination,
                                 int32_t overwrite) {
  std::string series;
  std::string given;
  splitName(toLibrary(source.view()), series, given);
  checkName(series, source.view());
  if (!given.empty()) checkFrequencyText(given);
  const std::string target(destination.view());
  const std::vector<std::string> frequencies = given.empty() ? frequenciesOf(series) : std::vector{given};
  if (given.empty()) {
    checkName(toLibrary(target), target);
    if (!frequenciesOf(toLibrary(target)).empty()) driver::fail(kErrorObjectNameInUse, target);
  }
  int copied = 0;
  for (const std::string& frequency : frequencies) {
    data_record record;
    try {
      readSeries(series, frequency, record);
    } catch (const db_exception& e) {
      if (e.code == kErrorObjectMissing) continue;
      throw;
    }
    writeSeries(target, record, frequency, overwrite != 0);
    ++copied;
  }
  if (copied == 0) driver::fail(kErrorObjectMissing, source.view());
}

std::vector<std::string> kvbbase_client::names_of_frequency(const std::string& frequency) {
  std::vector<std::string> names;
  if (frequency.size() >= kFrequencyWidth) return names;
  Library& lib = library();
  last_result_ = lib.indexSearch(bankArea(bank_), frequencyArea(frequency), "");
  if (last_result_ == 46) return names;
  check(last_result_);
  for (;;) {
    char name[kNameWidth + 1] = {};
    last_result_ = lib.indexFetch(bankArea(bank_), name);
    if (last_result_ == 82) break;
    check(last_result_);
    names.emplace_back(toEngine(std::string_view(name, strnlen(name, kNameWidth))));
  }
  return names;
}

void kvbbase_delete_bank(const counted_string& name, const counted_string& server, const counted_string& user,
                         const counted_string& password) {
  int result = 0;
  {
    LoginHold login(server, user, password);
    result = library().deleteBank(bankArea(bankPath(*login, name.view())));
  }
  check(result);
}

void kvbbase_rename_bank(const counted_string& old_name, const counted_string& new_name,
                         const counted_string& server, const counted_string& user,
                         const counted_string& password) {
  int result = 0;
  {
    LoginHold login(server, user, password);
    const std::string target(new_name.view());
    if (target.size() >= kBankWidth) driver::fail(kErrorIllegalFileName, target);
    char target_area[kBankWidth] = {};
    fill(target_area, kBankWidth, target);
    result = library().renameBank(bankArea(bankPath(*login, old_name.view())), target_area);
  }
  check(result);
}

int32_t kvbbase_copy_bank(const counted_string& source, const counted_string& source_server,
                          const counted_string& source_user, const counted_string& source_password,
                          const counted_string& destination, const counted_string& destination_server,
                          const counted_string& destination_user, const counted_string& destination_password,
                          int32_t replace) {
  kvbbase_client from(source, 0, source_server, source_user, source_password);
  kvbbase_client to(destination, replace != 0 ? 3 : 1, destination_server, destination_user,
                    destination_password);
  int32_t failures = 0;
  for (const std::string& frequency : from.bank_frequencies()) {
    if (report_status_text(("Building name list for frequency '" + frequency + "'...").c_str()) != 0)
      raise_user_abort();
    for (const std::string& name : from.names_of_frequency(frequency)) {
      if (report_status_text(("Copying '" + name + "'...").c_str()) != 0) raise_user_abort();
      try {
        data_record record;
        from.read_object(counted_string(name + "(" + frequency + ")"), record, nullptr);
        record.name = counted_string(name);
        to.write_object(record, 1);
      } catch (const db_exception& e) {
        if (e.code == kErrorUserAbort) throw;
        ++failures;
        const std::string warning =
            "'" + name + "' could not be copied (" + std::string(db_exception_message(e).view()) + ")";
        if (report_warning_text(warning.c_str()) != 0) raise_user_abort();
      }
    }
  }
  (void)report_status_text("Conversion complete");
  if (failures > 0) (void)report_status_text((std::to_string(failures) + " objects could not be copied").c_str());
  return failures;
}

}  // namespace tamrix
