// The factor analysis object: its lifecycle, record 109, the specification
// view, the view and procedure dispatch and the @-members.

#include "analysis/factor/factor_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "objects/keywords/factor_command_codes.h"
#include "objects/keywords/keyword_record.h"
#include "objects/object_header.h"
#include "objects/object_view_services.h"
#include "lang/command/command_processor.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/obj_ref.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/factor/factor_estimation.h"
#include "stats/factor/factor_matrices.h"
#include "stats/factor/factor_member_codes.h"

namespace tamrix {
namespace {

namespace fc = factorcommand;
namespace fm = factormember;

// An estimation procedure is the method of its number less the first.
static_assert(fc::kEstimateGls - fc::kEstimateMl == factormethod::kGLS &&
              fc::kEstimateUls - fc::kEstimateMl == factormethod::kULS &&
              fc::kEstimatePf - fc::kEstimateMl == factormethod::kPF &&
              fc::kEstimateIpf - fc::kEstimateMl == factormethod::kIPF &&
              fc::kEstimatePace - fc::kEstimateMl == factormethod::kPACE &&
              fc::kEstimatePcomp - fc::kEstimateMl == factormethod::kPC && factormethod::kML == 0);

// Keeps one factor analysis, that is its specification texts, options, estimated flag and results,
// and copies, stores, shows and queries it. Commands enter through runProc and views through
// runView; what neither handles itself goes to builders that other code registers in process-wide
// slots, so those installs must come first. evaluateDataMember answers from the results and falls
// back on two further hooks, for matrices and for fit statistics. The estimated flag decides
// whether the results may be read at all. Failures are left in the thread error, so a null view
// without one means there was nothing to show.
constexpr int32_t kRecordBytes = 59;
// The edit control of the names dialog.

std::map<int32_t, FactorViewBuilder>& viewBuilders() {
  // A function-local static is created on first use, so a builder can be installed even during the
  // start-up of another source file.
  static std::map<int32_t, FactorViewBuilder> table;
  return table;
}
// A single slot, null until a hook is installed; callers test it before use.
FactorMemberBuilder& statisticMembers() {
  static FactorMemberBuilder builder = nullptr;
  return builder;
}
FactorMatrixKindBuilder& matrixKinds() {
  static FactorMatrixKindBuilder builder = nullptr;
  return builder;
}

// The independence model's member of the model's statistic, -1 for a member
// that has none.
int32_t independenceId(int32_t id) {
  // fitStatisticById takes the same shift off again. The discrepancy lies outside the shifted
  // range and has its pair of ids named one by one.
  if (id >= fm::kParameters && id <= fm::kRmsea) return id + fm::kIndependenceShift;
  if (id == fm::kDiscrepancy) return fm::kIndependenceDiscrepancy;
  return -1;
}

// The kind of the stored matrix (FactorEstResults::matrixOfKind) that a
// member answers, -1 for a member that answers none.
int32_t matrixKindOfMember(int32_t id) {
  switch (id) {
    case fm::kCovariance: return factormatrix::kObserved;
    case fm::kScaledCovariance: return factormatrix::kScaledObserved;
    case fm::kObservedMatrix: return factormatrix::kObservationCounts;
    case fm::kCommon: return factormatrix::kFittedCommon;
    case fm::kFitted: return factormatrix::kFittedTotal;
    case fm::kPartialCorrelation: return factormatrix::kPartialCorrelation;
    case fm::kAntiImageCovariance: return factormatrix::kAntiImageCovariance;
    case fm::kResidual: return factormatrix::kResidualTotal;
    case fm::kResidualCommon: return factormatrix::kResidualCommon;
    case fm::kReduced: return factormatrix::kReducedFinal;
    case fm::kInitialReduced: return factormatrix::kReducedInitial;
    default: return -1;
  }
}

// Takes ownership of the value, after the reset has dropped whatever the result held before.
void setObject(MemberValue& result, std::unique_ptr<object> value) {
  result.reset();
  result.value = std::move(value);
  result.valid = true;
}

// Copies only the elements with i >= j, which is enough for a symmetric matrix: p = 3 takes 6 of
// the 9 values.
std::unique_ptr<TriangularMatrix> symmetricOf(const std::vector<double>& full, int32_t p) {
  auto m = std::make_unique<TriangularMatrix>(p);
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = j; i < p; ++i) *m->elementAddress(j, i) = full[static_cast<size_t>(j) * p + i];
  return m;
}

// The values lie column after column: with 5 rows, row 2 of column 1 is entry 1 * 5 + 2 = 7.
// Matrix takes columns before rows, both in its constructor and in elementAddress.
std::unique_ptr<Matrix> matrixOf(const std::vector<double>& values, int32_t rows, int32_t columns) {
  auto m = std::make_unique<Matrix>(columns, rows, true);
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) *m->elementAddress(c, r) = values[static_cast<size_t>(c) * rows + r];
  return m;
}

