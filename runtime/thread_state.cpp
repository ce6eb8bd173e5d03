/*
 * Keeps each thread's runtime state in one thread_local block, plus one text buffer that threads
 * share behind a mutex. A thread sets up its block through initThreadState or
 * initWorkerThreadState and releases it with freeThreadState; in between, the accessors allocate
 * whichever buffer is still absent. Both text buffers grow by the rule in growTextBuffer, but
 * callers reach the shared one through a SharedTextLease, whose life is the locked span.
 * threadErrorCodeOfRecord is set and cleared along with the block's error record.
 */
#include "runtime/thread_state.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "runtime/shared_text_reset.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"

namespace tamrix {

std::atomic<int32_t> concurrentWorkCount{0};
std::atomic<int32_t> workerStateCount{0};

// Constant initialisation and a trivial type let this pointer be read without touching the block,
// even after the block's destructor has run.
constinit thread_local const std::atomic<int32_t>* threadErrorCodeOfRecord = nullptr;

namespace {

thread_local ThreadLocalBlock block;
std::atomic<ScratchStackMaker> scratchStackMaker{nullptr};

struct SharedTextBuffer {
  std::mutex lock;
  std::unique_ptr<char[]> text;
  int32_t capacity = kInitialSharedTextCapacity;
};

SharedTextBuffer& sharedBuffer() {
  static SharedTextBuffer* shared = new SharedTextBuffer;  // lives to process exit
  return *shared;
}

// The growth rule shared by the thread's scratch text and the shared buffer:
// grow by the larger of growBy and a quarter of the capacity, up to 1,500,000.
bool growTextBuffer(std::unique_ptr<char[]>& text, int32_t& capacity, int32_t needed, int32_t growBy) {
  if (needed < capacity) return true;
  const int32_t growth = std::max(growBy, capacity / 4);
  if (growth <= 0) return false;
  // Added in 64 bits so the sum cannot overflow before the cap applies. With capacity 24576,
  // needed 30000 and growBy 1000, growth is 6144 and the new capacity 36144; a needed above
  // 1,500,000 fails the next test.
  const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(needed) + growth, kMaxTextBufferCapacity);
  if (wanted < needed) return false;
  const auto newCapacity = static_cast<int32_t>(wanted);
  std::unique_ptr<char[]> grown(new (std::nothrow) char[static_cast<size_t>(newCapacity) + 8]);
  if (grown == nullptr) return false;
  if (text != nullptr)
    std::memcpy(grown.get(), text.get(), static_cast<size_t>(capacity));
  else
    std::memset(grown.get(), 0, static_cast<size_t>(capacity));
  text = std::move(grown);
  capacity = newCapacity;
  // False when needed is exactly 1,500,000: the buffer is at the cap, yet needed must stay below
  // the capacity.
  return needed < newCapacity;
}

}  // namespace

ThreadLocalBlock::ThreadLocalBlock() = default;

ThreadLocalBlock::~ThreadLocalBlock() {
  // No later pending-error check reads the record this block frees.
  threadErrorCodeOfRecord = nullptr;
}

ThreadLocalBlock& threadBlock() { return block; }

// Can run again on a thread already set up: the ring and error record stay where they are, with
// the error cleared, while the scratch stack is destroyed and remade only if asked for and a maker
// is installed.
void initThreadState(bool withScratchStack, int32_t scratchLead) {
  ConcurrentWorkScope raised;
  ThreadLocalBlock& b = block;
  if (b.tempRing == nullptr) b.tempRing = std::make_unique<vstring[]>(kTempRingSize);
  if (b.errorRecord == nullptr) {
    b.errorRecord = std::make_unique<ThreadErrorRecord>();
    threadErrorCodeOfRecord = &b.errorRecord->code;
  } else {
    b.errorRecord->code = 0;
    b.errorRecord->subject.clear();
    b.errorRecord->detail.clear();
  }
  b.scratchStack.reset();
  const ScratchStackMaker maker = scratchStackMaker.load();
  if (withScratchStack && maker != nullptr) b.scratchStack.reset(maker(scratchLead));
}

ScratchStackMaker installScratchStackMaker(ScratchStackMaker maker) {
  return scratchStackMaker.exchange(maker);
}

