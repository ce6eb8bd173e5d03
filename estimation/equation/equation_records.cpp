// The equation records. Every number is little-endian (reversed in a
// big-endian file); a reference is the 18-byte ObjRef; NA in a trailing part
// is stored as 1e-37.
//
// Statistics, type 101: fixed part max(26 n, 2) bytes: int16 n, then per
// entry int16 slot key, int16 catalogue key, byte display mode, float64.
// Statistics, type 18 (older program versions): fixed part one string
// reference per extra statistic (its catalogue label, at most 20); trailing
// part 20 + extras float64, the standard statistics at 0 .. 19, the extras
// behind them.
// Estimates, type 17: sample text, the statistics (18), covariance (15),
// the unweighted statistics (18), D the extra array (14), E the extra matrix
// (13), int32 time, int16 k and the first k header lines, the statistics
// (101), the unweighted statistics (101), int16 e and e named values (name,
// value, standard error), int16 r and the header lines from the eleventh,
// F the packed factor of the instrument weighting matrix (14), G the
// equation's panel results (73) or none.
// Trailing part: the coefficient values.
// Equation: 660 fixed bytes; writeFields gives the order. Text objects A-D
// are the instrument, variance, trend and stepwise texts, E and F the
// dependent variable's text and formula, H the series formula and I the
// label texts and the sample as entered (one line each, see LabelBlock).

#include "estimation/equation/equation_records.h"

#include "estimation/equation/nsreg_results.h"

#include "estimation/equation/stepwise_selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/iv_transfers.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/record_values.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "lang/keywords/summary_stats.h"
#include "objects/keywords/summary_stat_keys.h"
#include "output/text/text_object.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/string_records.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kRefBytes = ObjRef::kBytes;

// Version gates of the readers.
constexpr int32_t kOldStatisticsUpTo = 800492;
constexpr int32_t kElementListAfter = 800510;
constexpr int32_t kMoreLabelsAfter = 800607;
constexpr int32_t kLastObjectsAfter = 800611;
constexpr int32_t kBackcastTextBelow = 800010;
constexpr int32_t kTextEFrom = 800008;
constexpr int32_t kPoolTextEUpTo = 800017;
constexpr int32_t kTextFFrom = 800438;
constexpr int32_t kResultsViewAfter = 800468;
constexpr int32_t kLimitTextAfter = 800473;
constexpr int32_t kVersionCodeAfter = 800474;
constexpr int32_t kOptionRecordAfter = 800501;

constexpr int32_t kEquationFixedBytes = 660;
constexpr int16_t kUnstoredVersionCode = 4000;
constexpr int32_t kLegacyStandardCount = 20;
constexpr int32_t kLegacyMostExtras = 20;
constexpr int32_t kFirstExtraKey = 20;
constexpr int32_t kLabelsInFirstBlock = 10;
// Statistics of the fit that older generations kept under other keys: their
// observations are copied to the number of cases, and these keys of theirs
// are dropped.
constexpr int32_t kOldCopiedKey = summarystat::kObservations;
constexpr int32_t kCopiedKey = summarystat::kCaseCount;
constexpr int32_t kDroppedKeys[] = {summarystat::kWeightScale, summarystat::kHacBandwidth,
                                    summarystat::kLongRunVariance};

bool fail(int32_t code) {
  if (!threadErrorPending()) threadErrorSet(code);
  return false;
}

// The fixed part left to read holds `count` items of `bytes` each.
bool fitsRecord(const diskBuffer& record, int64_t count, int64_t bytes) {
  if (count < 0) return fail(errorcode::kRecordOverflow);
  if (count * bytes > int64_t{record.declaredSize()} - record.position())
    return fail(errorcode::kDamagedRecord);
  return true;
}

