#pragma once
// The polynomial distributed lag terms of a specification, PDL(X, lags,
// order[, constraint]): the lag coefficients b_0 ... b_L of X lie on a
// polynomial of the order, optionally zero one lag beyond the near end
// (b_-1 = 0, constraint 1), beyond the far end (b_L+1 = 0, constraint 2) or
// both (3). The regression estimates the polynomial's free coefficients on
// constructed variables; the lag coefficients follow from them.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class EqHandler;
class var_list;

class PDL_list {
 public:
  struct Entry {
    int16_t lags = 0;
    int16_t order = 0;
    // 0 none, 1 near end, 2 far end, 3 both.
    int16_t constraint = 0;
    // order + 1 less one for each constrained end.
    int16_t coefficients = 0;
  };

  // Reads "series, lags, order[, constraint]" (the text inside PDL(...));
  // error 71 when the lags or the order are below 1 or an argument is
  // missing or no integer, or the constraint is outside 0-3.
  [[nodiscard]] bool addTerm(const std::string& arguments);
  // Adds the constructed variables of every term to the list.
  [[nodiscard]] bool expandInto(var_list& group) const;
  // Appends the constructed variables to the list and records the member
  // position of each entry's first one.
  [[nodiscard]] bool addPdlTerms(var_list& list);
  // Appends the lag coefficients of every term to the handler's estimates
  // and their standard errors, then the sum of the lags with its standard
  // error, to the estimates' extra array; sets the equation's lag labels.
  // The first constructed variable of an entry is at member position p of
  // the variable list, so its coefficient is at p - 1.
  void storeLagDistribution(EqHandler& handler) const;

  int32_t count() const { return static_cast<int32_t>(entries_.size()); }
  const Entry& entry(int32_t e) const { return entries_[static_cast<size_t>(e)]; }
  const std::string& series(int32_t e) const { return series_[static_cast<size_t>(e)]; }
  // Lags + 1 summed over the entries.
  int32_t lagTotal() const { return lagTotal_; }
  int32_t coefficientTotal() const { return coefficientTotal_; }
  int32_t firstPosition(int32_t e) const { return firstPositions_[static_cast<size_t>(e)]; }
  // The weight of lag i in constructed variable j of entry e: (lags + 1) x
  // coefficients, row-major. b = H g maps the polynomial's coefficients to
  // the lag coefficients.
  std::vector<double> lagWeights(int32_t e) const;

 private:
  // The text of constructed variable j of entry e, a sum of weighted lags.
  std::string variableText(int32_t e, int32_t j) const;

  std::vector<Entry> entries_;
  std::vector<std::string> series_;
  std::vector<int32_t> firstPositions_;
  int32_t lagTotal_ = 0;
  int32_t coefficientTotal_ = 0;
};

}  // namespace tamrix
