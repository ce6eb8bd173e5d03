/*
 * Keeps the step history of a stepwise regressor search in five optional arrays and moves it to
 * and from a workfile record. The method decides which arrays are allocated, and from then on a
 * null pointer means that the quantity is not kept: resizing, filling, copying and the accessors
 * all respect that. New records start with growth-step sized arrays, which setSteps brings to the
 * length of the recorded steps. Reading collects everything in locals and fills the members only
 * after the last check, so a damaged record leaves the defaults.
 */
#include "estimation/equation/stepwise_selection.h"

#include "runtime/error_codes.h"
#include "runtime/records/array_record.h"

#include "runtime/records/disk_buffer.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Copies element by element into a newly constructed array, so the two records never share
// storage. A null source gives null, which keeps an absent array absent in the copy.
template <typename T>
std::unique_ptr<RecordArray<T>> copyOf(const RecordArray<T>* source) {
  if (source == nullptr) return nullptr;
  auto copy = RecordArray<T>::construct(source->count());
  if (copy == nullptr) return nullptr;
  for (int32_t i = 0; i < source->count(); ++i) (*copy)[i] = (*source)[i];
  return copy;
}

template <typename T>
void resizeArray(std::unique_ptr<RecordArray<T>>& array, int32_t n) {
  if (array != nullptr) (void)array->resize(n);
}

// The reference names nothing or a record of the type; anything else is
// damage, found before the reference is followed.
bool referenceIs(const ObjRef& ref, int16_t type) {
  return ref.type == recordtype::kNone || ref.type == type;
}

// Answers null at once when an error is pending, so the reader can call it several times in a row
// and check once at the end. An empty reference also gives null but raises no error, which is how
// an absent array is told from a damaged one.
template <typename T>
std::unique_ptr<RecordArray<T>> arrayAt(workIOFile& file, const ObjRef& ref) {
  if (threadErrorPending() || ref.type == recordtype::kNone) return nullptr;
  diskBuffer record(file);
  record.openRecord(ref);
  if (threadErrorPending()) return nullptr;
  auto array = std::make_unique<RecordArray<T>>(record);
  if (threadErrorPending()) return nullptr;
  return array;
}

}  // namespace

// The holder itself exists from construction on, as every constructor makes it before its body
// runs; only the pointers inside may be null. That is why the accessors use arrays_ without
// testing it.
struct StepwiseSelection::Arrays {
  std::unique_ptr<RecordArray<unsigned char>> entered;
  std::unique_ptr<RecordArray<int>> indices;
  std::unique_ptr<RecordArray<double>> tStatistics;
  std::unique_ptr<RecordArray<double>> gains;
  std::unique_ptr<RecordArray<double>> fitFractions;
};

namespace {
// An absent array, a negative index and an index past the end all read as zero, so callers can
// loop over the step count even when the method keeps fewer arrays.
template <typename T>
T entryOf(const std::unique_ptr<RecordArray<T>>& array, int32_t i) {
  return array != nullptr && i >= 0 && i < array->count() ? (*array)[i] : T{};
}
template <typename T>
int32_t countOf(const std::unique_ptr<RecordArray<T>>& array) {
  return array != nullptr ? array->count() : 0;
}
// The array takes the length of the values: one allocated with 10 entries and given 3 values ends
// with 3. An absent array ignores its values, so setSteps may be passed all five lists whatever
// the method.
template <typename T, typename V>
void fill(std::unique_ptr<RecordArray<T>>& array, const std::vector<V>& values) {
  if (array == nullptr) return;
  if (!array->resize(static_cast<int32_t>(values.size()))) return;
  for (size_t i = 0; i < values.size(); ++i) (*array)[static_cast<int32_t>(i)] = static_cast<T>(values[i]);
}
}  // namespace

