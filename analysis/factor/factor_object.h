#pragma once
// The factor analysis object of a page: the text of its specification and
// sample, the options it was estimated with, and its results. Its views,
// procedures and @-members answer through the factor object's word tables;
// the codes whose builders come with the output, fit-statistic, score and
// rotation work reach them through the extension table below, and are
// error 400 until those are installed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "analysis/factor/factor_results.h"
#include "analysis/factor/factor_specification.h"
#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "runtime/type_codes.h"

namespace tamrix {

class CommandProcessor;
class FactorAnalysis;
struct MemberValue;
class TextObject;
class diskBuffer;
class workIOFile;
struct ObjRef;

inline constexpr int32_t kFactorNotEstimatedError = errorcode::kNotEstimated;
inline constexpr int32_t kFactorMemberInvalidError = errorcode::kNoEstimates;
inline constexpr int32_t kFactorNotAMemberError = errorcode::kNotAMember;
inline constexpr int32_t kFactorTooLongForDialogError = 1314;
inline constexpr int32_t kFactorCancelError = errorcode::kSilentStop;
inline constexpr int32_t kFactorBatchDialogError = errorcode::kIncompleteInBatch;
inline constexpr size_t kFactorNamesLimit = 8191;
// "FACT_NAMES": its one edit holds the list of factor names.
inline constexpr char kFactNamesTemplate[] = "FACT_NAMES";
inline constexpr int32_t kFactorNamesControl = 8045;

// The builders that later work installs: views and procedures by code, the
// fit statistics by member id and the anti-image matrix kinds.
// Each answers null (or false) with the error pending when it fails.
using FactorViewBuilder = viewObject* (*)(FactorAnalysis& object, int32_t code, std::span<const vstring> options,
                                         const vstring& arguments);
using FactorMemberBuilder = bool (*)(FactorAnalysis& object, int32_t id, MemberValue& result);
using FactorMatrixKindBuilder = bool (*)(const FactorEstResults& results, int32_t kind, std::vector<double>& out);
FactorViewBuilder installFactorViewBuilder(int32_t code, FactorViewBuilder builder);
FactorMemberBuilder installFactorStatisticMembers(FactorMemberBuilder builder);
FactorMatrixKindBuilder installFactorMatrixKinds(FactorMatrixKindBuilder builder);

class FactorAnalysis : public nobject {
 public:
  FactorAnalysis();
  ~FactorAnalysis() override;
  FactorAnalysis(const FactorAnalysis&) = delete;
  FactorAnalysis& operator=(const FactorAnalysis&) = delete;

  int32_t typeCode() const override { return typecode::kFactor; }
  bool hasViews() const override { return true; }
  nobject* copy(const vstring& name) const override;
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  int32_t createWindow() override;
  double estimationObsCount() const override;
  double estimationCoefCount() const override;
  double estimationDegreesOfFreedom() const override;
  // Record 109 with the results nested.
  void write(workIOFile& file, ObjRef& ref) override;
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);
  // Reads the fields of record 109; false with the error pending and the
  // object as it was.
  [[nodiscard]] bool readRecord(diskBuffer& buffer);

  void reset();
  void copyFrom(const FactorAnalysis& other);
  void setSpecification(const FactAnalysisTransfer& transfer);
  // The guard of views and procedures: true tells the caller to stop.
  [[nodiscard]] bool requireEstimates(int32_t k, bool mustBeEstimated) const;
  [[nodiscard]] std::string methodKeyword() const;
  [[nodiscard]] std::string optionsText() const;
  [[nodiscard]] std::string specificationText() const;
  [[nodiscard]] std::string commandText() const;
  // The factor-names procedure; false with the error pending.
  bool nameFactors(const std::string& namesText, std::span<const vstring> options);
  [[nodiscard]] TextObject* specificationView() const;
  // The transfer of the stored specification.
  [[nodiscard]] FactAnalysisTransfer storedTransfer() const;

  // The driver and its entries (factor_estimation_driver.cpp). The estimate
  // runs on the transfer the command or the dialog has just checked, so that
  // each number text of the specification is evaluated once; what the
  // object stores are the texts, read afresh by the next estimate.
  void estimate(FactAnalysisTransfer& transfer);
  void computeObservedMatrix(FactAnalysisTransfer& transfer);
  void estimationProc(int32_t method, const std::string& arguments, std::span<const vstring> options);
  void estimateWithDialog();
  // The dialog on the stored specification; true with the checked transfer
  // in `validated` once it is stored.
  [[nodiscard]] bool specificationDialog(bool openOnDataPage, std::optional<FactAnalysisTransfer>& validated);

  // The rotation and its views (factor_rotation.cpp).
  void rotate(std::span<const vstring> options);
  [[nodiscard]] viewObject* rotationView() const;
  [[nodiscard]] viewObject* loadingsView(bool unrotated) const;
  [[nodiscard]] viewObject* structureView() const;
  viewObject* loadingsProc(const vstring& arguments, std::span<const vstring> options);
  // The loadings of the listed factors as lines from the origin, a pane per
  // pair; the dialog when asked or needed.
  viewObject* loadingsGraph(const vstring& arguments, std::span<const vstring> options);
  viewObject* rotateProc(std::span<const vstring> options);

  [[nodiscard]] bool isEstimated() const { return estimated != 0; }

  uint8_t reservedFlag = 0;
  std::string specText;
  std::string sampleText;
  FactorOptionList options;
  int32_t estimated = 0;
  FactorEstResults results;
};

// FACTEST and the factor declaration: make or find the object and estimate.
// The method word is the command's (FACTEST, or the method of a
// declaration); without a method the specification dialog is wanted.
void factorEstimate(CommandProcessor& processor, FactorAnalysis* target, const std::string& methodWord,
                    bool dialogWanted, bool createdObject);
void registerFactorAnalysis();

}  // namespace tamrix