std::unique_ptr<Vector> vectorOf(const std::vector<double>& values) {
  auto v = std::make_unique<Vector>(static_cast<int32_t>(values.size()), true, true);
  for (size_t i = 0; i < values.size(); ++i) *v->elementAddress(0, static_cast<int32_t>(i)) = values[i];
  return v;
}

// Looks at no more than the first kCommandOptionSlots options; an empty list is false without
// reading its data.
bool optionIs(std::span<const vstring> options, const char* word) {
  const size_t n = std::min<size_t>(options.size(), kCommandOptionSlots);
  return n > 0 && hasOptionWord(options.data(), static_cast<int32_t>(n), word);
}

}  // namespace

FactorViewBuilder installFactorViewBuilder(int32_t code, FactorViewBuilder builder) {
  // A new code gets an empty slot here, so its first install returns null. Installing null
  // switches a code off again, since the dispatch tests the builder before calling it.
  FactorViewBuilder& slot = viewBuilders()[code];
  return std::exchange(slot, builder);
}
FactorMemberBuilder installFactorStatisticMembers(FactorMemberBuilder builder) {
  return std::exchange(statisticMembers(), builder);
}
FactorMatrixKindBuilder installFactorMatrixKinds(FactorMatrixKindBuilder builder) {
  return std::exchange(matrixKinds(), builder);
}

FactorAnalysis::FactorAnalysis() {
  reset();
  specText.clear();
  // Until something else is run, the default view is the specification. The header may be absent,
  // which is why each use of it is guarded.
  if (header() != nullptr) header()->lastViewCode = fc::kSpecification;
}

FactorAnalysis::~FactorAnalysis() { reset(); }

// Returns to the empty state: no texts or options, not estimated, and results with no variables
// and no factors.
void FactorAnalysis::reset() {
  specText.clear();
  sampleText.clear();
  for (std::string& o : options) o.clear();
  estimated = 0;
  results.releaseOptional();
  results.resize(0, false);
  results.setPairCountOrder(0);
  results.setFactorCount(0, 0);
  results.clearValues();
}

// Copies the content only; the name is left to copy().
void FactorAnalysis::copyFrom(const FactorAnalysis& other) {
  specText = other.specText;
  sampleText = other.sampleText;
  options = other.options;
  estimated = other.estimated;
  results.assign(other.results);
}

nobject* FactorAnalysis::copy(const vstring& name) const {
  auto made = std::make_unique<FactorAnalysis>();
  made->copyFrom(*this);
  // An empty name leaves the copy unnamed. If the rename fails, the unique_ptr destroys the copy
  // and the caller gets null.
  if (!name.isEmpty() && !made->rename(name, true, true)) return nullptr;
  return made.release();
}

// Stores what is to be estimated; the estimated flag and the numbers in the results stay as they
// were.
void FactorAnalysis::setSpecification(const FactAnalysisTransfer& transfer) {
  if (threadErrorPending()) return;
  transfer.covariance.writeArguments(specText, sampleText);
  results.method = transfer.method;
  // Without this, slots from a longer earlier list would remain behind the new options and be
  // stored with them.
  for (std::string& o : options) o.clear();
  (void)transfer.writeOptions(options, 0);
}

