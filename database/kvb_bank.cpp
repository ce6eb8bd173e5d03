// The KVB Basic Economics databank: the directory, the banks' key and index
// records and the values of a series.

#include "database/kvb_bank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/series/series.h"
#include "objects/object_names.h"
#include "platform/sys/engine_helpers.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/pages/page_create.h"

namespace tamrix {
namespace {

constexpr const char* kDirectoryFile = "TSPBSE.DIR";
// The name fills the first 8 bytes of a key record, padded with blanks.
constexpr size_t kNameWidth = 8;
// The description runs from here to the end of the 84-byte index record, which leaves it 72 bytes.
constexpr size_t kDescriptionOffset = 12;

uint32_t wordAt(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Control characters count as blanks, so the '\r' of a CRLF line goes too; loadText splits at '\n'
// alone. The unsigned cast keeps bytes above 127 from being taken for blanks.
std::string trimmedLine(std::string_view line) {
  size_t begin = 0;
  size_t end = line.size();
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (begin < end && blank(line[begin])) ++begin;
  while (end > begin && blank(line[end - 1])) --end;
  return std::string(line.substr(begin, end - begin));
}

// On failure the text is left as it was, and no error is set, so load can go on to the next
// folder.
bool readFileText(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

// Values are stored as Microsoft Binary Format singles. Zero and the NA word are recognised by
// their raw bits, before any conversion.
double kvbValue(uint32_t word) {
  if (word == 0) return 0.0;
  if (word == kKvbNAWord) return NA;
  uint8_t in[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                   static_cast<uint8_t>(word >> 24)};
  uint8_t out[4];
  (void)platform::mbf_single_to_ieee(in, out);
  const uint32_t bits = wordAt(out);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  // A result that is infinite or not a number becomes NA, so neither reaches a series.
  return std::isfinite(value) ? static_cast<double>(value) : NA;
}

KvbIndexRecord parseKvbIndexRecord(const uint8_t (&bytes)[kKvbIndexRecordSize]) {
  KvbIndexRecord record;
  record.frequencyByte = static_cast<int8_t>(bytes[0]);
  record.firstCode = static_cast<int16_t>(bytes[2] | bytes[3] << 8);
  record.lastCode = static_cast<int16_t>(bytes[4] | bytes[5] << 8);
  // The position is stored in the same float format as the data, so it can come out as NA or a
  // fraction; readIndexRecord rejects both.
  record.position = kvbValue(wordAt(bytes + 8));
  const char* text = reinterpret_cast<const char*>(bytes + kDescriptionOffset);
  // The text may fill its room without a NUL, so the scan is bounded by the record's end.
  const size_t room = kKvbIndexRecordSize - kDescriptionOffset;
  size_t length = 0;
  while (length < room && text[length] != '\0') ++length;
  while (length > 0 && text[length - 1] == ' ') --length;
  record.description.assign(text, length);
  return record;
}

// The code is the year since 1900 times 100 plus the period: 8507 gives "1985:7", and 10003 gives
// "2000:3". Annual dates drop the last two digits.
std::string kvbDateText(int16_t code, int32_t frequency) {
  const int32_t year = code / 100 + 1900;
  if (frequency == 10) return std::to_string(year);
  return std::to_string(year) + ":" + std::to_string(code % 100);
}

bool MarrowbyBankDirectory::loadText(std::string_view text) {
  lines.clear();
  size_t at = 0;
  while (at < text.size() && static_cast<int32_t>(lines.size()) < kKvbMaxDirectoryLines) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(trimmedLine(text.substr(at, end - at)));
    // Without a final newline this steps past the end of the text, which ends the loop.
    at = end + 1;
  }
  lineCount = static_cast<int32_t>(lines.size());
  // At least the prefix and one bank line are needed.
  if (lineCount < 2) {
    threadErrorSetWithTexts(kKvbNotFoundError, vstring("KVB Database"), vstring());
    return false;
  }
  return true;
}

bool MarrowbyBankDirectory::load() {
  if (threadErrorPending()) return false;
  // Linux keeps the program folder read-only: the settings folder comes first.
  std::string text;
  const Settings& s = globalSettings();
  for (const std::string& folder : {s.iniFolder, s.programFolder}) {
    // The first folder that has the file decides: if its text is too short, load fails and does
    // not try the other folder.
    if (!folder.empty() && readFileText(std::filesystem::path(folder) / kDirectoryFile, text)) return loadText(text);
  }
  threadErrorSetWithTexts(kKvbNotFoundError, vstring("KVB Database"), vstring());
  return false;
}

bool MarrowbyBankDirectory::findBank(const std::string& name) {
  if (threadErrorPending()) return false;
  const std::string wanted = asciiUpperCopy(name);
  for (int32_t k = 1; k < lineCount; ++k) {
    if (asciiUpperCopy(lines[static_cast<size_t>(k)]) >= wanted) {
      selectBank(k);
      return true;
    }
  }
  threadErrorSetWithTexts(kKvbNotFoundError, vstring(wanted.c_str()), vstring());
  return false;
}

void MarrowbyBankDirectory::selectBank(int32_t k) {
  // A prefix ending in "BANK" and k = 1 give a path ending in "BANK1", to which the callers add
  // ".KEY", ".IND" or ".DT".
  bankPath = std::string(resolveFilePath(vstring((lines[0] + std::to_string(k)).c_str()), vstring()).view());
}

// Fills the members that statusText and readSeries use. Some are set before the later checks, so
// they describe a series only after a true return.
bool MarrowbyBankDirectory::readIndexRecord(FileSpecification& index, int32_t number, const std::string& name) {
  if (threadErrorPending()) return false;
  uint8_t bytes[kKvbIndexRecordSize];
  // Records are numbered from 1: number 3 starts at byte 2 * 84 = 168.
  index.seekForRead(static_cast<int64_t>(number - 1) * static_cast<int64_t>(kKvbIndexRecordSize), 0);
  if (index.readBytes(bytes, static_cast<int32_t>(kKvbIndexRecordSize)) != static_cast<int32_t>(kKvbIndexRecordSize)) {
    if (!threadErrorPending())
      threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), index.pathString());
    return false;
  }
  const KvbIndexRecord parsed = parseKvbIndexRecord(bytes);
  record = number;
  description = parsed.description;
  switch (parsed.frequencyByte) {
    case 3: frequency = 13; frequencyWord = "Monthly"; break;
    case 4: frequency = 12; frequencyWord = "Quarterly"; break;
    case 5: frequency = 10; frequencyWord = "Annual"; break;
    default:
      threadErrorSetWithTexts(errorcode::kFrequencyMismatch, vstring(name.c_str()),
                              vstring(std::to_string(parsed.frequencyByte).c_str()));
      return false;
  }
  // The position is a count of words from 1 held as a single.
  if (isNA(parsed.position) || parsed.position < 1 || parsed.position > 5.0e8 ||
      parsed.position != std::floor(parsed.position)) {
    // The range test comes before the cast to an integer below, and a fraction would point between
    // two values.
    threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), index.pathString());
    return false;
  }
  // Periods outside the year, or a range that ends before it starts, are no dates.
  const int32_t periods = frequency == 13 ? 12 : frequency == 12 ? 4 : 0;
  // Annual codes have no period to check, so their last two digits are ignored here and in the
  // order test.
  const auto periodOk = [periods](int16_t code) {
    return periods == 0 || (code % 100 >= 1 && code % 100 <= periods);
  };
  // Puts a date on one running count: monthly 8512 is 85 * 12 + 12 = 1032, and 8601 is 1033.
  const auto ordinal = [periods](int16_t code) {
    return periods == 0 ? code / 100 : (code / 100) * periods + code % 100;
  };
  if (!periodOk(parsed.firstCode) || !periodOk(parsed.lastCode) || ordinal(parsed.lastCode) < ordinal(parsed.firstCode)) {
    threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), index.pathString());
    return false;
  }
  // Turns the word count into a byte offset: position 1 is byte 0, position 11 is byte 40.
  dataPosition = (static_cast<int64_t>(parsed.position) - 1) * 4;
  firstDate = kvbDateText(parsed.firstCode, frequency);
  lastDate = kvbDateText(parsed.lastCode, frequency);
  return true;
}

