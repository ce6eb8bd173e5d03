/*
 * Connects or adopts an IPv4 TCP socket, reads it through one small receive buffer, and builds an
 * HTTP GET exchange on those reads. Reads take bytes from buffer_ between readPosition_ and
 * fillCount_ and go to the socket through fill_buffer once the two meet. The line readers share
 * read_line_part, whose stop reason tells a full chunk from a line end or the end of data. Request
 * fields must be set before send_get_request, which sends them and then parses the status line and
 * the fields; get_response_field answers from that parse. The helpers at the top resolve hosts and
 * ports and report progress to the host.
 */
#include "dbengine/store/tcpip_connection.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

// Input that may still be waiting when a connection closes is dropped up to
// this many bytes; a peer that keeps sending cannot hold the close.
constexpr size_t kCloseDiscardLimit = 65536;

// Set after the first call of start_sockets has reported, so that later calls report nothing.
bool started = false;

// Tells a continuation line of the header by its first character; vertical tab and form feed count
// too.
bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Changes A to Z and leaves other bytes alone, whatever the locale. Response names are stored and
// looked up through it, so both sides agree on the key.
counted_string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return counted_string(lower);
}

// CR, LF and NUL become blanks.
counted_string oneLine(const counted_string& text) {
  std::string line(text.view());
  // One blank for each character, so the length stays: "a\r\nb" becomes "a", two blanks, "b".
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
  return counted_string(line);
}

// The decimal status code: digits alone, at most five of them.
bool parseStatusCode(std::string_view text, int32_t& code) {
  // Five digits bound the code at 99999, so the sum below cannot overflow.
  if (text.empty() || text.size() > 5) return false;
  code = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    // "200" runs through 2, 20 and 200.
    code = code * 10 + (c - '0');
  }
  return true;
}

}  // namespace

void start_sockets() {
  if (started) return;
  report_status_text("Initializing Winsock library...");
  // Nothing needs starting here: sockets are there from the process's
  // start, and sends never raise SIGPIPE (the socket layer asks so).
  report_status_text("Initialization OK.");
  started = true;
}

uint32_t resolve_host(const counted_string& host) {
  start_sockets();
  uint32_t address = 0;
  const std::string_view name = host.view();
  // A dotted address needs no lookup and reports none.
  if (name.find_first_not_of("0123456789.") == std::string_view::npos &&
      platform::net::resolveIpv4(name, address)) {
    // Digits and dots that do not resolve fall through to the reported lookup below, which raises
    // 1703 if it fails as well.
    return address;
  }
  report_status_string(counted_string("Looking up host '" + std::string(name) + "'..."));
  if (!platform::net::resolveIpv4(name, address))
    throw db_exception::with_whole_text(kErrorHostLookup, host.view());
  return address;
}

uint16_t service_port(const counted_string& service) {
  // The comparison is exact: "HTTP" in capitals goes on to the services lookup.
  if (service.view() == "http") return 80;
  start_sockets();
  uint16_t port = 0;
  if (!platform::net::tcpServicePort(service.view(), port)) throw db_exception(kErrorServicePort);
  return port;
}

counted_string address_text(uint32_t address) { return counted_string(platform::net::ipv4Text(address)); }

tcpip_connection::tcpip_connection(uint32_t address, uint16_t port, int32_t read_timeout_ms)
    : readTimeoutMs_(read_timeout_ms) {
  set_byte_order(kLittleEndian);
  connect_socket(address, port);
}

tcpip_connection::tcpip_connection(platform::net::Socket socket, int32_t read_timeout_ms)
    : socket_(std::move(socket)), readTimeoutMs_(read_timeout_ms) {
  set_byte_order(kLittleEndian);
  // Asks the member, as the parameter has been moved from. With an invalid socket the stream reads
  // as ended and a write of any bytes raises 1709.
  connected_ = socket_.valid();
}

tcpip_connection::~tcpip_connection() { close_socket(); }