FactAnalysisTransfer FactorAnalysis::storedTransfer() const {
  std::vector<vstring> list;
  for (const std::string& o : options) list.emplace_back(o.c_str());
  FactAnalysisTransfer t(specText, list, sampleText);
  // The method is kept in the results, apart from the options, so it is put back separately. A
  // negative method leaves the transfer's own choice.
  if (results.method >= 0) (void)t.setMethod(results.method);
  return t;
}

// The sense is inverted: true tells the caller to stop, with an error pending. With
// mustBeEstimated false, an object without estimates passes and its factor count is not looked at.
// For example, k = 2 with one retained factor fails with "at least two retained factors".
bool FactorAnalysis::requireEstimates(int32_t k, bool mustBeEstimated) const {
  if (threadErrorPending()) return true;
  if (estimated == 0) {
    if (!mustBeEstimated) return false;
    threadErrorSetWithTexts(kFactorNotEstimatedError, vstring("Factor analysis"), vstring());
    return true;
  }
  if (results.factorCount() >= k) return false;
  std::string detail = "at least ";
  if (k == 1) {
    detail += "one retained factor";
  } else if (k == 2) {
    detail += "two retained factors";
  } else {
    detail += std::to_string(k) + " retained factors";
  }
  threadErrorSetWithTexts(errorcode::kProcedureRequires, vstring(), vstring(detail.c_str()));
  return true;
}

std::string FactorAnalysis::methodKeyword() const {
  const int32_t m = results.method;
  // Ids 0 to 6 index kMethodKeywords; any other gives an empty string, which commandText and
  // specificationView drop along with the space after it.
  if (m < 0 || m > 6) return {};
  return asciiUpperCopy(FactAnalysisTransfer::kMethodKeywords[static_cast<size_t>(m)]);
}

std::string FactorAnalysis::optionsText() const { return asciiUpperCopy(joinedOptions(options)); }

std::string FactorAnalysis::specificationText() const { return asciiUpperCopy(specText); }

// The method and options are in upper case, while the specification keeps its case as entered;
// specificationText is the upper-case form.
std::string FactorAnalysis::commandText() const {
  std::string text = methodKeyword();
  const std::string o = optionsText();
  if (!o.empty()) text += "(" + o + ")";
  if (!text.empty()) text += " ";
  return text + specText;
}

bool FactorAnalysis::nameFactors(const std::string& namesText, std::span<const vstring> opts) {
  if (requireEstimates(1, true)) return false;
  std::string text = namesText.substr(0, std::min(namesText.size(), kFactorNamesLimit));
  // The dialog opens for an empty text where prompting is allowed, and for the PROMPT option even
  // when names were given. In that case the given names are what it starts with.
  if ((text.empty() && interactivePromptAllowed(opts.empty() ? nullptr : opts.data())) || optionIs(opts, "PROMPT")) {
    ui::clearStatusText();
    ui::DialogRequest request;
    request.templateName = kFactNamesTemplate;
    request.values.setText(kFactorNamesControl, text.empty() ? results.factorNamesList("F") : text);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    // Cancelling counts as success and leaves the factor names as they were.
    if (!answer.confirmed()) return true;
    text = answer.values.text(kFactorNamesControl);
    // An error from reading the answer is shown at once and cleared; left pending, it would make
    // the final return report failure.
    if (threadErrorPending()) {
      showThreadError();
      threadErrorClear();
    }
  }
  ui::clearStatusText();
  results.setFactorNames(text);
  return !threadErrorPending();
}

