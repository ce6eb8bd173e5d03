/*
 * Exercises the buffered connection, the request path rules, the HTTP client and its C exports
 * over real sockets. Connection tests read bytes already queued in a local socket pair; client
 * tests talk to a Python child process that plays one scenario, publishes its port in a file and
 * saves the request it received in another. The order is fixed: wait for the port, run the client,
 * then call request(), which waits for the server to exit. The fixture collects status texts in a
 * shared vector, emptied before its tests.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/store/tcpip_connection.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/net/socket.h"
#include "platform/sys/child_process.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using platform::net::Socket;

std::vector<std::string> httpStatusTexts;

int recordHttpStatus(const char* text) {
  // Null is recorded as a visible mark, since a std::string must not be built from a null pointer.
  httpStatusTexts.emplace_back(text == nullptr ? "(null)" : text);
  return 0;
}

class QuietStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    httpStatusTexts.clear();
    set_status_handler(recordHttpStatus);
  }
  void TearDown() override { set_status_handler(nullptr); }
};

using testing::messageOf;

using testing::raised;

// One end of a local link whose other end has sent `bytes` and closed.
std::unique_ptr<tcpip_connection> connectionReceiving(const std::string& bytes, bool close_peer = true,
                                                      int32_t read_timeout_ms = 0) {
  Socket ours;
  Socket peer;
  if (!Socket::makePair(ours, peer)) return nullptr;
  // Nobody reads yet, so the bytes must fit in the socket's own buffers or this send would block.
  EXPECT_TRUE(platform::net::sendAll(peer.fd(), bytes.data(), bytes.size()));
  auto connection = std::make_unique<tcpip_connection>(std::move(ours), read_timeout_ms);
  if (close_peer) {
    // The reader gets the queued bytes first and the end of the stream after them.
    peer.close();
  } else {
    // Kept open, unread, for as long as the test runs.
    static std::vector<Socket> silent;
    // Without this the peer would close on return, and a read would see the end of the stream
    // instead of waiting.
    silent.push_back(std::move(peer));
  }
  return connection;
}

using TcpipConnection = QuietStatus;

TEST_F(TcpipConnection, LinesEndAtCrLfCrOrLfAndKeepNoLineEnd) {
  // Three line ends, one of each kind, and a last line that only the peer's close ends.
  auto c = connectionReceiving("ab\r\ncd\nef\rgh");
  char line[16];
  EXPECT_EQ(c->read_line(line, sizeof line), 2);
  EXPECT_EQ(std::string(line, 2), "ab");
  EXPECT_EQ(c->read_line(line, sizeof line), 2);
  EXPECT_EQ(std::string(line, 2), "cd");
  EXPECT_EQ(c->read_line_text().view(), "ef");
  // The capacity reached first: nothing more is taken.
  EXPECT_EQ(c->read_line(line, 1), 1);
  EXPECT_EQ(line[0], 'g');
  // The 'h' that the one-character read left behind; the rest of a line stays available to the
  // next read.
  EXPECT_EQ(c->read_line(line, sizeof line), 1);
  EXPECT_FALSE(c->has_more());
  // Reading a line past the end answers 0 and does not throw.
  EXPECT_EQ(c->read_line(line, sizeof line), 0);
}

TEST_F(TcpipConnection, ACrAtTheBufferEndFindsItsLfInTheNextRefill) {
  // 255 characters and the CR fill the 256-byte buffer; the LF comes next.
  const std::string first(255, 'x');
  auto c = connectionReceiving(first + "\r\nnext\n");
  char line[400];
  EXPECT_EQ(c->read_line(line, sizeof line), 255);
  // An LF left over from the first line would end an empty line here and give 0 instead of 4.
  EXPECT_EQ(c->read_line(line, sizeof line), 4);
  EXPECT_EQ(std::string(line, 4), "next");
}

TEST_F(TcpipConnection, WholeLinesOfAnyLengthStayApart) {
  // 300 characters come in two chunks; a line of exactly 255 characters
  // must not take the next line with it, nor one of 510.
  const std::string long300(300, 'a');
  const std::string exact255(255, 'b');
  const std::string exact510(510, 'c');
  auto c = connectionReceiving(long300 + "\r\n" + exact255 + "\r\nnext\r\n" + exact510 + "\nlast");
  EXPECT_EQ(c->read_line_text().view(), long300);
  EXPECT_EQ(c->read_line_text().view(), exact255);
  EXPECT_EQ(c->read_line_text().view(), "next");
  // Skipping answers the length of the dropped line without its line end, here 510, twice 255.
  EXPECT_EQ(c->skip_line(), 510);
  EXPECT_EQ(c->read_line_text().view(), "last");
}

TEST_F(TcpipConnection, BlocksEndWithThePeersClose) {
  auto c = connectionReceiving("abcdef");
  char bytes[10];
  // A block is all or nothing: ten bytes are wanted and only six arrive before the close, so it
  // throws.
  EXPECT_EQ(raised([&] { c->read_block(bytes, 10); }).first, kErrorNetworkEnd);
  auto d = connectionReceiving("abcdef");
  // The same shortage is no error for read_chars, which answers the 6 bytes it got and then 0 at
  // the end.
  EXPECT_EQ(d->read_chars(bytes, 10), 6);
  EXPECT_EQ(std::string(bytes, 6), "abcdef");
  EXPECT_EQ(d->read_chars(bytes, 10), 0);
}

TEST_F(TcpipConnection, AReadTimeOutEndsTheWait) {
  // No bytes, a peer that stays open and a limit of 50 ms: only the time-out can end the wait.
  auto c = connectionReceiving("", false, 50);
  const auto start = std::chrono::steady_clock::now();
  const auto error = raised([&] { (void)c->has_more(); });
  EXPECT_EQ(error.first, kErrorNetworkTimeout);
  EXPECT_EQ(error.second, "timeout occurred when reading from network socket");
  // The bound is a hundred times the limit, which leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(TcpipConnection, AFailedSendClosesTheConnection) {
  auto c = connectionReceiving("left over");
  // The peer has already closed, so nobody can receive the line and the send fails.
  EXPECT_EQ(raised([&] { c->write_line("hello"); }).first, kErrorNetworkWrite);
  EXPECT_FALSE(c->connected());
  // Reads end at once afterwards.
  EXPECT_FALSE(c->has_more());
  // A write on the closed connection fails with the same code as the send that closed it.
  EXPECT_EQ(raised([&] { c->write("x", 1); }).first, kErrorNetworkWrite);
}

TEST_F(TcpipConnection, HostsServicesAndRefusedConnections) {
  EXPECT_EQ(address_text(resolve_host(counted_string("127.0.0.1"))).view(), "127.0.0.1");
  // Needs a system whose resolver maps this name to the IPv4 loopback address.
  EXPECT_EQ(address_text(resolve_host(counted_string("localhost"))).view(), "127.0.0.1");
  // A text no host name holds is never looked up.
  const auto lookup = raised([] { (void)resolve_host(counted_string("bad host;name")); });
  EXPECT_EQ(lookup.first, kErrorHostLookup);
  EXPECT_EQ(lookup.second, "host name lookup failed");
  EXPECT_EQ(service_port(counted_string("http")), 80);
  EXPECT_EQ(raised([] { (void)service_port(counted_string("no-such-service")); }).first, kErrorServicePort);

  // A port that nobody listens on: taken and given back.
  uint16_t port = 0;
  {
    Socket probe = Socket::openTcpIpv4();
    ASSERT_TRUE(probe.valid());
    // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname then
    // tells which. The probe closes at the end of this block without ever having listened.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(probe.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probe.fd(), reinterpret_cast<sockaddr*>(&address), &size), 0);
    port = ntohs(address.sin_port);
  }
  const auto refused = raised([port] { tcpip_connection c(0x7F000001, port, 0); });
  // The constructor itself connects, so a refusal surfaces there and no object comes into being.
  EXPECT_EQ(refused.first, kErrorCannotConnect);
  EXPECT_EQ(refused.second, "unable to connect to '127.0.0.1'");
}

// Backslashes turn into slashes, leading slashes are dropped and unsafe bytes become %XX. In "/a
// b/c%20d" the space is encoded but the existing %20 stays as it is, not turned into %2520. CR and
// LF become %0D%0A, so a path cannot begin a new header line.
TEST(HttpRequestPath, SlashesAndUnsafeBytes) {
  const struct {
    const char* path;
    const char* sent;
  } cases[] = {
      {"\\docs\\a.txt", "docs/a.txt"},
      {"///x", "x"},
      {"", ""},
      {"/a b/c%20d", "a%20b/c%20d"},
      {"x\r\nHost: evil", "x%0D%0AHost:%20evil"},
      {"caf\xE9", "caf%E9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(http_request_path(counted_string(c.path)).view(), c.sent);
  }
}

// The scripted server of data/http_server.py, serving one client.
class ScriptedServer {
 public:
  explicit ScriptedServer(const std::string& scenario) {
    // Numbers the folders, so that a second server for the same scenario does not find the port
    // file of the first and take its stale port.
    static int serial = 0;
    folder_ = testing::testRunDirectory() / ("http-" + scenario + "-" + std::to_string(++serial));
    fs::create_directories(folder_);
    // Debian's interpreter when there is one: it starts much faster than
    // a version manager's shim found first on the path.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    child_ = platform::ChildProcess::start({python, std::string(TAMRIX_TEST_DATA_DIR) + "/http_server.py",
                                            (folder_ / "port").string(), (folder_ / "request").string(),
                                            scenario});
    // Polls for at most 1000 times 10 ms, about ten seconds. If the child does not start or no
    // port file appears, port_ stays 0, which is why the tests assert a non-zero port before they
    // connect.
    for (int i = 0; i < 1000 && child_ != nullptr && !fs::exists(folder_ / "port"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(folder_ / "port");
    in >> port_;
  }
  ~ScriptedServer() {
    // Gives the server 20 seconds to end by itself and kills it otherwise, so no child outlives
    // the test.
    if (child_ != nullptr && child_->wait(20000) != platform::ChildProcess::Wait::kExited) child_->kill();
  }
  uint16_t port() const { return static_cast<uint16_t>(port_); }
  // What the client sent, once the server has ended.
  std::string request() {
    // The wait comes first because the request file is complete only after the server has exited.
    EXPECT_EQ(child_->wait(20000), platform::ChildProcess::Wait::kExited);
    EXPECT_EQ(child_->exitStatus(), 0);
    // Binary, since the caller compares the request byte by byte, line ends and the closing NUL
    // included.
    std::ifstream in(folder_ / "request", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  fs::path folder_;
  std::unique_ptr<platform::ChildProcess> child_;
  int port_ = 0;
};

constexpr uint32_t kLoopback = 0x7F000001;

using HttpClient = QuietStatus;

TEST_F(HttpClient, SendsTheRequestExactlyAndReadsHeaderAndBody) {
  ScriptedServer server("ok");
  ASSERT_NE(server.port(), 0);
  http_client client(kLoopback, server.port());
  client.set_request_field(counted_string("Accept"), counted_string("text/plain"));
  // The CR and LF are sent as two spaces, so the value stays on one header line.
  client.set_request_field(counted_string("User-Agent"), counted_string("tamrix\r\nEvil: yes"));
  // Setting a field again replaces its value and keeps its place: Accept is still sent first, and
  // only once.
  client.set_request_field(counted_string("Accept"), counted_string("*/*"));
  client.send_get_request(counted_string("\\docs\\a.txt"));

  EXPECT_EQ(client.request_line().view(), "GET /docs/a.txt HTTP/1.0");
  // Field names match without regard to case or surrounding blanks.
  EXPECT_EQ(client.get_response_field(counted_string(" Content-TYPE ")).view(), "text/html");
  EXPECT_EQ(client.get_response_field(counted_string("x")).view(), "a b");
  EXPECT_EQ(client.get_response_field(counted_string("X-DUP")).view(), "2");
  // A field the response lacks reads as empty text, not as an error.
  EXPECT_EQ(client.get_response_field(counted_string("absent")).view(), "");
  EXPECT_EQ(client.read_line_text().view(), "line one");
  EXPECT_EQ(client.read_line_text().view(), "line two");
  char rest[8];
  // Asks for eight characters and gets the three that remain of the body.
  EXPECT_EQ(client.read_chars(rest, sizeof rest), 3);
  EXPECT_FALSE(client.has_more());

  // The request ends with a NUL after the blank line. It is added as a separate character because
  // a string built from a literal would stop before it.
  const std::string expected =
      std::string("GET /docs/a.txt HTTP/1.0\r\nAccept: */*\r\nUser-Agent: tamrix  Evil: yes\r\n\r\n") + '\0';
  EXPECT_EQ(server.request(), expected);
  EXPECT_EQ(httpStatusTexts, (std::vector<std::string>{"Connecting to 127.0.0.1...", "Sending GET request...",
                                                       "Waiting for response from server..."}));
}