int32_t finishWithValues(diskBuffer& record, ObjRef& ref, const std::vector<double>& values) {
  const std::string bytes = bytesOfValues(values);
  return record.finish(ref, bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::string fromVstring(const vstring& text) { return std::string(text.view()); }

void writeString(diskBuffer& record, const std::string& text, int16_t type = recordtype::kString) {
  ObjRef ref;
  record.writeNestedString(ref, vstringOf(text), type);
}

// A text object: absent as an empty reference, present (even empty) as a
// text record.
void writeTextObject(diskBuffer& record, const std::optional<std::string>& text) {
  ObjRef ref;
  if (!text) {
    record.writeObjectRef(ref);
    return;
  }
  TextObject object;
  object.appendBuffer(*text);
  record.writeNestedObject(ref, &object, false);
}

// Reads a text reference: a text record or a string record (which older
// files may hold); anything else is damage.
std::optional<std::string> readTextObject(diskBuffer& record) {
  const ObjRef ref = record.readObjectRef();
  if (threadErrorPending() || ref.type == recordtype::kNone) return std::nullopt;
  workIOFile& file = record.file();
  if (ref.type == recordtype::kString || ref.type == recordtype::kCommand) {
    const vstring text = readStringRecord(file, ref);
    if (threadErrorPending()) return std::nullopt;
    return fromVstring(text);
  }
  std::unique_ptr<object> built(file.buildObject(ref, nullptr));
  if (threadErrorPending()) return std::nullopt;
  auto* text = dynamic_cast<TextObject*>(built.get());
  if (text == nullptr) {
    fail(errorcode::kNotAWorkfile);
    return std::nullopt;
  }
  return std::string(text->view());
}

// An object of the record that this version keeps nothing of: read and
// dropped. One that no class reads is passed over: the equation loads
// without it and the page reports the partial load.
void skipObject(diskBuffer& record) {
  std::unique_ptr<object> built(record.readNestedObject());
  if (currentThreadErrorCode() != errorcode::kCannotBeLoaded) return;
  threadErrorClear();
  record.file().notePassedOver();
}

template <class T>
std::unique_ptr<T> readTyped(diskBuffer& record) {
  std::unique_ptr<object> built(record.readNestedObject());
  if (threadErrorPending() || built == nullptr) return nullptr;
  auto* typed = dynamic_cast<T*>(built.get());
  if (typed == nullptr) {
    fail(errorcode::kNotAWorkfile);
    return nullptr;
  }
  (void)built.release();
  return std::unique_ptr<T>(typed);
}

// The label texts and the sample as entered, one line each: "-" for an
// absent text, else "+" and the text with backslashes, line feeds and
// carriage returns escaped.
class LabelBlock {
 public:
  static std::string encode(const std::vector<const std::optional<std::string>*>& texts) {
    std::string out;
    for (const auto* text : texts) {
      if (!text->has_value()) {
        out += "-\n";
        continue;
      }
      out += '+';
      for (const char c : **text) {
        if (c == '\\')
          out += "\\\\";
        else if (c == '\n')
          out += "\\n";
        else if (c == '\r')
          out += "\\r";
        else
          out += c;
      }
      out += '\n';
    }
    return out;
  }
  static std::vector<std::optional<std::string>> decode(const std::string& block, size_t count) {
    std::vector<std::optional<std::string>> texts(count);
    size_t at = 0;
    for (size_t i = 0; i < count && at < block.size(); ++i) {
      const size_t end = std::min(block.find('\n', at), block.size());
      const std::string line = block.substr(at, end - at);
      at = end + 1;
      if (line.empty() || line[0] != '+') continue;
      std::string text;
      for (size_t k = 1; k < line.size(); ++k) {
        if (line[k] != '\\' || k + 1 == line.size()) {
          text += line[k];
          continue;
        }
        const char next = line[++k];
        text += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
      }
      texts[i] = std::move(text);
    }
    return texts;
  }
};

// Where standard statistic k stands in the older 20-element form; -1 for
// the Hannan-Quinn criterion, which it has no place for, so that the F-
// statistic to the J-statistic stand one place lower.
int32_t legacySlotOfKey(int32_t key) {
  if (key == summarystat::kHannanQuinn || key < 0 || key >= kDirectSummaryStatKeys) return -1;
  return key >= summarystat::kFStatistic && key <= summarystat::kJStatistic ? key - 1 : key;
}

// A statistic the older form carries by its label.
const SummaryStatInfo* legacyExtraInfo(const SummaryStat& entry) {
  if (entry.slotKey < kFirstExtraKey) return nullptr;
  const SummaryStatInfo* info = findSummaryStatInfo(entry.catalogueKey);
  return info != nullptr && info->label != nullptr && info->label[0] != '\0' ? info : nullptr;
}

bool isArchFormOfOptions(int32_t mainCode) { return mainCode == method::kArch; }

}  // namespace

// Statistics lists.

void SummaryStatList::setStandardValues(const double* values) {
  for (int32_t key = 0; key < kDirectSummaryStatKeys; ++key) {
    const int32_t slot = legacySlotOfKey(key);
    if (slot >= 0 && !isNA(values[slot])) setValue(values[slot], key);
  }
}

bool SummaryStatList::setByLabel(double value, const std::string& label) {
  const int32_t key = summaryStatKeyFromLabel(label);
  if (key < 0) return false;
  setValue(value, key);
  return true;
}

summary_stat::summary_stat(diskBuffer& record, bool current) {
  if (threadErrorPending()) return;
  if (current) {
    const int16_t n = record.readInt16();
    if (threadErrorPending() || !fitsRecord(record, n, 13)) return;
    for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
      const int16_t slot = record.readInt16();
      const int16_t catalogue = record.readInt16();
      const uint8_t mode = record.readByte();
      const double value = record.readDouble();
      if (!threadErrorPending()) list.setValue(value, slot, catalogue, mode);
    }
    if (threadErrorPending()) list = SummaryStatList();
    return;
  }
  // Newer files keep their statistics in the type-101 records.
  if (record.file().version() > kOldStatisticsUpTo) return;
  const int32_t m = record.declaredSize() / kRefBytes;
  std::vector<std::string> labels;
  for (int32_t j = 0; j < m && !threadErrorPending(); ++j) labels.push_back(fromVstring(record.readString()));
  std::vector<double> values;
  if (!readTrailingValues(record, values, kLegacyStandardCount + m)) return;
  list.setStandardValues(values.data());
  for (int32_t j = 0; j < m; ++j) {
    const double value = values[static_cast<size_t>(kLegacyStandardCount + j)];
    if (!isNA(value)) (void)list.setByLabel(value, labels[static_cast<size_t>(j)]);
  }
}