bool StepwiseSelection::hasEntered() const { return arrays_->entered != nullptr; }
bool StepwiseSelection::hasIndices() const { return arrays_->indices != nullptr; }
bool StepwiseSelection::hasTStatistics() const { return arrays_->tStatistics != nullptr; }
bool StepwiseSelection::hasGains() const { return arrays_->gains != nullptr; }
bool StepwiseSelection::hasFitFractions() const { return arrays_->fitFractions != nullptr; }
// The flag array defines the number of steps. Before setSteps has run this is the allocated
// length, not a number of steps taken.
int32_t StepwiseSelection::stepCount() const { return countOf(arrays_->entered); }
int32_t StepwiseSelection::indexCount() const { return countOf(arrays_->indices); }
int32_t StepwiseSelection::tStatisticCount() const { return countOf(arrays_->tStatistics); }
int32_t StepwiseSelection::gainCount() const { return countOf(arrays_->gains); }
bool StepwiseSelection::enteredAt(int32_t i) const { return entryOf(arrays_->entered, i) != 0; }
int32_t StepwiseSelection::indexAt(int32_t i) const { return entryOf(arrays_->indices, i); }
double StepwiseSelection::tStatisticAt(int32_t i) const { return entryOf(arrays_->tStatistics, i); }
double StepwiseSelection::gainAt(int32_t i) const { return entryOf(arrays_->gains, i); }
double StepwiseSelection::fitFractionAt(int32_t i) const { return entryOf(arrays_->fitFractions, i); }

void StepwiseSelection::setSteps(const std::vector<uint8_t>& flags, const std::vector<int32_t>& positions,
                                 const std::vector<double>& tStatistics, const std::vector<double>& gains,
                                 const std::vector<double>& fitFractions) {
  fill(arrays_->entered, flags);
  fill(arrays_->indices, positions);
  fill(arrays_->tStatistics, tStatistics);
  fill(arrays_->gains, gains);
  fill(arrays_->fitFractions, fitFractions);
}

StepwiseSelection::StepwiseSelection(int32_t method, int32_t growthStep)
    : method(method), growthStep(growthStep), arrays_(std::make_unique<Arrays>()) {
  // The method member is already set here, and allocateStatisticArrays reads it to choose the
  // arrays.
  allocateArrays(growthStep);
}

StepwiseSelection::StepwiseSelection(const StepwiseSelection& other) : arrays_(std::make_unique<Arrays>()) {
  assign(other);
}

StepwiseSelection& StepwiseSelection::operator=(const StepwiseSelection& other) {
  // assign releases this object's arrays before it copies, so a self-assignment let through would
  // lose them.
  if (this != &other) assign(other);
  return *this;
}

StepwiseSelection::~StepwiseSelection() = default;

void StepwiseSelection::assign(const StepwiseSelection& other) {
  releaseArrays();
  method = other.method;
  growthStep = other.growthStep;
  searchList = other.searchList;
  arrays_->entered = copyOf(other.arrays_->entered.get());
  arrays_->indices = copyOf(other.arrays_->indices.get());
  // The gains stand for the whole group of statistics: a source without them, as the combinatorial
  // search leaves it, copies just the flags and indices.
  if (other.arrays_->gains != nullptr) {
    arrays_->tStatistics = copyOf(other.arrays_->tStatistics.get());
    arrays_->gains = copyOf(other.arrays_->gains.get());
    arrays_->fitFractions = copyOf(other.arrays_->fitFractions.get());
  }
}

void StepwiseSelection::allocateArrays(int32_t n) {
  arrays_->entered = RecordArray<unsigned char>::construct(n);
  arrays_->indices = RecordArray<int>::construct(n);
  allocateStatisticArrays(n);
}

void StepwiseSelection::allocateStatisticArrays(int32_t n) {
  // The old arrays go first, because the method may have changed since they were made and may no
  // longer keep some of them.
  arrays_->tStatistics.reset();
  arrays_->gains.reset();
  arrays_->fitFractions.reset();
  // kUni and kStep keep t-statistics, gains and fit fractions, kSwap keeps gains and fit
  // fractions, and kComb keeps none of the three.
  if (method != kSwap && method != kComb) arrays_->tStatistics = RecordArray<double>::construct(n);
  if (method != kComb) {
    arrays_->gains = RecordArray<double>::construct(n);
    arrays_->fitFractions = RecordArray<double>::construct(n);
  }
}

