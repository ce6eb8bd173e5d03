// The panel results records as a workfile reader meets them: any bytes,
// taken for one record of type 73 (panel results), 76 (a key column) or 77
// (an effects table) with its fixed and trailing parts, read through the
// object factory. A reader may only refuse the record with an error that
// refuses a damaged workfile (a nested reference may name a record of any
// type, read by its type's reader), and what it builds holds what it says:
// a table's columns have its rows, a key column whole rows.
//
// Input: byte 0 picks the type (modulo 3: 73, 76, 77), byte 1 the byte
// order (odd big-endian), a 16-bit minor version, a 32-bit fixed-part size,
// the fixed part, and the trailing part (the rest).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "data/data_records.h"
#include "estimation/equation/equation_records.h"
#include "estimation/equation/fixed_effect_spec.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "output/fuzz/record_fuzz_input.h"
#include "output/text/text_object.h"
#include "runtime/object.h"
#include "runtime/thread_error.h"
#include "workfile/fuzz/load_errors.h"

namespace {

void checkTable(const tamrix::FixedEffectSpec& table) {
  if (table.keyCount() < 1 || table.keyCount() > 8) std::abort();
  for (int32_t k = 0; k < table.keyCount(); ++k) {
    if (table.keyColumn(k).rowCount() != table.rowCount()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  static const bool registered = [] {
    registerDataObjectRecords();
    registerTextRecordReader();
    registerEquationRecordReaders();
    return true;
  }();
  (void)registered;
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  static constexpr int16_t kTypes[] = {tscxrecord::kEstimates, tscxrecord::kKeyColumn,
                                       tscxrecord::kEffectsTable};
  const int16_t type = kTypes[input.byte() % 3];
  const bool bigEndian = input.flag();
  const auto minor = static_cast<int16_t>(input.u16());
  const uint32_t claimed = input.u32();
  const fuzzing::FuzzedRecord record = fuzzing::splitFuzzedRecord(data, size, 8, claimed);
  {
    const std::unique_ptr<object> built =
        fuzzing::readFuzzedRecord("panel.bin", type, bigEndian, minor, record);
    if (!fuzzing::isWorkfileLoadError(currentThreadErrorCode())) {
      std::fprintf(stderr, "unexpected error %d\n", static_cast<int>(currentThreadErrorCode()));
      std::abort();
    }
    if (const auto* column = dynamic_cast<const ANVector*>(built.get())) {
      if (int64_t{column->rowCount()} * column->width() > static_cast<int64_t>(record.trailingSize))
        std::abort();
    }
    if (const auto* table = dynamic_cast<const FixedEffectSpec*>(built.get())) checkTable(*table);
    if (const auto* results = dynamic_cast<const TsCxEqEstimates*>(built.get())) {
      if (static_cast<size_t>(results->elementCount()) * 8 != record.trailingSize) std::abort();
      if (results->crossSectionEffects != nullptr) checkTable(*results->crossSectionEffects);
      if (results->periodEffects != nullptr) checkTable(*results->periodEffects);
    }
  }
  threadErrorClear();
  return 0;
}
