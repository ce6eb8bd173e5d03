#pragma once
// One-dimensional root finding: the scalar function interface, the
// safeguarded Newton solver that falls back to Brent's method once it has a
// bracket, and the bracketing search with the Brent root finder that solve a
// function object for the point it shares with its caller.

#include <cstdint>

namespace tamrix {

inline constexpr double kScalarEpsilon = 2.220446049250313e-16;

// A function of one variable.
class ScalarFunction {
 public:
  virtual ~ScalarFunction() = default;
  // The value at x; true when it cannot be computed.
  virtual bool evaluate(double& value, double x) = 0;
  virtual double precision() const { return kScalarEpsilon; }
  // Whether the function is one equation of a larger system; no scalar
  // function here is.
  virtual bool isSystemMember() const { return false; }
  virtual bool hasDerivative() const { return false; }
  // The derivative at the point last evaluated; true when it cannot be had.
  virtual bool derivative(double& value) {
    (void)value;
    return true;
  }
};

class ScalarNewtonSolver {
 public:
  enum Status : int32_t {
    kRunning = 1,
    kNAStart = 2,
    kFunctionFailedAtStart = 3,
    kDerivativeFailedAtStart = 4,
    kConvergedOnStep = 7,
    kConvergedOnValue = 8,
    kNoProgress = 13,
  };

  // Takes the function (not owned): relative x tolerance 1e-12, f tolerance
  // 0, at most 100 iterations.
  void attach(ScalarFunction* function);
  // Solves from x0; true when the final status is 7 or 8.
  bool solve(double x0);
  // Sets up the search from x0 with the given step-bound factor.
  void start(double x0, double boundFactor);
  // One iteration of the Newton or the bracket phase.
  void iterate();

  double root() const { return x_; }
  double value() const { return f_; }
  int32_t status() const { return status_; }
  int32_t iterations() const { return iterations_; }
  int32_t functionEvaluations() const { return functionCount_; }
  int32_t derivativeEvaluations() const { return derivativeCount_; }
  bool bracketFound() const { return bracketFound_; }
  bool inNewtonPhase() const { return newtonPhase_; }

  double xTolerance = 1e-12;
  double fTolerance = 0.0;
  int32_t iterationLimit = 100;

 private:
  // F at x; false when it failed or is NA.
  bool value(double x, double& out);
  // The derivative at x (whose value is fx): analytic or forward difference.
  bool slope(double x, double fx, double& out);
  void newtonIteration();
  void bracketIteration();
  void endNewtonPhase();

  ScalarFunction* function_ = nullptr;
  bool hasDerivative_ = false;
  int32_t status_ = kRunning;
  int32_t iterations_ = 0;
  int32_t functionCount_ = 0;
  int32_t derivativeCount_ = 0;
  bool newtonPhase_ = true;
  int32_t slow_ = 0;
  bool bracketFound_ = false;
  // Bracket ends: (xa, fa) is the low end, (xb, fb) the high end.
  double xa_ = 0, fa_ = 0, xb_ = 0, fb_ = 0;
  double x_ = 0, f_ = 0, d_ = 0;
  double bound_ = 0;
  double lastRatio_ = 1;
  // Brent state of the bracket phase: the contrapoint, the previous point,
  // the step before last and the last step.
  double xc_ = 0, fc_ = 0, xp_ = 0, fp_ = 0;
  double stepBeforeLast_ = 0, lastStep_ = 0;
};

// The function object of the bracketing search and the Brent root finder: it
// reads the point from the location it shares with the caller (each trial
// point is written there before the call) and returns its value, NA when it
// cannot be computed. The argument is passed through unchanged.
class SharedPointFunction {
 public:
  virtual ~SharedPointFunction() = default;
  virtual double evaluate(int32_t argument) = 0;
};

// Searches outward from x for an interval [lo, hi] over which the function
// changes sign. On failure lo, hi and x become NA and error 1007 is pending.
void bracketRoot(SharedPointFunction& function, double& lo, double& hi, double& x, int32_t argument);
// Brent's method on [a, b]; the root is left in x. On failure x becomes NA
// and error 1031 is pending.
void brentRoot(SharedPointFunction& function, double a, double b, double& x, int32_t argument,
               double tolerance);

}  // namespace tamrix