void StepwiseSelection::resizeStepArrays(int32_t n) {
  resizeArray(arrays_->entered, n);
  resizeArray(arrays_->indices, n);
  resizeArray(arrays_->tStatistics, n);
  resizeArray(arrays_->gains, n);
  resizeArray(arrays_->fitFractions, n);
}

void StepwiseSelection::releaseArrays() {
  arrays_->entered.reset();
  arrays_->indices.reset();
  arrays_->tStatistics.reset();
  arrays_->gains.reset();
  arrays_->fitFractions.reset();
}

void StepwiseSelection::write(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  // The fixed part is 1 byte for the method, 2 for the growth step and six references of 18 bytes:
  // 1 + 2 + 108 = 111. A field added below has to change kRecordBytes and the reading constructor
  // too.
  diskBuffer record(file, kRecordType, kRecordBytes);
  record.writeByte(static_cast<uint8_t>(method));
  record.writeInt16(static_cast<int16_t>(growthStep));
  ObjRef text;
  record.writeNestedString(text, vstring(searchList.c_str()), recordtype::kCommand);
  // The arrays are identified by position alone, so this order must equal that of refs[1] to
  // refs[5] in the reading constructor.
  writeByteArrayRecord(record, arrays_->entered.get());
  writeIntArrayRecord(record, arrays_->indices.get());
  writeDoubleArrayRecord(record, arrays_->tStatistics.get());
  writeDoubleArrayRecord(record, arrays_->gains.get());
  writeDoubleArrayRecord(record, arrays_->fitFractions.get());
  if (threadErrorPending()) return;
  (void)record.finish(ref, nullptr, 0);
}

StepwiseSelection::StepwiseSelection(diskBuffer& record) : arrays_(std::make_unique<Arrays>()) {
  if (threadErrorPending()) return;
  const int32_t code = record.readByte();
  const int32_t step = record.readInt16();
  if (threadErrorPending()) return;
  // The code later selects arrays by method, so a value outside kUni to kComb is refused before it
  // reaches the member.
  if (code < kUni || code > kComb || step < 1) {
    threadErrorSet(errorcode::kDamagedRecord);
    return;
  }
  // Every reference is checked before any is followed.
  ObjRef refs[6];
  for (ObjRef& r : refs) r = record.readObjectRef();
  if (threadErrorPending()) return;
  // The search text may be held as a command or as a plain string record, or be absent.
  if (!referenceIs(refs[0], recordtype::kCommand) && refs[0].type != recordtype::kString) {
    threadErrorSet(errorcode::kDamagedRecord);
    return;
  }
  for (int32_t i = 1; i < 6; ++i) {
    if (!referenceIs(refs[i], kArrayRecordType)) {
      threadErrorSet(errorcode::kDamagedRecord);
      return;
    }
  }
  workIOFile& file = record.file();
  const vstring text = refs[0].type == recordtype::kNone ? vstring() : readStringRecord(file, refs[0]);
  auto flags = arrayAt<unsigned char>(file, refs[1]);
  auto positions = arrayAt<int>(file, refs[2]);
  auto statistics = arrayAt<double>(file, refs[3]);
  auto gainArray = arrayAt<double>(file, refs[4]);
  auto fits = arrayAt<double>(file, refs[5]);
  // One check covers the text and all five arrays; nothing has been stored in the members yet, so
  // the return leaves no half-read state.
  if (threadErrorPending()) return;
  method = code;
  growthStep = step;
  searchList = std::string(text.view());
  arrays_->entered = std::move(flags);
  arrays_->indices = std::move(positions);
  arrays_->tStatistics = std::move(statistics);
  arrays_->gains = std::move(gainArray);
  arrays_->fitFractions = std::move(fits);
}

}  // namespace tamrix
