// Record 73, the panel results, 138 bytes (228 in weights state 0):
// int32 cross-section count, int32 period count, references to the term
// list and the period list (text records), int16 weights state, int16
// weights dimension, references to the components and the thetas; in state
// 0 references to the section thetas, period thetas, group variances, group
// weights and group covariance; then references to the instrument
// weighting and, from version 800479 on, to the cross-section and period
// effects tables. Trailing part: the effects as doubles.

#include "estimation/equation/tscx_eq_estimates.h"

#include "data/matrix/triangular_matrix.h"
#include "data/series/series.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/record_values.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kTablesFromVersion = 800479;
constexpr int32_t kRef = ObjRef::kBytes;
// Counts and texts before the weights; the weights' own part; what follows.
constexpr int32_t kHeadBytes = 4 + 4 + 2 * kRef;
// With 18-byte references the head takes 44 bytes, this part 40 and the group block 90. Three
// closing references add 54, which gives 138, or 228 with the group block.
constexpr int32_t kWeightsHeadBytes = 2 + 2 + 2 * kRef;
constexpr int32_t kGroupBlockBytes = 5 * kRef;

// Keeps an error that is already pending, so the first cause is the one reported. It answers false
// so that a reader can fail in a single return statement.
bool failTscxEstimates(int32_t code) {
  if (!threadErrorPending()) threadErrorSet(code);
  return false;
}

std::unique_ptr<Vector> vectorOf(int32_t n) { return std::make_unique<Vector>(n, true, true); }

std::unique_ptr<Vector> copyOf(const std::unique_ptr<Vector>& v) {
  if (v == nullptr) return nullptr;
  auto out = vectorOf(v->elementCount());
  for (int32_t i = 0; i < v->elementCount(); ++i) *out->elementAddress(0, i) = *v->elementAddress(0, i);
  return out;
}

std::unique_ptr<TriangularMatrix> copyOf(const std::unique_ptr<TriangularMatrix>& m) {
  if (m == nullptr) return nullptr;
  return TriangularMatrix::constructFrom(*m);
}

int64_t elements(const Vector* v) { return v != nullptr ? v->elementCount() : 0; }
// The count is widened before multiplying: order 50000 gives a product of 2500050000, beyond 32
// bits, although the halved result would fit. Order 3 gives 6 elements.
int64_t packed(const TriangularMatrix* m) {
  return m != nullptr ? int64_t{m->order()} * (m->order() + 1) / 2 : 0;
}

// A nested object of the class or none; another class is damage.
template <class T>
bool readOptional(diskBuffer& record, std::unique_ptr<T>& out) {
  out.reset();
  // The nested object is owned as its base class until its type is known, so one of the wrong
  // class is destroyed on the failing return.
  std::unique_ptr<object> built(record.readNestedObject());
  if (threadErrorPending()) return false;
  if (built == nullptr) return true;
  auto* typed = dynamic_cast<T*>(built.get());
  if (typed == nullptr) return failTscxEstimates(errorcode::kNotAWorkfile);
  (void)built.release();
  // Ownership has already left the base pointer at this point; the object would otherwise be
  // deleted twice.
  out.reset(typed);
  return true;
}

bool readText(diskBuffer& record, std::optional<std::string>& out) {
  const ObjRef ref = [&] {
    // readString answers empty for an empty reference; the reference tells
    // an absent text from an empty one.
    ObjRef r{};
    uint8_t bytes[kRef];
    // Peeking leaves the read position alone, so readString below still consumes the same
    // reference.
    if (record.peekBytes(bytes, kRef, 0)) r = ObjRef::fromBytes(bytes, record.file().isBigEndian());
    return r;
  }();
  const vstring text = record.readString();
  if (threadErrorPending()) return false;
  if (ref.type == 0) {
    out.reset();
  } else {
    out = std::string(text.view());
  }
  return true;
}

