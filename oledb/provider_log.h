#pragma once
// How the provider reports a failure: as the description of the calling
// thread's error information, which the consumer takes after the failed
// call, and as a time-stamped line of the provider log "TamrixProvLog.out".
// The log lies in the user's own temporary folder of the settings (made for
// the user alone), never in a folder others can write to; a log that cannot
// be opened is left out without a word. Messages never carry the password.

#include <cstdarg>
#include <filesystem>
#include <string>

#include "runtime/dates/date_pair.h"

namespace tamrix::oledb {

inline constexpr const char* kProviderLogName = "TamrixProvLog.out";

// The folder of the log: "temp" in the user's settings folder.
std::filesystem::path providerLogFolder();
std::filesystem::path providerLogPath();

// "YYYY-MM-DD HH:MI:SS - " of the date: how every entry begins.
std::string logTimeStamp(DatePair date);

// Formats by printf rules (no length limit) and appends the entry, the
// current local time in front and "\r\n" behind; with `echo` also to the
// standard error stream.
void writeProviderLog(bool echo, const char* format, va_list arguments);
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The thread's error information with the formatted text as its
// description, then the log entry.
void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setComErrorInfo(const char* format, va_list arguments);

// The database engine library's last error text, its first letter in upper
// case; at most 255 characters.
std::string lastEngineErrorText();

}  // namespace tamrix::oledb
