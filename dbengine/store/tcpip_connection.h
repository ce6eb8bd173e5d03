#pragma once
// The engine's minimal web client: a stream over a connected IPv4 TCP
// socket with a receive buffer of its own, and on top of it an HTTP/1.0
// client that sends one GET request and reads the response header, leaving
// the stream at the first byte of the body. Both streams are little-endian
// and do not seek. Failures raise db_exception with the network codes
// below; after a failed send or receive the connection is closed and
// further reads end at once.
//
// Everything the server sends is outside input: header lines are bounded in
// length and number, and a header that breaks the rules ends in 1716.

#include <cstdint>
#include <vector>

#include "dbengine/core/hash_table.h"
#include "platform/net/socket.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

inline constexpr int32_t kErrorNetworkStart = 1700;    // "unable to initialize internet networking"
inline constexpr int32_t kErrorServicePort = 1701;     // "unable to find port number for service"
inline constexpr int32_t kErrorHostLookup = 1703;      // "host name lookup failed"
inline constexpr int32_t kErrorSocketOpen = 1705;      // "unable to open network socket"
inline constexpr int32_t kErrorNetworkWrite = 1709;    // "unable to write to network"
inline constexpr int32_t kErrorNetworkRead = 1710;     // "unable to read from network"
inline constexpr int32_t kErrorNetworkEnd = 1711;      // "unexpected end of file when reading from network"
inline constexpr int32_t kErrorWebHeader = 1716;       // "web document has invalid header"
inline constexpr int32_t kErrorNetworkWait = 1720;     // "select failed on network socket"
inline constexpr int32_t kErrorNetworkTimeout = 1721;  // "timeout occurred when reading from network socket"

// The socket's own send and receive time-outs.
inline constexpr int32_t kSocketTimeoutMs = 20000;
inline constexpr int32_t kNetworkBufferSize = 256;
// Limits on a response header: the characters of one line, and the lines
// after the status line (continuation lines included).
inline constexpr int32_t kMaxHeaderLineLength = 8192;
inline constexpr int32_t kMaxHeaderLines = 256;

// Prepares the process for networking once; later calls return at once.
// Raises 1700 when that fails.
void start_sockets();
// A dotted-decimal address as it is, any other text looked up as a host
// name (first IPv4 address). Raises 1703 with the name when the lookup fails.
uint32_t resolve_host(const counted_string& host);
// "http" is 80 without a lookup; other names are looked up among the TCP
// services. Raises 1701 when there is none.
uint16_t service_port(const counted_string& service);
// The address in dotted-decimal form; empty when none can be formed.
counted_string address_text(uint32_t address);

// A stream over a connected IPv4 TCP socket.
class tcpip_connection : public stream_handle {
 public:
  // Connects to the address (host order) and port; `read_timeout_ms` bounds
  // each wait for data (0: the socket's own receive time-out alone).
  tcpip_connection(uint32_t address, uint16_t port, int32_t read_timeout_ms);
  // Takes over a socket that is connected already.
  tcpip_connection(platform::net::Socket socket, int32_t read_timeout_ms);
  ~tcpip_connection() override;
  tcpip_connection(const tcpip_connection&) = delete;
  tcpip_connection& operator=(const tcpip_connection&) = delete;

  // Up to n bytes; fewer only when the peer has closed.
  int32_t read_chars(void* buffer, int32_t n) override;
  // Exactly n bytes; 1711 when the peer closes first.
  void read_block(void* buffer, int32_t n) override;
  // Waits for data, the peer's close or a time-out.
  bool has_more() override;
  // Up to `capacity` characters of the line, stored without its line end
  // and without a NUL; a CR, a LF or a CR LF pair ends the line and is
  // consumed. When the capacity is reached first nothing more is consumed.
  // Returns the characters stored.
  int32_t read_line(char* buffer, int32_t capacity) override;
  // The whole line without its line end.
  counted_string read_line_text() override;
  int32_t skip_line() override;

  // Sends all n bytes; 1709 (and the connection closed) when it cannot.
  void write(const void* buffer, int32_t n) override;
  using writeable_stream::write_line;
  // The bytes, then CR LF.
  void write_line(const char* text, int32_t n) override;

  counted_string stream_name() const override { return counted_string("network"); }
  bool connected() const { return connected_; }

 protected:
  // Why read_line_part stopped: the buffer was full, the line end was
  // consumed, or the data ended (the peer closed).
  enum class line_stop { full, line_end, data_end };
  // read_line, telling why it stopped.
  int32_t read_line_part(char* buffer, int32_t capacity, line_stop& stop);
  // True when the peer has closed and every byte received is consumed.
  bool at_end_of_data();

 private:
  void connect_socket(uint32_t address, uint16_t port);
  void close_socket();
  // Refills the buffer: the bytes received, 0 when the peer has closed (or
  // the connection is closed already).
  int32_t fill_buffer();
  [[noreturn]] void fail(int32_t code);

  bool connected_ = false;
  platform::net::Socket socket_;
  int32_t readTimeoutMs_ = 0;
  char buffer_[kNetworkBufferSize] = {};
  int32_t readPosition_ = 0;
  int32_t fillCount_ = 0;
};

// The HTTP/1.0 client that sends one GET over a TCP stream.
class http_client : public tcpip_connection {
 public:
  // Port 80 of the address.
  explicit http_client(uint32_t address);
  http_client(uint32_t address, uint16_t port);
  explicit http_client(platform::net::Socket socket);

  // Stores the value under the name as given, replacing an earlier one.
  // CR, LF and NUL in either become blanks: no field can add lines of its
  // own to the request.
  void set_request_field(const counted_string& name, const counted_string& value);
  // Sends "GET /<path> HTTP/1.0", the request fields in the order they were
  // first set, an empty line and a zero byte, then reads the response
  // header. Backslashes in the path become slashes and leading slashes are
  // dropped; blanks, control characters and bytes above 127 are sent
  // percent-encoded. 1715 with the reason for a status other than 200; 1716
  // for a header that breaks the rules; 902 when the host asks to stop.
  void send_get_request(const counted_string& path);
  // The value of a response field; the name is trimmed of blanks and taken
  // in lower case. Empty when the response has no such field.
  counted_string get_response_field(const counted_string& name) const;

  const counted_string& request_line() const { return requestLine_; }
  const counted_string& status_line() const { return statusLine_; }

 private:
  void read_response_header();
  // One header line, at most kMaxHeaderLineLength characters; 1716 past
  // that, and when the peer closes before the line end.
  counted_string read_header_line();

  counted_string requestLine_;
  counted_string statusLine_;
  // Field names in the order set, and their values; the table finds a
  // name's slot.
  string_hash_table requestIndex_;
  std::vector<counted_string> requestNames_;
  std::vector<counted_string> requestValues_;
  string_hash_table responseIndex_;
  std::vector<counted_string> responseValues_;
};

// The path as the request line carries it (see send_get_request).
counted_string http_request_path(const counted_string& path);

}  // namespace tamrix
