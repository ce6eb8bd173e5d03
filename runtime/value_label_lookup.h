#pragma once
// What the display code needs of a value map (the object that gives numbers
// labels): the number a label stands for and the label of a number. The
// value-map object implements it; the display code sits below it.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tamrix {

class vstring;
class ValueLabelPointer;

class ValueLabelLookup {
 public:
  ValueLabelLookup() = default;
  // A copy is a new lookup: nothing points at it yet.
  ValueLabelLookup(const ValueLabelLookup& /*other*/) {}
  ValueLabelLookup& operator=(const ValueLabelLookup& /*other*/) { return *this; }
  // Whatever still points at the lookup is left pointing at nothing.
  virtual ~ValueLabelLookup();

  // The number a label stands for; false when no label matches the text.
  virtual bool numberForLabel(std::string_view text, double& value) const = 0;
  // The index of the label entry of a number, -1 when it has none.
  virtual int32_t labelIndexOf(double value) const = 0;
  // The label of entry `index` (0 to the entry count - 1).
  virtual const vstring& labelAt(int32_t index) const = 0;
  // The index of the label entry of a text (an alpha series' value), -1 when
  // it has none; maps without text entries have none.
  virtual int32_t labelIndexOfText(std::string_view /*text*/) const { return -1; }

  // The holders of the pointers aimed at the lookup, in no order.
  [[nodiscard]] std::vector<void*> pointingHolders() const;
  // The holder of one pointer aimed at the lookup; null when none is.
  [[nodiscard]] void* anyPointingHolder() const;

 private:
  friend class ValueLabelPointer;
  // The first of the pointers aimed here, linked through the pointers.
  mutable ValueLabelPointer* firstPointing_ = nullptr;
};

// A pointer at a lookup that the lookup knows of: every pointer aimed at a
// lookup is linked into that lookup's own list, so that the lookup finds
// what points at it, and aiming or letting go costs a few pointer writes
// and no heap work. One lock guards every list, since the threads that
// make and free series aim and free their pointers.
class ValueLabelPointer {
 public:
  // `holder` is the object the pointer belongs to, the one a lookup's list
  // gives back.
  explicit ValueLabelPointer(void* holder) : holder_(holder) {}
  ~ValueLabelPointer() { aim(nullptr); }
  ValueLabelPointer(const ValueLabelPointer&) = delete;
  ValueLabelPointer& operator=(const ValueLabelPointer&) = delete;

  [[nodiscard]] const ValueLabelLookup* get() const { return target_; }
  // Points at the lookup (null for none), leaving the list of the one
  // pointed at before.
  void aim(const ValueLabelLookup* lookup);

 private:
  friend class ValueLabelLookup;
  // Out of the target's list, under the lock.
  void unlink();

  void* const holder_;
  const ValueLabelLookup* target_ = nullptr;
  ValueLabelPointer* previous_ = nullptr;
  ValueLabelPointer* next_ = nullptr;
};

}  // namespace tamrix