TextObject* FactorAnalysis::specificationView() const {
  auto view = std::make_unique<TextObject>();
  const std::string rule(25, '=');
  // The specification is shown only with estimates, even if a specification text is already
  // stored.
  if (estimated != 0) {
    view->appendLine("Estimation Specification:");
    view->appendLine(rule);
    std::string line = methodKeyword();
    const std::string o = joinedOptions(options);
    if (!o.empty()) line += "(" + o + ")";
    if (!line.empty()) line += " ";
    view->appendLine(line + specText);
  } else {
    view->appendLine("Factor does not have valid estimates");
  }
  if (!specText.empty() && estimated != 0) {
    view->appendLine("");
    view->appendLine("Rotation Specification:");
    view->appendLine(rule);
    if (results.rotation.history.empty()) {
      view->appendLine("Factor does not have a valid rotation");
    }
    // One line for each rotation in the history; an entry without options prints as a bare ROTATE.
    // An empty history prints nothing more than the line above.
    for (const std::string& h : results.rotation.history) view->appendLine(h.empty() ? "ROTATE" : "ROTATE(" + h + ")");
    if (results.factorNames.has_value()) {
      view->appendLine("");
      view->appendLine("Factor Names:");
      view->appendLine(rule);
      view->appendLine(results.factorNamesList("F"));
    }
  }
  return view.release();
}

viewObject* FactorAnalysis::runView(int32_t code, int32_t /*flags*/) {
  // A negative code asks for the view last recorded in the header.
  if (code < 0) code = header() != nullptr ? header()->lastViewCode : fc::kSpecification;
  if (threadErrorPending()) return nullptr;
  if (code == fc::kSpecification) return specificationView();
  // Clearing the rotation and naming factors are actions with nothing to show, so they return null
  // even when they succeed.
  if (code == fc::kClearRotationView) {
    if (requireEstimates(0, true)) return nullptr;
    results.rotation.clear(results.factorCount());
    return nullptr;
  }
  if (code == fc::kNameFactorsView) {
    (void)nameFactors(std::string(), {});
    return nullptr;
  }
  const auto it = viewBuilders().find(code);
  // Menu views carry no options or arguments, so the builder gets empty ones.
  if (it != viewBuilders().end() && it->second != nullptr) return it->second(*this, code, {}, vstring());
  threadErrorSet(errorcode::kNotYetImplemented);
  return nullptr;
}