void summary_stat::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  const int32_t n = list.count();
  diskBuffer record(file, eqrecord::kStatistics, std::max(26 * n, 2));
  record.writeInt16(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const SummaryStat& entry = list.at(i);
    record.writeInt16(entry.slotKey);
    record.writeInt16(entry.catalogueKey);
    record.writeByte(entry.displayMode);
    record.writeDouble(entry.value);
  }
  (void)record.finish(ref, nullptr, 0);
}

void summary_stat::writeWithOption(workIOFile& file, ObjRef& ref, int32_t /*option*/) {
  writeLegacy(file, ref);
}

void summary_stat::writeLegacy(workIOFile& file, ObjRef& ref) const {
  if (threadErrorPending()) return;
  std::vector<double> work(2 * kLegacyStandardCount, NA);
  for (int32_t i = 0; i < list.count(); ++i) {
    const int32_t slot = legacySlotOfKey(list.at(i).slotKey);
    if (slot >= 0) work[static_cast<size_t>(slot)] = list.at(i).value;
  }
  std::vector<const char*> labels;
  for (int32_t i = 0; i < list.count() && static_cast<int32_t>(labels.size()) < kLegacyMostExtras; ++i) {
    const SummaryStatInfo* info = legacyExtraInfo(list.at(i));
    if (info == nullptr) continue;
    work[static_cast<size_t>(kLegacyStandardCount) + labels.size()] = list.at(i).value;
    labels.push_back(info->label);
  }
  const auto extras = static_cast<int32_t>(labels.size());
  diskBuffer record(file, eqrecord::kStatisticsOld, kRefBytes * extras);
  for (const char* label : labels) {
    ObjRef labelRef;
    record.writeNestedString(labelRef, vstring(label), recordtype::kString);
  }
  work.resize(static_cast<size_t>(kLegacyStandardCount + extras));
  (void)finishWithValues(record, ref, work);
}

// Estimation sample option.

std::string stripEstimationSampleOption(const std::string& text) {
  const size_t at = text.find(",ESTSMPL=");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + "]";
}

std::string restoreEstimationSampleOption(const std::string& text, const std::string& sampleText) {
  if (text.find('[') == std::string::npos || text.empty()) return text;
  const size_t sampleAt = text.find("ESTSMPL");
  const size_t backcastAt = text.find("BACKCAST", sampleAt == std::string::npos ? 0 : sampleAt);
  if (backcastAt == std::string::npos) return text;
  return text.substr(0, text.size() - 1) + ",ESTSMPL=\"" + sampleText + "\"]";
}

EquationRecordHooks& equationRecordHooks() {
  static EquationRecordHooks hooks;
  return hooks;
}

// Estimates.

