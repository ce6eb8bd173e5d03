#pragma once
// The variance specification text of a System estimated by multivariate
// ARCH: a model word ("@CCC", "@DIAGVECH", "@DIAGBEKK", any case) and its
// terms, such as "@DIAGVECH C(INDEF) ARCH(1,INDEF) GARCH(1,INDEF)", made into
// a specification object; the description lines under the variance
// coefficients; the coefficient matrices of the System's data members.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class BitVector;
class DblMatrix;
class DblVector;
class MVArchVarSpec;
class SymmMatrix;

// A new specification for n equations from the text and the estimation
// option words (read up to the first empty one, at most twenty), which act
// as terms too (TDIST, BACKCAST=). An empty text is the diagonal VECH model
// of "C ARCH(1) GARCH(1)". Null with error 1401 for an unknown model word;
// parser errors (1432, 1433) are left pending with the object returned. The
// object is neither counted nor validated here.
[[nodiscard]] std::unique_ptr<MVArchVarSpec> buildMVArchVarSpec(const vstring& text,
                                                                std::span<const vstring> options, int32_t n);

// One line per term of a diagonal VECH or BEKK text ("A1 is a rank one
// matrix", "M is an indefinite matrix"), "*" marking a term whose bit is set
// in notPsd; an empty list for any other model word.
[[nodiscard]] std::vector<vstring> archTermDescriptionLines(const vstring& text, const BitVector* notPsd);

// The estimated coefficient matrix of a kind (0 constant, 1 ARCH, 2 TARCH,
// 3 GARCH, 4 exogenous, 6 CCC correlations) from the last free parameters
// of coefValues, or with the covariance flag the trailing block of the
// coefficient covariance for those parameters. Error 500 "initial arch cov
// missing" without a presample covariance, "invalid equations" for n <= 0.
void archCoefficientMatrix(MVArchVarSpec& spec, int32_t n, const SymmMatrix& residualCov,
                           const SymmMatrix* presampleCov, const DblVector& coefValues,
                           const SymmMatrix* coefCovariance, int32_t kind, bool covariance, DblMatrix& out);

}  // namespace tamrix
