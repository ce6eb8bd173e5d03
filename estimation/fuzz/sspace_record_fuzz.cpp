// The record of a state-space object (type 49, or the older 42) as a
// workfile holds it: a file of any bytes, a record named by any reference.
// Oracles: an object that reads has names, estimates and covariance that
// agree in size, no more valid observations than included ones and a text
// that fits the record's trailing part; written again (as 49) and read
// back it has the same text, settings, estimates, statistics, messages and
// labels.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "estimation/sspace/state_space.h"
#include "objects/label_record.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace {

std::unique_ptr<tamrix::StateSpace> readBack(tamrix::workIOFile& file, const tamrix::ObjRef& ref) {
  std::unique_ptr<tamrix::object> built(tamrix::buildRecordObject(file, ref, nullptr));
  auto* o = dynamic_cast<tamrix::StateSpace*>(built.get());
  if (o != nullptr) (void)built.release();
  return std::unique_ptr<tamrix::StateSpace>(o);
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

std::string labelsOf(const tamrix::StateSpace& o) {
  const tamrix::LabelRecord* labels = o.labelRecord();
  return labels != nullptr ? std::string(labels->attributeText(true).view()) : std::string();
}

void sameObject(const tamrix::StateSpace& a, const tamrix::StateSpace& b) {
  if (a.view() != b.view() || a.method != b.method || a.estimated != b.estimated || a.options != b.options ||
      a.sampleText != b.sampleText || a.messages != b.messages || a.results.names != b.results.names ||
      a.observations != b.observations || a.validObservations != b.validObservations ||
      a.diffusePriors != b.diffusePriors || !sameBits(a.results.values, b.results.values) ||
      !sameBits(a.results.covariance, b.results.covariance) ||
      a.results.statistics.count() != b.results.statistics.count() || labelsOf(a) != labelsOf(b))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::registerStateSpaceCommands();
  tamrix::fuzzing::FuzzInput in(data, size);
  tamrix::ObjRef ref;
  ref.type = in.flag() ? tamrix::StateSpace::kOlderRecordType : tamrix::StateSpace::kRecordType;
  ref.size = in.i32();
  ref.trailingSize = in.i32();
  ref.position = in.i32();
  const std::string_view contents = in.rest();

  const std::filesystem::path path = tamrix::fuzzing::scratchFolder() / "sspace.wf";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  tamrix::workIOFile file;
  if (!file.open(path)) std::abort();
  std::unique_ptr<tamrix::StateSpace> read = readBack(file, ref);
  if (read != nullptr && !tamrix::threadErrorPending()) {
    if (!read->results.isConsistent() || (!read->estimated && read->results.count() > 0)) std::abort();
    if (read->validObservations > read->observations) std::abort();
    if (int64_t{read->length()} + 1 > ref.trailingSize) std::abort();
    const std::filesystem::path again = tamrix::fuzzing::scratchFolder() / "sspace_again.wf";
    tamrix::workIOFile out;
    if (!out.create(again)) std::abort();
    tamrix::ObjRef written;
    read->write(out, written);
    if (!tamrix::threadErrorPending()) {
      std::unique_ptr<tamrix::StateSpace> back = readBack(out, written);
      if (back == nullptr) std::abort();
      sameObject(*read, *back);
    }
    out.close();
  }
  tamrix::threadErrorClear();
  file.close();
  return 0;
}
