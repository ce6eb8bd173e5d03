// The tools the library lends its host besides databases: alias maps,
// string filters, the web client and DDE. None of them uses the handle
// table; objects made here belong to the caller until their destroy export.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/exports/error_channel.h"
#include "dbengine/query/text_pattern.h"
#include "dbengine/server/alias_map.h"
#include "dbengine/store/tcpip_connection.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/dde_client.h"
#include "runtime/common/host_channel.h"

// Holds the map by value, so deleting the wrapper releases the map with it and C callers handle
// nothing but a pointer.
struct tx_alias_map {
  tamrix::alias_map map;
};

struct tx_string_filter {
  tamrix::text_pattern pattern;
};

// A client cannot exist without a resolved address and a port, which is why http_client_create
// finishes both steps before it makes one.
struct tx_http_client {
  explicit tx_http_client(uint32_t address, uint16_t port) : client(address, port) {}
  tamrix::http_client client;
};

namespace tamrix {
namespace {

// Null becomes empty text, so the functions called with it cannot tell an argument left out from
// an empty one.
counted_string textOf(const char* text) { return text == nullptr ? counted_string() : counted_string(text); }

// The view owns nothing and is valid just as long as the caller's text. The null test is needed
// because a string_view may not be built from a null pointer.
std::string_view viewOf(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

// A null object from the caller is a fault of the call, told as such.
template <class Object>
Object& checked(Object* object) {
  // Has to be called inside run_export, which turns the exception into a result code. It serves
  // for caller buffers as well as for the objects made here.
  if (object == nullptr) throw db_exception::with_text(kErrorInternal, "null object passed to the library");
  return *object;
}

// Zero passes; the read exports treat it as a request for nothing.
int32_t countArgument(int count) {
  if (count < 0) throw db_exception::with_text(kErrorInternal, "negative count passed to the library");
  return count;
}

// "host" or "host:port".
void splitHost(std::string_view text, counted_string& host, uint16_t& port) {
  // Splits at the last colon, so what follows it is taken as the port: "host:8080" gives "host"
  // and 8080.
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    host = counted_string(text);
    port = service_port(counted_string("http"));
    return;
  }
  const std::string_view digits = text.substr(colon + 1);
  uint32_t value = 0;
  // Five digits at most keep the sum within 99999, so the 32-bit value cannot overflow before its
  // range is tested. An empty port, as in "host:", is refused too.
  bool valid = !digits.empty() && digits.size() <= 5;
  for (const char c : digits) {
    valid = valid && c >= '0' && c <= '9';
    // Stops adding at the first wrong character: "80a" leaves 80 in value, but valid stays false
    // and the port is refused.
    if (valid) value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  // Tested before either output is set, so a refused text changes neither host nor port. The port
  // 65535 still passes, while 0 and 65536 do not.
  if (!valid || value == 0 || value > 65535) throw db_exception(kErrorServicePort);
  host = counted_string(text.substr(0, colon));
  port = static_cast<uint16_t>(value);
}

// The answer of the last DDE request, until it is fetched.
counted_string& keptDdeAnswer() {
  // One answer exists for the whole library and not one per caller, so each new request replaces
  // it.
  static counted_string answer;
  return answer;
}

// Just a null format means the default; an empty one is passed on as it is.
const char* formatName(const char* format) { return format == nullptr ? "TEXT" : format; }

}  // namespace
}  // namespace tamrix

using tamrix::run_export;

extern "C" {

tx_alias_map* alias_map_create(void) {
  // The nullptr is what the caller gets if making the map throws. On success release gives up
  // ownership, and the map lives until alias_map_destroy.
  return tamrix::guardExport<tx_alias_map*>(nullptr,
                                            [] { return std::make_unique<tx_alias_map>().release(); });
}

// The unique_ptr takes the map over and deletes it on leaving the function; a null map does
// nothing.
void alias_map_destroy(tx_alias_map* map) { std::unique_ptr<tx_alias_map> owned(map); }

// Answers without the error channel: a null map counts as 0 entries, not as a failure.
int alias_map_entry_count(tx_alias_map* map) { return map == nullptr ? 0 : map->map.entry_count; }

int alias_map_insert_entry(tx_alias_map* map, const char* left, const char* right) {
  return run_export([&] {
    tamrix::alias_map_insert(tamrix::checked(map).map, tamrix::viewOf(left), tamrix::viewOf(right));
  });
}

int alias_map_remove_entry_by_lhs(tx_alias_map* map, const char* left) {
  return run_export([&] { tamrix::alias_map_remove_by_lhs(tamrix::checked(map).map, tamrix::viewOf(left)); });
}

int alias_map_remove_entry_by_rhs(tx_alias_map* map, const char* right) {
  return run_export(
      [&] { tamrix::alias_map_remove_by_rhs(tamrix::checked(map).map, tamrix::viewOf(right)); });
}

int alias_map_lookup_entry_by_lhs(tx_alias_map* map, const char* left, char* buffer, int capacity,
                                  int* length) {
  return run_export([&] {
    const tamrix::alias_entry* e =
        tamrix::alias_map_find_by_lhs(tamrix::checked(map).map, tamrix::viewOf(left));
    // A name that is not in the map gives empty text and success, so callers test for an empty
    // result and not for an error code.
    tamrix::copy_to_caller_buffer(e == nullptr ? std::string_view() : tamrix::alias_name_text(e->right),
                                  buffer, capacity, length);
  });
}

int alias_map_lookup_entry_by_rhs(tx_alias_map* map, const char* right, char* buffer, int capacity,
                                  int* length) {
  return run_export([&] {
    // The mirror of the lookup above: it finds the entry by its right name and returns the left
    // one.
    const tamrix::alias_entry* e =
        tamrix::alias_map_find_by_rhs(tamrix::checked(map).map, tamrix::viewOf(right));
    tamrix::copy_to_caller_buffer(e == nullptr ? std::string_view() : tamrix::alias_name_text(e->left),
                                  buffer, capacity, length);
  });
}

int alias_map_save(tx_alias_map* map, const char* file, const char* section, const char* title) {
  return run_export([&] {
    tamrix::alias_map_save_section(tamrix::checked(map).map, tamrix::textOf(file), tamrix::textOf(section),
                                   tamrix::textOf(title));
  });
}

int alias_map_load(tx_alias_map* map, const char* file, const char* section) {
  return run_export([&] {
    (void)tamrix::alias_map_load_section(tamrix::checked(map).map, tamrix::textOf(file),
                                         tamrix::textOf(section));
  });
}

int alias_map_load_ex(tx_alias_map* map, const char* file, const char* section, int* count) {
  // Cleared before the load, so a load that throws, or a null map, leaves 0 and not the count of
  // an earlier call.
  if (count != nullptr) *count = 0;
  return run_export([&] {
    tamrix::alias_map& m = tamrix::checked(map).map;
    (void)tamrix::alias_map_load_section(m, tamrix::textOf(file), tamrix::textOf(section));
    // The map was emptied first, so every pair it holds was read now.
    if (count != nullptr) *count = m.entry_count;
  });
}

int alias_map_read_from_buffer(tx_alias_map* map, const char* text, int length) {
  return run_export([&] {
    tamrix::alias_map& m = tamrix::checked(map).map;
    if (text == nullptr) {
      tamrix::alias_map_read_text(m, std::string_view());
      return;
    }
    // A negative length means the text ends at its terminator; any other length is taken as it
    // stands, so the text needs no terminator then. A null text is handled above and reads as
    // empty whatever the length.
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    tamrix::alias_map_read_text(m, std::string_view(text, n));
  });
}

// A first call with a null buffer and capacity 0 reports the room needed through length,
// terminator included: a text of 20 characters gives 21. A second call with that much room then
// takes the text.
int alias_map_write_to_buffer(tx_alias_map* map, char* buffer, int capacity, int* length) {
  return run_export(
      [&] { tamrix::alias_map_write_text(tamrix::checked(map).map, buffer, capacity, length); });
}

int alias_map_sort(tx_alias_map* map) {
  return run_export([&] { tamrix::alias_map_sort(tamrix::checked(map).map); });
}

int alias_map_unsort(tx_alias_map* map) {
  if (map != nullptr) tamrix::alias_map_unsort(map->map);
  return 0;
}

tx_string_filter* string_filter_create(const char* pattern, int skip_stop_words) {
  // Declared outside the lambda so that it survives the call. If its allocation throws it stays
  // null, and the test of failed below comes first so that the null is not followed.
  std::unique_ptr<tx_string_filter> filter;
  const int failed = run_export([&] {
    filter = std::make_unique<tx_string_filter>();
    tamrix::text_pattern_init(filter->pattern, tamrix::textOf(pattern), skip_stop_words != 0, false);
  });
  // A pattern that does not compile is no failure of the library: the
  // filter is dropped without an error.
  if (failed != 0 || filter->pattern.failed != 0) return nullptr;
  return filter.release();
}

// Gives 0 for no match, a null filter and an error alike, so the return value alone does not tell
// them apart.
int string_filter_matches(tx_string_filter* filter, const char* text) {
  bool matches = false;
  const int failed = run_export(
      [&] { matches = tamrix::text_pattern_match(tamrix::checked(filter).pattern, tamrix::textOf(text)); });
  return failed == 0 && matches ? 1 : 0;
}

void string_filter_destroy(tx_string_filter* filter) { std::unique_ptr<tx_string_filter> owned(filter); }

int http_client_create(tx_http_client** client, const char* host) {
  // Cleared first, so after a failed port or host lookup the caller holds null and not an old
  // pointer.
  if (client != nullptr) *client = nullptr;
  return run_export([&] {
    // Here client is the address of the caller's pointer. Without it the new object could not be
    // handed over, so this is settled before the host is looked up.
    tamrix::checked(client);
    tamrix::counted_string name;
    uint16_t port = 0;
    tamrix::splitHost(tamrix::viewOf(host), name, port);
    const uint32_t address = tamrix::resolve_host(name);
    *client = std::make_unique<tx_http_client>(address, port).release();
  });
}

int http_client_destroy(tx_http_client* client) {
  std::unique_ptr<tx_http_client> owned(client);
  return 0;
}

int http_client_set_request_field(tx_http_client* client, const char* name, const char* value) {
  return run_export(
      [&] { tamrix::checked(client).client.set_request_field(tamrix::textOf(name), tamrix::textOf(value)); });
}

int http_client_send_get_request(tx_http_client* client, const char* path) {
  return run_export([&] {
    // Done at the start of each request. The read exports do not repeat it, so they do not wipe an
    // interrupt raised after the request was sent.
    tamrix::clear_interrupt();
    tamrix::checked(client).client.send_get_request(tamrix::textOf(path));
  });
}

int http_client_get_response_field(tx_http_client* client, const char* name, char* buffer, int capacity,
                                   int* length) {
  return run_export([&] {
    const tamrix::counted_string value =
        tamrix::checked(client).client.get_response_field(tamrix::textOf(name));
    tamrix::counted_string_copy_to_buffer(value, buffer, capacity, length);
  });
}

int http_client_has_more(tx_http_client* client, int* more) {
  // A failure reads as no more data, so a loop that tests more ends instead of running on.
  if (more != nullptr) *more = 0;
  return run_export([&] {
    const bool result = tamrix::checked(client).client.has_more();
    if (more != nullptr) *more = result ? 1 : 0;
  });
}

int http_client_read_block(tx_http_client* client, void* buffer, int count) {
  return run_export([&] {
    const int32_t n = tamrix::countArgument(count);
    // A count of 0 succeeds without looking at client or buffer. The cast to char is needed
    // because checked returns a reference, and there is no reference to void.
    if (n > 0) tamrix::checked(client).client.read_block(&tamrix::checked(static_cast<char*>(buffer)), n);
  });
}

int http_client_read_line(tx_http_client* client, char* buffer, int capacity, int* count) {
  if (count != nullptr) *count = 0;
  return run_export([&] {
    const int32_t n = tamrix::countArgument(capacity);
    // Reads nothing for capacity 0; otherwise both the client and the buffer have to be present.
    // The number of characters goes back through count.
    const int32_t got = n == 0 ? 0 : tamrix::checked(client).client.read_line(&tamrix::checked(buffer), n);
    if (count != nullptr) *count = got;
  });
}

// Unlike http_client_read_block, it tells how much was read, so a caller can accept fewer than
// count.
int http_client_read_chars(tx_http_client* client, void* buffer, int count, int* count_read) {
  if (count_read != nullptr) *count_read = 0;
  return run_export([&] {
    const int32_t n = tamrix::countArgument(count);
    const int32_t got =
        n == 0 ? 0
               : tamrix::checked(client).client.read_chars(&tamrix::checked(static_cast<char*>(buffer)), n);
    if (count_read != nullptr) *count_read = got;
  });
}

int db_dde_execute(const char* address, const char* command, int timeout_ms) {
  return run_export(
      [&] { tamrix::dde_execute_command(tamrix::textOf(address), tamrix::textOf(command), timeout_ms); });
}

int db_dde_poke(const char* address, const char* data, const char* format, int timeout_ms) {
  return run_export([&] {
    tamrix::dde_poke_item(tamrix::textOf(address), tamrix::textOf(data), tamrix::formatName(format),
                          timeout_ms);
  });
}

// The first half of a request in two steps: it fetches and keeps the answer and reports its
// length, so that the caller can provide a buffer for db_dde_req_fetch.
int db_dde_req_init(const char* address, const char* format, int timeout_ms, int* length) {
  if (length != nullptr) *length = 0;
  return run_export([&] {
    tamrix::counted_string& kept = tamrix::keptDdeAnswer();
    // Emptied before the request, so if that throws, a later fetch gives empty text and not the
    // previous answer.
    kept = tamrix::counted_string();
    kept = tamrix::dde_request_item(tamrix::textOf(address), tamrix::formatName(format), timeout_ms);
    if (length != nullptr) *length = kept.length();
  });
}

int db_dde_req_fetch(char* buffer, int capacity) {
  tamrix::counted_string& kept = tamrix::keptDdeAnswer();
  tamrix::counted_string_copy_to_buffer(kept, buffer, capacity, nullptr);
  // An answer can be fetched once: the text is dropped after the copy even if the buffer was too
  // small for it, and a second fetch finds it empty.
  kept = tamrix::counted_string();
  return 0;
}

}  // extern "C"