viewObject* FactorAnalysis::runProc(int32_t code, std::span<const vstring> opts, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = header() != nullptr ? header()->lastViewCode : fc::kSpecification;
  // The matrix views that options redirect.
  if (code == fc::kObservedCovariance && optionIs(opts, "obs")) code = fc::kObservationCounts;
  // Each redirect changes code, so the first match wins: with both "obs" and "scaled" given, the
  // observation counts are shown.
  if (code == fc::kObservedCovariance && optionIs(opts, "scaled")) code = fc::kScaledCovariance;
  if (code == fc::kFittedCovariance && (optionIs(opts, "common") || optionIs(opts, "reproduced")))
    code = fc::kCommonCovariance;
  if (code == fc::kResidualCovariance && optionIs(opts, "common")) code = fc::kCommonResidual;
  if (code == fc::kReduced && optionIs(opts, "initial")) code = fc::kInitialReduced;
  const std::string args(arguments.view());
  if (code >= fc::kEstimateMl && code <= fc::kEstimatePcomp) {
    // The difference is the method id, which the static_assert above guarantees; kEstimateMl gives
    // 0, that is kML.
    estimationProc(code - fc::kEstimateMl, args, opts);
    if (threadErrorPending()) return nullptr;
    // Set only after a successful estimation, so that the next default view is the estimation
    // output.
    if (header() != nullptr) header()->lastViewCode = fc::kOutput;
    return nullptr;
  }
  if (code == fc::kNameFactors) {
    // The renamed factors are seen in the estimation output.
    if (nameFactors(trimmedText(args, BlankSet::kCSpace), opts) && header() != nullptr)
      header()->lastViewCode = fc::kOutput;
    return nullptr;
  }
  if (code == fc::kClearRotation) {
    // ROTATECLEAR clears the rotation as the view code of the menu does.
    return runView(fc::kClearRotationView, 1);
  }
  // Codes below kFirstProcedureCode are views. The three that runView handles itself are sent
  // there before the builders are searched.
  if (code >= 0 && code < kFirstProcedureCode) {
    if (code == fc::kSpecification || code == fc::kNameFactorsView || code == fc::kClearRotationView)
      return runView(code, 1);
    const auto it = viewBuilders().find(code);
    if (it != viewBuilders().end() && it->second != nullptr) return it->second(*this, code, opts, arguments);
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  const auto it = viewBuilders().find(code);
  if (it != viewBuilders().end() && it->second != nullptr) return it->second(*this, code, opts, arguments);
  // A registered builder is tried first; without one these two report that they are not
  // implemented, and any other procedure goes to the base class.
  if (code == fc::kRotate || code == fc::kMakeScores) {
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return nobject::runProc(code, opts, arguments);
}

void FactorAnalysis::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                        int32_t code) {
  // Comes before the error check, so a failed call never leaves an earlier value in the result.
  result.reset();
  if (threadErrorPending()) return;
  // Members outside these ids are common to all objects and are answered by the base class.
  const bool ownMember = code == fm::kDiscrepancy || (code >= fm::kValid && code <= fm::kMethod);
  if (!ownMember) {
    nobject::evaluateDataMember(result, word, arguments, code);
    return;
  }
  if (estimated == 0) {
    // @VALID answers 0 so that a program can test it; every other member
    // needs estimates.
    if (code == fm::kValid) {
      result.setNumber(0);
    } else {
      threadErrorSet(kFactorMemberInvalidError);
    }
    return;
  }
  int32_t index = -1;
  const std::string indexText = trimmedText(std::string(arguments.view()), BlankSet::kCSpace);
  bool hasIndex = false;
  // An index of -1 is treated as no index, the same as an empty or unreadable argument.
  if (!indexText.empty() && readIntegerLiteral(vstring(indexText.c_str()), index)) hasIndex = index != -1;
  // Index 1 is refused for each of this class's members.
  if (hasIndex && index == 1) {
    failNotAMember(word);
    return;
  }
  int32_t id = code;
  // Index 0 asks for the independence model's statistic. A member without such a twin keeps its id
  // and ignores the index.
  if (hasIndex && index == 0) {
    const int32_t mapped = independenceId(code);
    if (mapped != -1) id = mapped;
  }
  const bool scalar = id < fm::kCovariance || id > fm::kVariableNames;
  // A single-valued member takes no other index, so 2, for example, goes to the base class. Matrix
  // and vector members pass through here with their index unused.
  if (scalar && hasIndex && index != 0 && code < fm::kSample) {
    nobject::evaluateDataMember(result, word, arguments, code);
    return;
  }
  const int32_t p = results.variableCount();
  const int32_t m = results.factorCount();
  switch (id) {
    case fm::kDiscrepancy: result.setNumber(results.discrepancies[0]); return;
    case fm::kIndependenceDiscrepancy: result.setNumber(results.discrepancies[1]); return;
    case fm::kValid: result.setNumber(1); return;
    case fm::kVariableCount: result.setNumber(p); return;
    case fm::kFactorCount: result.setNumber(m); return;
    case fm::kObservations: result.setNumber(results.observationCount()); return;
    // Balanced means that one observation count is stored; NaN in obsCount marks its absence.
    case fm::kBalanced: result.setNumber(std::isnan(results.obsCount) ? 0 : 1); return;
    case fm::kConditionCount: result.setNumber(results.conditionCount); return;
    default: break;
  }
  const int32_t kind = matrixKindOfMember(id);
  if (kind >= 0) {
    std::vector<double> out;
    // The results try first; the hook is asked only for the kinds they refuse, such as the
    // anti-image ones.
    bool built = results.matrixOfKind(kind, out);
    if (!built && matrixKinds() != nullptr) built = matrixKinds()(results, kind, out);
    if (!built) {
      // An error from either attempt is kept; this one is for a kind that nobody could build.
      if (!threadErrorPending()) threadErrorSet(errorcode::kNotYetImplemented);
      return;
    }
    if (threadErrorPending()) return;
    setObject(result, symmetricOf(out, p));
    return;
  }
  switch (id) {
    case fm::kInitialUniqueness: setObject(result, vectorOf(results.initialUniqueness)); return;
    case fm::kUniqueness: setObject(result, vectorOf(results.uniqueness)); return;
    // The diagonal of the observed matrix less the initial uniqueness: 1.0 with a uniqueness of
    // 0.3 gives 0.7.
    case fm::kInitialCommunality: {
      std::vector<double> h(static_cast<size_t>(p));
      for (int32_t i = 0; i < p; ++i)
        h[static_cast<size_t>(i)] = results.observed[static_cast<size_t>(i) * p + i] - results.initialUniqueness[static_cast<size_t>(i)];
      setObject(result, vectorOf(h));
      return;
    }
    // The sum of a variable's squared loadings over the factors: loadings of 0.6 and 0.5 give 0.36
    // + 0.25 = 0.61. Without factors the result is all zeros.
    case fm::kCommunality: {
      std::vector<double> h(static_cast<size_t>(p), 0.0);
      for (int32_t j = 0; j < m; ++j)
        for (int32_t i = 0; i < p; ++i) {
          const double l = results.loadings[static_cast<size_t>(j) * p + i];
          h[static_cast<size_t>(i)] += l * l;
        }
      setObject(result, vectorOf(h));
      return;
    }
    case fm::kRowAdjustment: setObject(result, vectorOf(results.rowAdjust)); return;
    default: break;
  }
  // These members need at least one factor. The range is tested first because requireEstimates
  // raises the error itself and would otherwise fail members that need none.
  if (id >= fm::kLoadings && id <= fm::kFactorNames && requireEstimates(1, true)) return;
  switch (id) {
    case fm::kLoadings: setObject(result, matrixOf(results.loadingsMatrix(false), p, m)); return;
    case fm::kRotatedLoadings: setObject(result, matrixOf(results.loadingsMatrix(true), p, m)); return;
    case fm::kFactorStructure: setObject(result, matrixOf(results.structureMatrix(true), p, m)); return;
    case fm::kRotationMatrix: setObject(result, matrixOf(results.rotation.transform, m, m)); return;
    case fm::kRotationMatrixInverse:
      setObject(result, matrixOf(results.rotation.loadingTransform(), m, m));
      return;
    case fm::kFactorCorrelation: setObject(result, symmetricOf(results.factorCorrelation(), m)); return;
    case fm::kFactorNames: result.setText(vstring(results.factorNamesList("F").c_str())); return;
    case fm::kVariableNames: result.setText(vstring(results.variableNamesList("V").c_str())); return;
    case fm::kSample: result.setText(vstring(sampleText.c_str())); return;
    case fm::kCommand: result.setText(vstring(commandText().c_str())); return;
    case fm::kSpecification: result.setText(vstring(specificationText().c_str())); return;
    case fm::kOptions: result.setText(vstring(optionsText().c_str())); return;
    case fm::kMethod: result.setText(vstring(methodKeyword().c_str())); return;
    default: break;
  }
  // The fit statistics come with the fit-summary work.
  if (statisticMembers() != nullptr) {
    (void)statisticMembers()(*this, id, result);
    // The hook was given id rather than code, so an index of 0 arrives as the independence
    // statistic. It sets the result or raises its own error.
    return;
  }
  threadErrorSet(errorcode::kNotYetImplemented);
}

int32_t FactorAnalysis::createWindow() {
  if (threadErrorPending()) return 0;
  return objectViewServices().showInNewWindow(*this) ? 1 : 0;
}

double FactorAnalysis::estimationObsCount() const { return estimated != 0 ? results.observationCount() : NA; }

// Counts p * m loadings and p uniquenesses, less m(m - 1)/2 for the freedom to rotate. With p = 6
// and m = 2 that is 18 - 1 = 17.
double FactorAnalysis::estimationCoefCount() const {
  const double p = results.variableCount(), m = results.factorCount();
  return p * (m + 1) - m * (m - 1) / 2;
}

// Equals the p(p + 1)/2 distinct elements less the coefficient count: p = 6 and m = 2 give (16 -
// 8) / 2 = 4, which is 21 - 17. Too many factors make it negative, as p = 3 and m = 2 give -2.
double FactorAnalysis::estimationDegreesOfFreedom() const {
  const double p = results.variableCount(), m = results.factorCount();
  return ((p - m) * (p - m) - p - m) / 2;
}

// The order of the fields is the record's format: readRecord must read them in exactly this order.
void FactorAnalysis::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  // The options end at the first empty slot.
  int32_t n = 0;
  while (n < kCommandOptionSlots && !options[static_cast<size_t>(n)].empty()) ++n;
  // The record is sized in advance with 18 bytes for each option, so three options make 59 + 54 =
  // 113 bytes.
  diskBuffer record(file, kFactorRecord, kRecordBytes + 18 * n);
  record.writeByte(reservedFlag);
  ObjRef text;
  record.writeNestedString(text, vstring(specText.c_str()), recordtype::kCommand);
  record.writeNestedString(text, vstring(sampleText.c_str()), recordtype::kCommand);
  record.writeInt16(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i)
    record.writeNestedString(text, vstring(options[static_cast<size_t>(i)].c_str()), recordtype::kString);
  record.writeInt16(static_cast<int16_t>(estimated));
  ObjRef nested;
  // The results become a record of their own, and this record keeps only the reference to it.
  results.write(file, nested);
  record.writeObjectRef(nested);
  if (threadErrorPending()) return;
  (void)record.finish(ref, nullptr, 0);
}

