// Compound files of any bytes through the read-only reader: the directory
// walked storage by storage, every stream opened and read to its end.
// Oracles: the sanitizers; no stream reads more bytes than its size, and a
// stream can never be larger than the file that holds it.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/com/compound_file.h"
#include "platform/testing/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix::platform;
  CompoundStatus status = CompoundStatus::ok;
  auto file = CompoundFile::fromBytes(std::vector<uint8_t>(data, data + size), status);
  if (file == nullptr) return 0;
  std::vector<int32_t> pending{0}, elements;
  std::vector<uint8_t> buffer(4096);
  size_t visited = 0;
  while (!pending.empty() && visited < 1000) {
    const int32_t storage = pending.back();
    pending.pop_back();
    ++visited;
    if (!file->children(storage, elements)) continue;
    for (const int32_t i : elements) {
      const CompoundEntry& e = file->entry(i);
      if (e.type == kCompoundStorage) pending.push_back(i);
      if (e.type != kCompoundStream) continue;
      auto stream = file->openStream(i, status);
      if (stream == nullptr) continue;
      if (stream->size() > size) std::abort();
      uint64_t at = 0;
      while (true) {
        const int64_t got = stream->readAt(at, buffer.data(), static_cast<int64_t>(buffer.size()));
        if (got <= 0) break;
        at += static_cast<uint64_t>(got);
        if (at > stream->size()) std::abort();
      }
    }
  }
  return 0;
}