// Absent and empty texts are written alike, so an empty text comes back from the file as no value.
void writeText(diskBuffer& record, const std::optional<std::string>& text) {
  ObjRef nested;
  // An empty text is stored as no text.
  if (!text || text->empty()) {
    // The blank reference still fills its place in the fixed part; without it every later field
    // would be read from the wrong offset.
    record.writeObjectRef(ObjRef{});
    return;
  }
  record.writeNestedString(nested, vstring(text->c_str()), recordtype::kString);
}

}  // namespace

// Weights.

PanelGlsWeights::PanelGlsWeights() = default;
PanelGlsWeights::~PanelGlsWeights() = default;

// Drops the matrices but leaves state and dimension alone; callers set those themselves, as init
// and copyFrom do.
void PanelGlsWeights::release() {
  components.reset();
  thetas.reset();
  sectionThetas.reset();
  periodThetas.reset();
  groupVariances.reset();
  groupWeights.reset();
  groupCovariance.reset();
}

void PanelGlsWeights::init() {
  release();
  state = glsstate::kEmpty;
  dimension = 0;
}

// The variant decides which blocks exist. Variants 5 to 7 get three components plus thetas, 1 and
// 3 get a variance and a weight per group, and 2 and 4 get a full covariance between groups. Any
// other variant allocates nothing but is still marked filled. Old blocks are released first, so
// none survives a change of variant.
void PanelGlsWeights::allocate(int32_t variant, int32_t crossSections, int32_t periods, bool balanced) {
  init();
  if (threadErrorPending()) return;
  if (variant >= 5 && variant <= 7) {
    components = vectorOf(3);
    if (balanced) {
      thetas = vectorOf(3);
    } else {
      // Unbalanced panels need a theta for each section or period instead of three shared ones:
      // variant 7 with 10 cross-sections and 20 periods makes vectors of 10 and 20.
      if (variant == 5 || variant == 7) sectionThetas = vectorOf(crossSections);
      if (variant == 6 || variant == 7) periodThetas = vectorOf(periods);
    }
  } else if (variant == 1 || variant == 3) {
    // Dimension 1 means that the groups are cross-sections, 2 that they are periods. For variants
    // 5 to 7 it stays 0 from init.
    dimension = variant == 1 ? 1 : 2;
    const int32_t r = dimension == 1 ? crossSections : periods;
    groupVariances = vectorOf(r);
    groupWeights = vectorOf(r);
  } else if (variant == 2 || variant == 4) {
    dimension = variant == 2 ? 1 : 2;
    groupCovariance = std::make_unique<TriangularMatrix>(dimension == 1 ? crossSections : periods);
  }
  state = glsstate::kFilled;
}

void PanelGlsWeights::copyFrom(const PanelGlsWeights& other) {
  // Without this test a self-copy would release the blocks it is about to read.
  if (this == &other) return;
  release();
  state = other.state;
  dimension = other.dimension;
  components = copyOf(other.components);
  thetas = copyOf(other.thetas);
  sectionThetas = copyOf(other.sectionThetas);
  periodThetas = copyOf(other.periodThetas);
  groupVariances = copyOf(other.groupVariances);
  groupWeights = copyOf(other.groupWeights);
  groupCovariance = copyOf(other.groupCovariance);
}

void PanelGlsWeights::dropGroupBlocks() {
  // Has to be evaluated before the resets, after which it would be false in every case.
  const bool any = sectionThetas || periodThetas || groupVariances || groupWeights || groupCovariance;
  sectionThetas.reset();
  periodThetas.reset();
  groupVariances.reset();
  groupWeights.reset();
  groupCovariance.reset();
  state = any ? glsstate::kEmpty : glsstate::kNoGroupBlocks;
}

int64_t PanelGlsWeights::storedBytes() const {
  return 8 * (elements(sectionThetas.get()) + elements(periodThetas.get()) + elements(groupVariances.get()) +
              packed(groupCovariance.get()));
}

