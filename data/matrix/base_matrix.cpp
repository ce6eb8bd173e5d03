#include "data/matrix/base_matrix.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <bit>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "data/buffer_sizes.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/object_header.h"
#include "objects/object_names.h"
#include "platform/sys/virtual_memory.h"
#include "runtime/dbl_array.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/byte_swap.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"

namespace tamrix {

MatrixShape checkedDenseShape(int32_t columns, int32_t rows) {
  if (denseMatrixBytes(columns, rows) >= 0) return {columns, rows};
  threadErrorSet(kMatrixDimensionsTooLarge);
  return {1, 1};
}

int32_t denseMatrixPayload(MatrixShape shape) {
  return static_cast<int32_t>(denseMatrixBytes(shape.columns, shape.rows));
}

BaseMatrix::BaseMatrix(int32_t payloadBytes) : nvMatrix(payloadBytes) {}

BaseMatrix::~BaseMatrix() {
  if (pendingRead_ != nullptr) pendingRead_->forget(*this);
}

int32_t BaseMatrix::ownPayloadBytes() const {
  const int32_t bytes = payloadSize() - headerBytes();
  return block() == nullptr || bytes < 0 ? 0 : bytes;
}

int32_t BaseMatrix::capacity() const { return ownPayloadBytes() / static_cast<int32_t>(sizeof(double)); }

int32_t BaseMatrix::linearIndex(int32_t column, int32_t row) const {
  if (threadErrorPending()) return 0;
  return column * rows() + row;
}

int16_t BaseMatrix::recordTypeCode() const {
  threadErrorSet(kNoRecordForClass);
  return 9;
}

bool BaseMatrix::isValidCell(int32_t column, int32_t row, bool report) const {
  if (column >= 0 && column < columns() && row >= 0 && row < rows()) return true;
  if (report) {
    vstring cell("(");
    cell.appendChars(std::to_string(int64_t{row} + 1).c_str());
    cell.appendChar(',');
    cell.appendChars(std::to_string(int64_t{column} + 1).c_str());
    cell.appendChar(')');
    threadErrorSetWithTexts(kInvalidIndexFor, cell, vstring("matrix ").concat(nameTempString()));
  }
  return false;
}

double* BaseMatrix::packedElementAt(int32_t i, int32_t j) const {
  if (i < j) std::swap(i, j);
  const int64_t n = rows();
  return elements() + (int64_t{j} * n - int64_t{j} * (j + 1) / 2 + i);
}

double* BaseMatrix::elementAddress(int32_t column, int32_t row) const {
  if (column < 0 || column >= columns() || row < 0 || row >= rows()) return nullptr;
  const int64_t position = int64_t{column} * rows() + row;
  if (position >= static_cast<int64_t>(elementSpan().size())) return nullptr;
  return elements() + position;
}

void BaseMatrix::setAllElements(double value) {
  // Whole-array fills copy the bit pattern, so an NA fills exactly.
  const auto bits = std::bit_cast<uint64_t>(value);
  const std::span<double> all = elementSpan();
  for (double& x : all) std::memcpy(&x, &bits, sizeof bits);
}

void BaseMatrix::fill(double value) {
  if (threadErrorPending()) return;
  setAllElements(value);
  touch();
}

void BaseMatrix::replaceValue(double oldValue, double newValue) {
  if (threadErrorPending()) return;
  for (double& x : elementSpan()) {
    if (bothNAOrEqual(x, oldValue)) x = newValue;
  }
  touch();
}

void BaseMatrix::replaceNA(double value) { replaceValue(NA, value); }

void BaseMatrix::setIdentity(int32_t n) {
  if (resizeFill(n, n, 0.0, false) == 0) return;
  for (int32_t i = 0; i < n; ++i) {
    if (double* d = elementAddress(i, i)) *d = 1.0;
  }
  touch();
}

nobject* BaseMatrix::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  auto* self = const_cast<BaseMatrix*>(this);
  self->hold();
  std::unique_ptr<BaseMatrix> made = duplicate();
  self->dropHolder();
  if (made == nullptr) return nullptr;
  made->copyDisplaySettings(*this, false);
  return placeNewObject(made.release(), name, false, false, vstring(), this, false);
}

bool BaseMatrix::reportIfHasNA() const {
  if (threadErrorPending()) return false;
  for (const double x : elementSpan()) {
    if (isNA(x)) {
      threadErrorSet(kNAFoundInMatrix);
      return true;
    }
  }
  return false;
}

