#pragma once
// The base of the creation options an attribute set owns: box-plot options,
// categorical (by-factor) options and statistical layer lists. Derived
// classes keep these operations first and add their own behind them.

#include <cstdint>

#include "runtime/object.h"

namespace tamrix {

class workIOFile;
struct ObjRef;

// An object, so that the workfile's type-code factory builds the stored
// options like any other nested record.
class GrCreateOpt : public object {
 public:
  GrCreateOpt() = default;
  GrCreateOpt(const GrCreateOpt&) : object() {}
  GrCreateOpt& operator=(const GrCreateOpt&) { return *this; }
  ~GrCreateOpt() override = default;
  // A new copy the caller owns; the base has nothing to copy.
  virtual GrCreateOpt* clone() const { return nullptr; }
  // The kind of options: the type word in the low 32 bits, the sub-kind
  // word in the high ones (box plots answer 0x500000, their kind byte).
  virtual int64_t kind() const { return 0; }
  // Writes the options' record; the base has none.
  virtual void writeRecord(workIOFile& /*file*/, ObjRef& /*ref*/) {}
  void write(workIOFile& file, ObjRef& ref) override { writeRecord(file, ref); }
  virtual int32_t isCreateOption() const { return 1; }
};

// The kind that the box-plot options answer.
inline constexpr int64_t kBoxPlotOptionKind = 0x500000;

}  // namespace tamrix