// Goes from the directory to the bank, from the bank's key file to a record number, and with that
// number into the index file. The two files must therefore list their series in the same order.
bool MarrowbyBankDirectory::describe(const std::string& name) {
  if (!findBank(name)) return false;
  FileSpecification keys;
  if (!keys.openNamed(vstring((bankPath + ".KEY").c_str()), FileSpecification::kReadBinary)) return false;
  // The division drops an incomplete record at the end of the file.
  const int64_t count = keys.length() / static_cast<int64_t>(kKvbKeyRecordSize);
  keys.seekForRead(0, 0);
  std::string wanted = asciiUpperCopy(name);
  // A name with control bytes is no name a key can hold.
  if (std::any_of(wanted.begin(), wanted.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; })) {
    threadErrorSetWithTexts(kKvbNotFoundError, vstring(wanted.c_str()), vstring());
    return false;
  }
  // Keys are compared over all 8 bytes, so "GDP" needs five blanks after it. A longer name keeps
  // its length and then matches no key, rather than being cut to fit another one.
  if (wanted.size() < kNameWidth) wanted.resize(kNameWidth, ' ');
  // 0 means not found, which is free because record numbers start at 1.
  int32_t found = 0;
  uint8_t key[kKvbKeyRecordSize];
  for (int64_t i = 1; i <= count && !threadErrorPending(); ++i) {
    if (keys.readBytes(key, static_cast<int32_t>(kKvbKeyRecordSize)) != static_cast<int32_t>(kKvbKeyRecordSize))
      break;
    if (wanted.size() == kNameWidth && std::memcmp(key, wanted.data(), kNameWidth) == 0) {
      found = static_cast<int32_t>(i);
      break;
    }
  }
  (void)keys.close();
  if (threadErrorPending()) return false;
  if (found == 0) {
    threadErrorSetWithTexts(kKvbNotFoundError, vstring(asciiUpperCopy(name).c_str()), vstring());
    return false;
  }
  FileSpecification index;
  if (!index.openNamed(vstring((bankPath + ".IND").c_str()), FileSpecification::kReadBinary)) return false;
  const bool ok = readIndexRecord(index, found, name);
  (void)index.close();
  return ok;
}

