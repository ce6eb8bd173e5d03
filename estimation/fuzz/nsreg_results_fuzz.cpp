// The long-run results record of a cointegrating regression (type 116) as
// a workfile holds it: a file of any bytes, a record named by any
// reference. Oracles: a record that reads has Omega and Lambda of its
// order squared; written again and read back it has the same fields.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "estimation/equation/nsreg_results.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace {

// The object is released from its first owner only once the cast has succeeded, so exactly one
// pointer ever owns it. A null result, or an object of another type, gives null here, and the
// latter is destroyed with its first owner.
std::unique_ptr<tamrix::NsregResults> readBack(tamrix::workIOFile& file, const tamrix::ObjRef& ref) {
  std::unique_ptr<tamrix::object> built(tamrix::buildRecordObject(file, ref, nullptr));
  auto* o = dynamic_cast<tamrix::NsregResults*>(built.get());
  if (o != nullptr) (void)built.release();
  return std::unique_ptr<tamrix::NsregResults>(o);
}

// Compares bytes, not values: a NaN read from arbitrary input equals its own copy, while 0.0 and
// -0.0 differ. The empty test keeps memcmp away from the null data pointers that empty vectors may
// have.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void same(const tamrix::NsregResults& a, const tamrix::NsregResults& b) {
  if (a.estimator != b.estimator || a.trend != b.trend || a.order != b.order ||
      a.regressorCount != b.regressorCount || a.prewhiteningLag != b.prewhiteningLag || a.lags != b.lags ||
      a.leads != b.leads || std::memcmp(&a.bandwidth, &b.bandwidth, sizeof(double)) != 0 ||
      std::memcmp(&a.longRunVariance, &b.longRunVariance, sizeof(double)) != 0 || !sameBits(a.omega, b.omega) ||
      !sameBits(a.lambda, b.lambda) || !sameBits(a.differenceCoefficients, b.differenceCoefficients))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::registerNsregResultsRecord();
  tamrix::fuzzing::FuzzInput in(data, size);
  tamrix::ObjRef ref;
  ref.type = tamrix::NsregResults::kRecordType;
  // Size, trailing size and position come straight from the input with no range check, so they may
  // be negative or point past the end of the contents.
  ref.size = in.i32();
  ref.trailingSize = in.i32();
  ref.position = in.i32();
  const std::string_view contents = in.rest();

  const std::filesystem::path path = tamrix::fuzzing::scratchFolder() / "nsreg.wf";
  {
    // The inner block destroys the stream, which flushes and closes it before the path is opened
    // for reading.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  tamrix::workIOFile file;
  if (!file.open(path)) std::abort();
  std::unique_ptr<tamrix::NsregResults> read = readBack(file, ref);
  if (read != nullptr && !tamrix::threadErrorPending()) {
    // Both factors are widened before the product, so it is formed in size_t; an order of 3 asks
    // for 9 cells in each matrix.
    const auto cells = static_cast<size_t>(read->order) * static_cast<size_t>(read->order);
    if (read->omega.size() != cells || read->lambda.size() != cells) std::abort();
    const std::filesystem::path again = tamrix::fuzzing::scratchFolder() / "nsreg_again.wf";
    tamrix::workIOFile out;
    if (!out.create(again)) std::abort();
    tamrix::ObjRef written;
    read->write(out, written);
    // A write that raises an error ends the check quietly; after one that raises none, the record
    // must read back.
    if (!tamrix::threadErrorPending()) {
      std::unique_ptr<tamrix::NsregResults> back = readBack(out, written);
      if (back == nullptr) std::abort();
      same(*read, *back);
    }
    out.close();
  }
  tamrix::threadErrorClear();
  file.close();
  return 0;
}
