// Workfile records written and read back through the record buffer and the
// workfile file, against the same bytes through the C library's stream calls
// (written in one pass, then each record read at its position): what a save
// and a load of many small objects wait for.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/baseline_timing.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace {

using tamrix::diskBuffer;
using tamrix::ObjRef;
using tamrix::workIOFile;

constexpr int32_t kFixedWords = 16;
constexpr int32_t kFixedBytes = 4 * kFixedWords;

std::filesystem::path scratchPath(const char* name) {
  const char* folder = std::getenv("TMPDIR");
  return std::filesystem::path(folder != nullptr && *folder != '\0' ? folder : "/tmp") / name;
}

// Writes all the records first, then reads each back through the reference its finish call was
// given, so refs carries the positions from one pass to the other.
void recordsThroughTheWorkfileFile(int32_t records, const std::vector<char>& trailing,
                                   std::vector<ObjRef>& refs) {
  workIOFile file;
  if (!file.create(scratchPath("tamrix-bench-records.wf1"))) std::abort();
  refs.resize(static_cast<size_t>(records));
  for (int32_t r = 0; r < records; ++r) {
    diskBuffer record(file, 32, kFixedBytes);
    for (int32_t w = 0; w < kFixedWords; ++w) record.writeInt32(r + w);
    record.finish(refs[static_cast<size_t>(r)], trailing.data(), static_cast<int32_t>(trailing.size()));
  }
  int64_t sum = 0;
  // One buffer serves all the reads, since every record has the same trailing size.
  std::vector<char> back(trailing.size());
  for (const ObjRef& ref : refs) {
    diskBuffer record(file);
    record.openRecord(ref);
    for (int32_t w = 0; w < kFixedWords; ++w) sum += record.readInt32();
    if (!file.readAt(ref.trailingPosition(), ref.trailingSize, back.data())) std::abort();
  }
  benchmark::DoNotOptimize(sum);
  // The record calls return nothing that is checked above, so a pending error is looked for once,
  // after both passes.
  if (tamrix::threadErrorPending()) std::abort();
}

void recordsThroughStreams(int32_t records, const std::vector<char>& trailing, std::vector<long>& positions) {
  const std::string path = scratchPath("tamrix-bench-stream.bin").string();
  // Opening with w+ empties a file left by an earlier run and lets the same stream write and then
  // read.
  std::FILE* stream = std::fopen(path.c_str(), "w+b");
  if (stream == nullptr) std::abort();
  positions.resize(static_cast<size_t>(records));
  int32_t fixed[kFixedWords];
  for (int32_t r = 0; r < records; ++r) {
    // Taken before the write, this is the record's start: with 800 trailing bytes, record 2 starts
    // at 2 * (64 + 800) = 1728.
    positions[static_cast<size_t>(r)] = std::ftell(stream);
    for (int32_t w = 0; w < kFixedWords; ++w) fixed[w] = r + w;
    std::fwrite(fixed, 1, kFixedBytes, stream);
    std::fwrite(trailing.data(), 1, trailing.size(), stream);
  }
  int64_t sum = 0;
  std::vector<char> back(trailing.size());
  for (const long position : positions) {
    // Besides finding the record, the seek is what C requires between writing to a stream and
    // reading from it.
    std::fseek(stream, position, SEEK_SET);
    if (std::fread(fixed, 1, kFixedBytes, stream) != kFixedBytes) std::abort();
    for (int32_t w = 0; w < kFixedWords; ++w) sum += fixed[w];
    // With no trailing bytes both sides are 0 and the check passes.
    if (std::fread(back.data(), 1, back.size(), stream) != back.size()) std::abort();
  }
  benchmark::DoNotOptimize(sum);
  std::fclose(stream);
}

// Arguments: the record count and the trailing bytes of each record.
void ManyRecordsWrittenAndRead(benchmark::State& state) {
  const auto records = static_cast<int32_t>(state.range(0));
  const std::vector<char> trailing(static_cast<size_t>(state.range(1)), 'x');
  // Both vectors live outside the callbacks, so later runs reuse their capacity instead of
  // allocating again.
  std::vector<ObjRef> refs;
  std::vector<long> positions;
  tamrix::bench::timeAgainstBaseline(
      state, "ratio_to_streams", records, [&] { recordsThroughTheWorkfileFile(records, trailing, refs); },
      [&] { recordsThroughStreams(records, trailing, positions); });
}

// The pairs give 640,000 bytes of fixed parts alone, then 8,640,000 bytes, then 16,012,800 bytes
// in a few large records.
BENCHMARK(ManyRecordsWrittenAndRead)
    ->Args({10000, 0})
    ->Args({10000, 800})
    ->Args({200, 80000})
    ->UseManualTime();

}  // namespace