DblMatrix BaseMatrix::matrixView() const {
  return DblMatrix::overData(elements(), rows(), columns(), rows());
}

void BaseMatrix::encodeNA(std::span<double> out) const { encodeNAForRecord(elementSpan(), out); }

void BaseMatrix::decodeNA() { decodeNAFromRecord(elementSpan()); }

namespace {

// A matrix's elements in record form (NA encoded, little-endian), made a
// piece at a time straight from the object's storage.
class ElementRecordBytes final : public TrailingBytes {
 public:
  explicit ElementRecordBytes(std::span<const double> values) : values_(values) {}
  void fill(int64_t from, int32_t n, uint8_t* out) const override {
    constexpr size_t kBlock = 512;
    double encoded[kBlock];
    size_t at = static_cast<size_t>(from / 8);
    const size_t end = at + static_cast<size_t>(n / 8);
    if constexpr (std::endian::native == std::endian::little) {
      // Encoded straight into the bytes in one pass where they can hold
      // doubles.
      if (reinterpret_cast<uintptr_t>(out) % alignof(double) == 0) {
        encodeNAForRecord(values_.subspan(at, end - at), std::span<double>(reinterpret_cast<double*>(out), end - at));
        return;
      }
    }
    while (at < end) {
      const size_t count = std::min(kBlock, end - at);
      encodeNAForRecord(values_.subspan(at, count), std::span<double>(encoded, count));
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, encoded, count * sizeof(double));
      } else {
        for (size_t i = 0; i < count; ++i) {
          const auto bits = std::bit_cast<uint64_t>(encoded[i]);
          for (size_t k = 0; k < 8; ++k) out[8 * i + k] = static_cast<uint8_t>(bits >> (8 * k));
        }
      }
      out += count * sizeof(double);
      at += count;
    }
  }

 private:
  std::span<const double> values_;
};

}  // namespace

int32_t BaseMatrix::finishRecordWithElements(diskBuffer& record, ObjRef& ref) const {
  if (threadErrorPending()) return 0;
  const std::span<double> values = elementSpan();
  const int64_t bytes = static_cast<int64_t>(values.size()) * static_cast<int64_t>(sizeof(double));
  if (bytes > INT32_MAX) {
    // The record sizes are 32-bit; the writer refuses the size.
    return record.finish(ref, nullptr, -1);
  }
  return record.finish(ref, ElementRecordBytes(values), static_cast<int32_t>(bytes));
}

int64_t BaseMatrix::recordStorageBytes(int32_t rows, int32_t columns, int32_t count) const {
  if (int64_t{rows} * columns != count) return -1;
  return denseMatrixBytes(columns, rows);
}

bool BaseMatrix::takeRecordShape(int32_t rows, int32_t columns, int32_t count, int16_t flags,
                                 bool elementsFollow) {
  if (threadErrorPending()) return false;
  // A read still queued into the present storage ends before it is replaced.
  if (pendingRead_ != nullptr) pendingRead_->forget(*this);
  const int64_t bytes = recordStorageBytes(rows, columns, count);
  if (bytes < 0) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  // What follows the elements (the table of column starts) is zeroed as a
  // resize zeroes it; the elements themselves are about to be read.
  const int64_t afterElements = bytes - int64_t{count} * static_cast<int64_t>(sizeof(double));
  const bool resized = elementsFollow && afterElements >= 0
                           ? resizeBufferForOverwrite(static_cast<int32_t>(bytes), static_cast<int32_t>(afterElements))
                           : resizeBuffer(static_cast<int32_t>(bytes));
  if (!resized) return false;
  useOwnElements();
  setShapeWords(rows, columns, count);
  setOrientationWord(flags);
  return true;
}

