#pragma once
// The steps of a stepwise regressor search, kept with the equation's
// results: the method, the search regressors' names and, by step, whether a
// variable entered or left, which one, and the step's t-statistic, gain and
// fit fraction (by method; the combinatorial search keeps only the number of
// combinations it compared). The equation output prints it as the
// "Selection Summary"; workfiles store it as record type 105:
//
//   int8 method, int16 growth step, then six 18-byte references: the
//   search-list text (a command string record) and the five arrays (type-63
//   records; an empty reference for an absent one).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tamrix {

class diskBuffer;
class workIOFile;
struct ObjRef;

class StepwiseSelection {
 public:
  static constexpr int16_t kRecordType = 105;
  static constexpr int32_t kRecordBytes = 111;
  static constexpr int32_t kUni = 0, kStep = 1, kSwap = 2, kComb = 3;

  // A new record of the method with its arrays allocated to the growth step.
  StepwiseSelection(int32_t method, int32_t growthStep);
  StepwiseSelection(const StepwiseSelection& other);
  StepwiseSelection& operator=(const StepwiseSelection& other);
  // The record the buffer is open on. A method byte outside 0-3, a growth
  // step below 1, a reference of an unexpected type or a damaged array is
  // error 502, with the record left empty.
  explicit StepwiseSelection(diskBuffer& record);
  ~StepwiseSelection();

  // Copies method, growth step, text and arrays; the double arrays only when
  // the source has gains.
  void assign(const StepwiseSelection& other);
  // The arrays the method keeps, with n entries each.
  void allocateArrays(int32_t n);
  void allocateStatisticArrays(int32_t n);
  // Cuts or grows every present array to n entries.
  void resizeStepArrays(int32_t n);
  void releaseArrays();
  // Writes the record and its arrays; nothing while an error is pending.
  void write(workIOFile& file, ObjRef& ref) const;

  int32_t method = kStep;
  int32_t growthStep = 1;
  std::string searchList;

  // The arrays: each present or absent by the method (a record read from a
  // file has those the file had).
  bool hasEntered() const;
  bool hasIndices() const;
  bool hasTStatistics() const;
  bool hasGains() const;
  bool hasFitFractions() const;
  // The number of steps recorded (entries of the flag array), and the
  // entries of each array (0 past its end or without it).
  int32_t stepCount() const;
  int32_t indexCount() const;
  int32_t tStatisticCount() const;
  int32_t gainCount() const;
  bool enteredAt(int32_t i) const;
  int32_t indexAt(int32_t i) const;
  double tStatisticAt(int32_t i) const;
  double gainAt(int32_t i) const;
  double fitFractionAt(int32_t i) const;
  // Writes the recorded steps into the arrays the record has, each cut to
  // the entries given.
  void setSteps(const std::vector<uint8_t>& flags, const std::vector<int32_t>& positions,
                const std::vector<double>& tStatistics, const std::vector<double>& gains,
                const std::vector<double>& fitFractions);

 private:
  // The five type-63 arrays, kept out of this header.
  struct Arrays;
  std::unique_ptr<Arrays> arrays_;
};

}  // namespace tamrix
