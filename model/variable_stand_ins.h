#pragma once
// The series a model's equations read for variables the page holds no
// series of: an endogenous variable whose solution is still to be made, or
// an exogenous one the solve reports as not defined. Each name has one
// stand-in, a page-sized series of NA that no page holds, so that every
// equation reading the variable reads the same object.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "lang/rpn/rpn_compiler.h"

namespace tamrix {

class nobject;
class RPNequation;
class series;
class vstring;

class VariableStandIns final : public RPNNameResolver {
 public:
  VariableStandIns();
  ~VariableStandIns() override;
  VariableStandIns(const VariableStandIns&) = delete;
  VariableStandIns& operator=(const VariableStandIns&) = delete;

  // Registers the name (its "::" prefix cut, upper-cased) at the lag with
  // the equation's series list, reading the name's stand-in; -1 for a name
  // the page holds as an alpha series, which the page's object answers.
  int32_t resolve(RPNequation& expression, const vstring& name, int32_t lag) override;
  // Whether the object is one of the stand-ins.
  bool holds(const nobject* object) const;
  // Forgets every stand-in; no compiled equation may read them any more.
  void clear();

 private:
  std::map<std::string, std::unique_ptr<series>> byName_;
};

}  // namespace tamrix
