#pragma once
// The one failure that travels inside the side libraries: an error code of
// the engine's error table with the texts that fill its message, joined by
// the separator. Each exported function catches it and turns it into the
// library's last error; it never crosses an export.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix {

// Codes that the common module and the export frames raise themselves.
inline constexpr int32_t kErrorFileIoFailed = 103;
inline constexpr int32_t kErrorSeekFailed = 110;
inline constexpr int32_t kErrorInvalidHandle = 701;
inline constexpr int32_t kErrorNotInitialised = 702;
inline constexpr int32_t kErrorUserAbort = 902;
inline constexpr int32_t kErrorTextIncomplete = 904;
// "out of memory (cannot allocate % bytes)": the tracked allocator's failure.
inline constexpr int32_t kErrorOutOfMemory = 906;
// "out of memory": the ordinary allocator's failure, whose size is unknown.
inline constexpr int32_t kErrorOutOfMemoryUnsized = 907;
// "internal error: %": any other failure an export caught.
inline constexpr int32_t kErrorInternal = 908;

// Codes that more than one format library or driver raises.
inline constexpr int32_t kErrorDirectoryMissing = 116;       // "directory '%' does not exist"
inline constexpr int32_t kErrorUnsupportedDatabase = 200;    // "incompatible or unsupported database type"
inline constexpr int32_t kErrorPasswordRequired = 202;       // "password required"
inline constexpr int32_t kErrorRecordCount = 206;            // "record file has inconsistent record count"
inline constexpr int32_t kErrorSecurityFileCorrupted = 302;  // "security file '%' has been corrupted"
inline constexpr int32_t kErrorLoginInvalid = 304;           // "login invalid"
inline constexpr int32_t kErrorInvalidFieldName = 400;       // "'%' is not a valid field name"
inline constexpr int32_t kErrorIllegalObjectName = 500;      // "'%' is not a legal object name"
inline constexpr int32_t kErrorObjectMissing = 501;          // "object '%' does not exist"
inline constexpr int32_t kErrorObjectNameInUse = 502;        // "object name '%' already in use"
inline constexpr int32_t kErrorCopyOntoItself = 503;         // "cannot copy object '%' onto itself"
inline constexpr int32_t kErrorIncompleteObject = 507;       // "attempt to read incomplete object"
inline constexpr int32_t kErrorAlreadyUpToDate = 512;        // "object '%' is already up to date"
inline constexpr int32_t kErrorSyntax = 900;                 // "syntax error: %"
inline constexpr int32_t kErrorPatternsIncompatible = 905;   // "pattern '%' and pattern '%' are incompatible"
inline constexpr int32_t kErrorKvbNotSupported = 1109;       // "% not supported on KVBPro databases"
inline constexpr int32_t kErrorFileFormat = 1500;            // "file '%' does not match expected format"
inline constexpr int32_t kErrorWrongVersion = 1501;          // "file '%' has an unrecognized ... number"
inline constexpr int32_t kErrorUnsupportedFeatures = 1502;   // "file '%' uses unsupported features"
inline constexpr int32_t kErrorCannotCreate = 1503;          // "cannot create % format databases"
inline constexpr int32_t kErrorCannotWrite = 1504;           // "cannot open % format database for writing"
inline constexpr int32_t kErrorCannotOpenForeign = 1505;     // "could not open foreign file '%'"
inline constexpr int32_t kErrorUnsupportedOperation = 1506;  // "cannot % % format databases"
inline constexpr int32_t kErrorUnreadableType = 1507;        // "cannot read object '%' due to ... type"
inline constexpr int32_t kErrorUnwritableType = 1508;        // "cannot write object '%' due to ... type"
inline constexpr int32_t kErrorUnreadableFrequency = 1509;   // "cannot read object '%' because of ..."
inline constexpr int32_t kErrorUnwritableFrequency = 1510;   // "cannot write object '%' because of ..."
inline constexpr int32_t kErrorInvalidFrequency = 1511;      // "invalid or incompatible frequency"
inline constexpr int32_t kErrorInvalidDate = 1512;           // "invalid date or date incompatible ..."
inline constexpr int32_t kErrorCountMismatch = 1513;         // "number of observations does not match range"
inline constexpr int32_t kErrorValueRange = 1514;            // "data value too large or too small ..."
inline constexpr int32_t kErrorEndsEarly = 1515;             // "file '%' ends unexpectedly"
inline constexpr int32_t kErrorUnsupportedValues = 1519;     // "% provided for object '%' are not in a ..."
inline constexpr int32_t kErrorStalledSearch = 1526;         // "stalled while waiting for search results"
inline constexpr int32_t kErrorNoDirectory = 1600;           // "unable to find % directory"
inline constexpr int32_t kErrorLibraryMissing = 1601;        // "unable to load % library"
inline constexpr int32_t kErrorEntryMissing = 1602;          // "unable to link % library function '%'"
inline constexpr int32_t kErrorLibraryInit = 1603;           // "unable to initialise % library"
inline constexpr int32_t kErrorLibrary = 1605;               // "% library error: '%'"
inline constexpr int32_t kErrorFormatNotFound = 1609;        // "database format not found: ..."
inline constexpr int32_t kErrorNotImplemented = 1613;        // "function not implemented by database ..."
inline constexpr int32_t kErrorCannotConnect = 1706;         // "unable to connect to '%'"
inline constexpr int32_t kErrorWebServer = 1715;             // "web server error: %"
inline constexpr int32_t kErrorNoWriteAccess = 1900;     // "write access not supported for % format datasets"
inline constexpr int32_t kErrorIllegalTableName = 1901;  // "'%' is not a legal table name in % datasets"
inline constexpr int32_t kErrorNoSuchTable = 1902;       // "table '%' does not exist"
inline constexpr int32_t kErrorTableExists = 1903;       // "table '%' already exists"
inline constexpr int32_t kErrorTableOpen = 1904;         // "a table is already open on the dataset handle"
inline constexpr int32_t kErrorNoTableOpen = 1905;       // "no table is currently open on the dataset handle"
inline constexpr int32_t kErrorTooManyColumns = 1906;    // "too many columns for table (maximum of % ...)"
inline constexpr int32_t kErrorColumnCountSet = 1907;    // "column count has already been set"
inline constexpr int32_t kErrorIllegalColumnName = 1908;  // "'%' is not a legal column name in % datasets"
inline constexpr int32_t kErrorColumnType = 1909;         // "data type of column '%' is not supported in ..."
inline constexpr int32_t kErrorUndefinedColumn = 1911;    // "uninitialized column in dataset"
inline constexpr int32_t kErrorNoTableName = 1912;        // "no table name or query provided"
inline constexpr int32_t kErrorLineTooLong = 1914;        // "maximum line length exceeded ..."
inline constexpr int32_t kErrorNotSupported = 1920;       // "% is currently not supported"
inline constexpr int32_t kErrorSyntaxDetail = 1921;       // "syntax error: %"
inline constexpr int32_t kErrorUnknownOption = 1923;      // "unrecognized file option '%'"
inline constexpr int32_t kErrorOptionValue = 1924;        // "unrecognized or illegal file option value '%'"
inline constexpr int32_t kErrorOptionSettings = 1925;     // "illegal file option settings: %"
inline constexpr int32_t kErrorColumnIndex = 1929;        // "column index % out of range"
inline constexpr int32_t kErrorNotStorage = 2000;         // "file '%' is not an OLE storage file"