void initWorkerThreadState() {
  // The lead grows by 512 bytes for each worker counted so far: 0, 512, 1024. freeThreadState
  // leaves the count alone.
  initThreadState(true, workerStateCount.load() * kWorkerScratchLeadStep);
  workerStateCount.fetch_add(1);
}

void freeThreadState() {
  ConcurrentWorkScope raised;
  ThreadLocalBlock& b = block;
  b.tempRing.reset();
  // scratchTextCapacity keeps its grown value, so a later threadScratchText allocates at that
  // size.
  b.scratchText.reset();
  b.stringStack.reset();
  b.evaluatorBuffer.reset();
  // A pool that still names this record as its shared one must not keep a
  // pointer to freed memory.
  ThreadErrorRecord* own = b.errorRecord.get();
  (void)sharedErrorRecord.compare_exchange_strong(own, nullptr);
  threadErrorCodeOfRecord = nullptr;
  b.errorRecord.reset();
  b.scratchStack.reset();
}

vstring& nextTempString() {
  ThreadLocalBlock& b = block;
  if (b.tempRing == nullptr) b.tempRing = std::make_unique<vstring[]>(kTempRingSize);
  // A slot stays untouched for 95 further calls; the 96th hands it out again.
  b.tempRingIndex = (b.tempRingIndex + 1) % kTempRingSize;
  return b.tempRing[b.tempRingIndex];
}

bool isThreadTempString(const vstring& text) {
  const vstring* ring = block.tempRing.get();
  return ring != nullptr && &text >= ring && &text < ring + kTempRingSize;
}

char* threadScratchText() {
  ThreadLocalBlock& b = block;
  if (b.scratchText == nullptr) {
    b.scratchText = std::make_unique<char[]>(static_cast<size_t>(b.scratchTextCapacity) + 8);
  }
  return b.scratchText.get();
}

char* threadEvaluatorBuffer() {
  ThreadLocalBlock& b = block;
  if (b.evaluatorBuffer == nullptr) b.evaluatorBuffer = std::make_unique<char[]>(kEvaluatorBufferSize);
  return b.evaluatorBuffer.get();
}

vstring* threadStringStack() {
  ThreadLocalBlock& b = block;
  if (b.stringStack == nullptr) {
    b.stringStack = std::make_unique<vstring[]>(kStringStackSize);
    // freeThreadState leaves the old top behind, so a fresh array must be marked empty here.
    b.stringStackTop = -1;
  }
  return b.stringStack.get();
}

// Growth moves the buffer, so a pointer from threadScratchText must be fetched again afterwards.
bool ensureThreadTextBuffer(int32_t needed, int32_t growBy) {
  ThreadLocalBlock& b = block;
  return growTextBuffer(b.scratchText, b.scratchTextCapacity, needed, growBy);
}

// The mutex is not recursive: a thread holding a lease must not take another, nor call
// sharedTextCapacity, initSharedTextBuffer or freeSharedTextBufferForTest, which take their own.
SharedTextLease::SharedTextLease() { sharedBuffer().lock.lock(); }

SharedTextLease::~SharedTextLease() { sharedBuffer().lock.unlock(); }

char* SharedTextLease::text() const { return sharedBuffer().text.get(); }

int32_t SharedTextLease::capacity() const { return sharedBuffer().capacity; }

bool SharedTextLease::ensure(int32_t needed, int32_t growBy) {
  SharedTextBuffer& shared = sharedBuffer();
  return growTextBuffer(shared.text, shared.capacity, needed, growBy);
}

int32_t sharedTextCapacity() { return SharedTextLease().capacity(); }

void initSharedTextBuffer() {
  SharedTextLease lease;
  SharedTextBuffer& shared = sharedBuffer();
  if (shared.text == nullptr)
    shared.text = std::make_unique<char[]>(static_cast<size_t>(shared.capacity) + 8);
}

void freeSharedTextBufferForTest() {
  SharedTextLease lease;
  SharedTextBuffer& shared = sharedBuffer();
  shared.text.reset();
  // The capacity goes back with the text, so the next initSharedTextBuffer allocates the start-up
  // size even after growth.
  shared.capacity = kInitialSharedTextCapacity;
}

}  // namespace tamrix
