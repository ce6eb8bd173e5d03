// The @-members of a System: per-equation statistics, System-wide scalars,
// the coefficient results, the pieces of the estimation command and the
// coefficients by name.

#include <cmath>
#include <memory>
#include <string>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/system/system.h"
#include "lang/eval/node_assembly.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/keywords/estimation_member_codes.h"
#include "objects/keywords/summary_stat_keys.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Answers requests for a System's @-members by turning a member code into a number, an object or a
// text. Requests run down a chain of code ranges in evaluateDataMember: coefficients by name,
// per-equation statistics, System-wide scalars, coefficient results, command texts, ARCH matrices,
// and last the TextObject base. The branches that read estimates test the estimated flag and the
// stored results they need before touching them. Failures are reported through the thread error,
// with the result left as reset at the start.
constexpr int32_t kNoIndexError = 638;
constexpr int32_t kNotValidMemberError = 1438;
constexpr int32_t kTextMembersFrom = 1402;

// The statistics a system keeps per equation (sysstat), by their members.
bool isEquationKey(int32_t key) {
  return key == summarystat::kRSquared || key == summarystat::kMeanDependent ||
         key == summarystat::kAdjustedRSquared || key == summarystat::kSdDependent ||
         key == summarystat::kStandardError || key == summarystat::kSsr ||
         key == summarystat::kDurbinWatson || key == summarystat::kCoefficientCount ||
         key == summarystat::kObservations;
}

// These members take no equation number. The switch in evaluateDataMember names each of them
// except kTotalObservations, which is its default case, so a key added here needs its own case
// there or it will answer with the total observations.
bool isSystemScalarKey(int32_t key) {
  return key == summarystat::kJStatistic || key == sysmember::kEquationCount ||
         key == sysmember::kDeterminantResidual || key == sysmember::kCoefficientCount ||
         key == sysmember::kAic || key == sysmember::kSchwarz || key == sysmember::kLogLikelihood ||
         key == sysmember::kHannanQuinn || key == sysmember::kRegressionObservations ||
         key == sysmember::kTotalObservations;
}

// Takes over the object, so callers hand in a fresh one or a duplicate, not a pointer into the
// System.
void setObject(MemberValue& result, std::unique_ptr<object> value) {
  result.reset();
  result.value = std::move(value);
  result.valid = true;
}

}  // namespace