namespace {

// Elements are read a block at a time, each block decoded while it is still
// in the cache.
constexpr size_t kBlockValues = size_t{1} << 14;
// A part of a read side by side holds at least this many elements: below it
// the pool's hand-over costs more than the part.
constexpr size_t kLeastPartValues = size_t{1} << 17;

// Turns a block read from the file into values: the bytes turned round when
// the file's order is not this machine's, the record's NA marker made NA.
void decodeElementBlock(std::span<double> block, bool turn) {
  if (turn) {
    for (double& v : block) v = std::bit_cast<double>(__builtin_bswap64(std::bit_cast<uint64_t>(v)));
  }
  decodeNAFromRecord(block);
}

// Elements `from` to `to` of a record's values read from any thread, a block
// at a time; false when the file did not give all of their bytes.
bool readElementPart(const workIOFile& file, int64_t position, std::span<double> values, size_t from, size_t to,
                     bool turn) {
  for (size_t at = from; at < to; at += kBlockValues) {
    const std::span<double> block = values.subspan(at, std::min(kBlockValues, to - at));
    if (!file.readAtFromAnyThread(position + static_cast<int64_t>(at * 8), static_cast<int64_t>(block.size() * 8),
                                  block.data()))
      return false;
    decodeElementBlock(block, turn);
  }
  return true;
}

// The elements of one large record read in parts side by side on the pool,
// each part at its own position in the file. Most of the cost of the read
// is the system's filling of the fresh storage page by page, which scales
// with the threads.
class ElementReadTask final : public ThreadedTask {
 public:
  ElementReadTask(const workIOFile& file, int64_t position, std::span<double> values, bool turn, int32_t parts)
      : ThreadedTask(threadPool()), file_(file), position_(position), values_(values), turn_(turn),
        parts_(parts), done_(static_cast<size_t>(parts)) {}

  // True when every part read all of its bytes.
  bool run() {
    beginParts();
    for (int32_t part = 0; part < parts_; ++part) postPart(part, 0);
    (void)waitParts(kWaitForever);
    return std::all_of(done_.begin(), done_.end(), [](const std::atomic<bool>& d) { return d.load(); });
  }

  bool runPart(int32_t part, uintptr_t /*key*/) override {
    const size_t from = values_.size() * static_cast<size_t>(part) / static_cast<size_t>(parts_);
    const size_t to = values_.size() * static_cast<size_t>(part + 1) / static_cast<size_t>(parts_);
    if (!readElementPart(file_, position_, values_, from, to, turn_)) return false;
    done_[static_cast<size_t>(part)].store(true);
    return true;
  }

 private:
  const workIOFile& file_;
  int64_t position_;
  std::span<double> values_;
  bool turn_;
  int32_t parts_;
  std::vector<std::atomic<bool>> done_;
};

// The number of parts a read of `count` elements is split into: one when
// there is no pool to share it (or the caller is itself a part), or the
// file cannot be read at positions from other threads. The pool is asked
// last: asking starts its workers, which a read too short to share never
// needs.
int32_t elementReadParts(const workIOFile& file, size_t count) {
  if (count < 2 * kLeastPartValues || !file.readsFromAnyThread()) return 1;
  const ThreadPool* pool = threadPool();
  if (pool == nullptr || !pool->hasWorkers() || currentWorkerNumber() >= 0) return 1;
  const size_t byCount = count / kLeastPartValues;
  return static_cast<int32_t>(std::clamp<size_t>(byCount, 1, static_cast<size_t>(pool->startedCount())));
}

// The elements read in order on the calling thread; a failure is reported
// as the file's read finds it. Bytes in this machine's order that the file
// holds in memory are decoded as they are copied in.
bool readElementsInOrder(workIOFile& file, int64_t position, std::span<double> values, bool turn) {
  for (size_t at = 0; at < values.size(); at += kBlockValues) {
    const std::span<double> block = values.subspan(at, std::min(kBlockValues, values.size() - at));
    const int64_t blockPosition = position + static_cast<int64_t>(at * 8);
    const auto blockBytes = static_cast<int32_t>(block.size() * 8);
    if (const uint8_t* held = file.heldAt(blockPosition, blockBytes);
        held != nullptr && !turn && !threadErrorPending()) {
      decodeNAFromRecord(held, block);
      continue;
    }
    if (!file.readAt(blockPosition, blockBytes, block.data())) return false;
    decodeElementBlock(block, turn);
  }
  return true;
}

// A batch takes reads of at least this many elements; smaller ones cost
// less read at once than handed over.
constexpr size_t kLeastBatchedValues = 2 * kBlockValues;
// A batched read is queued in parts of at most this many elements (4 MB), so
// that one very long record still spreads over the workers, and the parts
// of a batch end close together: a page of twenty-odd series of 10^6 values
// makes some forty parts for the workers and the caller to share, not a
// part a series for the last workers to finish alone.
constexpr size_t kBatchPartValues = size_t{1} << 19;

thread_local ElementReadBatch* openBatch = nullptr;

}  // namespace