std::string MarrowbyBankDirectory::statusText() const {
  return frequencyWord + " " + firstDate + " to " + lastDate + "  " + description;
}

// Relies on a describe that returned true for the dates, frequency, bank path and data position.
// The token is optional and gets the same "X" as the name, so the two stay in step.
std::unique_ptr<HelperWF> MarrowbyBankDirectory::readSeries(std::string& name, std::string* token) {
  if (threadErrorPending()) return nullptr;
  workfile* previous = activePage();
  auto helper = std::make_unique<HelperWF>(vsample(), 0, 1);
  series* s = nullptr;
  {
    ActivePageScope scope(helper.get());
    (void)initRegularPage(*helper, frequency, vstring(firstDate.c_str()), vstring(lastDate.c_str()), nullptr, 1,
                          false);
    if (threadErrorPending()) return nullptr;
    if (isValidObjectName(vstring(name.c_str()), false) != 0) {
      // The failed check may leave an error behind, and the construction below would then be taken
      // for a failure.
      threadErrorClear();
      name += "X";
      if (token != nullptr) *token += "X";
    }
    s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
    if (s == nullptr && !threadErrorPending()) (void)isValidObjectName(vstring(name.c_str()), true);
    if (s == nullptr || threadErrorPending()) {
      if (!threadErrorPending()) threadErrorSetWithTexts(kKvbNotFoundError, vstring(name.c_str()), vstring());
      return nullptr;
    }
  }
  (void)setActivePage(previous);
  s->setDescriptionLabel(vstring(description.c_str()));
  s->setSourceLabel(vstring("KVB Basics"));
  const int32_t count = helper->obsCount();
  FileSpecification data;
  if (!data.openNamed(vstring((bankPath + ".DT").c_str()), FileSpecification::kReadBinary)) return nullptr;
  // The index record sets the length of the page and knows nothing of the data file's size, so the
  // two are compared before the buffer is allocated and read.
  if (dataPosition + static_cast<int64_t>(count) * 4 > data.length()) {
    threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), data.pathString());
    return nullptr;
  }
  data.seekForRead(dataPosition, 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
  if (count > 0 && data.readBytes(bytes.data(), count * 4) != count * 4) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), data.pathString());
    return nullptr;
  }
  // Value i sits at byte 4 * i; NA words arrive in the series as NA.
  for (int32_t i = 0; i < count; ++i) (void)s->setValueAt(i, kvbValue(wordAt(bytes.data() + 4 * i)));
  (void)data.close();
  // An error raised while storing or closing discards the whole helper, so no partly filled series
  // is handed out.
  if (threadErrorPending()) return nullptr;
  return helper;
}

}  // namespace tamrix
