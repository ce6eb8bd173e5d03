/*
 * Runs the HTTP client against small servers on the loopback address and checks what it returns,
 * what it sends and what it tells its callback. A typical test gives a server its replies in
 * order, sends requests through a WinHttpHelper, then reads the outcome from errorKind, statusText
 * and the body, and the sent bytes from the server's record. StreamingServer stands in where a
 * body is too large to script. The last tests call the header parser, the gzip decoder and the
 * proxy lookup directly, with no server at all.
 */
#include "platform/net/win_http_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/gzip_memory_decoder.h"
#include "platform/testing/scripted_http_server.h"

namespace tamrix::platform::net {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedHttpServer;

// A fixture that cannot be read gives an empty string, which then fails the size or body check of
// the test that uses it.
std::string fixture(const std::string& name) {
  std::ifstream in(TAMRIX_TEST_DATA_DIR + "/http/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies each text, so the records stay valid after the call that delivered them. The fields have
// no lock: the test whose request runs on reads its count only after the helper is gone.
class Recorder final : public WinHttpHelperCallback {
 public:
  bool cancelRequested() override { return cancel; }
  void onMessage(const char* text) override { messages.emplace_back(text); }
  void onError(const char* text) override { errors.emplace_back(text); }
  void onHeaders(uint32_t length) override { announced = length; }
  void onData(uint64_t) override {}
  void onComplete() override { ++completions; }

  bool cancel = false;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  uint32_t announced = 0;
  int completions = 0;
};

class HttpClient : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each test.
  static void SetUpTestSuite() { WinHttpHelper::initializeModule(); }

  // Fills in the arguments that most tests leave alone. The flag after the callback is false, so
  // the call returns only when the request has ended; the time-out is in seconds, and the second
  // flag after it asks to keep the connection.
  bool get(WinHttpHelper& helper, const std::string& url, Recorder* callback = nullptr, int32_t timeout = 10) {
    return helper.get("TestAgent", url.c_str(), false, "", "", "", callback, false, timeout, false, false, false,
                      true);
  }
  // The string gets its full size first and is then filled in place, so zero bytes in a body
  // survive.
  static std::string body(const WinHttpHelper& helper) {
    std::string text(helper.responseSize(), '\0');
    helper.copyResponse(text.data(), text.size());
    return text;
  }
};

TEST_F(HttpClient, AnswersAreTakenOnlyWithStatus200AndGzipBodiesAreDecoded) {
  // Two chunks of 5 and 4 bytes, "chunk" and "ed!!", join to "chunked!!"; the chunk of size 0 ends
  // the body.
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n5\r\nchunk\r\n4\r\ned!!\r\n0\r\n\r\n";
  // A refused status still delivers its body and reason text; only the result and the kind tell it
  // from success. 500 and 503 share kind 11. A damaged later gzip member costs only its own bytes,
  // and a lone 0x1F, the first byte of the gzip mark, is kept as it came. The 503 row has "200 OK"
  // in a header, so a search of the whole head for that text would wrongly pass it.
  const struct Case {
    const char* what;
    std::string reply;
    bool succeeds;
    int32_t kind;
    std::string body;
    std::string status;
  } cases[] = {
      {"content length", ScriptedHttpServer::answer(200, "OK", "plain body"), true, 0, "plain body", "OK"},
      {"chunked", chunked, true, 0, "chunked!!", "OK"},
      {"two gzip members", ScriptedHttpServer::answer(200, "OK", fixture("two_members.gz")), true, 0,
       "first part;second part", "OK"},
      {"member then plain bytes", ScriptedHttpServer::answer(200, "OK", fixture("member_then_plain.bin")), true, 0,
       "decoded and plain tail", "OK"},
      {"damaged second member", ScriptedHttpServer::answer(200, "OK", fixture("second_member_bad_crc.gz")), true, 0,
       "kept", "OK"},
      {"one byte said to be gzip", ScriptedHttpServer::answer(200, "OK", "\x1F", "Content-Encoding: gzip\r\n"), true,
       0, "\x1F", "OK"},
      {"not found keeps its body", ScriptedHttpServer::answer(404, "Not Found", "no such page"), false, 8,
       "no such page", "Not Found"},
      {"server error", ScriptedHttpServer::answer(500, "Internal Server Error", "x"), false, 11, "x",
       "Internal Server Error"},
      {"200 OK in a header is no success", ScriptedHttpServer::answer(503, "Busy", "", "X-Note: 200 OK\r\n"), false,
       11, "", "Busy"},
      {"bad request", ScriptedHttpServer::answer(400, "Bad Request", ""), false, 7, "", "Bad Request"},
      {"forbidden", ScriptedHttpServer::answer(403, "Forbidden", ""), false, 9, "", "Forbidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Server and helper are new for each case, so no connection or earlier answer carries over.
    ScriptedHttpServer server({c.reply});
    WinHttpHelper helper;
    Recorder callback;
    EXPECT_EQ(get(helper, server.url("/page?x=1"), &callback), c.succeeds);
    // Complete means that the whole answer arrived, so it holds for a 404 or 500 too.
    EXPECT_TRUE(helper.isComplete());
    EXPECT_EQ(helper.errorKind(), c.kind);
    EXPECT_EQ(body(helper), c.body);
    EXPECT_EQ(helper.statusText(), c.status);
    EXPECT_EQ(callback.completions, 1);
  }
}

TEST_F(HttpClient, RequestsCarryTheirHeadersAndTheCustomHeaderOnlyOnce) {
  ScriptedHttpServer server({ScriptedHttpServer::answer(200, "OK", "a"), ScriptedHttpServer::answer(200, "OK", "b")});
  WinHttpHelper helper;
  // Two header lines are set at once, and they apply to the next request only: the get below goes
  // out without them.
  helper.setCustomHeader("SOAPAction: \"urn:x#Call\"\r\nAccept: text/xml\r\n");
  ASSERT_TRUE(helper.post("Poster", server.url("/service").c_str(), "<body/>", false, "", "", "", nullptr, false, 10,
                          false, true, false, true));
  ASSERT_TRUE(get(helper, server.url("/again")));
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string& first = requests[0];
  // rfind with position 0 can match only at the very start, so this is a starts-with test.
  EXPECT_EQ(first.rfind("POST /service HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(first.find("User-Agent: Poster\r\n"), std::string::npos);
  EXPECT_NE(first.find("SOAPAction: \"urn:x#Call\"\r\n"), std::string::npos);
  // The caller's Accept replaces ours.
  EXPECT_NE(first.find("Accept: text/xml\r\n"), std::string::npos);
  EXPECT_EQ(first.find("Accept: text/*"), std::string::npos);
  EXPECT_NE(first.find("Accept-Encoding: gzip\r\n"), std::string::npos);
  // The body goes with its terminating zero.
  EXPECT_EQ(first.substr(first.size() - 8), std::string("<body/>\0", 8));
  const std::string& second = requests[1];
  // With the custom header used up, the client's own Accept line is back.
  EXPECT_EQ(second.find("SOAPAction"), std::string::npos);
  EXPECT_NE(second.find("Accept: text/*, application/gzip\r\n"), std::string::npos);
  EXPECT_NE(second.find("Cache-Control: no-cache\r\n"), std::string::npos);
}

TEST_F(HttpClient, ACustomHeaderThatWouldStartAnotherHeaderIsRefused) {
  ScriptedHttpServer server({ScriptedHttpServer::answer(200, "OK", "a")});
  WinHttpHelper helper;
  Recorder callback;
  // The bare \n in the middle of the value would make "Host: elsewhere" a header line of its own.
  // The request is refused before anything is sent, as the server's empty record shows.
  helper.setCustomHeader("X-Document: <a>\nHost: elsewhere</a>\r\n");
  EXPECT_FALSE(get(helper, server.url("/"), &callback));
  EXPECT_EQ(helper.statusText(), "Could not set the custom header.");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClient, TransportFailuresHaveTheirKindsAndTexts) {
  WinHttpHelper helper;
  Recorder callback;
  EXPECT_FALSE(get(helper, "ftp://127.0.0.1/file", &callback));
  EXPECT_EQ(helper.errorKind(), httpfailure::kInvalidUrl);
  EXPECT_EQ(helper.statusText(), "Invalid URL\n\nCould not parse the URL.");
  ASSERT_EQ(callback.errors.size(), 1u);
  // The same text reaches the caller three ways: as the status text, as an error and as the last
  // message.
  EXPECT_EQ(callback.errors[0], helper.statusText());
  EXPECT_EQ(callback.messages.back(), helper.statusText());

  // A port that nobody listens on: the server is gone when asked.
  int port = 0;
  {
    ScriptedHttpServer gone({});
    port = gone.port();
  }
  EXPECT_FALSE(get(helper, "http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(helper.errorKind(), httpfailure::kCannotConnect);
  EXPECT_EQ(helper.statusText(), "Cannot connect.");
}

TEST_F(HttpClient, ASilentServerTimesOutAfterTheReceiveLimit) {
  ScriptedHttpServer server({ScriptedHttpServer::kSilent});
  WinHttpHelper helper;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(get(helper, server.url("/slow"), nullptr, 1));
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(helper.errorKind(), httpfailure::kTimedOut);
  EXPECT_EQ(helper.statusText(), "Request timed out.");
  // The lower bound shows that the one-second limit was really waited for, with a little room for
  // timer differences; the upper one is loose so that a busy machine still passes.
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  EXPECT_LT(waited, std::chrono::seconds(8));
}

TEST_F(HttpClient, ACancelledWaitEndsTheRequest) {
  ScriptedHttpServer server({ScriptedHttpServer::kSilent});
  WinHttpHelper helper;
  Recorder callback;
  // Set before the request starts, so the helper meets the wish to cancel the first time it asks.
  callback.cancel = true;
  EXPECT_FALSE(get(helper, server.url("/slow"), &callback, 0));
  EXPECT_EQ(helper.statusText(), "User cancelled operation.");
  // Unlike a refused status, a cancelled request never counts as complete.
  EXPECT_FALSE(helper.isComplete());
}

TEST_F(HttpClient, AProxyChallengeIsAnsweredOnceWithTheStrongestSchemeOffered) {
  const std::string challenge = ScriptedHttpServer::answer(
      407, "Proxy Authentication Required", "",
      "Proxy-Authenticate: Basic realm=\"p\"\r\nProxy-Authenticate: Digest realm=\"p\", nonce=\"abc\"\r\n");
  const std::string basicOnly =
      ScriptedHttpServer::answer(407, "Proxy Authentication Required", "", "Proxy-Authenticate: Basic realm=\"p\"\r\n");
  {
    // The first request goes out without credentials, and only the 407 brings them into the
    // second. Names under .invalid never resolve, so the 200 can only have come through the proxy.
    ScriptedHttpServer proxy({basicOnly, ScriptedHttpServer::answer(200, "OK", "through")});
    WinHttpHelper helper;
    const std::string name = "127.0.0.1:" + std::to_string(proxy.port());
    EXPECT_TRUE(helper.get("A", "http://example.invalid/data", false, name.c_str(), "alice", "s3cret", nullptr,
                           false, 10, false, false, false, true));
    EXPECT_EQ(body(helper), "through");
    const std::vector<std::string> requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos);
    // base64("alice:s3cret")
    EXPECT_NE(requests[1].find("Proxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n"), std::string::npos);
  }
  {
    // Digest needs the proxy's nonce: the retry's own handshake reads it
    // from a challenge of its own before it answers.
    ScriptedHttpServer proxy({challenge, challenge, ScriptedHttpServer::answer(200, "OK", "digest")});
    // Three requests are expected: the plain one, the handshake's own without credentials, and the
    // one that answers the nonce.
    WinHttpHelper helper;
    const std::string name = "127.0.0.1:" + std::to_string(proxy.port());
    EXPECT_TRUE(helper.get("A", "http://example.invalid/data", false, name.c_str(), "alice", "s3cret", nullptr,
                           false, 10, false, false, false, true));
    const std::vector<std::string> requests = proxy.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].find("Proxy-Authorization"), std::string::npos);
    EXPECT_NE(requests[2].find("Proxy-Authorization: Digest username=\"alice\""), std::string::npos);
  }
  {
    // The third reply must stay unused: a second 407 ends the attempt instead of sending the same
    // password again.
    ScriptedHttpServer proxy({basicOnly, basicOnly, ScriptedHttpServer::answer(200, "OK", "never")});
    WinHttpHelper helper;
    const std::string name = "127.0.0.1:" + std::to_string(proxy.port());
    EXPECT_FALSE(helper.get("A", "http://example.invalid/data", false, name.c_str(), "alice", "wrong", nullptr,
                            false, 10, false, false, false, true));
    EXPECT_EQ(helper.errorKind(), httpfailure::kStatus407);
    EXPECT_EQ(proxy.requests().size(), 2u);
  }
}

TEST_F(HttpClient, LinesAreCutToTheBufferAndTheBodySavesWhole) {
  ScriptedHttpServer server({ScriptedHttpServer::answer(200, "OK", "first line is long\r\nsecond\nlast")});
  WinHttpHelper helper;
  // Eight bytes leave room for 7 characters of a line: "first line is long" gives "first l". The
  // rest of that line is dropped, so the next read starts at "second".
  char line[8];
  size_t length = 0;
  // Before any answer has arrived, both reading a line and saving fail.
  EXPECT_FALSE(helper.readLine(line, sizeof line, length));
  const fs::path folder = fs::temp_directory_path() / "http_save";
  fs::create_directories(folder);
  EXPECT_FALSE(helper.saveResponse((folder / "early.txt").string()));
  ASSERT_TRUE(get(helper, server.url("/lines")));
  // Both \r\n and \n end a line, and the last line counts without an ending.
  const char* expected[] = {"first l", "second", "last"};
  for (const char* text : expected) {
    ASSERT_TRUE(helper.readLine(line, sizeof line, length));
    EXPECT_EQ(std::string(line, length), text);
  }
  EXPECT_FALSE(helper.readLine(line, sizeof line, length));

  const fs::path file = folder / "saved.txt";
  // The old text has 41 characters and the body 31, so a save that did not truncate the file would
  // leave 10 old ones at the end.
  std::ofstream(file) << "old contents that are longer than the new";
  // Reading lines does not use up the body: after the last line was read, the save still writes
  // all of it.
  ASSERT_TRUE(helper.saveResponse(file.string()));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first line is long\r\nsecond\nlast");
  EXPECT_FALSE(helper.saveResponse((folder / "missing" / "x.txt").string()));
  fs::remove_all(folder);
}

// Waits, at most five seconds, for a request left running.
bool completes(const WinHttpHelper& helper) {
  for (int i = 0; i < 500 && !helper.isComplete(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return helper.isComplete();
}

TEST_F(HttpClient, ARequestThatDoesNotWaitRunsOnAndEndsWithItsHelper) {
  // Declared outside the block so that it outlives the helper, which may call it until its request
  // has ended.
  Recorder callback;
  {
    ScriptedHttpServer server({ScriptedHttpServer::answer(200, "OK", "later")});
    WinHttpHelper helper;
    // The true after the callback makes the call return while the request runs on, so success here
    // only means that it was started.
    ASSERT_TRUE(helper.get("A", server.url("/x").c_str(), false, "", "", "", &callback, true, 10, false,
                           false, false, true));
    ASSERT_TRUE(completes(helper));
    EXPECT_EQ(body(helper), "later");
  }
  EXPECT_EQ(callback.completions, 1);
  // A silent server: the call returns at once, the time-out comes later, and
  // a helper that goes while the request runs stops and waits for it.
  ScriptedHttpServer silent({ScriptedHttpServer::kSilent});
  {
    WinHttpHelper helper;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(helper.get("A", silent.url("/x").c_str(), false, "", "", "", nullptr, true, 1, false, false,
                           false, true));
    // Half the one-second time-out, so a call that waited for the request would fail this.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_FALSE(helper.isComplete());
    // Polls the error kind because a timed-out request never becomes complete; completes() would
    // spend its full five seconds here.
    for (int i = 0; i < 500 && helper.errorKind() != httpfailure::kTimedOut; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(helper.errorKind(), httpfailure::kTimedOut);
    EXPECT_FALSE(helper.isComplete());
  }
  // The clock covers the whole block, so it includes the helper's destructor stopping a request
  // that gets no answer.
  const auto started = std::chrono::steady_clock::now();
  {
    WinHttpHelper helper;
    ASSERT_TRUE(helper.get("A", silent.url("/x").c_str(), false, "", "", "", nullptr, true, 0, false, false,
                           false, true));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST_F(HttpClient, AKeptConnectionServesTheNextRequestToTheSameHost) {
  ScriptedHttpServer server(
      {ScriptedHttpServer::answer(200, "OK", "1"), ScriptedHttpServer::answer(200, "OK", "2"),
       ScriptedHttpServer::answer(200, "OK", "3"), ScriptedHttpServer::answer(200, "OK", "4"),
       ScriptedHttpServer::answer(200, "OK", "5")});
  // Counts an exact message text, so a change to that wording in the client makes these counts 0.
  const auto sessions = [](const Recorder& r) {
    return std::count(r.messages.begin(), r.messages.end(), std::string("Creating HTTP session..."));
  };
  WinHttpHelper helper;
  Recorder kept;
  // Both requests report to one Recorder, so a single session message means that /a created the
  // session and /b reused it.
  for (const char* path : {"/a", "/b"}) {
    ASSERT_TRUE(helper.get("A", server.url(path).c_str(), false, "", "", "", &kept, false, 10, false, true,
                           false, true));
  }
  EXPECT_EQ(sessions(kept), 1) << "the second request used the kept session";
  // Another host name needs a session of its own; a request that does not
  // keep its connection leaves none for the next.
  Recorder other;
  // The same server and port under another name: a kept session is matched by the host as written,
  // not by where it leads.
  const std::string byName = "http://localhost:" + std::to_string(server.port()) + "/c";
  ASSERT_TRUE(
      helper.get("A", byName.c_str(), false, "", "", "", &other, false, 10, false, false, false, true));
  EXPECT_EQ(sessions(other), 1);
  Recorder after;
  ASSERT_TRUE(
      helper.get("A", byName.c_str(), false, "", "", "", &after, false, 10, false, false, false, true));
  EXPECT_EQ(sessions(after), 1);
  // /c was asked twice and took the third and fourth replies; the fifth is left over.
  EXPECT_EQ(body(helper), "4");
  EXPECT_EQ(server.requests().size(), 4u);
}

// Sends one answer of `length` zero bytes after its head, without keeping
// them, so that bodies larger than the client keeps can be offered.
class StreamingServer {
 public:
  // Port 0 in the zeroed address lets the system pick a free port, which getsockname then reads
  // back. The thread starts last, when the fields it uses are set and the socket already listens,
  // so a client may connect before accept is reached. If a step fails, the port stays 0 and no
  // thread runs.
  StreamingServer(std::string head, size_t length) : head_(std::move(head)), length_(length) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StreamingServer() {
    // Join comes before close because serve() still uses the listening socket.
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/big"; }

 private:
  void serve() {
    pollfd p{listener_, POLLIN, 0};
    // Ends the thread after ten seconds without a client; a bare accept would block the
    // destructor's join for good.
    if (poll(&p, 1, 10000) <= 0) return;
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    char request[4096];
    (void)read(fd, request, sizeof request);
    std::string first = head_;
    const std::vector<char> zeros(1 << 20, 0);
    // A client that refuses the body closes its end early. MSG_NOSIGNAL turns the next send into
    // an error that ends the loop, where SIGPIPE would end the test program.
    bool open = send(fd, first.data(), first.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(first.size());
    for (size_t sent = 0; open && sent < length_;) {
      // send may take less than it is offered, so only n is counted. The minimum trims the last
      // piece: with full sends, 1,500,001 bytes go as 1,048,576 and 451,425.
      const ssize_t n = send(fd, zeros.data(), std::min(zeros.size(), length_ - sent), MSG_NOSIGNAL);
      open = n > 0;
      if (open) sent += static_cast<size_t>(n);
    }
    close(fd);
  }

  std::string head_;
  size_t length_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(HttpClient, ABodyPastTheLimitFailsAsItArrivesOrAsItIsDecoded) {
  // The limit is 1 GiB; the refusals are shown under a lower one.
  EXPECT_EQ(WinHttpHelper().bodyLimit(), size_t{1} << 30);
  const std::string tooLarge = "Could not allocate enough memory to store response.";
  // Past the growth steps of the body's buffer, which the limit caps.
  constexpr size_t kLimit = 1'500'001;
  // The limit itself is still allowed; one byte more is refused.
  for (const size_t length : {kLimit, kLimit + 1}) {
    SCOPED_TRACE(length);
    StreamingServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) +
                               "\r\nConnection: close\r\n\r\n",
                           length);
    WinHttpHelper helper;
    helper.setBodyLimitForTest(kLimit);
    Recorder callback;
    const bool kept = length <= kLimit;
    EXPECT_EQ(get(helper, server.url(), &callback, 30), kept);
    // A refused body is dropped whole, with no part of it left to read, and onComplete is not
    // called.
    EXPECT_EQ(helper.responseSize(), kept ? length : 0u);
    EXPECT_EQ(callback.completions, kept ? 1 : 0);
    EXPECT_EQ(std::find(callback.errors.begin(), callback.errors.end(), tooLarge) != callback.errors.end(), !kept);
    if (!kept) {
      EXPECT_EQ(helper.statusText(), tooLarge);
    }
  }
  // 38 packed bytes that an independent encoder made of 520: kept at a limit
  // of 520, refused at 519, though the packed body is far below both.
  const std::string packed = fixture("one_member.gz");
  ASSERT_EQ(packed.size(), 38u);
  for (const size_t limit : {size_t{520}, size_t{519}}) {
    SCOPED_TRACE(limit);
    ScriptedHttpServer server({ScriptedHttpServer::answer(200, "OK", packed)});
    WinHttpHelper helper;
    helper.setBodyLimitForTest(limit);
    const bool kept = limit == 520;
    EXPECT_EQ(get(helper, server.url("/packed"), nullptr, 30), kept);
    EXPECT_EQ(helper.responseSize(), kept ? 520u : 0u);
    if (kept) {
      std::string expected;
      // 13 characters 40 times make the 520 bytes.
      for (int i = 0; i < 40; ++i) expected += "hello, world\n";
      EXPECT_EQ(body(helper), expected);
    } else {
      EXPECT_EQ(helper.statusText(), tooLarge);
    }
  }
}

TEST(HttpHeaders, TheStatusLineAndTheFirstContentLengthAreRead) {
  ResponseHeaders h;
  // Header names match in any case and the first length wins, 12 over 99. The two proxy lines add
  // up to one set of scheme bits.
  ASSERT_TRUE(parseResponseHeaders(
      "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 12\r\ncontent-length: 99\r\n"
      "Proxy-Authenticate: NTLM\r\nProxy-Authenticate: Basic realm=x\r\n\r\n",
      h));
  EXPECT_EQ(h.statusCode, 407);
  EXPECT_EQ(h.reason, "Proxy Authentication Required");
  EXPECT_EQ(h.contentLength, 12u);
  EXPECT_EQ(h.proxySchemes, kProxySchemeNtlm | kProxySchemeBasic);
  EXPECT_FALSE(parseResponseHeaders("garbage\r\n", h));
  // A status of four digits is refused rather than cut to 200.
  EXPECT_FALSE(parseResponseHeaders("HTTP/1.1 2000 Odd\r\n", h));
}

TEST(GzipBodies, DecodingStopsAtTheLimit) {
  const std::string packed = fixture("one_member.gz");
  // The span only views the string, which must stay alive and unchanged while decoding.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
  std::vector<char> out;
  GzipMemoryDecoder decoder;
  ASSERT_EQ(decoder.decode(bytes, out, 1 << 20), GzipMemoryDecoder::Outcome::kDone);
  EXPECT_EQ(out.size(), 13u * 40u);
  // The same decoder and vector serve again. 520 bytes do not fit in 100, and the vector ends up
  // empty, holding neither the earlier result nor a partial one.
  EXPECT_EQ(decoder.decode(bytes, out, 100), GzipMemoryDecoder::Outcome::kTooLarge);
  EXPECT_TRUE(out.empty());
}

TEST(HttpProxy, TheEnvironmentNamesTheProxyByScheme) {
  // setenv acts on the whole process, so the variables are removed again below, before later tests
  // can pick them up.
  setenv("http_proxy", "http://plain:8080", 1);
  setenv("https_proxy", "http://secure:8443", 1);
  setenv("no_proxy", "localhost,.internal", 1);
  std::string proxy;
  std::string bypass;
  WinHttpHelper::detectProxy("https://host/x", proxy, bypass);
  EXPECT_EQ(proxy, "http://secure:8443");
  EXPECT_EQ(bypass, "localhost,.internal");
  WinHttpHelper::detectProxy("http://host/x", proxy, bypass);
  EXPECT_EQ(proxy, "http://plain:8080");
  unsetenv("http_proxy");
  unsetenv("https_proxy");
  unsetenv("no_proxy");
  // Both strings still hold the values of the call before; with no variables set they must be
  // cleared, not left as they were.
  WinHttpHelper::detectProxy("http://host/x", proxy, bypass);
  EXPECT_EQ(proxy, "");
  EXPECT_EQ(bypass, "");
}

}  // namespace
}  // namespace tamrix::platform::net