// The queued reads and the pool run that does them. Nothing is read while
// records are queued; the run posts a packet for each worker, and the
// workers and the caller take the parts in turn until none is left, so that
// no thread waits while a part is unread.
class ElementReadBatch::Reads final : public ThreadedTask {
 public:
  struct Read {
    BaseMatrix* target = nullptr;  // null once the target is gone
    workIOFile* file = nullptr;
    int64_t position = 0;
    std::span<double> values;
    bool turn = false;
    int32_t parts = 0;
    std::atomic<int32_t> partsRead{0};
  };
  struct Part {
    Read* read = nullptr;
    size_t from = 0;
    size_t to = 0;
  };

  Reads() : ThreadedTask(threadPool()) {}

  bool runPart(int32_t /*part*/, uintptr_t /*key*/) override {
    readPartsLeft();
    return true;
  }

  void queue(BaseMatrix& target, workIOFile& file, int64_t position, std::span<double> values, bool turn) {
    Read& read = reads_.emplace_back();
    read.target = &target;
    read.file = &file;
    read.position = position;
    read.values = values;
    read.turn = turn;
    read.parts = static_cast<int32_t>((values.size() + kBatchPartValues - 1) / kBatchPartValues);
    for (int32_t k = 0; k < read.parts; ++k) {
      Part& part = parts_.emplace_back();
      part.read = &read;
      part.from = values.size() * static_cast<size_t>(k) / static_cast<size_t>(read.parts);
      part.to = values.size() * static_cast<size_t>(k + 1) / static_cast<size_t>(read.parts);
    }
  }

  // Reads every part of a target still there, side by side, and waits.
  void run() {
    beginParts();
    nextPart_.store(0);
    const ThreadPool* pool = threadPool();
    const auto workers = static_cast<size_t>(pool != nullptr ? std::max(pool->startedCount(), 0) : 0);
    for (size_t k = 0; k < std::min(parts_.size(), workers); ++k) postPart(static_cast<int32_t>(k), 0);
    readPartsLeft();
    (void)waitParts(kWaitForever);
  }

  std::deque<Read>& reads() { return reads_; }
  void clear() {
    reads_.clear();
    parts_.clear();
  }

 private:
  // Takes the next part not yet taken, on any thread, until none is left or
  // the user breaks. A part whose read fails, or is left after a break,
  // leaves its read short of its parts, which the batch's end deals with.
  void readPartsLeft() {
    for (size_t k = nextPart_.fetch_add(1); k < parts_.size() && currentThreadErrorCode() != 1;
         k = nextPart_.fetch_add(1)) {
      const Part& part = parts_[k];
      Read& read = *part.read;
      if (read.target == nullptr) continue;
      // The fresh pages of the part are backed in one call before the read
      // fills them, rather than by a fault for each page during the copy.
      platform::prefaultForWrite(read.values.data() + part.from,
                                 static_cast<int64_t>((part.to - part.from) * sizeof(double)));
      if (readElementPart(*read.file, read.position, read.values, part.from, part.to, read.turn))
        read.partsRead.fetch_add(1);
    }
  }

  // Deques: a queued read stays where it is while more are queued.
  std::deque<Read> reads_;
  std::deque<Part> parts_;
  std::atomic<size_t> nextPart_{0};
};

ElementReadBatch::ElementReadBatch() {
  // The workers start with the first queued read: a batch over records too
  // short to queue starts none.
  const ThreadPool* pool = threadPool();
  if (pool == nullptr || !pool->mayHaveWorkers() || currentWorkerNumber() >= 0) return;
  reads_ = std::make_unique<Reads>();
  outer_ = std::exchange(openBatch, this);
  registered_ = true;
}

ElementReadBatch::~ElementReadBatch() {
  (void)finish();
  if (registered_) openBatch = outer_;
}

ElementReadBatch* ElementReadBatch::current() { return openBatch; }

void ElementReadBatch::queue(BaseMatrix& target, workIOFile& file, int64_t position, std::span<double> values,
                             bool turn) {
  // The first queued read starts the workers, which come up while the
  // rest of the file is read, before the batch runs.
  if (reads_->reads().empty()) {
    if (const ThreadPool* pool = threadPool()) (void)pool->hasWorkers();
  }
  reads_->queue(target, file, position, values, turn);
  target.pendingRead_ = this;
}

void ElementReadBatch::forget(BaseMatrix& target) {
  target.pendingRead_ = nullptr;
  if (reads_ == nullptr) return;
  for (Reads::Read& read : reads_->reads())
    if (read.target == &target) read.target = nullptr;
}

