// Automation values as a client sends them: a value decoded from the wire
// (any bytes after three that pick the data type, the write type and the
// destination) read through VariantHelper at every position it reports and
// around it, then put into a scratch page by PutData. Oracles: a value the
// helper accepts reports sizes that fit the array it holds; every failure
// of PutData leaves its error information; a put that succeeded left an
// object of that name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/automation/data_exchange.h"
#include "app/automation/variant_helper.h"
#include "data/series/series.h"
#include "objects/page.h"
#include "platform/com/com_wire.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix::fuzzing {
namespace {

constexpr const char* kNames[] = {"X", "A", "M", "S", "V", "SC", "TXT", "RESID", "C", "NEW"};

Page* scratchPage() {
  static Page* page = nullptr;
  if (page != nullptr) return page;
  workbook* book = createPageFromSpec(nullptr, vstring("u 12"), vstring(""), vstring(), false, 0, nullptr);
  threadErrorClear();
  if (book == nullptr) return nullptr;
  page = currentPage();
  series* x = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
  if (x != nullptr) {
    for (int32_t i = 0; i < x->obsCount(); ++i) x->elements()[i] = i;
  }
  threadErrorClear();
  return page;
}

void readEverything(const platform::Variant& value) {
  try {
    VariantHelper helper(&value);
    const int32_t rows = helper.ArraySize(1);
    const int32_t columns = helper.ArraySize(2);
    if (helper.isArray()) {
      const uint64_t count = platform::safeArrayElementCount(helper.ArrayPointer());
      if (static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns) != count) std::abort();
    } else if (rows != 1 || columns != 1) {
      std::abort();
    }
    (void)helper.IsNumeric(0);
    (void)helper.IsString(columns);
    (void)helper.IsDate(0);
    (void)helper.IsSymmetric();
    (void)helper.MaxStringLength();
    (void)helper.HasUniformStringLength();
    for (int32_t j = -1; j <= columns && j < 8; ++j) {
      for (int32_t i = -1; i <= rows && i < 8; ++i) {
        try {
          (void)helper.GetAsDouble(i, j);
          (void)helper.GetAsDate(i, j);
          (void)helper.GetAsString(i, j);
          platform::Variant element;
          helper.GetAsVariant(i, j, element);
          (void)platform::variantClear(element);
        } catch (const std::exception&) {
        }
      }
    }
  } catch (const std::exception&) {
  }
}

}  // namespace
}  // namespace tamrix::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  using namespace tamrix::fuzzing;
  beginInput();
  Page* page = scratchPage();
  if (page == nullptr) return 0;
  FuzzInput input(data, size);
  const int32_t dataType = static_cast<int32_t>(input.below(11));
  const int32_t writeType = static_cast<int32_t>(input.below(6));
  const bool preferSeries = input.flag();
  const char* name = kNames[input.below(sizeof kNames / sizeof kNames[0])];
  platform::comwire::WireReader reader(input.rest());
  platform::Variant value;
  platform::variantInit(value);
  if (!reader.variant(value)) return 0;
  readEverything(value);
  platform::comClearErrorInfo();
  const platform::ComResult hr = PutData(nullptr, page, name, &value, dataType, writeType, "", preferSeries, true);
  if (platform::comFailed(hr) && !platform::comTakeErrorInfo().has_value()) std::abort();
  if (!platform::comFailed(hr) && page->findObject(vstring(name), 0, false) == nullptr) std::abort();
  threadErrorClear();
  (void)platform::variantClear(value);
  return 0;
}
