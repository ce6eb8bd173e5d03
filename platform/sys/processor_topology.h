#pragma once
// Counting the processors the pool is sized by: the processors this process
// may run on, their cores and packages as the kernel reports them, and the
// processor identification instruction where the machine has one.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tamrix::platform {

// Results of countProcessors.
inline constexpr int32_t kSingleCoreHyperThreadingEnabled = 1;
inline constexpr int32_t kSingleCoreHyperThreadingDisabled = 2;
inline constexpr int32_t kSingleCoreNoHyperThreading = 4;
inline constexpr int32_t kMultiCoreNoHyperThreading = 5;
inline constexpr int32_t kMultiCoreHyperThreadingEnabled = 6;
inline constexpr int32_t kMultiCoreHyperThreadingDisabled = 7;
// The process may not use every processor (or the topology cannot be read),
// so the counts say nothing about the machine.
inline constexpr int32_t kProcessorConfigurationLimited = 8;

// Processor identification. Each answers 0 (false) on a machine without the
// instruction.
uint32_t cpuMaxFunction();
bool isGenuineIntel();
uint32_t cpuHasHyperThreading();
// Logical processors per package; 1 without hyper-threading.
uint32_t logicalPerPackage();
// The initial APIC id of the processor the calling thread runs on.
uint32_t apicId();
// 1 without hyper-threading or without the cache-parameter function.
uint32_t coresPerPackage();

// The number of bits that hold the values 0 to n - 1 (0 for n = 1).
uint32_t bitWidth(uint32_t n);
// The bits of the low byte of `value` from `shift` up through bitWidth(count)
// bits, left in place.
uint32_t extractBits(uint32_t value, uint32_t count, uint32_t shift);

// The kernel's view of the processors.
struct ProcessorTopology {
  struct Processor {
    int32_t number = 0;
    int32_t packageId = 0;
    int32_t coreId = 0;
  };
  std::vector<Processor> online;  // ascending by number
  bool complete = false;          // every online processor's ids were read
};

// Reads the online processors and their package and core ids below `cpuRoot`
// (the kernel's processor folder in normal use).
ProcessorTopology readProcessorTopology(const std::filesystem::path& cpuRoot = "/sys/devices/system/cpu");
// The processors the calling process may run on, ascending.
std::vector<int32_t> allowedProcessors();
// Logical processors per core: from the identification instruction where the
// machine has it, else the most processors the topology puts on one core.
int32_t logicalPerCore(const ProcessorTopology& topology);

// The counting rule over a given topology; see countProcessors.
int32_t classifyProcessors(const ProcessorTopology& topology, const std::vector<int32_t>& allowed,
                           int32_t logicalPerCoreCount, int32_t& logicalCount, int32_t& coreCount,
                           int32_t& packageCount);
// Counts the logical processors, the cores and the packages of this machine
// and returns one of the statuses above. The counts are 1 when it answers
// kProcessorConfigurationLimited.
int32_t countProcessors(int32_t& logicalCount, int32_t& coreCount, int32_t& packageCount);

// The processors this process may run on; at least 1.
int32_t logicalProcessorCount();

// Holds the calling thread to one processor, the one it runs on as the
// scope begins (else the first it may run on), while it lives, and gives
// the thread back the processors it had at its end. A library that sizes
// itself by the processors of the thread that loads it (the numeric
// library starts a worker for each) sees one. Where the
// processors cannot be read or set, the thread keeps them all.
class OneProcessorScope {
 public:
  OneProcessorScope();
  ~OneProcessorScope();
  OneProcessorScope(const OneProcessorScope&) = delete;
  OneProcessorScope& operator=(const OneProcessorScope&) = delete;

 private:
  std::vector<int32_t> before_;
  bool held_ = false;
};

}  // namespace tamrix::platform
