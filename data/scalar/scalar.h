#pragma once
// The scalar object: one number, named in a page, handed back by an
// @-member (the number of observations of a sample, a statistic of an
// estimation), or kept unnamed by the program interpreter for a control
// variable. The page's value lookups read it. Stored as record 32: the value
// as one double.

#include <cstdint>
#include <memory>
#include <span>

#include "objects/nobject.h"
#include "objects/page_values.h"

namespace tamrix {

class diskBuffer;

class Scalar final : public nobject, public PageValueObject {
 public:
  explicit Scalar(double value = 0.0) : value_(value) {}
  // A scalar with the other's value (unnamed).
  Scalar(const Scalar& other);
  Scalar& operator=(const Scalar&) = delete;
  // Reads record 32; the scalar counts as named.
  explicit Scalar(diskBuffer& record);
  // An unnamed scalar holding x; 0 when an error is pending.
  static std::unique_ptr<Scalar> constructWithValue(double x);

  int32_t typeCode() const override;
  int32_t valueKind() const override;

  double value() const { return value_; }
  // Sets the value and marks the object changed. Inline: every statement
  // of a program loop sets one.
  void setValue(double value) {
    value_ = value;
    if (programVariable_) {
      oweStamp();
    } else {
      touch();
    }
  }
  // Sets the value alone, for a writer that marks the object changed
  // (touch) once after a run of writes that nothing reads between.
  void writeValue(double value) { value_ = value; }
  // Makes the scalar a program's own variable, which no page lists: its
  // changes owe their stamps (nobject::oweStamp) until the stamp is read.
  void keepAsProgramVariable() { programVariable_ = true; }
  // Set by a successful rename and when read from a workfile.
  bool isNamed() const { return isNamed_; }

  // Whether the scalar is a bare temporary: unnamed, held by no one, with no
  // window, labels, links or other records and a header-only block. Such a
  // scalar leaves nothing behind that must forget it, so the interpreter may
  // keep it and hand it out again instead of freeing it.
  bool isBareTemporary() const;
  // Makes a bare temporary as a newly made unnamed scalar holding x would be:
  // fresh header, listed, stamped and created now.
  void reviveAsTemporary(double x);

  // Names the object; whether that succeeded becomes isNamed.
  bool rename(const vstring& name, bool validate, bool listed) override;
  // A new scalar with the value, named into the page when a name is given.
  nobject* copy(const vstring& name) const override;
  // The view of the code (negative: the current one): 0 the two-by-two
  // table holding the value (data/views/object_tables.h); no other view.
  viewObject* runView(int32_t code, int32_t flags) override;
  // Opens the object's window through the object model's window service.
  int32_t createWindow() override;
  // Record 32: the value.
  void write(workIOFile& file, ObjRef& ref) override;

  // PageValueObject: the value, or the value filling every element (an NA
  // where every value is required is error 704).
  double scalarValue() const override { return value_; }
  void copyToDoubles(std::span<double> target, bool allRequired) const override;
  int32_t elementCount() const override { return 1; }

 private:
  double value_;
  bool isNamed_ = false;
  bool programVariable_ = false;
};

}  // namespace tamrix
