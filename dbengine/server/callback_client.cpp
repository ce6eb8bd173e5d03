/*
 * Turns questions about a database held by the host program into text requests and parses the
 * replies into page lists, headers and records. Text replies pass through textRequest and its
 * shared buffer reply_, so their text is copied out before the next request overwrites it. Short
 * names are completed from the default database and page, which the constructor and
 * set_active_page take from the host. In a scan, begin_scan stores a page list, next_record walks
 * the pages and the names in each, and end_scan resets both positions to -1. An object's header is
 * read before its values, since its type decides how many values are expected.
 */
#include "dbengine/server/callback_client.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dbengine/server/format_table.h"
#include "dbengine/server/txwf_client.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/common/tracked_alloc.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"

namespace tamrix {

namespace {

// The buffer gets one byte more than this, 1001 at first, because the host is told the capacity
// without the terminator.
constexpr int32_t kFirstReplyCapacity = 1000;

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Strips one outer pair. The size test keeps a lone quote, which is both front and back, from
// being taken for a pair.
std::string_view withoutQuotes(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

// The pieces of an answer separated by white space; a blank inside double
// quotes does not separate, and the quotes stay with the piece.
std::vector<std::string> quotedPieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  bool quoted = false;
  for (const char c : text) {
    // The state flips before the blank test, and the quote is still added to the piece below, so a
    // "b c" gives a and "b c". After an unclosed quote the rest of the text stays one piece.
    if (c == '"') quoted = !quoted;
    if (!quoted && isWhite(c)) {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
      continue;
    }
    piece += c;
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// The next white-space separated token of the text from `position`; the
// position moves past the token and the white space after it. False at the
// end.
bool nextToken(const counted_string& text, int32_t& position, std::string& token) {
  const std::string_view v = text.view();
  // A negative position counts as the end of the text, so a list that is not open yields no token.
  size_t at = position < 0 ? v.size() : static_cast<size_t>(position);
  while (at < v.size() && isWhite(v[at])) ++at;
  if (at >= v.size()) return false;
  size_t end = at;
  while (end < v.size() && !isWhite(v[end])) ++end;
  token.assign(v.substr(at, end - at));
  while (end < v.size() && isWhite(v[end])) ++end;
  // The position rests on the first character of the next token: "ab  cd" read from 0 gives ab and
  // leaves 4.
  position = static_cast<int32_t>(end);
  return true;
}

int32_t readInt(const unsigned char* bytes) {
  int32_t value;
  // Copied rather than read through a cast pointer, because a byte buffer need not be aligned for
  // an int32_t.
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Empties the record before raising, because the header has already been read into it and a caller
// would otherwise see attributes without values.
[[noreturn]] void incomplete(data_record& record) {
  data_record_clear(record);
  throw db_exception::init_code_only(kErrorIncompleteObject);
}

}  // namespace

callback_client::callback_client(const counted_string& name, int32_t mode, int32_t write)
    : reply_(kFirstReplyCapacity + 1, '\0') {
  if (mode != 0) throw db_exception(kErrorCannotCreate, format_display_name(kCallbackFormatId));
  if (write != 0) throw db_exception(kErrorCannotWrite, format_display_name(kCallbackFormatId));
  std::string_view v = name.view();
  // Quotes come off before angle brackets, so "<My Book>" in quotes becomes My Book. Quotes are
  // put back below when the name holds a space.
  v = withoutQuotes(v);
  if (v.size() >= 2 && v.front() == '<' && v.back() == '>') v = v.substr(1, v.size() - 2);
  std::string normal(v);
  if (normal.find(' ') != std::string::npos) normal = '"' + normal + '"';
  databaseName_ = counted_string(normal);

  counted_string answer;
  if (textRequest("PAGESPEC ", databaseName_, answer) != 0)
    throw db_exception::with_text(kErrorFileMissing, name);
  takeCanonical(answer);
}

callback_client::~callback_client() = default;

int callback_client::textRequest(const char* word, const counted_string& argument, counted_string& answer) {
  const std::string request = std::string(word) + std::string(argument.view());
  // Both attempts go through this lambda, which looks at reply_ when called, so the second one
  // uses the enlarged buffer. The first byte is zeroed so that a host that writes nothing leaves
  // an empty text, not the previous reply.
  auto ask = [&]() {
    reply_[0] = '\0';
    return host_option_request(reply_.data(), static_cast<int>(reply_.size() - 1), request.c_str());
  };
  int result = ask();
  if (result < 0) {
    // The host asks for room for n characters, once.
    const int64_t needed = -static_cast<int64_t>(result);
    if (needed + 1 > kTrackedAllocLimit) throw db_exception::with_number(kErrorOutOfMemory, needed + 1);
    // An answer of -2500 gives 2501 bytes, and the second call offers 2500. The buffer keeps this
    // size for later requests.
    reply_.assign(static_cast<size_t>(needed + 1), '\0');
    result = ask();
  }
  // A second negative answer also ends here as a failure, because the buffer is resized at most
  // once per request.
  if (result != 0) {
    answer = counted_string();
    return result;
  }
  const size_t capacity = reply_.size() - 1;
  // The length search stops at the capacity, so a reply without a terminator is not read past the
  // buffer.
  answer = counted_string(reply_.data(), static_cast<int32_t>(strnlen(reply_.data(), capacity)));
  return 0;
}

// Splits at the first "::". An answer without one changes the default database and leaves the
// default page as it was.
void callback_client::takeCanonical(const counted_string& answer) {
  const std::string_view v = answer.view();
  const size_t split = v.find("::");
  if (split == std::string_view::npos) {
    defaultDatabase_ = answer;
    return;
  }
  defaultDatabase_ = counted_string(v.substr(0, split));
  defaultPage_ = counted_string(v.substr(split + 2));
}

counted_string callback_client::pageSpec(const counted_string& database, const counted_string& page) const {
  std::string db(database.length() == 0 ? defaultDatabase_.view() : database.view());
  // A database that already has its quotes is left alone, so they are not doubled: My Book and
  // page P give "My Book"::P.
  if (db.find(' ') != std::string::npos && !(db.size() >= 2 && db.front() == '"' && db.back() == '"'))
    db = '"' + db + '"';
  return counted_string(db + "::" + std::string(page.view()));
}

// Decides by which separator comes last. P\X is page P in the default database, DB::P\X is
// complete and sent unchanged, DB::X names a database without a page, and a plain X takes both
// defaults.
callback_object_spec callback_client::complete(const counted_string& name) const {
  callback_object_spec spec;
  const std::string_view v = name.view();
  const size_t slash = v.rfind('\\');
  const size_t colons = v.rfind("::");
  const bool hasSlash = slash != std::string_view::npos;
  const bool hasColons = colons != std::string_view::npos;
  if (!hasSlash && !hasColons) {
    spec.database = defaultDatabase_;
    spec.page = defaultPage_;
    spec.name = name;
    spec.request =
        counted_string(std::string(pageSpec(defaultDatabase_, defaultPage_).view()) + "\\" + std::string(v));
  } else if (hasSlash && (!hasColons || slash > colons)) {
    const std::string_view prefix = v.substr(0, slash);
    spec.name = counted_string(v.substr(slash + 1));
    // The prefix is split at its last "::", so an earlier one stays part of the database.
    const size_t inner = prefix.rfind("::");
    if (inner == std::string_view::npos) {
      spec.database = defaultDatabase_;
      spec.page = counted_string(prefix);
      spec.request = counted_string(std::string(pageSpec(defaultDatabase_, spec.page).view()) +
                                    std::string(v.substr(slash)));
    } else {
      spec.database = counted_string(prefix.substr(0, inner));
      spec.page = counted_string(prefix.substr(inner + 2));
      spec.request = name;
    }
  } else {
    // Reached when "::" follows any backslash, so a backslash here belongs to the database, as in
    // C:\data::X.
    const std::string_view database = v.substr(0, colons);
    spec.database = counted_string(database);
    spec.name = counted_string(v.substr(colons + 2));
    // Quotes and surrounding blanks are ignored in the comparison, so the default database is
    // recognised however the caller spelled it. It then gets the default page inserted.
    if (asciiEqualsNoCase(withoutQuotes(trimmedView(database, BlankSet::kSpace)),
                     withoutQuotes(trimmedView(defaultDatabase_.view(), BlankSet::kSpace)))) {
      spec.page = defaultPage_;
      spec.request = counted_string(std::string(database) + "::" + std::string(defaultPage_.view()) + "\\" +
                                    std::string(spec.name.view()));
    } else {
      // The default page belongs to the default database, so for another one the page stays empty
      // and the host gets the name as written.
      spec.request = name;
    }
  }
  return spec;
}

// The status of the request is ignored: a failure leaves the answer empty, which counts as 0
// pages.
int32_t callback_client::page_count() {
  counted_string answer;
  (void)textRequest("PAGES ", pageSpec(defaultDatabase_, counted_string("*")), answer);
  return static_cast<int32_t>(quotedPieces(answer.view()).size());
}

counted_string callback_client::page_list(const counted_string& separator, int32_t* active_index) {
  // The index counts from 0 and also stays 0 when no listed page matches the default page.
  if (active_index != nullptr) *active_index = 0;
  counted_string answer;
  (void)textRequest("PAGES ", pageSpec(defaultDatabase_, counted_string("*")), answer);
  const std::string_view sep = separator.view();
  std::string list;
  int32_t index = 0;
  for (const std::string& raw : quotedPieces(answer.view())) {
    // Quotes may enclose the whole piece, so they come off before the database part is cut away:
    // "My Book::Data" becomes Data.
    std::string_view piece = withoutQuotes(raw);
    const size_t colons = piece.find("::");
    if (colons != std::string_view::npos) piece = piece.substr(colons + 2);
    if (active_index != nullptr && asciiEqualsNoCase(piece, defaultPage_.view())) *active_index = index;
    if (!list.empty()) list += sep;
    // A page name containing the separator is quoted so that the list can be split again.
    if (!sep.empty() && piece.find(sep) != std::string_view::npos)
      list += '"' + std::string(piece) + '"';
    else
      list += piece;
    ++index;
  }
  return counted_string(list);
}

void callback_client::set_active_page(const counted_string& page) {
  const counted_string spec =
      page.view().find("::") != std::string_view::npos ? page : pageSpec(defaultDatabase_, page);
  counted_string answer;
  // The defaults are replaced only after a successful request, so a page the host refuses leaves
  // the old one active.
  if (textRequest("PAGESPEC ", spec, answer) != 0) throw db_exception::with_text(kErrorFileMissing, page);
  takeCanonical(answer);
}

counted_string callback_client::id_series(const counted_string& separator, int32_t* position) {
  // Stays -1 when no piece has the @date( ) form; with several such pieces the last one's index is
  // kept.
  if (position != nullptr) *position = -1;
  counted_string answer;
  (void)textRequest("PAGEIDS ", pageSpec(defaultDatabase_, defaultPage_), answer);
  std::string list;
  int32_t index = 0;
  for (const std::string& raw : quotedPieces(answer.view())) {
    std::string_view piece = raw;
    // Seven characters are the six of @date( and the closing bracket. @date(when) has 11, so 4 are
    // kept from offset 6, giving when.
    if (piece.size() >= 7 && asciiEqualsNoCase(piece.substr(0, 6), "@date(") && piece.back() == ')') {
      if (position != nullptr) *position = index;
      piece = piece.substr(6, piece.size() - 7);
    }
    if (!list.empty()) list += separator.view();
    list += piece;
    ++index;
  }
  return counted_string(list);
}

void callback_client::begin_scan(const counted_string& pattern, const counted_string&) {
  // Drops the state of an earlier scan first. If the page request below fails, the positions stay
  // at -1 and next_record reports the end at once.
  end_scan();
  const callback_object_spec spec = complete(pattern.length() == 0 ? counted_string("*") : pattern);
  searchDatabase_ = spec.database;
  searchPage_ = spec.page;
  searchPattern_ = spec.name;
  counted_string answer;
  if (textRequest("PAGES ", pageSpec(searchDatabase_, searchPage_), answer) == 0) {
    pageList_ = answer;
    pagePosition_ = 0;
  }
}

bool callback_client::next_record(record_header& record) {
  record_header_clear(record);
  // Decides how far found names must be qualified so that complete resolves them to the same
  // object later. Another database implies that the page is written too.
  const bool otherDatabase = !asciiEqualsNoCase(searchDatabase_.view(), defaultDatabase_.view());
  const bool otherPage = otherDatabase || !asciiEqualsNoCase(searchPage_.view(), defaultPage_.view());
  std::string token;
  for (;;) {
    // -1 means that no name list is open, so the next page is taken and its names are requested.
    if (namePosition_ == -1) {
      if (pagePosition_ < 0 || !nextToken(pageList_, pagePosition_, token)) {
        end_scan();
        return false;
      }
      const size_t colons = token.find("::");
      if (colons == std::string::npos) {
        currentDatabase_ = defaultDatabase_;
        currentPage_ = counted_string(token);
      } else {
        currentDatabase_ = counted_string(std::string_view(token).substr(0, colons));
        currentPage_ = counted_string(std::string_view(token).substr(colons + 2));
      }
      counted_string names;
      // A page whose names cannot be listed is skipped and the scan goes on with the next one.
      if (textRequest("NAMES ", counted_string(token + "\\" + std::string(searchPattern_.view())), names) !=
          0)
        continue;
      nameList_ = names;
      namePosition_ = 0;
    }
    if (!nextToken(nameList_, namePosition_, token)) {
      namePosition_ = -1;
      continue;
    }
    std::string name = token;
    // With the pattern *\X the search page * differs from the default page, so a hit on page P is
    // named P\X. In another database it becomes DB::P\X.
    if (otherPage) name = std::string(currentPage_.view()) + "\\" + name;
    if (otherDatabase) name = std::string(currentDatabase_.view()) + "::" + name;
    // The position has already moved past this name, so if the header read throws, a further call
    // continues with the next name.
    read_header(counted_string(name), record, nullptr);
    record.page = currentPage_;
    return true;
  }
}

void callback_client::end_scan() {
  pageList_ = counted_string();
  nameList_ = counted_string();
  pagePosition_ = -1;
  namePosition_ = -1;
}

void callback_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  record.name = name;
  counted_string answer;
  if (textRequest("ATTR ", complete(name).request, answer) != 0)
    throw db_exception::with_text(kErrorObjectMissing, name);
  // The raw attribute text is stored first because the parser works on the record itself.
  record.attribute_text.text = answer;
  record_header_parse_attribute_text(record);
}

void callback_client::read_object(const counted_string& name, data_record& record,
                                  const counted_string* options) {
  data_record_clear(record);
  // Must come before the sizes: the record type it sets selects the element count below.
  read_header(name, record, options);
  if (record.observations < 0) throw db_exception::with_text(kErrorUnreadableType, name);
  const std::string spec(complete(name).request.view());

  unsigned char sizes[16] = {};
  if (host_option_request(reinterpret_cast<char*>(sizes), 16, ("DATAATTR " + spec).c_str()) != 0)
    incomplete(record);
  // The 16 bytes are four consecutive int32_t values: kind, width, rows and columns.
  const int32_t kind = readInt(sizes);
  const int32_t width = readInt(sizes + 4);
  const int32_t rows = readInt(sizes + 8);
  const int32_t columns = readInt(sizes + 12);
  if ((kind != valuekind::kDoubles && kind != valuekind::kTexts) || width < 0 || rows < 0 || columns < 0) {
    data_record_clear(record);
    throw db_exception::init_code_only(kErrorBadObjectHeader);
  }
  // A symmetric matrix arrives as one triangle with its diagonal, so 3 rows and 3 columns give 3 *
  // 4 / 2 = 6 values. The 64-bit arithmetic keeps the product of two int32_t sizes from
  // overflowing.
  const int64_t count = record.type == dbtype::kSym ? static_cast<int64_t>(rows) * (columns + int64_t{1}) / 2
                                                    : static_cast<int64_t>(rows) * columns;
  const int64_t elementBytes = kind == valuekind::kDoubles ? 8 : width;
  // Held at the largest count for sizes past what 64 bits can say.
  const int64_t bytes =
      elementBytes > 0 && count > INT64_MAX / elementBytes ? INT64_MAX : count * elementBytes;
  // The count is tested separately because texts of width 0 need 0 bytes however many there are.
  if (count > kTrackedAllocLimit || bytes > kTrackedAllocLimit) {
    data_record_clear(record);
    throw db_exception::with_number(kErrorOutOfMemory, bytes);
  }
  record.value_kind = kind;
  record.rows = rows;
  record.columns = columns;
  record.element_width = kind == valuekind::kTexts ? width : 0;

  // The extra byte keeps the pointer valid when the object holds no data.
  std::vector<unsigned char> data(static_cast<size_t>(bytes) + 1, 0);
  if (host_option_request(reinterpret_cast<char*>(data.data()), static_cast<int>(bytes),
                          ("DATA " + spec).c_str()) != 0)
    incomplete(record);
  if (kind == valuekind::kDoubles) {
    std::vector<double> values(static_cast<size_t>(count));
    // Skipped for an empty object, because an empty vector may give a null pointer, which memcpy
    // must not receive even for 0 bytes.
    if (count > 0) std::memcpy(values.data(), data.data(), static_cast<size_t>(bytes));
    // Infinities and NaN from the host are stored as the library's missing value.
    for (double& x : values)
      if (!std::isfinite(x)) x = kDbMissing;
    record.values = shared_buffer_create_from(8, static_cast<int32_t>(count), values.data());
  } else {
    record.bytes = shared_buffer_create_from(1, static_cast<int32_t>(bytes), data.data());
  }
}

}  // namespace tamrix
