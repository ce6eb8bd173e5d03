#include "app/shell/system_probes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/text/code_page.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/text_chars.h"

namespace tamrix {
namespace {

// The stamp of this release.
constexpr std::string_view kBuildDate = "Jun 30 2011";
constexpr std::string_view kBuildTimeOfDay = "14:20:00";
// Test names longer than this are refused, as the system refuses them.
constexpr size_t kMaxTestPath = 4095;

bool isRightsError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The month (0 to 11) by as few letters as tell the months apart.
int monthOf(std::string_view word) {
  const char first = word.size() > 0 ? textchars::asciiUpper(word[0]) : '\0';
  const char second = word.size() > 1 ? textchars::asciiUpper(word[1]) : '\0';
  const char third = word.size() > 2 ? textchars::asciiUpper(word[2]) : '\0';
  switch (first) {
    case 'J': return second == 'A' ? 0 : (third == 'N' ? 5 : 6);
    case 'F': return 1;
    case 'M': return third == 'Y' ? 4 : 2;
    case 'A': return second == 'P' ? 3 : 7;
    case 'S': return 8;
    case 'O': return 9;
    case 'N': return 10;
    case 'D': return 11;
    default: return 0;
  }
}

int numberAt(std::string_view text, size_t at, size_t length) {
  int value = 0;
  for (size_t i = at; i < at + length && i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::string_view nextWord(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const size_t end = std::min(text.find(' '), text.size());
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

}  // namespace

bool isAdministrator() { return ::geteuid() == 0; }
bool isElevated() { return isAdministrator(); }
bool isUacEnabled() { return false; }
bool isWow64() { return false; }

bool folderIsWritable(std::string_view folder, bool& accessDenied) {
  accessDenied = false;
  std::string base = platform::utf8OfProgramText(folder);
  if (base.empty() || base.back() != '/') base += '/';
  const std::string first = base + "tx_test1.txt";
  const std::string second = base + "tx_test2.txt";
  if (second.size() > kMaxTestPath) return false;

  for (const std::string* name : {&first, &second}) {
    if (::unlink(name->c_str()) != 0 && errno != ENOENT) {
      accessDenied = true;
      return false;
    }
  }
  const int fd = ::open(first.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    accessDenied = isRightsError(errno);
    return false;
  }
  ::close(fd);
  if (std::rename(first.c_str(), second.c_str()) == 0) {
    ::unlink(second.c_str());
    return true;
  }
  accessDenied = isRightsError(errno);
  ::unlink(first.c_str());
  return false;
}

bool rootIsWritable() {
  bool accessDenied = false;
  return folderIsWritable("/", accessDenied);
}

std::string buildDateText() { return std::string(kBuildDate); }

std::time_t buildTime() { return stampTime(kBuildDate, kBuildTimeOfDay); }

std::time_t stampTime(std::string_view date, std::string_view time) {
  const int month = monthOf(nextWord(date)) + 1;
  const std::string_view day = nextWord(date);
  const int dayOfMonth = numberAt(day, 0, day.size());
  const std::string_view yearWord = nextWord(date);
  int year = numberAt(yearWord, 0, yearWord.size());
  if (year <= 1900) year += 1900;
  const int second = time.size() >= 2 ? numberAt(time, time.size() - 2, 2) : 0;
  return static_cast<std::time_t>(
      cTimeFromLocalFields(year, month, dayOfMonth, numberAt(time, 0, 2), numberAt(time, 3, 2), second));
}

}  // namespace tamrix