inline constexpr char kErrorSeparator = ';';
// The separator of arguments kept whole: a control character that no name
// or message carries (any that an argument holds becomes a blank).
inline constexpr char kWholeTextSeparator = '\x1f';

// The one failure that travels inside the side libraries.
class db_exception {
 public:
  // A code whose message takes no argument. Making one cannot fail.
  explicit db_exception(int32_t code) noexcept : code(code) {}
  db_exception(int32_t code, const counted_string& arguments, char separator = kErrorSeparator) noexcept
      : code(code), arguments(arguments), separator(separator) {}

  static db_exception init_code_only(int32_t code) noexcept { return db_exception(code); }
  static db_exception init_with_arguments(int32_t code, const counted_string& arguments,
                                          char separator) noexcept {
    return db_exception(code, arguments, separator);
  }
  // One argument.
  static db_exception with_text(int32_t code, const counted_string& argument) noexcept {
    return db_exception(code, argument);
  }
  static db_exception with_text(int32_t code, std::string_view argument);
  // One argument kept whole, whatever it holds: outside text (a name, a
  // line, a peer's answer) in which a ";" or a double quote must not cut
  // the message.
  static db_exception with_whole_text(int32_t code, std::string_view argument);
  // Several arguments, each kept whole.
  static db_exception with_whole_texts(int32_t code, std::initializer_list<std::string_view> arguments);
  // One argument written in decimal.
  static db_exception with_number(int32_t code, int64_t value);

  int32_t code;
  counted_string arguments;
  char separator = kErrorSeparator;
};

// Code 0, no arguments, separator ";": an error record kept for later that
// holds no error. Cannot fail.
void db_exception_clear(db_exception& error) noexcept;

}  // namespace tamrix