// Picks the rows and columns of the groups marked present, giving a smaller matrix in the same
// group order. There must be one flag for each group of the covariance, otherwise the answer is
// false. When no group is present the matrix passed in is not changed and the answer is true.
bool PanelGlsWeights::covarianceSubset(TriangularMatrix& out, std::span<const uint8_t> present) const {
  if (threadErrorPending() || groupCovariance == nullptr) return false;
  const int32_t r = groupCovariance->order();
  if (static_cast<int32_t>(present.size()) != r) return false;
  std::vector<int32_t> kept;
  for (int32_t g = 0; g < r; ++g) {
    // Flags 1, 0, 1 give kept = {0, 2}, so element (0, 1) of the result comes from element (0, 2)
    // of the full covariance. Because the indices ascend, the column is never below the row in
    // either matrix.
    if (present[size_t(g)] != 0) kept.push_back(g);
  }
  const auto m = static_cast<int32_t>(kept.size());
  if (out.order() != m && m > 0) (void)out.resize(m, 0.0, false);
  if (threadErrorPending()) return false;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = j; i < m; ++i)
      *out.elementAddress(j, i) = *groupCovariance->elementAddress(kept[size_t(j)], kept[size_t(i)]);
  return true;
}

// Must agree with what writeFields puts out, 40 bytes or 130 when filled, because write sizes the
// record from it before any field is written.
int32_t PanelGlsWeights::fieldBytes() const {
  return kWeightsHeadBytes + (state == glsstate::kFilled ? kGroupBlockBytes : 0);
}

void PanelGlsWeights::writeFields(diskBuffer& record) const {
  ObjRef nested;
  record.writeInt16(state);
  record.writeInt16(dimension);
  record.writeNestedObject(nested, components.get(), false);
  record.writeNestedObject(nested, thetas.get(), false);
  // The five group references exist only in the filled state; readRecord derives the expected
  // record size from the same condition.
  if (state != glsstate::kFilled) return;
  record.writeNestedObject(nested, sectionThetas.get(), false);
  record.writeNestedObject(nested, periodThetas.get(), false);
  record.writeNestedObject(nested, groupVariances.get(), false);
  record.writeNestedObject(nested, groupWeights.get(), false);
  record.writeNestedObject(nested, groupCovariance.get(), false);
}

// Reads the fields in the order writeFields puts them out. State and dimension are checked before
// they reach the members, since the state decides how many references follow.
bool PanelGlsWeights::readFields(diskBuffer& record) {
  init();
  const int16_t s = record.readInt16();
  const int16_t d = record.readInt16();
  if (threadErrorPending()) return false;
  if (s < glsstate::kFilled || s > glsstate::kEmpty || d < 0 || d > 2)
    return failTscxEstimates(errorcode::kNotAWorkfile);
  state = s;
  dimension = d;
  if (!readOptional(record, components) || !readOptional(record, thetas)) return false;
  if (state != glsstate::kFilled) return true;
  // The chain stops at the first failure, so nothing more is read once an error is pending.
  return readOptional(record, sectionThetas) && readOptional(record, periodThetas) &&
         readOptional(record, groupVariances) && readOptional(record, groupWeights) &&
         readOptional(record, groupCovariance);
}

// Panel results.

TsCxEqEstimates::TsCxEqEstimates(Equation* owner, int32_t n)
    : Vector(n, true, true), instrumentWeighting(std::make_unique<TriangularMatrix>(1)), owner_(owner) {}

TsCxEqEstimates::~TsCxEqEstimates() = default;