void tcpip_connection::connect_socket(uint32_t address, uint16_t port) {
  socket_ = platform::net::Socket::openTcpIpv4();
  if (!socket_.valid()) throw db_exception(kErrorSocketOpen);
  if (!socket_.setTimeouts(kSocketTimeoutMs, kSocketTimeoutMs)) {
    // Closed directly: connected_ is still false, so close_socket would return without doing
    // anything, and the destructor does not run for a constructor that throws.
    socket_.close();
    throw db_exception(kErrorSocketOpen);
  }
  const counted_string dotted = address_text(address);
  report_status_string(counted_string("Connecting to " + std::string(dotted.view()) + "..."));
  if (!socket_.connectIpv4(address, port)) {
    socket_.close();
    throw db_exception::with_text(kErrorCannotConnect, dotted);
  }
  // Set last, so that a failed attempt leaves the stream unconnected.
  connected_ = true;
}

// May be called repeatedly: the destructor runs it again after fail has closed the connection, and
// connected_ makes that second call do nothing.
void tcpip_connection::close_socket() {
  if (!connected_) return;
  // A graceful close: the peer learns that no more is coming, and what it
  // sent already is taken off the link, so that closing does not reset it.
  socket_.shutdownSending();
  socket_.discardArrivedInput(kCloseDiscardLimit);
  socket_.close();
  connected_ = false;
}

// Emptying the buffer as well makes later reads go to fill_buffer, which returns 0 on a closed
// connection. Bytes received but not yet read are dropped, also when it was a send that failed.
void tcpip_connection::fail(int32_t code) {
  close_socket();
  readPosition_ = 0;
  fillCount_ = 0;
  throw db_exception(code);
}

// Call it when the buffer is used up, since whatever is left in it is discarded. The counters are
// cleared before anything can throw, so an exception leaves an empty buffer and no stale bytes.
int32_t tcpip_connection::fill_buffer() {
  readPosition_ = 0;
  fillCount_ = 0;
  if (!connected_) return 0;
  if (readTimeoutMs_ != 0) {
    switch (platform::net::waitReadable(socket_.fd(), readTimeoutMs_)) {
      case platform::net::Wait::kReady: break;
      // A time-out does not close the connection, so a later read waits again.
      case platform::net::Wait::kTimedOut: throw db_exception(kErrorNetworkTimeout);
      case platform::net::Wait::kFailed: throw db_exception(kErrorNetworkWait);
    }
  }
  const int64_t got = platform::net::receiveSome(socket_.fd(), buffer_, sizeof buffer_);
  // A negative count is an error; 0 means the peer has closed and is passed on as the end of data.
  if (got < 0) fail(kErrorNetworkRead);
  fillCount_ = static_cast<int32_t>(got);
  return fillCount_;
}

// Can block, since it refills once the buffer is used up. The order of the tests matters: a refill
// with bytes left would lose them.
bool tcpip_connection::at_end_of_data() { return readPosition_ >= fillCount_ && fill_buffer() == 0; }

int32_t tcpip_connection::read_chars(void* buffer, int32_t n) {
  auto* out = static_cast<char*>(buffer);
  int32_t copied = 0;
  while (copied < n) {
    if (readPosition_ >= fillCount_ && fill_buffer() == 0) break;
    // With n = 300, an empty buffer and refills of 256 bytes, this takes 256 and then 44, and the
    // other 212 stay for the next read.
    const int32_t take = std::min(n - copied, fillCount_ - readPosition_);
    std::memcpy(out + copied, buffer_ + readPosition_, static_cast<size_t>(take));
    readPosition_ += take;
    copied += take;
  }
  return copied;
}

void tcpip_connection::read_block(void* buffer, int32_t n) {
  // The bytes that did arrive are already in the caller's buffer and consumed from the stream.
  if (read_chars(buffer, n) < n) throw db_exception(kErrorNetworkEnd);
}

// Consumes nothing: a byte fetched here stays in the buffer for the next read.
bool tcpip_connection::has_more() { return readPosition_ < fillCount_ || fill_buffer() > 0; }

int32_t tcpip_connection::read_line_part(char* buffer, int32_t capacity, line_stop& stop) {
  int32_t stored = 0;
  stop = line_stop::full;
  // A line that exactly fills the room stops as full, with its end unread. "abc" and CR LF with
  // capacity 3 gives 3 characters, and the next call gives 0 with line_end.
  while (stored < capacity) {
    if (at_end_of_data()) {
      stop = line_stop::data_end;
      return stored;
    }
    // at_end_of_data has just made sure that a byte is in the buffer.
    const char c = buffer_[readPosition_++];
    if (c == '\n' || c == '\r') {
      // A LF right after the CR belongs to the same line end, also when it
      // arrives with the next refill.
      if (c == '\r' && !at_end_of_data() && buffer_[readPosition_] == '\n') ++readPosition_;
      stop = line_stop::line_end;
      return stored;
    }
    buffer[stored++] = c;
  }
  return stored;
}

