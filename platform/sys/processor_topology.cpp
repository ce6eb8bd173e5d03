/*
 * Counts the logical processors, cores and packages of the machine and classifies how they are
 * arranged. Two sources feed this: the CPUID instruction, where the build has it, and a folder
 * tree of kernel text files listing the online processors with their package and core ids.
 * countProcessors joins them: it reads the topology, asks for the thread's affinity, works out the
 * logical processors per core and hands all three to classifyProcessors. OneProcessorScope stands
 * apart from that path and pins the calling thread to one processor for as long as the object
 * lives.
 */
#include "platform/sys/processor_topology.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define TAMRIX_HAS_CPUID 1
#else
#define TAMRIX_HAS_CPUID 0
#endif

namespace tamrix::platform {
namespace {

struct CpuidRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

// Function `leaf` (sub-leaf `subLeaf`); all zero where the machine lacks it.
CpuidRegisters cpuid(uint32_t leaf, uint32_t subLeaf = 0) {
  CpuidRegisters r;
#if TAMRIX_HAS_CPUID
  // A leaf above the reported maximum can answer with another leaf's data, so it is not asked for
  // and the registers stay zero.
  if (leaf <= static_cast<uint32_t>(__get_cpuid_max(0, nullptr)))
    __cpuid_count(leaf, subLeaf, r.eax, r.ebx, r.ecx, r.edx);
#else
  (void)leaf;
  (void)subLeaf;
#endif
  return r;
}

constexpr uint32_t kHyperThreadingFlag = 1u << 28;
// More processors than this do not fit the affinity mask the counting was
// designed around.
constexpr size_t kMaxCountedProcessors = 30;

// The whole first word must be a number: "12" is accepted, while "12x" returns false although
// value already holds 12.
bool readInteger(const std::filesystem::path& file, int32_t& value) {
  std::ifstream in(file);
  std::string text;
  if (!(in >> text)) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A kernel CPU list such as "0-3,6,8-9".
bool parseProcessorList(const std::string& text, std::vector<int32_t>& out) {
  size_t at = 0;
  while (at < text.size()) {
    // Without a further comma find gives npos, which min turns into the text's length; the last
    // item then ends there and at moves past the end, which stops the loop.
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    const size_t dash = item.find('-');
    int32_t first = 0;
    int32_t last = 0;
    const char* begin = item.data();
    const char* end = item.data() + item.size();
    if (dash == std::string::npos) {
      if (std::from_chars(begin, end, first).ptr != end) return false;
      last = first;
    } else {
      if (std::from_chars(begin, begin + dash, first).ptr != begin + dash) return false;
      if (std::from_chars(begin + dash + 1, end, last).ptr != end) return false;
    }
    if (first < 0 || last < first) return false;
    // For "0-3,6" this appends 0, 1, 2, 3 and then 6. Numbers from earlier items stay in out when
    // a later item is refused.
    for (int32_t n = first; n <= last; ++n) out.push_back(n);
    at = comma + 1;
  }
  return !out.empty();
}

}  // namespace

uint32_t cpuMaxFunction() {
#if TAMRIX_HAS_CPUID
  return static_cast<uint32_t>(__get_cpuid_max(0, nullptr));
#else
  return 0;
#endif
}

bool isGenuineIntel() {
  const CpuidRegisters r = cpuid(0);
  // The vendor text is spread over EBX, EDX, ECX: "Genu", "ineI", "ntel".
  return r.ebx == 0x756E6547u && r.edx == 0x49656E69u && r.ecx == 0x6C65746Eu;
}

// Returns the masked bit itself, 0x10000000 rather than 1, so callers compare it with zero.
uint32_t cpuHasHyperThreading() {
  if (!isGenuineIntel() || cpuMaxFunction() < 1) return 0;
  return cpuid(1).edx & kHyperThreadingFlag;
}

uint32_t logicalPerPackage() {
  if (cpuHasHyperThreading() == 0) return 1;
  // Bits 16 to 23 hold the count: an EBX of 0x00100800 gives 0x10, that is 16. A zero field is
  // raised to 1 because the result is used as a count.
  const uint32_t count = (cpuid(1).ebx >> 16) & 0xFFu;
  return std::max<uint32_t>(count, 1);
}

// CPUID answers for the processor that executes it, so the id describes the thread's place only
// while the thread stays there.
uint32_t apicId() {
  if (cpuMaxFunction() < 1) return 0;
  return (cpuid(1).ebx >> 24) & 0xFFu;
}

uint32_t coresPerPackage() {
  if (cpuHasHyperThreading() == 0 || cpuMaxFunction() < 4) return 1;
  // The field in bits 26 to 31 is one less than the count, so 7 means 8; the result is at least 1
  // and can be divided by.
  return ((cpuid(4, 0).eax >> 26) & 0x3Fu) + 1;
}

// Bits needed to tell n values apart: 1 gives 0, 4 gives 2 and 5 gives 3. Zero is treated like 1,
// which keeps n - 1 from wrapping around.
uint32_t bitWidth(uint32_t n) {
  uint32_t width = 0;
  for (uint32_t rest = n > 0 ? n - 1 : 0; rest != 0; rest >>= 1) ++width;
  return width;
}

// Keeps the field of bitWidth(count) bits that starts at shift, within the low byte, and leaves it
// in place instead of moving it down. With count 4 and shift 1, low is 0xFE, high is 0xF8 and the
// mask is 0x06. The shift plus the width must stay below 32.
uint32_t extractBits(uint32_t value, uint32_t count, uint32_t shift) {
  const uint32_t low = (0xFFu << shift) & 0xFFu;
  const uint32_t high = (0xFFu << (shift + bitWidth(count))) & 0xFFu;
  return value & (low ^ high);
}

ProcessorTopology readProcessorTopology(const std::filesystem::path& cpuRoot) {
  ProcessorTopology topology;
  std::ifstream onlineFile(cpuRoot / "online");
  std::string onlineText;
  std::vector<int32_t> numbers;
  if (!(onlineFile >> onlineText) || !parseProcessorList(onlineText, numbers)) return topology;
  topology.complete = true;
  for (const int32_t number : numbers) {
    const std::filesystem::path ids = cpuRoot / ("cpu" + std::to_string(number)) / "topology";
    ProcessorTopology::Processor processor;
    processor.number = number;
    if (!readInteger(ids / "physical_package_id", processor.packageId) ||
        !readInteger(ids / "core_id", processor.coreId)) {
      // The processor is still listed, so online keeps matching the kernel's list; the cleared
      // flag makes classifyProcessors refuse the ids.
      topology.complete = false;
    }
    topology.online.push_back(processor);
  }
  return topology;
}

// Numbers come out in ascending order, which classifyProcessors relies on when it compares lists.
// Empty when the affinity cannot be read.
std::vector<int32_t> allowedProcessors() {
  std::vector<int32_t> allowed;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return allowed;
  for (int32_t n = 0; n < CPU_SETSIZE; ++n) {
    if (CPU_ISSET(n, &set)) allowed.push_back(n);
  }
  return allowed;
}

namespace {

bool runOn(const std::vector<int32_t>& processors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int32_t n : processors) CPU_SET(n, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;
}

}  // namespace

OneProcessorScope::OneProcessorScope() : before_(allowedProcessors()) {
  // The processor the thread runs on now, which the system chose as the
  // one free for it: a fixed one (the first) may be busy with another
  // process, and the thread would wait for each of its turns there.
  const int32_t now = sched_getcpu();
  const bool allowed = std::find(before_.begin(), before_.end(), now) != before_.end();
  // A thread with one allowed processor or an unreadable affinity is left alone, and the size test
  // also guards front(). held_ records whether there is anything to undo.
  held_ = before_.size() > 1 && runOn({allowed ? now : before_.front()});
}

OneProcessorScope::~OneProcessorScope() {
  // Affinity belongs to the calling thread, so the object must be destroyed on the thread that
  // made it.
  if (held_) (void)runOn(before_);
}

int32_t logicalPerCore(const ProcessorTopology& topology) {
  if (TAMRIX_HAS_CPUID && cpuMaxFunction() >= 1) {
    // With 16 logical processors and 8 cores per package this gives 2. A quotient of 0 is raised
    // to 1.
    return static_cast<int32_t>(std::max<uint32_t>(logicalPerPackage() / coresPerPackage(), 1));
  }
  std::map<std::pair<int32_t, int32_t>, int32_t> perCore;
  int32_t most = 1;
  // Without CPUID, counts the online processors that share a package and core id and keeps the
  // largest group.
  for (const auto& p : topology.online) most = std::max(most, ++perCore[{p.packageId, p.coreId}]);
  return most;
}

int32_t classifyProcessors(const ProcessorTopology& topology, const std::vector<int32_t>& allowed,
                           int32_t logicalPerCoreCount, int32_t& logicalCount, int32_t& coreCount,
                           int32_t& packageCount) {
  // The early returns below leave these ones in place, so a caller gets usable counts even when
  // the configuration is limited.
  logicalCount = 1;
  coreCount = 1;
  packageCount = 1;
  std::vector<int32_t> system;
  for (const auto& p : topology.online) system.push_back(p.number);
  // The lists must match in order as well as content. A thread confined to some of the processors,
  // or an empty allowed list, ends here.
  if (!topology.complete || system != allowed) return kProcessorConfigurationLimited;
  if (system.size() > kMaxCountedProcessors) return kProcessorConfigurationLimited;

  std::set<std::pair<int32_t, int32_t>> cores;
  std::set<int32_t> packages;
  for (const auto& p : topology.online) {
    // Core ids can repeat in different packages, so a core is identified by the pair.
    cores.insert({p.packageId, p.coreId});
    packages.insert(p.packageId);
  }
  logicalCount = static_cast<int32_t>(system.size());
  coreCount = static_cast<int32_t>(cores.size());
  packageCount = static_cast<int32_t>(packages.size());

  const bool multiCore = packageCount < coreCount;
  if (logicalPerCoreCount <= 1) return multiCore ? kMultiCoreNoHyperThreading : kSingleCoreNoHyperThreading;
  // As many cores as logical processors means that no core has a second one online. For example, 8
  // logical processors on 4 cores in 1 package, with 2 per core, pass this test by and end as
  // kMultiCoreHyperThreadingEnabled.
  if (coreCount >= logicalCount) {
    return multiCore ? kMultiCoreHyperThreadingDisabled : kSingleCoreHyperThreadingDisabled;
  }
  return multiCore ? kMultiCoreHyperThreadingEnabled : kSingleCoreHyperThreadingEnabled;
}

int32_t countProcessors(int32_t& logicalCount, int32_t& coreCount, int32_t& packageCount) {
  const ProcessorTopology topology = readProcessorTopology();
  return classifyProcessors(topology, allowedProcessors(), logicalPerCore(topology), logicalCount, coreCount,
                            packageCount);
}

int32_t logicalProcessorCount() {
  const auto count = static_cast<int32_t>(allowedProcessors().size());
  // An affinity that could not be read counts as one processor.
  return std::max(count, 1);
}

}  // namespace tamrix::platform