TEST_F(HttpClient, BadAnswersEndInTheNetworkErrors) {
  // The last row expects success: when nothing is thrown, raised gives code 0 and an empty
  // message.
  const struct {
    const char* scenario;
    int32_t code;
    const char* message;
  } cases[] = {
      {"notfound", kErrorWebServer, "web server error: Not Found"},
      {"icy", kErrorWebHeader, "web document has invalid header"},
      {"nocolon", kErrorWebHeader, "web document has invalid header"},
      {"colonfirst", kErrorWebHeader, "web document has invalid header"},
      {"truncated", kErrorWebHeader, "web document has invalid header"},
      {"endless", kErrorWebHeader, "web document has invalid header"},
      {"http11", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    ScriptedServer server(c.scenario);
    ASSERT_NE(server.port(), 0);
    const auto error = raised([&] {
      // The client lives inside the lambda, so it is gone before request() waits for the server to
      // end.
      http_client client(kLoopback, server.port());
      client.send_get_request(counted_string("///x"));
      // Reached only when the request succeeds; in the other rows the line above has thrown.
      EXPECT_EQ(client.request_line().view(), "GET /x HTTP/1.0");
    });
    EXPECT_EQ(error.first, c.code);
    EXPECT_EQ(error.second, c.message);
    (void)server.request();
  }
}

TEST_F(HttpClient, TheHostCanStopTheRequest) {
  ScriptedServer server("ok");
  ASSERT_NE(server.port(), 0);
  http_client client(kLoopback, server.port());
  // Takes the recorder's place and asks to stop at one text only; the comparison's true becomes
  // the answer 1.
  set_status_handler([](const char* text) -> int {
    return text != nullptr && std::string(text) == "Sending GET request...";
  });
  EXPECT_EQ(raised([&] { client.send_get_request(counted_string("x")); }).first, kErrorUserAbort);
  // The flag is already lowered when the exception arrives, so the next request starts afresh.
  EXPECT_FALSE(user_abort_requested());
}

TEST_F(HttpClient, TheExportsCarryTheClientAndItsErrors) {
  ScriptedServer server("ok");
  ASSERT_NE(server.port(), 0);
  tx_http_client* client = nullptr;
  // The exports answer 0 for success and 1 for failure, with the error code left in get_errno().
  ASSERT_EQ(http_client_create(&client, ("127.0.0.1:" + std::to_string(server.port())).c_str()), 0);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(http_client_set_request_field(client, "Accept", "*/*"), 0);
  EXPECT_EQ(http_client_send_get_request(client, "index.html"), 0);
  char buffer[16];
  int length = -1;
  EXPECT_EQ(http_client_get_response_field(client, "content-type", buffer, 4, &length), 0);
  // The length is that of the whole value, "text/html", although only four characters fit; a
  // caller can tell from it that the text was cut.
  EXPECT_EQ(length, 9);
  EXPECT_EQ(std::string(buffer, 4), "text");
  int count = -1;
  EXPECT_EQ(http_client_read_line(client, buffer, sizeof buffer, &count), 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "line one");
  // Here the count is what was copied. The line "line two" is cut after four characters, and the
  // next read continues with " two" and its line end.
  EXPECT_EQ(http_client_read_line(client, buffer, 4, &count), 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "line");
  EXPECT_EQ(http_client_read_chars(client, buffer, 5, &count), 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), " two\n");
  int more = -1;
  EXPECT_EQ(http_client_has_more(client, &more), 0);
  EXPECT_EQ(more, 1);
  // Three characters of the body are left, so a block of four cannot be filled.
  EXPECT_EQ(http_client_read_block(client, buffer, 4), 1);
  EXPECT_EQ(get_errno(), kErrorNetworkEnd);
  EXPECT_EQ(http_client_destroy(client), 0);
  EXPECT_EQ(server.request(), std::string("GET /index.html HTTP/1.0\r\nAccept: */*\r\n\r\n") + '\0');

  // Failures leave no client behind.
  client = reinterpret_cast<tx_http_client*>(&more);
  EXPECT_EQ(http_client_create(&client, "bad host"), 1);
  EXPECT_EQ(client, nullptr);
  EXPECT_EQ(get_errno(), kErrorHostLookup);
  // 99999 is above 65535, the highest port number.
  EXPECT_EQ(http_client_create(&client, "127.0.0.1:99999"), 1);
  EXPECT_EQ(get_errno(), kErrorServicePort);
  EXPECT_EQ(client, nullptr);
  clear_error();
}

}  // namespace
}  // namespace tamrix
