#pragma once
// The tests of instrumental-variable equations (two-stage least squares,
// GMM, LIML and K-class) that the equation's views and procedures reach
// through the instrument-tests view entry.

#include <cstdint>
#include <memory>
#include <span>

namespace tamrix {

class DenseTable;
class Equation;
class vstring;

// The added- (code 7) or dropped-regressor (code 8) test of an estimated
// instrumental equation: both the larger and the smaller equation minimise
// n g'Wg with the weighting W of the larger one, and the table reports
// J(smaller) - J(larger), chi-square with one degree of freedom per tested
// regressor; two-stage least squares with ordinary covariance adds the F
// form dJ / p * (n - k) / n. Added variables join the instruments too. The
// equation's estimates and the page's coefficient vectors are left as they
// were. Null with the error pending.
std::unique_ptr<DenseTable> ivVariableTest(Equation& equation, int32_t code, const vstring& arguments);

// The orthogonality C-test (code 53) of the named instruments, or the
// endogeneity test (code 54) of the named regressors, which joins them to
// the instruments: J over the full instrument set with its weighting W = S^-1
// less J over the set without the tested instruments, weighted by the
// inverse of their block of S; chi-square with one degree of freedom per
// tested name. Error 76 when too few instruments remain. The estimates and
// the coefficient vectors are left as they were; null with the error pending.
std::unique_ptr<DenseTable> ivInstrumentTest(Equation& equation, int32_t code, const vstring& arguments);

// The instrument summary (code 55): the instruments, the rank and the
// condition number (largest over smallest singular value) of the instrument
// matrix, and for each regressor that is not an instrument the R-squared
// and F of its first-stage regression on them.
std::unique_ptr<DenseTable> ivInstrumentSummary(Equation& equation);

// The weak-instrument diagnostics (code 59): the Cragg-Donald F statistic
// of the excluded instruments for the endogenous regressors, the included
// exogenous regressors partialled out; with one endogenous regressor it is
// the first-stage F of the excluded instruments. Error 76 with fewer
// excluded instruments than endogenous regressors.
std::unique_ptr<DenseTable> ivWeakInstruments(Equation& equation);

// The IV breakpoint test (code 56) at the named observations: the equation
// re-estimated on each segment of its sample with its method and covariance
// choice, and the Wald statistic of equal coefficients across them,
// chi-square with (segments - 1) k degrees of freedom.
std::unique_ptr<DenseTable> ivBreakpointTest(Equation& equation, const vstring& arguments);

// The IV form of the factor breakpoint test (code 51): one segment per
// combination of the named factors' values in the equation's sample, and
// the same Wald statistic as the breakpoint test.
std::unique_ptr<DenseTable> ivFactorBreakpointTest(Equation& equation, const vstring& arguments);

// Installs the instrument-tests view entry.
void registerInstrumentTestsEntry();

}  // namespace tamrix
