#pragma once
// The likelihood object: a text of specification lines (logl_specification.h)
// that computes a series of log-likelihood contributions from coefficients,
// estimated by maximum likelihood through the shared optimizer, with the
// settings of its last estimation and its results. A LoglHandler
// (logl_handler.h) evaluates the lines for each estimation or view that
// needs them and is gone afterwards.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "estimation/equation/estimated_specification.h"
#include "runtime/error_codes.h"

namespace tamrix {

class DenseTable;
class Table;
class diskBuffer;
struct CoefficientReference;
struct MemberValue;
namespace ui {
class NativeWindow;
}

inline constexpr int32_t kLoglNotEstimatedError = errorcode::kNotEstimated;

// The curvature of the iterations, as the option words choose it.
namespace loglmethod {
inline constexpr int32_t kMarquardt = 0;  // default: outer product, diagonal adjustment
inline constexpr int32_t kBHHH = 1;       // B: outer product, step search
inline constexpr int32_t kNewton = 2;     // R: minus the numeric Hessian
}  // namespace loglmethod

// "Marquardt", "BHHH", "Newton-Raphson"; empty outside 0-2.
const char* loglMethodName(int32_t method);

// What the Estimate dialog edits ("LOGL_ESTIMATE").
struct LoglEstimateChoices {
  std::string sampleText;
  int32_t method = loglmethod::kMarquardt;
  bool forwardDerivatives = false;
  std::string maxIterationsText;
  std::string convergenceText;
};

// The likelihood object (LOGL).
class MLEobject : public EstimatedSpecification {
 public:
  static constexpr int16_t kRecordType = 44;

  MLEobject();
  ~MLEobject() override;
  MLEobject(const MLEobject&) = delete;
  MLEobject& operator=(const MLEobject&) = delete;

  int32_t typeCode() const override;
  bool canMakeModel() const override;
  nobject* copy(const vstring& name) const override;
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // The statistics and coefficient members, the command's pieces, and the
  // text members of every text.
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;

  // The record (type 44); logl_records.cpp.
  void write(workIOFile& file, ObjRef& ref) override;
  // Null with the error pending for a damaged record.
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);

  // Drops the results; the text and the settings stay.
  void clearEstimates();
  // Error 635 with "Likelihood object" unless estimated; true when it is.
  bool requireEstimates() const;

  // ML over the sample text (empty: the page's current sample) with the
  // option words (upper case or not): B, R, DERIV=F, M=, C=, SHOWOPTS.
  void estimate(std::span<const vstring> optionWords, const std::string& sample = std::string());
  // The option words of the choices, and the choices of the stored words.
  [[nodiscard]] static std::vector<std::string> optionWordsOf(const LoglEstimateChoices& choices);
  [[nodiscard]] LoglEstimateChoices choicesOfOptions() const;
  // The Estimate dialog, then the estimation: 1 when it ran, 0 cancelled.
  int32_t estimationDialog(const ui::NativeWindow* owner = nullptr);

  // The views (logl_views.cpp); null with the error pending.
  [[nodiscard]] std::unique_ptr<DenseTable> estimationOutputTable();
  viewObject* covarianceView();
  viewObject* waldTest(const std::string& restrictions);
  viewObject* confidenceEllipse(const vstring& arguments, std::span<const vstring> options);
  // CHECKDERIVS at the estimates, else at the start values.
  viewObject* derivativeCheckView();
  // The gradient summary, or with T the gradients by observation.
  viewObject* gradientView(std::span<const vstring> options);
  // MAKEGRADS: a group of gradient series (N= names the group; the series
  // GRAD01, GRAD02 ... unless the arguments name them).
  void makeGradients(const std::string& arguments, std::span<const vstring> options);
  void updateCoefficientVectors();
  // MAKEMODEL: the assignment lines with the estimates substituted.
  void makeLoglModel(const vstring& name);
  // The estimates by name, longer names first (for substitution).
  [[nodiscard]] std::vector<CoefficientReference> substitutionReferences() const;

  // The estimation command ("ml(b, m=100)"), the method name.
  [[nodiscard]] std::string estimationCommand() const;

  // The contributions were estimated equation by equation.
  bool byEquation = false;
};

// The layout version of record 44 written by this build.
inline constexpr int16_t kLoglRecordLayout = 1;
// Decodes a record as the reader does; used by the fuzz target.
[[nodiscard]] std::unique_ptr<MLEobject> readLoglRecord(diskBuffer& buffer);

// Installs the LOGL declaration and the reader of record 44.
void registerLikelihoodCommands();

}  // namespace tamrix