int32_t tcpip_connection::read_line(char* buffer, int32_t capacity) {
  line_stop stop = line_stop::full;
  // The reason is dropped here, so 0 can mean an empty line or the end of data; has_more tells
  // them apart.
  return read_line_part(buffer, capacity, stop);
}

counted_string tcpip_connection::read_line_text() {
  std::string line;
  char chunk[kNetworkBufferSize];
  // Chunks are appended until one reaches the line end; a chunk that
  // exactly fills its room does not end the line by itself.
  line_stop stop = line_stop::full;
  while (stop == line_stop::full) {
    const int32_t got = read_line_part(chunk, kNetworkBufferSize - 1, stop);
    line.append(chunk, static_cast<size_t>(got));
  }
  // Data that ends without a line end still gives the characters read so far.
  return counted_string(line);
}

int32_t tcpip_connection::skip_line() {
  char chunk[kNetworkBufferSize];
  int32_t total = 0;
  line_stop stop = line_stop::full;
  while (stop == line_stop::full) total += read_line_part(chunk, kNetworkBufferSize, stop);
  // Counts the characters passed over, without the line end.
  return total;
}

void tcpip_connection::write(const void* buffer, int32_t n) {
  // Comes before the connection test, so an empty write raises nothing even on a closed stream;
  // write_line with no text sends just the CR LF.
  if (n <= 0) return;
  if (!connected_ || !platform::net::sendAll(socket_.fd(), buffer, static_cast<size_t>(n))) {
    fail(kErrorNetworkWrite);
  }
}

void tcpip_connection::write_line(const char* text, int32_t n) {
  write(text, n);
  write("\r\n", 2);
}

http_client::http_client(uint32_t address) : http_client(address, service_port(counted_string("http"))) {}

http_client::http_client(uint32_t address, uint16_t port) : tcpip_connection(address, port, 0) {}

http_client::http_client(platform::net::Socket socket) : tcpip_connection(std::move(socket), 0) {}

void http_client::set_request_field(const counted_string& name, const counted_string& value) {
  // The cleaned name is the key, with its case kept: "Accept" and "accept" are two separate
  // fields.
  const counted_string key = oneLine(name);
  int32_t* slot = string_hash_table_value_slot(requestIndex_, key);
  if (slot != nullptr) {
    requestValues_[static_cast<size_t>(*slot)] = oneLine(value);
    return;
  }
  // Names and values grow together, and the index keeps the position they share; replacing a value
  // leaves the field at its first place in the request.
  requestNames_.push_back(key);
  requestValues_.push_back(oneLine(value));
  *string_hash_table_value_slot_insert(requestIndex_, key) = static_cast<int32_t>(requestNames_.size() - 1);
}

counted_string http_request_path(const counted_string& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string_view rest = path.view();
  std::string out;
  bool leading = true;
  for (const char c : rest) {
    // Converted before the test for leading slashes, so leading backslashes are dropped too:
    // "\docs\a b" becomes "docs/a%20b". A percent sign passes unchanged, so a path already encoded
    // is not encoded twice.
    const char ch = c == '\\' ? '/' : c;
    if (leading && ch == '/') continue;
    leading = false;
    // Unsigned, so that bytes above 127 compare as large values and the shift below gives a table
    // index from 0 to 15.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte <= 0x20 || byte >= 0x7F) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += ch;
    }
  }
  return counted_string(out);
}

void http_client::send_get_request(const counted_string& path) {
  // An answer other than 0 is the host's request to stop; here nothing has been sent yet.
  if (report_status_text("Sending GET request...") != 0) raise_user_abort();
  requestLine_ = counted_string("GET /" + std::string(http_request_path(path).view()) + " HTTP/1.0");
  // One send for the whole request: a server that reads it in one piece
  // sees it whole.
  std::string request(requestLine_.view());
  request += "\r\n";
  for (size_t i = 0; i < requestNames_.size(); ++i) {
    request += requestNames_[i].view();
    request += ": ";
    request += requestValues_[i].view();
    request += "\r\n";
  }
  request += "\r\n";
  request += '\0';
  write(request.data(), static_cast<int32_t>(request.size()));
  if (report_status_text("Waiting for response from server...") != 0) raise_user_abort();
  read_response_header();
}

