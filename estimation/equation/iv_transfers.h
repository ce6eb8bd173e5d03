#pragma once
// The option records of the instrumental-variable methods: two-stage least
// squares (the least-squares record with the instrument words), GMM (the
// weighting matrix, its iteration and the coefficient covariance) and
// LIML/K-class (the K value, the constant flag and the covariance choice),
// each read from and written back to an equation's option words.

#include <cstdint>
#include <span>
#include <string>

#include "estimation/equation/ls_transfer.h"

namespace tamrix {

// Two-stage least squares: the least-squares record plus NOCINST (no
// constant added to the instruments).
class TslsTransfer : public LsTransfer {
 public:
  TslsTransfer(int32_t a, int32_t b, int32_t c, int32_t d) : LsTransfer(a, b, c, d) {}
  bool noConstantInstrument = false;

  [[nodiscard]] bool readOptions(std::span<const std::string> options, int32_t sampleCount);
  // Writes the options of the method code (1 least squares, 2 two-stage)
  // that differ from the defaults from slots[entry] on; answers the next
  // entry. Least squares has no instrument words.
  int32_t writeOptions(std::span<std::string> slots, int32_t entry, int32_t methodCode) const;
};

// How often GMM updates its weighting matrix.
enum class GmmIteration : int32_t { oneStep = 0, twoStep = 1, iterate = 2 };

// GMM: the weighting matrix (INSTWGT= TSLS, WHITE, HAC or USER with
// INSTWGTMAT= a matrix name), its iteration (GMMITER= ONESTEP, TWOSTEP or
// ITERATE), the coefficient covariance (COV= EST, WIND or UPDATED), NOCINST
// and NODF; the HAC settings of a HAC weighting use the COV prefix.
class GmmTransfer {
 public:
  // The arguments of the dialog that builds the record (6, 14, 0, 2).
  GmmTransfer(int32_t a, int32_t b, int32_t c, int32_t d);

  std::string specification;
  WeightSpec weights;
  WeightingOptionRecord weighting;
  WeightingOptionRecord covariance;
  GmmIteration iteration = GmmIteration::twoStep;
  std::string userMatrixName;
  bool noConstantInstrument = false;
  // Scale the coefficient covariance by n/(n-k); NODF clears it.
  int32_t dfFlag = 1;

  // False with the error set for a word that is not offered, USER without
  // INSTWGTMAT=, Windmeijer's covariance with a weighting other than White
  // or with iteration, or HAC settings that do not validate.
  [[nodiscard]] bool readOptions(std::span<const std::string> options, int32_t sampleCount);
  int32_t writeOptions(std::span<std::string> slots, int32_t entry) const;
  [[nodiscard]] int32_t dialogArgument(int32_t i) const { return dialogArgs_[i]; }

 private:
  int32_t dialogArgs_[4];
};

// The GMM option transfer of a least-squares or two-stage equation (kind
// 14): reads the covariance words of method code 1 or 2 and answers whether
// the choice is plain (the equation records keep no HAC settings for it).
class GmmOptionTransfer {
 public:
  static constexpr int32_t kKind = 14;
  explicit GmmOptionTransfer(int32_t methodCode);
  // Whether the method code is one the transfer is built for.
  [[nodiscard]] bool isBuiltFor() const { return methodCode_ == 1 || methodCode_ == 2; }
  // Reads the options; false (error pending) when they do not read.
  [[nodiscard]] bool accepts(std::span<const std::string> options, int32_t sampleCount);
  [[nodiscard]] bool isPlainWeighting() const;
  const TslsTransfer& record() const { return record_; }

 private:
  int32_t methodCode_;
  TslsTransfer record_;
};

// LIML and K-class: a blank K text asks for LIML.
class LimlTransfer : public TslsTransfer {
 public:
  LimlTransfer(int32_t a, int32_t b, int32_t c, int32_t d) : TslsTransfer(a, b, c, d) {}
  std::string kClassText;
  // 0 "IV based", 1 "K-Class based", 2 "Bekker", 3 "Hansen, Hausman and Newey".
  int32_t limlCovariance = 0;
  static const char* limlCovarianceName(int32_t code);

  // KCLASS=value, COVINFO= IV, KCLASS, BEKKER or HHN, NOCINST. False with
  // the error set for a K that is not a number or an unknown COVINFO word.
  [[nodiscard]] bool readOptions(std::span<const std::string> options, int32_t sampleCount);
  int32_t writeOptions(std::span<std::string> slots, int32_t entry) const;
  // The K value: NA for LIML.
  [[nodiscard]] double kValue() const;
};

}  // namespace tamrix
