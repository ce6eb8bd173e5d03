#include "runtime/thread_state.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

std::atomic<int32_t> concurrentWorkCount{0};
std::atomic<int32_t> workerStateCount{0};

namespace {

thread_local ThreadLocalBlock block;
std::atomic<ScratchStackMaker> scratchStackMaker{nullptr};

struct SharedTextBuffer {
  std::mutex lock;
  char* text = nullptr;
  int32_t capacity = kInitialSharedTextCapacity;
};

SharedTextBuffer& sharedBuffer() {
  static SharedTextBuffer* shared = new SharedTextBuffer;  // lives to process exit
  return *shared;
}

// The growth rule shared by the thread's scratch text and the shared buffer:
// grow by the larger of growBy and a quarter of the capacity, up to 1,500,000.
bool growTextBuffer(char*& text, int32_t& capacity, int32_t needed, int32_t growBy) {
  if (needed < capacity) return true;
  const int32_t growth = std::max(growBy, capacity / 4);
  if (growth <= 0) return false;
  const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(needed) + growth, kMaxTextBufferCapacity);
  if (wanted < needed) return false;
  const auto newCapacity = static_cast<int32_t>(wanted);
  char* grown = new (std::nothrow) char[static_cast<size_t>(newCapacity) + 8];
  if (grown == nullptr) return false;
  if (text != nullptr) std::memcpy(grown, text, static_cast<size_t>(capacity));
  else std::memset(grown, 0, static_cast<size_t>(capacity));
  delete[] text;
  text = grown;
  capacity = newCapacity;
  return needed < newCapacity;
}

}  // namespace

ThreadLocalBlock::ThreadLocalBlock() = default;

ThreadLocalBlock::~ThreadLocalBlock() {
  delete[] tempRing;
  delete[] scratchText;
  delete[] stringStack;
  delete[] evaluatorBuffer;
  delete errorRecord;
  delete scratchStack;
}

ThreadLocalBlock& threadBlock() { return block; }

void initThreadState(bool withScratchStack, int32_t scratchLead) {
  ConcurrentWorkScope raised;
  ThreadLocalBlock& b = block;
  if (b.tempRing == nullptr) b.tempRing = new vstring[kTempRingSize];
  delete b.errorRecord;
  b.errorRecord = new ThreadErrorRecord;
  delete b.scratchStack;
  b.scratchStack = nullptr;
  const ScratchStackMaker maker = scratchStackMaker.load();
  if (withScratchStack && maker != nullptr) b.scratchStack = maker(scratchLead);
}

ScratchStackMaker installScratchStackMaker(ScratchStackMaker maker) { return scratchStackMaker.exchange(maker); }

void initWorkerThreadState() {
  initThreadState(true, workerStateCount.load() * kWorkerScratchLeadStep);
  workerStateCount.fetch_add(1);
}

void freeThreadState() {
  ConcurrentWorkScope raised;
  ThreadLocalBlock& b = block;
  delete[] b.tempRing;
  b.tempRing = nullptr;
  delete[] b.scratchText;
  b.scratchText = nullptr;
  delete[] b.stringStack;
  b.stringStack = nullptr;
  delete[] b.evaluatorBuffer;
  b.evaluatorBuffer = nullptr;
  delete b.errorRecord;
  b.errorRecord = nullptr;
  delete b.scratchStack;
  b.scratchStack = nullptr;
}

vstring& nextTempString() {
  ThreadLocalBlock& b = block;
  if (b.tempRing == nullptr) b.tempRing = new vstring[kTempRingSize];
  b.tempRingIndex = (b.tempRingIndex + 1) % kTempRingSize;
  return b.tempRing[b.tempRingIndex];
}

char* threadScratchText() {
  ThreadLocalBlock& b = block;
  if (b.scratchText == nullptr) {
    b.scratchText = new char[static_cast<size_t>(b.scratchTextCapacity) + 8]();
  }
  return b.scratchText;
}

char* threadEvaluatorBuffer() {
  ThreadLocalBlock& b = block;
  if (b.evaluatorBuffer == nullptr) b.evaluatorBuffer = new char[kEvaluatorBufferSize]();
  return b.evaluatorBuffer;
}

vstring* threadStringStack() {
  ThreadLocalBlock& b = block;
  if (b.stringStack == nullptr) {
    b.stringStack = new vstring[kStringStackSize];
    b.stringStackTop = -1;
  }
  return b.stringStack;
}

bool ensureThreadTextBuffer(int32_t needed, int32_t growBy) {
  ThreadLocalBlock& b = block;
  return growTextBuffer(b.scratchText, b.scratchTextCapacity, needed, growBy);
}

char* sharedTextBuffer() { return sharedBuffer().text; }

int32_t sharedTextCapacity() { return sharedBuffer().capacity; }

void initSharedTextBuffer() {
  SharedTextBuffer& shared = sharedBuffer();
  std::lock_guard guard(shared.lock);
  if (shared.text == nullptr) shared.text = new char[static_cast<size_t>(shared.capacity) + 8]();
}

bool ensureSharedTextBuffer(int32_t needed, int32_t growBy) {
  SharedTextBuffer& shared = sharedBuffer();
  std::lock_guard guard(shared.lock);
  return growTextBuffer(shared.text, shared.capacity, needed, growBy);
}

}  // namespace tamrix