counted_string http_client::read_header_line() {
  std::string line;
  char chunk[kNetworkBufferSize];
  line_stop stop = line_stop::full;
  while (stop == line_stop::full) {
    const int32_t got = read_line_part(chunk, kNetworkBufferSize, stop);
    line.append(chunk, static_cast<size_t>(got));
    // Tested after each chunk, so at most 8192 + 256 characters gather before an endless line is
    // refused.
    if (line.size() > static_cast<size_t>(kMaxHeaderLineLength)) throw db_exception(kErrorWebHeader);
  }
  // The header ends with an empty line; a server that closes before it sent
  // a truncated header.
  if (stop == line_stop::data_end) throw db_exception(kErrorWebHeader);
  return counted_string(line);
}

void http_client::read_response_header() {
  statusLine_ = read_header_line();
  const std::string_view status = statusLine_.view();
  if (status.size() < 5 || status.substr(0, 5) != "HTTP/") throw db_exception(kErrorWebHeader);
  // In "HTTP/1.0 200 OK" the blanks are at 8 and 12, giving the code "200" and the reason "OK".
  // Without a second blank the rest is the code and the reason is empty; two blanks in a row give
  // an empty code, which is refused.
  const size_t first = status.find(' ');
  if (first == std::string_view::npos) throw db_exception(kErrorWebHeader);
  const size_t second = status.find(' ', first + 1);
  const std::string_view code_text = second == std::string_view::npos
                                         ? status.substr(first + 1)
                                         : status.substr(first + 1, second - first - 1);
  const std::string_view reason =
      second == std::string_view::npos ? std::string_view() : status.substr(second + 1);
  int32_t code = 0;
  if (!parseStatusCode(code_text, code)) throw db_exception(kErrorWebHeader);
  // statusLine_ is stored by now, so status_line() still gives the server's answer after this
  // error.
  if (code != 200) throw db_exception::with_whole_text(kErrorWebServer, reason);

  // The index holds positions in responseValues_, so both are emptied together before a new header
  // is read.
  if (responseIndex_.buckets != nullptr) hash_table_init(responseIndex_, kHashTableMinBuckets);
  responseValues_.clear();
  int32_t lines = 0;
  counted_string line = read_header_line();
  // Reading the empty line that ends the loop consumes it, which leaves the stream at the body.
  while (line.is_set()) {
    if (++lines > kMaxHeaderLines) throw db_exception(kErrorWebHeader);
    const std::string_view text = line.view();
    const size_t colon = text.find(':');
    // A colon in first place would give a field without a name.
    if (colon == std::string_view::npos || colon == 0) throw db_exception(kErrorWebHeader);
    const counted_string name = lowerCase(trimmedView(text.substr(0, colon), BlankSet::kSpaceTab));
    std::string_view rest = text.substr(colon + 1);
    while (!rest.empty() && isBlankIn(rest.front(), BlankSet::kSpaceTab)) rest.remove_prefix(1);
    std::string value(rest);
    // Lines that begin with white space continue the value as they stand.
    for (line = read_header_line(); line.is_set() && isWhiteSpace(line.text()[0]);
         line = read_header_line()) {
      if (++lines > kMaxHeaderLines) throw db_exception(kErrorWebHeader);
      // The leading white space stays in the value: "one" continued by a line of two blanks and
      // "two" gives "one  two".
      value += line.view();
    }
    int32_t* slot = string_hash_table_value_slot(responseIndex_, name);
    if (slot != nullptr) {
      // A field sent again replaces the earlier value.
      responseValues_[static_cast<size_t>(*slot)] = counted_string(value);
      // Skips no line: the loop over continuation lines has already read the next field line or
      // the empty one.
      continue;
    }
    responseValues_.emplace_back(value);
    *string_hash_table_value_slot_insert(responseIndex_, name) =
        static_cast<int32_t>(responseValues_.size() - 1);
  }
}

counted_string http_client::get_response_field(const counted_string& name) const {
  const counted_string key = lowerCase(trimmedView(name.view(), BlankSet::kSpaceTab));
  const int32_t* slot = string_hash_table_value_slot(responseIndex_, key);
  // A field that is absent and one sent with an empty value look the same to the caller.
  return slot == nullptr ? counted_string() : responseValues_[static_cast<size_t>(*slot)];
}

}  // namespace tamrix