// Makes deep copies of the effects, weights and tables, so both objects can change independently.
// The owner is not copied: the target stays with its own equation.
void TsCxEqEstimates::copy(const TsCxEqEstimates& other) {
  if (this == &other || threadErrorPending()) return;
  std::vector<double> values(static_cast<size_t>(other.elementCount()));
  for (size_t i = 0; i < values.size(); ++i) values[i] = other.effectAt(static_cast<int32_t>(i));
  setEffects(values);
  crossSectionCount = other.crossSectionCount;
  periodCount = other.periodCount;
  termList = other.termList;
  periodList = other.periodList;
  glsWeights.copyFrom(other.glsWeights);
  instrumentWeighting = copyOf(other.instrumentWeighting);
  // The tables are optional, and one absent in the source is cleared in the target, not left from
  // earlier results.
  crossSectionEffects = other.crossSectionEffects != nullptr ? other.crossSectionEffects->copy() : nullptr;
  periodEffects = other.periodEffects != nullptr ? other.periodEffects->copy() : nullptr;
}

void TsCxEqEstimates::setEffects(const std::vector<double>& values) {
  if (threadErrorPending()) return;
  const auto n = static_cast<int32_t>(values.size());
  // A matrix has at least one row: an estimation without effects keeps an
  // empty vector as it was made.
  if (n > 0 && n != elementCount()) (void)resizeFill(1, n, 0.0, false);
  if (threadErrorPending() || (n == 0 && elementCount() != 0)) return;
  for (int32_t i = 0; i < n; ++i) *elementAddress(0, i) = values[size_t(i)];
}

// The group blocks and the instrument weighting are dropped together or not at all, while
// components and thetas are kept. A measured size equal to the limit still passes.
void TsCxEqEstimates::limitStoredSize() {
  const int64_t bytes = glsWeights.storedBytes() + 8 * packed(instrumentWeighting.get());
  if (bytes <= kStoredWeightsLimit) return;
  glsWeights.dropGroupBlocks();
  instrumentWeighting.reset();
}

void TsCxEqEstimates::fillEffectsSeries(series& target, SampleObservations* sample, double d) const {
  if (threadErrorPending()) return;
  // Zeroing first gives a defined result when a table is absent: with neither table the series is
  // 0 throughout.
  for (int32_t j = 0; j < target.obsCount(); ++j) (void)target.setValueAt(j, 0.0);
  // The outcome of applying a table is ignored, so the period effects are still tried when the
  // cross-section effects fail.
  for (const FixedEffectSpec* table : {crossSectionEffects.get(), periodEffects.get()}) {
    if (table == nullptr) continue;
    ThreadErrorScope scope;
    (void)table->applyByName(target, sample, d, 1.0, 1.0);
  }
}

