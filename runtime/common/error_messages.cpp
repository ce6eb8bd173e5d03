#include "runtime/common/error_messages.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "runtime/common/counted_string_text.h"
#include "runtime/common/string_tokenizer.h"

namespace tamrix {
namespace {

struct ErrorTemplate {
  int32_t code;
  const char* text;
};

// Each "%" marks the place of the next argument. The table is shared by
// every side library, so a code keeps its meaning wherever it is raised.
constexpr ErrorTemplate kErrorTable[] = {
    {0, "no outstanding errors"},
    {100, "too many files open"},
    {101, "access denied to file '%' by operating system"},
    {102, "sharing violation for file '%'"},
    {103, "file IO failed for file '%'"},
    {104, "file '%' does not exist"},
    {105, "path in '%' does not exist"},
    {106, "file '%' already exists"},
    {107, "read-write mode error in file '%'"},
    {108, "file '%' has been corrupted (verify failed)"},
    {109, "mystery error in file '%'"},
    {110, "file '%' has been corrupted (seek failed)"},
    {111, "bounds violation in file '%'"},
    {112, "attempt to resize fixed-length file '%'"},
    {113, "disk full (writing file '%')"},
    {114, "source and destination file are the same"},
    {115, "file '%' has been corrupted (length inconsistent)"},
    {116, "directory '%' does not exist"},
    {117, "'%' is not a legal file name"},
    {118, "file size limit reached"},
    {200, "incompatible or unsupported database type"},
    {201, "database type incompatible for writing"},
    {202, "password required"},
    {203, "unrecognized database type"},
    {204, "allocation information inconsistent. Rebuild file immediately!"},
    {205, "record file links are inconsistent. Rebuild file to fix links"},
    {206, "record file has inconsistent record count"},
    {207, "record file has unrepairable record count. Rebuild file to fix"},
    {208,
     "database version is too old to support intraday data. Make a new database or use Proc->Copy on the "
     "existing database to store intraday data."},
    {300, "username or groupname '%' already in use"},
    {301, "uid or gid '%' already in use"},
    {302, "security file '%' has been corrupted"},
    {303, "security file '%' is inconsistent"},
    {304, "login invalid"},
    {305, "SECURITY_UID_INVALID"},
    {306, "SECURITY_GID_INVALID"},
    {307, "only user zero can modify security files"},
    {400, "'%' is not a valid field name"},
    {401, "this database does not contain field '%'"},
    {402, "access denied to field '%'"},
    {500, "'%' is not a legal object name"},
    {501, "object '%' does not exist"},
    {502, "object name '%' already in use"},
    {503, "cannot copy object '%' onto itself"},
    {504, "object ids exhausted (try packing the database)"},
    {505, "invalid object id (index file probably corrupted)"},
    {506, "invalid operation (file corruption or programmer error)"},
    {507, "attempt to read incomplete object"},
    {508, "invalid object length (file corruption or programmer error)"},
    {509, "object '%' is not a %"},
    {510, "bad header information in object"},
    {511, "more than one object found that matches name '%' (try being more explicit)"},
    {512, "object '%' is already up to date"},
    {600, "no permission to perform operation"},
    {601, "SERVER_ILLEGAL_OPERATION"},
    {602, "file already has security information"},
    {700, "too many databases open"},
    {701, "invalid database handle"},
    {702, "database dll not initialised"},
    {800, "INDEX_ENTRY_INVALID"},
    {801, "INDEX_DUPLICATE_ENTRY"},
    {802, "index file '%' has been corrupted"},
    {803, "index file '%' has wrong number of entries"},
    {900, "syntax error: %"},
    {901, "database has been damaged"},
    {902, "operation aborted by user"},
    {903, "couldn't execute program '%'"},
    {904, "text string incomplete"},
    {905, "pattern '%' and pattern '%' are incompatible"},
    {906, "out of memory (cannot allocate % bytes)"},
    {907, "out of memory"},
    {908, "internal error: %"},
    {1000, "DDE server '%' not found"},
    {1001, "DDE server not responding"},
    {1002, "DDE error : %"},
    {1003, "syntax error in DDE command"},
    {1100, "KVB server software already running"},
    {1101, "KVBPro software not installed"},
    {1102, "KVBPro connection already in use"},
    {1103, "lost connection to KVBPro"},
    {1104, "KVBPro connection not responding"},
    {1105, "KVBPro error: %"},
    {1106, "KVBPro syntax error: %"},
    {1107, "can't decode series data"},
    {1108, "can't decode query data: '%'"},
    {1109, "% not supported on KVBPro databases"},
    {1110, "series '%' is up to date"},
    {1111, "'%' is not a valid KVBPro bankname"},
    {1112, "access denied to KVBPro bank '%'"},
    {1113, "'%' is not a valid KVBPro frequency"},
    {1114, "couldn't find series '%'"},
    {1115, "KVBPro version not supported"},
    {1300, "name '%' conflicts with an existing alias"},
    {1301, "couldn't find entry matching '%'"},
    {1302, "invalid line in alias file '%'"},
    {1400, "cache larger than maximum size"},
    {1500, "file '%' does not match expected format"},
    {1501, "file '%' has an unrecognized or unsupported version number"},
    {1502, "file '%' uses unsupported features"},
    {1503, "cannot create % format databases"},
    {1504, "cannot open % format database for writing"},
    {1505, "could not open foreign file '%'"},
    {1506, "cannot % % format databases"},
    {1507, "cannot read object '%' due to unrecognized or unsupported object type"},
    {1508, "cannot write object '%' due to unsupported object type"},
    {1509, "cannot read object '%' because of unrecognized or incompatible frequency"},
    {1510, "cannot write object '%' because of unrecognized or incompatible frequency"},
    {1511, "invalid or incompatible frequency"},
    {1512, "invalid date or date incompatible with frequency"},
    {1513, "number of observations does not match range"},
    {1514, "data value too large or too small for file format"},
    {1515, "file '%' ends unexpectedly"},
    {1516, "unrecognized frequency conversion method '%'"},
    {1517, "syntax error: %"},
    {1518, "unable to extract data during clipboard operation"},
    {1519, "% provided for object '%' are not in a supported format"},
    {1520, "number of identifiers for object '%' does not match the number of data values"},
    {1521,
     "invalid identifiers for object '%' (must be ascending or descending without repeats or missing "
     "values)"},
    {1522, "format % already in use"},
    {1523, "search results truncated (% items found)"},
    {1524, "search not supported (search criteria too complex or too broad for this database)"},
    {1525,
     "your account does not have permission to read object '%' (additional subscriptions may be required)"},
    {1526, "stalled while waiting for search results..."},
    {1527, "invalid search: %"},
    {1528, "object % has been added to prefetch list"},
    {1529, "% for % format databases"},
    {1600, "unable to find % directory"},
    {1601, "unable to load % library"},
    {1602, "unable to link % library function '%'"},
    {1603, "unable to initialise % library"},
    {1604, "% library version not supported"},
    {1605, "% library error: '%'"},
    {1606, "server '%' not found"},
    {1607, "%"},
    {1608, "XML error: %"},
    {1609,
     "database format not found: database extension may be missing, broken or not supported by this version "
     "of Tamrix"},
    {1610, "No server name provided"},
    {1611, "page '%' could not be found"},
    {1612, "Database format must be configured before use"},
    {1613, "function not implemented by database extension library"},
    {1614,
     "database extension '%' requires Microsoft .NET version % which could not be found on your system"},
    {1615, "% database extension has an invalid signature"},
    {1616, "% library failed to load due to restrictive runtime security policy"},
    {1700, "unable to initialize internet networking"},
    {1701, "unable to find port number for service"},
    {1702, "could not obtain local host name"},
    {1703, "host name lookup failed"},
    {1704, "couldn't find name for ip"},
    {1705, "unable to open network socket"},
    {1706, "unable to connect to '%'"},
    {1707, "local host infomation not found"},
    {1708, "remote host information not found"},
    {1709, "unable to write to network"},
    {1710, "unable to read from network"},
    {1711, "unexpected end of file when reading from network"},
    {1712, "unable to bind network socket to port"},
    {1713, "listen failed on network socket"},
    {1714, "accept failed on network socket"},
    {1715, "web server error: %"},
    {1716, "web document has invalid header"},
    {1717, "SMTP server error: %"},
    {1718, "SMTP login error: %"},
    {1719, "'%' is not a valid IP mask"},
    {1720, "select failed on network socket"},
    {1721, "timeout occurred when reading from network socket"},
    {1800, "ODBC Error %: %"},
    {1801, "ODBC Driver '%' is not installed."},
    {1900, "write access not supported for % format datasets"},
    {1901, "'%' is not a legal table name in % datasets"},
    {1902, "table '%' does not exist"},
    {1903, "table '%' already exists"},
    {1904, "a table is already open on the dataset handle"},
    {1905, "no table is currently open on the dataset handle"},
    {1906, "too many columns for table (maximum of % allowed in this format)"},
    {1907, "column count has already been set"},
    {1908, "'%' is not a legal column name in % datasets"},
    {1909, "data type of column '%' is not supported in % datasets"},
    {1910, "column names are not unique"},
    {1911, "uninitialized column in dataset"},
    {1912, "no table name or query provided"},
    {1913, "'%' is empty"},
    {1914, "maximum line length exceeded (file may not have line breaks)"},
    {1915, "unexpected end of file in '%' (line %)"},
    {1916, "unexpected end of line in '%' (line %)"},
    {1917, "bad data field '%' (line %, col %)"},
    {1918, "found '%' when looking for '%' (line %, col %)"},
    {1919, "insufficient lines available in record"},
    {1920, "% is currently not supported"},
    {1921, "syntax error: %"},
    {1922, "syntax error: found '%' when expecting %"},
    {1923, "unrecognized file option '%'"},
    {1924, "unrecognized or illegal file option value '%'"},
    {1925, "illegal file option settings: %"},
    {1926, "data type of '%' is inconsistent with the specified field format"},
    {1927, "number of rows in file is inconsistent with row count in file header"},
    {1928, "could not create session"},
    {1929, "column index % out of range"},
    {1930, "column '%' does not accept missing values"},
    {2000, "file '%' is not an OLE storage file"},
    {2001, "stream '%' not found in file '%'"},
    {2100, "%"},
    {2101, "%"},
    {2103, "% database extension requires a more recent version of Tamrix"},
    {2200, "OLEDB Error %: %"},
    {2201, "OLEDB Driver '%' is not installed."},
};

}  // namespace

const char* error_template(int32_t code) {
  const auto* found = std::find_if(std::begin(kErrorTable), std::end(kErrorTable),
                                   [code](const ErrorTemplate& entry) { return entry.code == code; });
  return found == std::end(kErrorTable) ? nullptr : found->text;
}

counted_string db_exception_message(const db_exception& error) {
  const char* pattern = error_template(error.code);
  if (pattern == nullptr) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, error.code).ptr;
    return text_concat_counted_string("error ", counted_string(digits, static_cast<int32_t>(end - digits)));
  }
  string_tokenizer arguments;
  string_tokenizer_init(arguments, error.arguments, counted_string(&error.separator, 1), 0);
  counted_string message;
  const char* literal = pattern;
  for (const char* p = pattern;; ++p) {
    if (*p != '%' && *p != '\0') continue;
    message = counted_string_concat(message, counted_string(literal, static_cast<int32_t>(p - literal)));
    if (*p == '\0') break;
    if (string_tokenizer_has_more(arguments))
      message = counted_string_concat(message, string_tokenizer_next(arguments));
    literal = p + 1;
  }
  return message;
}

}  // namespace tamrix
