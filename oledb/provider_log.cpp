/*
 * Turns printf-style messages into log entries and into the calling thread's error information. A
 * message is formatted in memory, joined with its time stamp and line end into one entry, echoed
 * if asked, and appended to a file that is opened and closed again for each entry. Error reports
 * take both ways from a single argument list.
 */
#include "oledb/provider_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string_view>

#include "dbengine/api/tx_dbase.h"
#include "platform/com/error_info.h"
#include "platform/settings/ini_file.h"
#include "platform/text/ascii_case.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"

namespace tamrix::oledb {
namespace {

// Formats in two passes: the first only measures, on a copy because a va_list is spent by use, and
// the second writes. "Row %d" with 12 measures 6, so 7 bytes are taken to hold the terminator and
// then cut back to 6. An empty result or a format error gives an empty string.
std::string formatted(const char* format, va_list arguments) {
  va_list counting;
  va_copy(counting, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, counting);
  va_end(counting);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, arguments);
  text.resize(static_cast<size_t>(length));
  return text;
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes, so the loop carries on with the rest.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// Opens the log for appending; -1 when it cannot be. The folder and the file
// are made for the user alone, and a link planted in place of the file is
// not followed.
int openLog() {
  const std::filesystem::path folder = providerLogFolder();
  std::error_code ec;
  // The error is not looked at here: without the folder, the open below fails and gives -1.
  std::filesystem::create_directories(folder, ec);
  ::chmod(folder.c_str(), 0700);
  return ::open(providerLogPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

std::filesystem::path providerLogFolder() { return platform::settingsFolder() / "temp"; }

std::filesystem::path providerLogPath() { return providerLogFolder() / kProviderLogName; }

std::string logTimeStamp(DatePair date) {
  char buffer[30] = {};
  // The picture yields 22 characters plus a terminator, which fit the 30 bytes.
  if (!formatDateByPicture(date, "YYYY-MM-DD HH:MI:SS - ", buffer, sizeof buffer)) return {};
  return buffer;
}

void writeProviderLog(bool echo, const char* format, va_list arguments) {
  const std::string entry = logTimeStamp(currentLocalDateTime()) + formatted(format, arguments) + "\r\n";
  if (echo) {
    std::fwrite(entry.data(), 1, entry.size(), stderr);
    std::fflush(stderr);
  }
  const int fd = openLog();
  if (fd < 0) return;
  writeAll(fd, entry);
  ::close(fd);
}

void logMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  writeProviderLog(true, format, arguments);
  va_end(arguments);
}

void setComErrorInfo(const char* format, va_list arguments) {
  platform::comSetErrorInfo(formatted(format, arguments), "", platform::kNullGuid);
}

void reportError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  // Both calls below walk the arguments, so the second needs its own copy, made before the first
  // is used.
  va_copy(again, arguments);
  setComErrorInfo(format, arguments);
  writeProviderLog(true, format, again);
  va_end(again);
  va_end(arguments);
}

std::string lastEngineErrorText() {
  (void)get_errno();
  char buffer[256] = {};
  int length = 0;
  // The size passed leaves out the last byte, which stays zero and ends the text.
  get_errmsg_ex(buffer, static_cast<int>(sizeof buffer) - 1, &length);
  std::string text(buffer);
  if (!text.empty()) text[0] = textchars::asciiUpper(text[0]);
  return text;
}

}  // namespace tamrix::oledb