// Reads everything into locals and assigns them at the very end, so a failed read leaves the
// object as it was.
bool FactorAnalysis::readRecord(diskBuffer& buffer) {
  if (threadErrorPending()) return false;
  const uint8_t flag = buffer.readByte();
  const std::string spec(buffer.readString().view());
  const std::string smpl(buffer.readString().view());
  const int16_t n = buffer.readInt16();
  if (threadErrorPending()) return false;
  // Checked before the loop, because the count indexes an array of fixed size.
  if (n < 0 || n > kCommandOptionSlots) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  FactorOptionList read{};
  for (int16_t i = 0; i < n && !threadErrorPending(); ++i) read[static_cast<size_t>(i)] = std::string(buffer.readString().view());
  const int16_t state = buffer.readInt16();
  const ObjRef ref = buffer.readObjectRef();
  if (threadErrorPending()) return false;
  if (state != 0 && state != 1) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  FactorEstResults readResults;
  // A reference of type 0 means that no results were stored, and the empty ones are used.
  if (ref.type != 0) {
    if (ref.type != kFactorResultsRecord) {
      threadErrorSet(errorcode::kNotAWorkfile);
      return false;
    }
    // The results record is opened through a second buffer on the same file, leaving the outer one
    // at its own record.
    diskBuffer nested(buffer.file());
    nested.openRecord(ref);
    if (!readResults.readRecord(nested)) return false;
  }
  // An object marked as estimated must bring its results, since members such as the discrepancy
  // read them without checking their size.
  if (state == 1 && readResults.variableCount() == 0 && ref.type == 0) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  reservedFlag = flag;
  specText = spec;
  sampleText = smpl;
  options = read;
  estimated = state;
  results = std::move(readResults);
  return true;
}

// The caller owns the object returned; on failure the half-read one is destroyed and null comes
// back.
object* FactorAnalysis::constructFromRecord(diskBuffer& buffer, int32_t /*variant*/) {
  if (threadErrorPending()) return nullptr;
  auto made = std::make_unique<FactorAnalysis>();
  if (!made->readRecord(buffer)) return nullptr;
  return made.release();
}

}  // namespace tamrix