namespace {

// Header lines of the record: the count and the lines, which the record
// splits into the first ten and the rest.
struct LabelCounts {
  int32_t total;
  int32_t first;
  int32_t rest;
};

LabelCounts labelCounts(int32_t total) {
  return {total, std::min(total, kLabelsInFirstBlock), std::max(total - kLabelsInFirstBlock, 0)};
}

// The holder the factory hands back for a type-17 record.
class EstimatesRecord final : public object {
 public:
  explicit EstimatesRecord(diskBuffer& record) : estimates(std::make_unique<EqEstimates>(record)) {}
  std::unique_ptr<EqEstimates> estimates;
};

std::unique_ptr<Vector> vectorOf(const std::vector<double>& values) {
  auto vector = std::make_unique<Vector>(static_cast<int32_t>(values.size()), true, false);
  for (size_t i = 0; i < values.size(); ++i) *vector->elementAddress(0, static_cast<int32_t>(i)) = values[i];
  return vector;
}

std::vector<double> valuesOf(const Vector& vector) {
  std::vector<double> values(static_cast<size_t>(vector.elementCount()));
  for (size_t i = 0; i < values.size(); ++i) values[i] = *vector.elementAddress(0, static_cast<int32_t>(i));
  return values;
}

}  // namespace

void EqEstimates::write(workIOFile& file, ObjRef& ref, object* lastResult) const {
  ref.clear();
  if (threadErrorPending()) return;
  const LabelCounts labels = labelCounts(lineCount_);
  const auto e = static_cast<int32_t>(namedValues.size());
  diskBuffer record(file, eqrecord::kEstimates, kRefBytes * (labels.total + 10 + e) + 16 * e + 10);
  ObjRef nested;
  record.writeNestedString(nested, vstringOf(sampleText), recordtype::kString);
  summary_stat statistics(statistics_);
  record.writeNestedObjectWithOption(nested, &statistics, 0);
  std::unique_ptr<TriangularMatrix> covariance;
  if (k_ > 0) {
    covariance = std::make_unique<TriangularMatrix>(k_);
    for (int32_t j = 0; j < k_; ++j)
      for (int32_t i = j; i < k_; ++i) *covariance->elementAddress(j, i) = this->covariance(i, j);
  }
  record.writeNestedObject(nested, covariance.get(), false);
  std::unique_ptr<summary_stat> unweighted;
  if (unweighted_ != nullptr) unweighted = std::make_unique<summary_stat>(*unweighted_);
  record.writeNestedObjectWithOption(nested, unweighted.get(), 0);
  std::unique_ptr<Vector> extra;
  if (extraArray && !extraArray->empty()) extra = vectorOf(*extraArray);
  record.writeNestedObject(nested, extra.get(), false);
  std::unique_ptr<Matrix> extraCells;
  if (extraMatrix && extraMatrix->rows > 0 && extraMatrix->columns > 0) {
    extraCells = std::make_unique<Matrix>(extraMatrix->columns, extraMatrix->rows, false);
    for (int32_t r = 0; r < extraMatrix->rows; ++r)
      for (int32_t c = 0; c < extraMatrix->columns; ++c)
        *extraCells->elementAddress(c, r) = extraMatrix->at(r, c);
  }
  record.writeNestedObject(nested, extraCells.get(), false);
  record.writeInt32(static_cast<int32_t>(time_));
  record.writeInt16(static_cast<int16_t>(labels.first));
  for (int32_t i = 0; i < labels.first; ++i)
    record.writeNestedString(nested, vstringOf(lines_[static_cast<size_t>(i)]), recordtype::kString);
  record.writeNestedObject(nested, &statistics, false);
  record.writeNestedObject(nested, unweighted.get(), false);
  record.writeInt16(static_cast<int16_t>(e));
  for (const auto& [value, standardError] : namedValues) {
    record.writeNestedString(nested, vstring(), recordtype::kString);
    record.writeDouble(value);
    record.writeDouble(standardError);
  }
  record.writeInt16(static_cast<int16_t>(labels.rest));
  for (int32_t i = labels.first; i < labels.total; ++i)
    record.writeNestedString(nested, vstringOf(lines_[static_cast<size_t>(i)]), recordtype::kString);
  std::unique_ptr<Vector> factor;
  if (weightingOrder > 0 && !weightingFactor.empty()) factor = vectorOf(weightingFactor);
  record.writeNestedObject(nested, factor.get(), false);
  record.writeNestedObject(nested, lastResult, false);
  (void)finishWithValues(record, ref, values_);
}

