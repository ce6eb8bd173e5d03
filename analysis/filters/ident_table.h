#pragma once
// The correlogram table: autocorrelations and partial autocorrelations of a
// series (in levels or differenced) as text bars with two-standard-error
// bands, their values and the Ljung-Box statistics with probabilities. The
// series view, the group view (on the group's first member) and an
// equation's residual view build it.

#include <cstdint>
#include <string>
#include <vector>

#include "output/table/dense_table.h"

namespace tamrix {

class nobject;
class sample;
class var_list;
class vsample;
class vstring;

class IdentTable : public DenseTable {
 public:
  // The correlogram of a series over the sample for `lags` lags (0: the
  // default) of the difference of that order; `armaTerms` reduces the
  // degrees of freedom of the probabilities. Null with the thread's error
  // set when the object is not a numeric series (1719, 1720), the sample is
  // too short (29), the data do not vary (413) or the partial
  // autocorrelations cannot be computed (15).
  static IdentTable* fromSeries(nobject& object, int32_t lags, int32_t differenceOrder, const vsample& range,
                                int32_t armaTerms);
  // The same for the first member of a group.
  static IdentTable* fromGroup(var_list& group, int32_t lags, int32_t differenceOrder, const vsample& range,
                               int32_t armaTerms);

  // The lag count the table shows.
  int32_t lagCount() const { return lags_; }

  // Fills the table from the values (one per page observation, NA where
  // the member has none) over the sample; false with the error set.
  bool computeFrom(const std::vector<double>& values, const std::string& memberText, int32_t lags,
                   const vsample& range, int32_t armaTerms);

 private:
  int32_t lags_ = 0;
};

}  // namespace tamrix
