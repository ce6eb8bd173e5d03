#pragma once
// The per-thread state block: what each thread that runs program code keeps to
// itself (temporary strings, error record, scratch buffers, random generator),
// and the process-wide count of activities that run beside the GUI thread.

#include <atomic>
#include <cstdint>
#include <memory>

namespace tamrix {

class vstring;
class RndGen;
class Graph;
struct ThreadErrorRecord;

inline constexpr int32_t kTempRingSize = 96;
inline constexpr int32_t kStringStackSize = 24;
inline constexpr int32_t kEvaluatorBufferSize = 2048;
inline constexpr int32_t kInitialScratchTextCapacity = 131040;
inline constexpr int32_t kMaxTextBufferCapacity = 1500000;
inline constexpr int32_t kInitialSharedTextCapacity = 24576;
inline constexpr int32_t kScratchStackBytes = 0x40000;
inline constexpr int32_t kWorkerScratchLeadStep = 512;
// The most characters a number's text in the thread block's numberText holds.
inline constexpr int32_t kNumberTextCapacity = 30;

// Something a thread owns for its life that a higher floor makes: the matrix
// engine's stack allocator of temporaries. The thread block deletes it.
class ThreadOwned {
 public:
  virtual ~ThreadOwned() = default;
};

// Makes the calling thread's scratch stack above a lead of bytes. The matrix
// engine installs its maker at start-up; without one, threads have no scratch
// stack and the engine takes its temporaries from the heap.
using ScratchStackMaker = ThreadOwned* (*)(int32_t leadBytes);

// Installs the maker and returns the one it replaces.
ScratchStackMaker installScratchStackMaker(ScratchStackMaker maker);

// One per thread; every field starts empty except the scratch text capacity.
// The block owns what its pointers reach; freeThreadState releases it.
struct ThreadLocalBlock {
  ThreadLocalBlock();
  ~ThreadLocalBlock();
  ThreadLocalBlock(const ThreadLocalBlock&) = delete;
  ThreadLocalBlock& operator=(const ThreadLocalBlock&) = delete;

  int32_t tempRingIndex = 0;
  std::unique_ptr<vstring[]> tempRing;        // kTempRingSize strings
  std::unique_ptr<ThreadOwned> scratchStack;  // made through the installed scratch stack maker
  int32_t randomReplayCursor = 0;
  std::unique_ptr<vstring[]> stringStack;  // kStringStackSize strings, made on first push
  int32_t stringStackTop = -1;
  double localValues[8] = {};               // the compiled-expression evaluator's local values
  std::unique_ptr<char[]> evaluatorBuffer;  // kEvaluatorBufferSize bytes, made on first use
  Graph* graphMemberCursor = nullptr;
  RndGen* randomGenerator = nullptr;  // not owned: start-up and the pool assign it
  char numberText[32] = {};
  // Made once and kept for the thread's life, so that a pointer to it (the
  // pool's shared record) stays valid when the thread's state is set up again.
  std::unique_ptr<ThreadErrorRecord> errorRecord;
  int32_t scratchTextCapacity = kInitialScratchTextCapacity;
  std::unique_ptr<char[]> scratchText;  // scratchTextCapacity + 8 bytes, made on first use
};

// The calling thread's block.
ThreadLocalBlock& threadBlock();

// Activities that run beside the GUI thread: secondary threads and multi-part pool tasks.
extern std::atomic<int32_t> concurrentWorkCount;
// How many worker states initWorkerThreadState has set up.
extern std::atomic<int32_t> workerStateCount;

// Raises concurrentWorkCount for the life of a scope (a secondary thread, a pool task).
class ConcurrentWorkScope {
 public:
  ConcurrentWorkScope() { concurrentWorkCount.fetch_add(1); }
  ~ConcurrentWorkScope() { concurrentWorkCount.fetch_sub(1); }
  ConcurrentWorkScope(const ConcurrentWorkScope&) = delete;
  ConcurrentWorkScope& operator=(const ConcurrentWorkScope&) = delete;
};

void initThreadState(bool withScratchStack, int32_t scratchLead);
void initWorkerThreadState();
void freeThreadState();

// The next slot of the thread's ring of temporaries (slot 1 first, 0 after 95).
// It still holds its old text; the caller assigns into it.
vstring& nextTempString();
// Whether the string is a slot of the calling thread's ring of temporaries,
// whose text a later nextTempString may overwrite.
bool isThreadTempString(const vstring& text);

// The thread's scratch text buffer of scratchTextCapacity + 8 bytes.
char* threadScratchText();
// The compiled-expression evaluator's work buffer of kEvaluatorBufferSize bytes.
char* threadEvaluatorBuffer();
// The evaluator's string-operand stack of kStringStackSize strings.
vstring* threadStringStack();

// Grows the scratch text buffer so that `needed` bytes fit below its capacity.
[[nodiscard]] bool ensureThreadTextBuffer(int32_t needed, int32_t growBy);

// The process-wide shared text buffer. A lease holds it for its life: the
// pointer a lease gives stays valid, and no other thread reads, writes or
// grows the buffer, until the lease ends.
class SharedTextLease {
 public:
  SharedTextLease();
  ~SharedTextLease();
  SharedTextLease(const SharedTextLease&) = delete;
  SharedTextLease& operator=(const SharedTextLease&) = delete;

  // The buffer of capacity() + 8 bytes; null before it is first allocated.
  [[nodiscard]] char* text() const;
  [[nodiscard]] int32_t capacity() const;
  // Grows the buffer so that `needed` bytes fit below its capacity; text()
  // may change.
  [[nodiscard]] bool ensure(int32_t needed, int32_t growBy);
};

int32_t sharedTextCapacity();
// Allocates the shared text buffer at its start-up capacity when it has none.
void initSharedTextBuffer();

}  // namespace tamrix