EqEstimates::EqEstimates(diskBuffer& record) : owner_(nullptr), time_(0), k_(0) {
  if (threadErrorPending()) return;
  const int32_t version = record.file().version();
  sampleText = fromVstring(record.readString());
  std::unique_ptr<summary_stat> statistics = readTyped<summary_stat>(record);
  std::unique_ptr<TriangularMatrix> covariance = readTyped<TriangularMatrix>(record);
  std::unique_ptr<summary_stat> unweighted = readTyped<summary_stat>(record);
  std::unique_ptr<Vector> extra = readTyped<Vector>(record);
  std::unique_ptr<Matrix> extraCells = readTyped<Matrix>(record);
  time_ = record.readTime();
  const int16_t first = record.readInt16();
  if (threadErrorPending() || !fitsRecord(record, first, kRefBytes)) return;
  if (first > kHeaderLineCount) {
    fail(errorcode::kRecordOverflow);
    return;
  }
  int32_t total = first;
  for (int32_t i = 0; i < first; ++i) lines_[static_cast<size_t>(i)] = fromVstring(record.readString());
  if (version > kOldStatisticsUpTo) {
    statistics = readTyped<summary_stat>(record);
    unweighted = readTyped<summary_stat>(record);
  }
  if (version > kElementListAfter) {
    const int16_t e = record.readInt16();
    if (threadErrorPending() || !fitsRecord(record, e, kRefBytes + 16)) return;
    namedValues.clear();
    for (int32_t i = 0; i < e && !threadErrorPending(); ++i) {
      (void)record.readString();
      const double value = record.readDouble();
      const double standardError = record.readDouble();
      namedValues.emplace_back(value, standardError);
    }
  }
  std::unique_ptr<Vector> factor;
  if (version > kMoreLabelsAfter) {
    const int16_t rest = record.readInt16();
    if (threadErrorPending() || !fitsRecord(record, rest, kRefBytes)) return;
    if (first + rest > kHeaderLineCount) {
      fail(errorcode::kRecordOverflow);
      return;
    }
    for (int32_t i = 0; i < rest; ++i)
      lines_[static_cast<size_t>(first + i)] = fromVstring(record.readString());
    total += rest;
    factor = readTyped<Vector>(record);
  }
  if (version > kLastObjectsAfter) {
    std::unique_ptr<object> last(record.readNestedObject());
    if (currentThreadErrorCode() == errorcode::kCannotBeLoaded) {
      threadErrorClear();
      record.file().notePassedOver();
    }
    lastResult_ = std::move(last);
  }
  if (threadErrorPending()) return;
  // Lines 1 to 3 are reserved for the sample and the observation counts.
  lineCount_ = std::max(total, kReservedHeaderLines);

  std::vector<double> values;
  if (!readTrailingValues(record, values, -1)) return;
  k_ = covariance != nullptr ? covariance->order() : 0;
  if (static_cast<int32_t>(values.size()) < k_) {
    fail(errorcode::kDamagedRecord);
    return;
  }
  values_ = std::move(values);
  covariance_.assign(static_cast<size_t>(k_) * k_, NA);
  for (int32_t i = 0; i < k_; ++i)
    for (int32_t j = 0; j < k_; ++j) this->covariance(i, j) = *covariance->elementAddress(j, i);
  if (statistics != nullptr) statistics_ = std::move(statistics->list);
  if (unweighted != nullptr) makeUnweightedStatistics() = std::move(unweighted->list);
  if (extra != nullptr) extraArray = valuesOf(*extra);
  if (extraCells != nullptr) {
    ExtraMatrix cells;
    cells.rows = extraCells->rowCount();
    cells.columns = extraCells->columnCount();
    cells.cells.resize(static_cast<size_t>(cells.rows) * cells.columns);
    for (int32_t r = 0; r < cells.rows; ++r)
      for (int32_t c = 0; c < cells.columns; ++c)
        cells.cells[static_cast<size_t>(r) * cells.columns + c] = *extraCells->elementAddress(c, r);
    extraMatrix = std::move(cells);
  }
  if (factor != nullptr) {
    std::vector<double> packed = valuesOf(*factor);
    // The order m of a packed triangle of m(m+1)/2 values.
    const auto m =
        static_cast<int32_t>(std::lround((std::sqrt(8.0 * static_cast<double>(packed.size()) + 1) - 1) / 2));
    if (static_cast<size_t>(m) * (m + 1) / 2 != packed.size()) {
      fail(errorcode::kNotAWorkfile);
      return;
    }
    weightingOrder = m;
    weightingFactor = std::move(packed);
  }
}

// Equations.

