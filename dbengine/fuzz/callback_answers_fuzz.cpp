// Host-callback databases with a host whose answers are the input: each
// request takes the next answer (a text, a failure, a request for a bigger
// buffer of any size, or raw bytes), and the driver opens, lists pages,
// identifier series and objects and reads every object found. Oracles: a
// record read is whole (as many values or text bytes as its sizes say, no
// infinity or NaN among the numbers), and nothing is sized from an answer
// past the library's allocation cap (the allocator would fail the input).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/server/callback_client.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix;

fuzzing::FuzzInput* input = nullptr;

void check(bool condition) {
  if (!condition) std::abort();
}

int answer(char* buffer, int capacity, const char*) {
  const uint8_t mode = input->byte();
  switch (mode % 4) {
    case 0: {
      const std::string text = input->text();
      const size_t n = std::min(text.size(), static_cast<size_t>(capacity));
      std::memcpy(buffer, text.data(), n);
      if (n < static_cast<size_t>(capacity)) buffer[n] = '\0';
      return 0;
    }
    case 1: return 1 + (mode >> 2);
    case 2: {
      const int32_t n = input->i32();
      return n < 0 ? n : -n;
    }
    default: {
      const size_t n = std::min(static_cast<size_t>(input->u16()), static_cast<size_t>(capacity));
      for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(input->byte());
      return 0;
    }
  }
}

template <class Action>
void guarded(Action action) {
  try {
    action();
  } catch (const db_exception&) {
    // Any of the engine's errors is an answer; a crash or a bad record is not.
  }
}

void checkRecord(const data_record& record) {
  const int64_t count = record.type == dbtype::kSym ? int64_t{record.rows} * (record.columns + 1) / 2
                                                    : int64_t{record.rows} * record.columns;
  if (record.value_kind == valuekind::kDoubles) {
    check(data_record_value_count(record) == count);
    std::vector<double> values(static_cast<size_t>(count));
    data_record_get_values(record, values.data(), static_cast<int32_t>(count));
    for (const double x : values) check(std::isfinite(x));
  } else {
    check(record.value_kind == valuekind::kTexts);
    check(record.bytes.count() == count * record.element_width);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > (1u << 16)) return 0;
  fuzzing::FuzzInput in(data, size);
  input = &in;
  set_option_handler(answer);
  guarded([&] {
    callback_client client(counted_string("<host>"), 0, 0);
    int32_t position = 0;
    guarded([&] { (void)client.page_count(); });
    guarded([&] { (void)client.page_list(counted_string(","), &position); });
    guarded([&] { (void)client.id_series(counted_string(","), &position); });
    std::vector<std::string> names;
    guarded([&] {
      client.begin_scan(counted_string(in.text()), counted_string("name"));
      record_header header;
      while (names.size() < 32 && client.next_record(header)) names.emplace_back(header.name.view());
    });
    names.push_back(in.text());
    for (const std::string& name : names) {
      guarded([&] {
        data_record record;
        client.read_object(counted_string(std::string_view(name)), record, nullptr);
        checkRecord(record);
      });
    }
  });
  set_option_handler(nullptr);
  input = nullptr;
  return 0;
}