bool ElementReadBatch::finish() {
  if (reads_ == nullptr || reads_->reads().empty()) return true;
  reads_->run();
  bool allRead = true;
  bool reported = false;
  for (Reads::Read& read : reads_->reads()) {
    BaseMatrix* target = read.target;
    if (target == nullptr) continue;
    target->pendingRead_ = nullptr;
    if (read.partsRead.load() == read.parts) continue;
    // Read again in order: the first record that still fails reports its
    // error in place of any a later record raised.
    if (!reported && currentThreadErrorCode() != 1) {
      ThreadErrorScope later;
      if (readElementsInOrder(*read.file, read.position, read.values, read.turn)) continue;
      later.discard();
      reported = true;
    }
    allRead = false;
    target->setAllElements(0.0);
  }
  reads_->clear();
  return allRead;
}

bool BaseMatrix::readElementsFromRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  const ObjRef& ref = record.reference();
  const std::span<double> values = elementSpan();
  const int64_t wanted = static_cast<int64_t>(values.size()) * 8;
  if (ref.trailingSize != wanted || ref.trailingSize < 0) {
    threadErrorSet(errorcode::kDamagedRecord);
    return false;
  }
  if (wanted == 0) return true;
  // Straight into the object's storage. A large record of an entry's own
  // object is queued to the open batch (an object inside another's record
  // may be used by its owner as soon as it is read), or else read in parts
  // side by side; when any part could not read its bytes, the whole record
  // is read again in order, which reports the failure as it finds it.
  workIOFile& file = record.file();
  const bool turn = file.isBigEndian() != (std::endian::native == std::endian::big);
  if (values.size() >= kLeastBatchedValues) {
    if (ElementReadBatch* batch = ElementReadBatch::current();
        batch != nullptr && file.nestingDepth() <= 1 && file.readsFromAnyThread()) {
      batch->queue(*this, file, ref.trailingPosition(), values, turn);
      return true;
    }
  }
  const int32_t parts = elementReadParts(file, values.size());
  if (parts > 1 && ElementReadTask(file, ref.trailingPosition(), values, turn, parts).run()) return true;
  return readElementsInOrder(file, ref.trailingPosition(), values, turn);
}

void BaseMatrix::copyToDoubles(std::span<double> target, bool allRequired) const {
  if (threadErrorPending()) return;
  const std::span<double> values = elementSpan();
  if (values.size() == 1 && !allRequired) {
    std::fill(target.begin(), target.end(), values[0]);
    if (isNA(values[0])) threadErrorSet(errorcode::kMissingValue);
    return;
  }
  if (values.size() != target.size()) {
    threadErrorSet(errorcode::kMatrixSizeMismatch);
    return;
  }
  std::copy(values.begin(), values.end(), target.begin());
}

void BaseMatrix::setElement(int32_t index, double value) {
  if (threadErrorPending()) return;
  if (index < 1 || index > static_cast<int32_t>(elementSpan().size())) {
    threadErrorSet(errorcode::kMatrixIndexOutOfRange);
    return;
  }
  elementSpan()[static_cast<size_t>(index - 1)] = value;
  touch();
}

void BaseMatrix::fallBackToOneElement(int32_t bytes) {
  if (block() != nullptr) return;
  // The allocation error stays pending; a small block lets the object be
  // used and destroyed safely.
  const ThreadErrorScope keep;
  (void)allocateBuffer(bytes);
  setShapeWords(1, 1, 1);
  setAllElements(0.0);
}

void BaseMatrix::useSharedElements(double* shared, int32_t available) {
  clearColumnCache();
  sharing_ = true;
  sharedElements_ = shared;
  sharedCount_ = shared == nullptr ? 0 : std::max(available, 0);
}

void BaseMatrix::useOwnElements() {
  clearColumnCache();
  sharing_ = false;
  sharedElements_ = nullptr;
  sharedCount_ = 0;
}

void BaseMatrix::copyElementsFrom(const nvMatrix& source) {
  if (threadErrorPending()) return;
  const int32_t r = std::min(rows(), source.rowCount());
  const int32_t c = std::min(columns(), source.columnCount());
  const std::span<double> values = elementSpan();
  for (int32_t j = 0; j < c; ++j) {
    for (int32_t i = 0; i < r; ++i) {
      const int64_t position = int64_t{j} * rows() + i;
      const double* from = source.elementAddress(j, i);
      if (from != nullptr && position < static_cast<int64_t>(values.size())) values[position] = *from;
    }
  }
}

}  // namespace tamrix