// The result is reset before anything else, and an error already pending ends the call there, so a
// caller does not see a value left over from an earlier request.
void System::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments, int32_t code) {
  result.reset();
  if (threadErrorPending()) return;
  const bool withArgument = !isBlankText(arguments.view(), BlankSet::kSpaceTab);
  const bool isR2Word = asciiEqualsNoCase(trimmedView(word.view(), BlankSet::kSpaceTab), "@R2");
  // The R-squared code counts as the statistic only when the word is @R2, in either case and with
  // blanks around it ignored. Under another word it is looked up as a coefficient name, like a
  // negative code or kInvalidOption.
  if (code < 0 || code == errorcode::kInvalidOption || (code == summarystat::kRSquared && !isR2Word)) {
    if (estimated == 0 || coefValues == nullptr) {
      failSystemNotEstimated();
      return;
    }
    if (withArgument) {
      // Word and arguments are put back together as one indexed name, such as C(2), and normalised
      // so that they can be compared with the upper-cased entries of coefNames.
      const std::string wanted =
          normalizeIndexedMemberName(std::string(word.view()) + "(" + std::string(arguments.view()) + ")");
      // Here i counts the names in the blank-separated list and is also the row of the value in
      // coefValues: the third name matches row 2. The order of coefNames must therefore stay that
      // of the values. Runs of blanks do not advance i.
      int32_t i = 0;
      for (size_t at = coefNames.find_first_not_of(' '); at != std::string::npos;
           at = coefNames.find_first_not_of(' ', at), ++i) {
        const size_t end = std::min(coefNames.find(' ', at), coefNames.size());
        const std::string name = asciiUpperCopy(std::string_view(coefNames).substr(at, end - at));
        at = end;
        if (name == wanted && i < coefValues->rows()) {
          result.setNumber(*coefValues->elementAddress(0, i));
          return;
        }
      }
    }
    // Reached when there was no argument, when no name matched, or when the matching name lies
    // past the stored values.
    failNotAMember(word);
    return;
  }
  // Both the per-equation and the System-wide branch ask for equationStats, although the scalars
  // are not read from it.
  const bool hasResults = estimated != 0 && equationStats != nullptr;
  if (isEquationKey(code)) {
    if (!hasResults) {
      failSystemNotEstimated();
      return;
    }
    // Equations are numbered from 1 for the user and from 0 in the matrix, so an argument of 2
    // reads column 1. With no argument the index is -1, which the range test below turns into the
    // equation-number error.
    const int32_t i = withArgument ? evaluateInteger(arguments) - 1 : -1;
    if (threadErrorPending()) return;
    if (i < 0 || i >= equationCount || i >= equationStats->columns()) {
      threadErrorSetWithTexts(errorcode::kEquationNumber, vstring(),
                              vstring(("in " + std::string(word.view())).c_str()));
      return;
    }
    // The member codes double as row numbers of equationStats, with Durbin-Watson as the exception
    // kept in row kDW. Renumbering the codes would read other rows.
    const int32_t row = code == summarystat::kDurbinWatson ? sysstat::kDW : code;
    result.setNumber(*equationStats->elementAddress(i, row));
    return;
  }
  if (isSystemScalarKey(code)) {
    if (!hasResults) {
      failSystemNotEstimated();
      return;
    }
    if (withArgument) {
      threadErrorSetWithTexts(kNoIndexError, word, vstring());
      return;
    }
    // T is the number of observations per equation: 200 stacked observations over 2 equations give
    // 100. With no equations it is 0, which avoids the division and makes the criteria NA.
    const double T = equationCount > 0 ? static_cast<double>(totalObs) / equationCount : 0.0;
    const double k = coefCount;
    const double L = logLikelihood;
    // The three information criteria share this condition and are NA without observations or
    // without a likelihood.
    const bool criteria = T > 0 && !isNA(L);
    double value = NA;
    switch (code) {
      case summarystat::kJStatistic: value = jStat; break;
      case sysmember::kEquationCount: value = equationCount; break;
      case sysmember::kDeterminantResidual:
        if (residCovariance == nullptr) {
          failSystemNotEstimated();
          return;
        }
        value = residCovariance->determinant();
        break;
      case sysmember::kCoefficientCount: value = k; break;
      // With k = 4, L = -50 and T = 100 this is (8 + 100) / 100 = 1.08. The criteria are per
      // observation, so Schwarz for the same numbers is (4 * 4.605 + 100) / 100, about 1.18.
      case sysmember::kAic: value = criteria ? (2 * k - 2 * L) / T : NA; break;
      case sysmember::kSchwarz: value = criteria ? (k * std::log(T) - 2 * L) / T : NA; break;
      case sysmember::kLogLikelihood: value = L; break;
      case sysmember::kHannanQuinn:
        value = criteria ? (2 * k * std::log(std::log(T)) - 2 * L) / T : NA;
        break;
      // A negative count means that none is known; the record reader stores -1 for file versions
      // that lack the field.
      case sysmember::kRegressionObservations: value = sampleObs >= 0 ? sampleObs : NA; break;
      default: value = totalObs; break;
    }
    if (threadErrorPending()) return;
    result.setNumber(value);
    return;
  }
  if (code >= estmember::kCoefficients && code <= estmember::kTStatistics) {
    const bool needsValues = code == estmember::kCoefficients || code == estmember::kTStatistics;
    const bool needsCovariance = code == estmember::kCoefficientCovariance ||
                                 code == estmember::kStandardErrors || code == estmember::kTStatistics;
    // Each member asks only for the pieces it reads: t-statistics need both values and covariance,
    // standard errors the covariance alone. The loop below dereferences them without further
    // tests.
    if (estimated == 0 || (needsValues && coefValues == nullptr) ||
        (needsCovariance && coefCovariance == nullptr) ||
        (code == estmember::kResidualCovariance && residCovariance == nullptr)) {
      failSystemNotEstimated();
      return;
    }
    if (code == estmember::kCoefficientCovariance || code == estmember::kResidualCovariance) {
      // The caller gets a copy, so the System keeps its own matrix whatever is done with the
      // result.
      setObject(result,
                (code == estmember::kCoefficientCovariance ? coefCovariance : residCovariance)->duplicate());
      return;
    }
    // The length is coefCount even if fewer values are stored; the entries without a value are NA.
    auto out = std::make_unique<Vector>(coefCount, true, true);
    for (int32_t j = 0; j < coefCount; ++j) {
      double x = NA;
      if (code == estmember::kCoefficients) {
        x = j < coefValues->rows() ? *coefValues->elementAddress(0, j) : NA;
      } else {
        const double var = j < coefCovariance->order() ? *coefCovariance->elementAddress(j, j) : NA;
        // A missing or negative variance gives an NA standard error instead of a square root of
        // it.
        const double root = isNA(var) || var < 0 ? NA : std::sqrt(var);
        if (code == estmember::kStandardErrors) {
          x = root;
        } else if (!isNA(root) && root > 0 && j < coefValues->rows()) {
          // A value of 0.5 with variance 0.04 has root 0.2 and a t-statistic of 2.5. A zero root
          // skips the division and leaves NA.
          x = *coefValues->elementAddress(0, j) / root;
        }
      }
      *out->elementAddress(0, j) = x;
    }
    setObject(result, std::move(out));
    return;
  }
  if (code >= estmember::kCommand && code <= estmember::kSpecification) {
    if (estimated == 0) {
      failSystemNotEstimated();
      return;
    }
    std::string text;
    switch (code) {
      case estmember::kCommand: text = estimationCommand(); break;
      case estmember::kSample: text = sampleText; break;
      // representationText fills only the pieces whose pointers are given and then builds no view,
      // so its null return is expected here.
      case estmember::kOptions: (void)representationText(&text, nullptr, nullptr); break;
      case estmember::kMethod: (void)representationText(nullptr, nullptr, &text); break;
      // The specification: the system's lines, one to a line, with the
      // variance specification of an ARCH estimate after them.
      default: {
        std::string arch;
        (void)representationText(nullptr, &arch, nullptr);
        for (const std::string& line : allLines()) {
          const std::string_view trimmed = trimmedView(line, BlankSet::kSpaceTab);
          if (trimmed.empty()) continue;
          // The line break goes before every line but the first, so the text does not end in one.
          // Blank lines are dropped.
          if (!text.empty()) text += '\n';
          text += trimmed;
        }
        if (!arch.empty()) text += (text.empty() ? "" : "\n") + arch;
        break;
      }
    }
    if (threadErrorPending()) return;
    result.setText(vstring(text.c_str()));
    return;
  }
  if (code >= 244 && code <= 250) {
    if (estimated == 0 || coefValues == nullptr || coefCovariance == nullptr) {
      failSystemNotEstimated();
      return;
    }
    // These members exist only for ARCH estimates; other methods get an error that carries the
    // System's name.
    if (method != sysmethod::kARCH) {
      threadErrorSetWithTexts(kNotValidMemberError, vstring("requested data member"), nameTempString());
      return;
    }
    struct ArchMember {
      int32_t kind;
      bool covariance;
      const char* description;
    };
    static constexpr ArchMember kArchMembers[] = {
        {1, false, "arch coefficient"},    {3, false, "garch coefficient"},
        {2, false, "tarch coefficient"},   {0, false, "const coefficient"},
        {4, false, "exogenous coefficient"}, {6, false, "correlation coefficient matrix"},
        {1, true, "arch coefficient covaraince matrix"},
    };
    // The table is indexed by code - 244, so its seven rows must follow the codes: 244 is the arch
    // coefficient and 250 the covariance matrix for the same kind 1.
    const ArchMember& member = kArchMembers[code - 244];
    buildArchSpec();
    DblMatrix out;
    archCoefficientMatrix(member.kind, out, member.covariance);
    // The specification built above is released before the error test, so the failing path gives
    // it up too.
    releaseArchSpec();
    if (threadErrorPending()) {
      // The error is set again so that it names the member asked for. Other errors pass through
      // unchanged.
      if (currentThreadErrorCode() == kNotValidMemberError) {
        threadErrorClear();
        threadErrorSetWithTexts(kNotValidMemberError, vstring(member.description), nameTempString());
      }
      return;
    }
    // Matrix takes the column first, in its constructor and in elementAddress, while DblMatrix::at
    // takes the row first; hence the swapped indices in the copy.
    auto matrix = std::make_unique<Matrix>(out.cols, out.rows, true);
    for (int32_t c = 0; c < out.cols; ++c)
      for (int32_t r = 0; r < out.rows; ++r) *matrix->elementAddress(c, r) = out.at(r, c);
    setObject(result, std::move(matrix));
    return;
  }
  // What the System does not answer itself goes to the text base class. A code of 0 that gets this
  // far leaves the result reset.
  if (code >= kTextMembersFrom || code != 0) {
    TextObject::evaluateDataMember(result, word, arguments, code);
    return;
  }
}

}  // namespace tamrix