int16_t Equation::recordType() const {
  const EquationRecordHooks& hooks = equationRecordHooks();
  const int32_t m = mainMethod_;
  const int32_t v = estimateVersion_;
  // No results view is kept beside the estimates.
  const bool hasResultsView = false;
  const bool readableInOldForm =
      hooks.archBackcastFitsOlderRecords != nullptr && hooks.archBackcastFitsOlderRecords(*this);
  const bool fitsOldForm = hooks.archFitsClassicRecord != nullptr && hooks.archFitsClassicRecord(*this);
  int16_t t = (m == method::kArch && !readableInOldForm) || (estimated_ && hasResultsView)
                  ? eqrecord::kEquationWithView
                  : eqrecord::kEquationOld;
  if (m == method::kQreg || m == method::kStepls) t = eqrecord::kEquationArch;
  // ARCH: the classic form, else the older form when it can hold the
  // backcast options, else the newest.
  if (m == method::kArch)
    t = fitsOldForm         ? eqrecord::kEquationOld
        : readableInOldForm ? eqrecord::kEquationWithView
                            : eqrecord::kEquationArch;
  if ((!estimated_ || !hasResultsView) && m == method::kGmm && v >= kEstimateVersion)
    return eqrecord::kEquation;
  if (m == method::kGlm || m == method::kLiml || m == method::kCointreg) return eqrecord::kEquation;
  if (t == eqrecord::kEquationOld && v >= kEstimateVersion &&
      (m == method::kLeastSquares || m == method::kTsls) && !threadErrorPending()) {
    // The classic record keeps a plain covariance choice only.
    GmmOptionTransfer transfer(m);
    const auto rows = static_cast<int32_t>(std::min<int64_t>(observationCount(), INT32_MAX));
    const bool plain = transfer.accepts(options_, rows) && transfer.isPlainWeighting();
    if (threadErrorPending()) threadErrorClear();
    return plain ? eqrecord::kEquationOld : eqrecord::kEquation;
  }
  return t;
}

void Equation::writeFields(diskBuffer& record, const EquationOptions& options, bool pool) const {
  ObjRef nested;
  writeString(record, specification_, recordtype::kCommand);
  writeString(record, optionText(), recordtype::kCommand);
  writeTextObject(record, instrumentSpec_);
  writeTextObject(record, varianceSpec_);
  writeTextObject(record, trendSpec_);
  writeTextObject(record, stepwiseList_);
  // The estimation equation that is the specification, and the forecasting
  // equation that is the estimation one, are stored as empty references.
  if (estimationIsSpecification_ || !estimationEquation_)
    record.writeObjectRef(ObjRef{});
  else
    writeString(record, stripEstimationSampleOption(*estimationEquation_), recordtype::kCommand);
  if (forecastingIsEstimation_ || !forecastingEquation_)
    record.writeObjectRef(ObjRef{});
  else
    writeString(record, stripEstimationSampleOption(*forecastingEquation_), recordtype::kCommand);
  // The last result object of the estimates: the panel results, or the
  // long-run results of a cointegrating regression.
  object* last = panelEstimates_ != nullptr ? static_cast<object*>(panelEstimates_.get())
                                            : static_cast<object*>(estimates_ != nullptr ? estimates_->cointegration.get() : nullptr);
  if (estimates_ != nullptr) estimates_->write(record.file(), nested, last);
  record.writeObjectRef(estimates_ != nullptr ? nested : ObjRef{});
  record.writeInt32(method_);
  record.writeInt16(estimated_ ? 1 : 0);
  // Up to the last option set, the empty ones between kept as empty texts,
  // so that an option behind an empty slot is not lost.
  int32_t k = kEquationOptionCount;
  while (k > 0 && options[static_cast<size_t>(k - 1)].empty()) --k;
  record.writeInt32(k);
  for (int32_t i = 0; i < k; ++i) writeString(record, options[static_cast<size_t>(i)]);
  if (!pool) {
    writeTextObject(record, dependentText_);
    writeTextObject(record, dependentFormula_);
    record.writeObjectRef(ObjRef{});  // results view
    record.writeObjectRef(ObjRef{});  // limit text
  }
  record.writeInt16(estimateVersion_);
  if (!pool) {
    writeTextObject(record, seriesFormula_);
    // The steps of the last stepwise search, when there was one.
    ObjRef selection;
    if (stepwiseSelection_ != nullptr) stepwiseSelection_->write(record.file(), selection);
    record.writeObjectRef(selection);
    const std::optional<std::string> sample(sampleText_);
    const std::optional<std::string> block =
        LabelBlock::encode({&coefficientLabels_, &regressorLabels_, &trailingLabels_, &pdlLabels_, &sample});
    writeTextObject(record, block);
  }
}

