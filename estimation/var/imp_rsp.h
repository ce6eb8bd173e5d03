#pragma once
// The impulse-response and variance-decomposition settings of a VAR and the
// engine that computes them: the impulse factor of the chosen kind in a
// Cholesky order, the responses (plain or accumulated) over the periods,
// their standard errors (delta method or Monte Carlo draws of the lag
// coefficients and of vech(Sigma)), the decomposition of the forecast error
// variance, and the tables.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "estimation/var/var_ma_numerics.h"
#include "runtime/missing_value.h"

namespace tamrix {

class Table;
class VAR;
class viewObject;
class vstring;

// What the graph subsystem draws for an impulse or decomposition view:
// the listed responses and impulses, each (response, impulse) pair's values
// over the periods, and its standard errors when there are any.
struct VarImpulseGraphRequest {
  bool decomposition = false;
  bool accumulated = false;
  bool combined = false;  // one member per response instead of per pair
  int32_t periods = 0;
  std::vector<std::string> responses;
  std::vector<std::string> impulses;
  // Pair (r, s) over the periods at ((r * impulses + s) * periods + h).
  std::vector<double> values;
  std::vector<double> se;  // empty without standard errors
  std::string factorText;  // the impulse factor as the table's footnote names it
};
using VarImpulseGraphBuilder = viewObject* (*)(const VarImpulseGraphRequest& request);
VarImpulseGraphBuilder installVarImpulseGraphBuilder(VarImpulseGraphBuilder builder);

class ImpRsp {
 public:
  enum SeKind : int32_t { kSeNone = 0, kSeAnalytic = 1, kSeMonteCarlo = 2 };

  // Settings, as the impulse-response and decomposition records hold them.
  int32_t periods = 10;
  int32_t impulseKind = varnum::kImpulseCholesky;
  std::string userMatrixName;
  std::string choleskyOrder;  // blank-separated names or numbers; empty: the VAR's order
  int32_t seKind = kSeNone;
  int32_t repetitions = 100;
  int32_t display = 0;  // 0 table, 1 multiple graphs, 2 combined graphs
  bool accumulated = false;
  std::string impulsesText;
  std::string responsesText;
  std::vector<std::string> endogNames;

  // Reads the view's options over the current settings; false with the
  // error pending for a bad value.
  [[nodiscard]] bool readOptions(std::span<const vstring> options, bool decomposition);

  // What one run computed, labelled by the VAR's variables (natural order):
  // value(h, response, impulse); NA standard errors where none were asked.
  struct Result {
    int32_t n = 0;
    int32_t H = 0;
    std::vector<double> values;  // H x n x n
    std::vector<double> se;
    std::vector<double> forecastSe;  // H x n (decompositions)
    std::vector<double> forecastSeSe;
    // Whether the run computed standard errors (one per value).
    bool hasStandardErrors() const { return !se.empty() && se.size() == values.size() && !isNA(se[0]); }
    double at(const std::vector<double>& a, int32_t h, int32_t r, int32_t s) const {
      return a[(static_cast<size_t>(h) * n + s) * n + r];
    }
  };

  // The impulse factor of the settings in the VAR's own order (rows the
  // responses' variables, columns the shocks).
  [[nodiscard]] bool factor(const VAR& var, varnum::Dense& out) const;
  // Responses (decomposition false) or decompositions in percent.
  [[nodiscard]] bool compute(const VAR& var, bool decomposition, Result& out);
  // The table of a result for the listed responses and impulses.
  Table* table(const VAR& var, bool decomposition, const Result& result, const std::vector<int32_t>& rows,
               const std::vector<int32_t>& columns) const;
  // The impulse factor as the footnote of the table names it.
  std::string factorText(const VAR& var) const;
  // The graph request of a result for the listed responses and impulses
  // (every variable for a decomposition).
  VarImpulseGraphRequest graphRequest(const VAR& var, bool decomposition, const Result& result,
                                      const std::vector<int32_t>& rows, const std::vector<int32_t>& columns) const;
  // Variables of a list text by name or number (1-based); empty text gives
  // all. False with error naming the first word that is no endogenous
  // variable.
  [[nodiscard]] bool variableList(const VAR& var, const std::string& text, std::vector<int32_t>& out) const;

  // The Cholesky order (every variable once), the residual covariance in
  // that order (scaled to the divisor T for the no-dof kind) and the
  // impulse factor in that order.
  [[nodiscard]] bool ordering(const VAR& var, std::vector<int32_t>& ord) const;
  [[nodiscard]] bool orderedParts(const VAR& var, std::vector<int32_t>& ord, varnum::Dense& sigma,
                                  varnum::Dense& factor) const;

  // The factor's part of the delta method: the derivative of vec of the
  // factor and the covariance it pairs with, scaled by T: for structural
  // impulses by (vec A, vec B), else by vech(Sigma).
  [[nodiscard]] static bool factorCovariancePart(const VAR& var, int32_t kind, const varnum::Dense& factor,
                                                 const varnum::Dense& sigma, varnum::Dense& derivative,
                                                 varnum::Dense& covariance);

  // The factor of the last successful run, natural order.
  varnum::Dense lastFactor;
};

// True when the texts are equal, or when the first holds "::" and the text
// after its first "::" equals the second (a qualified name against a plain one).
bool namesMatch(const std::string& name, const std::string& other);

}  // namespace tamrix
