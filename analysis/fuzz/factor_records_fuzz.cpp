// The readers of the factor object's records 109, 110 and 111 over damaged
// fixed parts: a read either fails with the error pending and the target
// unchanged, or gives an object whose shapes agree and which writes and
// reads back the same.
//
// Input: byte 0 chooses the record (0 the factor object, 1 its results,
// 2 the rotation results); the rest are patches of three bytes each (offset
// low, offset high, new value) applied to that record's fixed part as a
// filled factor object writes it. The nested records the references name
// stay in the file, so a patched reference or count reaches them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "analysis/factor/factor_object.h"
#include "analysis/factor/factor_results.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace {

using namespace tamrix;

void check(bool holds) {
  if (!holds) std::abort();
}

struct Base {
  workIOFile file;
  ObjRef records[3];
  std::vector<uint8_t> fixed[3];
  std::filesystem::path path;
};

void fillObject(FactorAnalysis& f) {
  f.specText = "X1 X2 X3";
  f.sampleText = "1 100";
  f.options[0] = "n=2";
  f.options[1] = "priors=frac";
  f.estimated = 1;
  FactorEstResults& r = f.results;
  r.resize(3, true);
  r.setPairCountOrder(3);
  r.setFactorCount(2, 3);
  r.clearValues();
  r.observed = {1, .5, .4, .5, 1, .3, .4, .3, 1};
  r.pairCounts = {100, 95, 97, 95, 100, 96, 97, 96, 100};
  r.uniqueness = {.2, .3, .4};
  r.initialUniqueness = {.5, .5, .5};
  r.independenceVariances = {1, 1, 1};
  r.rowAdjust = {1, 1, 1};
  r.loadings = {.8, .7, .6, .1, -.2, .3};
  r.discrepancies = {0.25, 1.5};
  r.method = 0;
  r.variableNames = "X1 X2 X3";
  r.factorNames = "SIZE";
  r.conditionMatrix1 = std::vector<double>{1, 2, 3};
  r.conditionRows1 = 1;
  r.addHeaderLine("Covariance Analysis: Ordinary Correlation");
  r.addHeaderLine("Number of factors: User-specified");
  r.rotation.reset(2);
  r.rotation.rotated = 1;
  r.rotation.transform = {2, 0, 1, 1};
  r.rotation.resetStarts(3);
  r.rotation.startObjectives = {1, 2, 3};
  r.rotation.bestStart = 1;
  (void)r.rotation.addHistory("varimax");
  r.rotation.addNote("Rotation method: Varimax");
}

ObjRef trailingReference(workIOFile& file, const ObjRef& ref) {
  std::vector<uint8_t> bytes(static_cast<size_t>(ref.fixedSize()));
  check(file.readAt(ref.position, static_cast<int32_t>(bytes.size()), bytes.data()));
  return ObjRef::fromBytes(bytes.data() + bytes.size() - ObjRef::kBytes, false);
}

std::unique_ptr<Base> makeBase() {
  threadErrorClear();
  registerFactorAnalysis();
  auto base = std::make_unique<Base>();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("factor_records_fuzz_" + std::to_string(getpid()) + ".bin");
  base->path = path;
  check(base->file.create(path));
  FactorAnalysis f;
  fillObject(f);
  f.write(base->file, base->records[0]);
  check(!threadErrorPending());
  base->records[1] = trailingReference(base->file, base->records[0]);
  base->records[2] = trailingReference(base->file, base->records[1]);
  for (int i = 0; i < 3; ++i) {
    base->fixed[i].resize(static_cast<size_t>(base->records[i].fixedSize()));
    check(base->file.readAt(base->records[i].position, static_cast<int32_t>(base->fixed[i].size()),
                            base->fixed[i].data()));
  }
  return base;
}

bool resultsAgree(const FactorEstResults& r) {
  const auto p = static_cast<size_t>(r.variableCount());
  const auto m = static_cast<size_t>(r.factorCount());
  return r.observed.size() == p * p && r.loadings.size() == p * m && m <= p && r.uniqueness.size() == p &&
         r.headerLines.size() <= 10 && r.rotation.history.size() <= 10 && r.rotation.notes.size() <= 10 &&
         (r.pairCountOrder() == 0 || static_cast<size_t>(r.pairCountOrder()) == p);
}

// Writes the results again and reads them back: the same shapes and values.
void checkRewrite(workIOFile& file, const FactorEstResults& r) {
  ObjRef ref;
  r.write(file, ref);
  check(!threadErrorPending());
  FactorEstResults again;
  diskBuffer in(file);
  in.openRecord(ref);
  check(again.readRecord(in));
  check(again.variableCount() == r.variableCount() && again.factorCount() == r.factorCount());
  check(again.headerLines == r.headerLines && again.rotation.history == r.rotation.history);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // A file of its own for every input: nothing outlives the call.
  std::unique_ptr<Base> base = makeBase();
  const int32_t which = data[0] % 3;
  std::vector<uint8_t> bytes = base->fixed[which];
  for (size_t at = 1; at + 3 <= size; at += 3) {
    const size_t offset = static_cast<size_t>(data[at]) | (static_cast<size_t>(data[at + 1]) << 8);
    if (offset < bytes.size()) bytes[offset] = data[at + 2];
  }
  threadErrorClear();
  static constexpr int16_t kTypes[3] = {kFactorRecord, kFactorResultsRecord, kFactorRotationRecord};
  ObjRef ref;
  (void)base->file.writeRecord(ref, kTypes[which], bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, 0);
  check(!threadErrorPending());
  if (which == 0) {
    std::unique_ptr<object> built(buildRecordObject(base->file, ref, nullptr));
    auto* f = dynamic_cast<FactorAnalysis*>(built.get());
    check((f != nullptr) != threadErrorPending());
    if (f != nullptr) {
      check(f->estimated == 0 || f->estimated == 1);
      check(resultsAgree(f->results));
      checkRewrite(base->file, f->results);
    }
  } else if (which == 1) {
    FactorEstResults r;
    r.addHeaderLine("before");
    diskBuffer in(base->file);
    in.openRecord(ref);
    if (r.readRecord(in)) {
      check(resultsAgree(r));
      checkRewrite(base->file, r);
    } else {
      check(threadErrorPending());
      check(r.headerLines.size() == 1 && r.headerLines[0] == "before");
    }
  } else {
    FactorRotateResults r(1);
    r.addNote("before");
    diskBuffer in(base->file);
    in.openRecord(ref);
    if (r.readRecord(in)) {
      check(r.history.size() <= 10 && r.notes.size() <= 10);
      check(r.transform.size() == static_cast<size_t>(r.order()) * r.order());
      check(r.startConvergence.size() == r.startObjectives.size());
    } else {
      check(threadErrorPending());
      check(r.notes.size() == 1 && r.notes[0] == "before");
    }
  }
  threadErrorClear();
  base->file.close();
  threadErrorClear();
  std::error_code ignored;
  std::filesystem::remove(base->path, ignored);
  return 0;
}