void Equation::write(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  const int16_t type = recordType();
  // The method's conversions work on a copy: a save never changes the
  // equation in memory.
  EquationOptions options = options_;
  if (isArchFormOfOptions(mainMethod_)) {
    const EquationRecordHooks& hooks = equationRecordHooks();
    const int32_t v = estimateVersion_;
    const bool convertOptions = v >= 5000 && type == eqrecord::kEquationOld;
    const bool convertBackcast = (v < 5000 && type == eqrecord::kEquationWithView) || convertOptions ||
                                 (v >= 6000 && type == eqrecord::kEquationWithView);
    if (convertOptions && hooks.archOptionsToLetters != nullptr) hooks.archOptionsToLetters(options);
    if (convertBackcast && hooks.dropBackcastOptions != nullptr) hooks.dropBackcastOptions(options);
  }
  diskBuffer record(file, type, kEquationFixedBytes);
  writeFields(record, options, false);
  (void)record.finish(ref, nullptr, 0);
}

Equation::Equation(diskBuffer& record, int32_t kind) : Equation() { readFields(record, kind); }

void Equation::readFields(diskBuffer& record, int32_t kind) {
  if (threadErrorPending()) return;
  const bool pool = kind == typecode::kPool;
  const int32_t version = record.file().version();
  specification_ = fromVstring(record.readString());
  (void)record.readString();  // the option text, made again from the options
  instrumentSpec_ = readTextObject(record);
  varianceSpec_ = readTextObject(record);
  trendSpec_ = readTextObject(record);
  stepwiseList_ = readTextObject(record);
  std::optional<std::string> first = readTextObject(record);
  std::optional<std::string> second = readTextObject(record);
  int32_t resultsType = 0;
  std::unique_ptr<object> results(record.readNestedObjectTyped(resultsType));
  if (threadErrorPending()) return;
  auto* holder = dynamic_cast<EstimatesRecord*>(results.get());
  if (results != nullptr && holder == nullptr) return (void)fail(errorcode::kNotAWorkfile);
  std::unique_ptr<EqEstimates> estimates = holder != nullptr ? std::move(holder->estimates) : nullptr;
  std::unique_ptr<TsCxEqEstimates> panel;
  if (estimates != nullptr) {
    const std::shared_ptr<object> last = estimates->takeLastResult();
    // Another kind of object there is one this version does not use; the
    // equation loads without it, as it did before panel results were kept.
    if (const auto* typed = dynamic_cast<const TsCxEqEstimates*>(last.get())) {
      panel = std::make_unique<TsCxEqEstimates>(this, 0);
      panel->copy(*typed);
    } else if (auto cointegration = std::dynamic_pointer_cast<NsregResults>(last)) {
      estimates->cointegration = std::move(cointegration);
    }
    if (first) *first = restoreEstimationSampleOption(*first, estimates->sampleText);
    if (second) *second = restoreEstimationSampleOption(*second, estimates->sampleText);
  }
  const int32_t code = record.readInt32();
  const int16_t flag = record.readInt16();
  if (threadErrorPending()) return;
  if (flag != 0 && estimates != nullptr) {
    method_ = code;
    mainMethod_ = mainMethodCode(code);
    estimated_ = true;
  } else {
    method_ = mainMethod_ = method::kLeastSquares;
    estimated_ = false;
    estimates.reset();
  }
  // Absent texts stand for the specification, and for the first text.
  if (estimated_) {
    estimationIsSpecification_ = !first.has_value();
    estimationEquation_ = first;
    forecastingIsEstimation_ = !second.has_value();
    forecastingEquation_ = second;
  } else {
    estimationEquation_ = first;
    forecastingEquation_ = second;
  }
  // The oldest files kept the backcast start of MA terms in the results'
  // sample; the second text gets it as an option of its own.
  const std::string* secondText = forecastingEquation();
  if (version < kBackcastTextBelow && estimates != nullptr && secondText != nullptr) {
    const size_t bracket = secondText->find('[');
    if (bracket != std::string::npos && secondText->find("MA", bracket) != std::string::npos) {
      const std::string& sampleText = estimates->sampleText;
      const std::string firstWord = sampleText.substr(0, sampleText.find(' '));
      std::string text = secondText->substr(0, secondText->size() - 1) + ",BACKCAST=" + firstWord + "]";
      forecastingIsEstimation_ = false;
      forecastingEquation_ = std::move(text);
    }
  }
  const int32_t count = record.readInt32();
  if (threadErrorPending()) return;
  // No writer stores more than the 20 options: a larger count is damage,
  // and reading 20 of them would take the fields behind as options.
  if (count < 0 || count > kEquationOptionCount) return (void)fail(errorcode::kRecordOverflow);
  const int32_t stored = count;
  if (!fitsRecord(record, stored, kRefBytes)) return;
  for (int32_t i = 0; i < stored; ++i) options_[static_cast<size_t>(i)] = fromVstring(record.readString());
  if (version >= kTextEFrom && (!pool || version <= kPoolTextEUpTo)) dependentText_ = readTextObject(record);
  if (version >= kTextFFrom && !pool) dependentFormula_ = readTextObject(record);
  if (version > kResultsViewAfter && !pool) skipObject(record);
  if (version > kLimitTextAfter && !pool) (void)readTextObject(record);
  estimateVersion_ = version > kVersionCodeAfter ? record.readInt16() : kUnstoredVersionCode;
  std::optional<std::string> labelBlock;
  if (version > kOptionRecordAfter && !pool) {
    seriesFormula_ = readTextObject(record);
    const ObjRef selection = record.readObjectRef();
    if (!threadErrorPending() && selection.type == StepwiseSelection::kRecordType) {
      diskBuffer nested(record.file());
      nested.openRecord(selection);
      auto read = threadErrorPending() ? nullptr : std::make_unique<StepwiseSelection>(nested);
      // A damaged selection record loses only the selection summary: the
      // equation loads without it and the file notes the part passed over.
      if (currentThreadErrorCode() == errorcode::kDamagedRecord) {
        threadErrorClear();
        record.file().notePassedOver();
      } else if (!threadErrorPending()) {
        stepwiseSelection_ = std::move(read);
      }
      if (threadErrorPending()) return;
    } else if (!threadErrorPending() && selection.type != recordtype::kNone) {
      record.file().notePassedOver();
    }
  }
  if (version > kLastObjectsAfter && !pool) labelBlock = readTextObject(record);
  if (threadErrorPending()) return;
  if (labelBlock) {
    auto texts = LabelBlock::decode(*labelBlock, 5);
    coefficientLabels_ = std::move(texts[0]);
    regressorLabels_ = std::move(texts[1]);
    trailingLabels_ = std::move(texts[2]);
    pdlLabels_ = std::move(texts[3]);
    if (texts[4]) sampleText_ = std::move(*texts[4]);
  }
  const EquationRecordHooks& hooks = equationRecordHooks();
  if ((mainMethod_ == method::kBinary || mainMethod_ == method::kCount || mainMethod_ == method::kCensored ||
       mainMethod_ == method::kOrdered) &&
      !first && !second && hooks.restoreBinarySpecification != nullptr)
    hooks.restoreBinarySpecification(*this);
  // By the stored code: the writer converted the options of an ARCH
  // equation whether or not it was estimated, and only the partner
  // conversion gives them back.
  if (mainMethodCode(code) == method::kArch) {
    const int16_t type = record.reference().type;
    if (type == eqrecord::kEquationOld && hooks.archLettersToOptions != nullptr)
      hooks.archLettersToOptions(options_);
    if ((type == eqrecord::kEquationOld || type == eqrecord::kEquationWithView) &&
        hooks.addBackcastForZ != nullptr)
      hooks.addBackcastForZ(options_);
  }
  if (estimateVersion_ < kEstimateVersion && estimates != nullptr && estimates->statistics().count() > 0) {
    SummaryStatList& statistics = estimates->statistics();
    statistics.setValue(statistics.getValue(kOldCopiedKey), kCopiedKey, kSameCatalogueKey, 0);
    for (const int32_t key : kDroppedKeys) statistics.remove(key);
  }
  if (estimates != nullptr) {
    estimates->setOwner(this);
    estimates_ = std::move(estimates);
    panelEstimates_ = std::move(panel);
  }
}

void registerEquationRecordReaders() {
  // The panel results travel inside the estimates record.
  registerPanelEstimatesRecords();
  // The table's variant of the statistics codes says which form is current,
  // that of the equation codes the object type the record is read as.
  for (const int16_t code : {eqrecord::kStatistics, eqrecord::kStatisticsOld})
    (void)recordtype::registerRecordReader(code, [](diskBuffer& record, int32_t variant) -> object* {
      return new summary_stat(record, variant == 1);
    });
  (void)recordtype::registerRecordReader(eqrecord::kEstimates, [](diskBuffer& record, int32_t) -> object* {
    return new EstimatesRecord(record);
  });
  for (const int16_t code :
       {eqrecord::kEquationOld, eqrecord::kEquationWithView, eqrecord::kEquationArch, eqrecord::kEquation})
    (void)recordtype::registerRecordReader(
        code, [](diskBuffer& record, int32_t variant) -> object* { return new Equation(record, variant); });
}

}  // namespace tamrix