void TsCxEqEstimates::write(workIOFile& file, ObjRef& ref) {
  // Cleared before the error check, so a write that does not happen leaves no old reference
  // behind.
  ref.clear();
  if (threadErrorPending()) return;
  // The size is fixed here, ahead of the fields, so it has to count exactly the references written
  // below: the head, the weights' part for their present state and three more.
  diskBuffer record(file, tscxrecord::kEstimates, kHeadBytes + glsWeights.fieldBytes() + 3 * kRef);
  record.writeInt32(crossSectionCount);
  record.writeInt32(periodCount);
  writeText(record, termList);
  writeText(record, periodList);
  glsWeights.writeFields(record);
  ObjRef nested;
  record.writeNestedObject(nested, instrumentWeighting.get(), false);
  record.writeNestedObject(nested, crossSectionEffects.get(), false);
  record.writeNestedObject(nested, periodEffects.get(), false);
  std::vector<double> values(static_cast<size_t>(elementCount()));
  for (size_t i = 0; i < values.size(); ++i) values[i] = effectAt(static_cast<int32_t>(i));
  // The effects follow the fixed part as plain doubles, so their number is not stored separately;
  // the reader derives it from the trailing length.
  const std::string bytes = bytesOfValues(values);
  (void)record.finish(ref, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Checks the record in two stages. Sizes known without reading come first; the exact size depends
// on the weights state, so it is tested once the counts and texts before that state have been
// read. The object under construction is discarded on any failure, so a caller gets complete
// results or null.
std::unique_ptr<TsCxEqEstimates> TsCxEqEstimates::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return nullptr;
  const bool tables = record.file().version() >= kTablesFromVersion;
  // The fixed part must hold the fields its weights state asks for, and
  // the trailing part whole doubles, before anything is read into memory.
  const int32_t declared = record.declaredSize();
  const int64_t trailing = record.reference().trailingSize;
  // The smallest size is head plus weights head, 44 + 40 = 84 bytes, which ensures that the state
  // peeked at below lies within the declared part.
  if (declared < kHeadBytes + kWeightsHeadBytes || trailing < 0 || trailing % 8 != 0 ||
      !record.file().holds(record.reference().trailingPosition(), trailing)) {
    failTscxEstimates(errorcode::kNotAWorkfile);
    return nullptr;
  }
  auto out = std::make_unique<TsCxEqEstimates>(nullptr, 0);
  out->crossSectionCount = record.readInt32();
  out->periodCount = record.readInt32();
  if (!readText(record, out->termList) || !readText(record, out->periodList)) return nullptr;
  uint8_t stateBytes[2];
  // The state is only peeked at, because readFields reads it again as its first field.
  if (!record.peekBytes(stateBytes, 2, 0)) return nullptr;
  // Peeked bytes are raw, so the file's byte order is applied by hand: 01 00 in a little-endian
  // file and 00 01 in a big-endian one both give 1.
  const int16_t state = static_cast<int16_t>(
      record.file().isBigEndian() ? stateBytes[0] << 8 | stateBytes[1] : stateBytes[0] | stateBytes[1] << 8);
  // With tables the size is 138 bytes, or 228 when filled; a file from before the tables has one
  // closing reference instead of three, which gives 102 or 192. An unknown state counts as not
  // filled here and is refused by readFields.
  const int32_t expected = kHeadBytes + kWeightsHeadBytes +
                           (state == glsstate::kFilled ? kGroupBlockBytes : 0) + kRef * (tables ? 3 : 1);
  if (declared != expected || out->crossSectionCount < 0 || out->periodCount < 0) {
    failTscxEstimates(errorcode::kNotAWorkfile);
    return nullptr;
  }
  if (!out->glsWeights.readFields(record)) return nullptr;
  if (!readOptional(record, out->instrumentWeighting)) return nullptr;
  // Older files have no such references, so both tables stay null for them.
  if (tables &&
      (!readOptional(record, out->crossSectionEffects) || !readOptional(record, out->periodEffects)))
    return nullptr;
  std::vector<double> values;
  // The -1 accepts any number of effects, as no count in the fixed part says how many there are.
  if (!readTrailingValues(record, values, -1)) return nullptr;
  out->setEffects(values);
  if (threadErrorPending()) return nullptr;
  return out;
}

// Answers a table built from the stored effects: cross-section effects for which = 0, period
// effects for any other value. An equation that is not estimated and one that lacks the effects
// raise different errors.
std::unique_ptr<DenseTable> equationEffectsTable(const Equation& equation, int32_t which) {
  if (threadErrorPending()) return nullptr;
  if (!equation.isEstimated()) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  const TsCxEqEstimates* panel = equation.panelEstimates();
  // Missing panel results and a missing table both end as null and share the error below.
  const FixedEffectSpec* table = panel == nullptr ? nullptr
                                 : which == 0     ? panel->crossSectionEffects.get()
                                                  : panel->periodEffects.get();
  if (table == nullptr) {
    threadErrorSet(errorcode::kNoSuchEffects);
    return nullptr;
  }
  return table->effectsTable(which != 0);
}

void registerPanelEstimatesRecords() {
  // The panel record nests effects tables, so their readers are registered along with its own.
  registerEffectsTableRecordReaders();
  (void)recordtype::registerRecordReader(tscxrecord::kEstimates, [](diskBuffer& record, int32_t) -> object* {
    // The registry works with raw object pointers, so ownership passes to whoever called the
    // reader; a failed read passes on null.
    return TsCxEqEstimates::readRecord(record).release();
  });
}

}  // namespace tamrix
