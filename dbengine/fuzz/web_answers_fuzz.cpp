// The web-service drivers' answers as any bytes: a selector byte picks the
// driver and the operation (0 a FRED listing, 1 a FRED series, 2 a
// Datastream XML series, 3 a Datastream SOAP series), and the rest is the
// body a local server sends back to every request after the logon. The
// server's script is short, so a reader that keeps asking (paging, the
// look-back) meets a refused connection. Oracles: only the engine's errors
// end an operation, a series read holds one value per observation, and a
// listing never lists more series than the answers named.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dbengine/model/data_record.h"
#include "dbengine/online/datastream2_client.h"
#include "dbengine/online/datastream_client.h"
#include "dbengine/online/fred_client.h"
#include "platform/net/win_http_helper.h"
#include "platform/settings/registry.h"
#include "platform/testing/fuzz_support.h"
#include "platform/testing/scripted_http_server.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix;
using tamrix::testing::ScriptedHttpServer;

constexpr size_t kMaxInput = 1 << 16;
constexpr int kAnswers = 3;

int quiet(const char*) { return 0; }

void check(bool condition) {
  if (!condition) std::abort();
}

const std::string kXmlLogon = ScriptedHttpServer::answer(
    200, "OK",
    "<ds:Responses xmlns:ds=\"urn:ds\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<ds:Response xsi:type=\"ds:SessionResponse\"><ds:UserId>U</ds:UserId><ds:MachineId>M</ds:MachineId>"
    "<ds:SessionId>S</ds:SessionId></ds:Response></ds:Responses>");
const std::string kSoapLogon = ScriptedHttpServer::answer(
    200, "OK", "<RequestRecordResult><StatusType>Connected</StatusType></RequestRecordResult>");

size_t occurrences(std::string_view text, std::string_view word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

void readSeries(foreign_client& client) {
  data_record record;
  data_record_init(record);
  try {
    client.read_object(counted_string("S&P(X)"), record, nullptr);
  } catch (const db_exception&) {
    return;
  }
  check(data_record_value_count(record) == std::max(record.observations, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > kMaxInput) return 0;
  static const bool once = [] {
    platform::net::WinHttpHelper::initializeModule();
    (void)set_status_handler(quiet);
    return true;
  }();
  (void)once;
  tamrix::fuzzing::FuzzInput input(data, size);
  const uint8_t selector = input.byte() % 4;
  const std::string body(input.rest());
  const std::string answer = ScriptedHttpServer::answer(200, "OK", body);
  std::vector<std::string> script;
  if (selector == 2) script.push_back(kXmlLogon);
  if (selector == 3) script.push_back(kSoapLogon);
  for (int i = 0; i < kAnswers; ++i) script.push_back(answer);
  ScriptedHttpServer server(script);
  try {
    switch (selector) {
      case 0: {
        check(platform::writeRegistryValue(platform::kProductKeyPath, "FRED API Key", "key"));
        fred_client client(counted_string(server.url("/fred")), 0);
        client.begin_scan(counted_string("*"), counted_string());
        record_header header;
        size_t listed = 0;
        while (client.next_record(header)) ++listed;
        check(listed <= kAnswers * occurrences(body, "<series"));
        break;
      }
      case 1: {
        check(platform::writeRegistryValue(platform::kProductKeyPath, "FRED API Key", "key"));
        fred_client client(counted_string(server.url("/fred")), 0);
        readSeries(client);
        break;
      }
      case 2: {
        datastream_client client(counted_string(server.url("/zappy")), counted_string("u"),
                                 counted_string("p"), 0);
        readSeries(client);
        break;
      }
      default: {
        datastream2_client client(counted_string(server.url("/ws")), counted_string("u"), counted_string("p"),
                                  0);
        readSeries(client);
        break;
      }
    }
  } catch (const db_exception&) {
  }
  return 0;
}
