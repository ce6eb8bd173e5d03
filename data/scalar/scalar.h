#pragma once
// The scalar object: one number, named or handed back by an @-member (the
// number of observations of a sample, a statistic of an estimation). The
// page's value lookups read it.

#include <span>

#include "objects/nobject.h"
#include "objects/page_values.h"

namespace tamrix {

class Scalar : public nobject, public PageValueObject {
 public:
  explicit Scalar(double value = 0.0) : value_(value) {}

  int32_t typeCode() const override;
  int32_t valueKind() const override;

  double value() const { return value_; }
  // Sets the value and marks the object changed.
  void setValue(double value);

  // PageValueObject: the value, or the value filling every element (an NA
  // where every value is required is error 704).
  double scalarValue() const override { return value_; }
  void copyToDoubles(std::span<double> target, bool allRequired) const override;
  int32_t elementCount() const override { return 1; }

 private:
  double value_;
};

}  // namespace tamrix
