#pragma once
// The effects tests of an estimated panel equation: the redundant fixed
// effects test (restricted equations without the tested fixed effects) and
// the correlated random effects test of Hausman (fixed-effects counterparts
// of a random-effects equation). The table builders reach the estimations
// through EffectsTestSubject, so that pools can pass their own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tamrix {

class Equation;
class PanelEqTran;
class TsCxEqTran;
class Table;

// The counterpart estimations a test table needs.
class EffectsTestSubject {
 public:
  virtual ~EffectsTestSubject() = default;
  // The label before the name in the table's second row.
  virtual std::string label() const = 0;
  virtual const Equation& tested() const = 0;
  // Fills and estimates the restricted equation without the fixed effects
  // of the flags (1 cross-section, 2 period, 3 both); false with the error
  // pending. The tested equation's coefficient values are restored.
  [[nodiscard]] virtual bool estimateWithoutFixedEffects(Equation& test, int32_t flags, int32_t weights) = 0;
  // Estimates the fixed-effects counterpart of the random effects of the
  // flags and answers the Hausman statistic (NA on failure).
  virtual double hausmanComparison(Equation& counterpart, int32_t flags, std::vector<std::string>& names,
                                   std::vector<double>& fixedCoefficients, std::vector<double>& randomCoefficients,
                                   std::vector<double>& varianceDifferences) = 0;
  // An empty work equation of the tested kind.
  virtual std::unique_ptr<Equation> makeWorkEquation() const;
  // Appends a test equation's estimation output below row `counter`; false
  // with the error pending, the table reset when the output dropped it.
  virtual bool appendTestOutput(std::unique_ptr<Table>& table, Equation& test, int32_t& counter) const;
};

// The subject of a panel equation.
class PanelEffectsTestSubject final : public EffectsTestSubject {
 public:
  explicit PanelEffectsTestSubject(Equation& equation) : equation_(equation) {}
  std::string label() const override { return "Equation"; }
  const Equation& tested() const override { return equation_; }
  [[nodiscard]] bool estimateWithoutFixedEffects(Equation& test, int32_t flags, int32_t weights) override;
  double hausmanComparison(Equation& counterpart, int32_t flags, std::vector<std::string>& names,
                           std::vector<double>& fixedCoefficients, std::vector<double>& randomCoefficients,
                           std::vector<double>& varianceDifferences) override;

 private:
  Equation& equation_;
};

// The views: null with errors 53, 77, 1301, 1308 (and the builders' errors).
std::unique_ptr<Table> redundantFixedEffectsTest(Equation& equation);
std::unique_ptr<Table> hausmanTest(Equation& equation);

// Installs the equation's panel views: the EFFECTS view and the two tests.
void registerPanelViewEntry();

std::unique_ptr<Table> buildRedundantFixedEffectsTable(EffectsTestSubject& subject, const TsCxEqTran& options);
std::unique_ptr<Table> buildHausmanTable(EffectsTestSubject& subject, const TsCxEqTran& options);

// H = d' Vd^-1 d over the counterpart's compared positions (its constant,
// the first entry, skipped), each paired with the next namesake among the
// random-effects coefficients; a compared coefficient without one is left
// out. Error 1309 and NA with none to compare; NA when Vd has no Cholesky
// factor.
double hausmanStatistic(const Equation& random, const Equation& fixed, std::vector<std::string>& names,
                        std::vector<double>& randomCoefficients, std::vector<double>& fixedCoefficients,
                        std::vector<double>& varianceDifferences, const std::vector<int32_t>& positions);

void writeHausmanComparison(Table& table, const std::string& title, const std::vector<std::string>& names,
                            const std::vector<double>& fixedCoefficients,
                            const std::vector<double>& randomCoefficients,
                            const std::vector<double>& varianceDifferences, const Equation& test, int32_t& counter);

}  // namespace tamrix
