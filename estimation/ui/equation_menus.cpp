/*
 * Picks the menu numbers of an equation window by whether the equation has been estimated, through
 * a rule installed for the equation type code.
 */
#include "estimation/ui/equation_menus.h"

#include "estimation/equation/equation.h"
#include "gui/windows/object_menus.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Popups of the views menu.
constexpr gui::ObjectMenuNumbers kNotEstimated{28, 29};
constexpr gui::ObjectMenuNumbers kEstimated{12, 5};

// An object that is not an Equation gets the not-estimated menus.
gui::ObjectMenuNumbers equationMenus(const nobject& object) {
  const auto* equation = dynamic_cast<const Equation*>(&object);
  return equation != nullptr && equation->estimated() ? kEstimated : kNotEstimated;
}

}  // namespace

void installEquationMenus() { (void)gui::installObjectMenuRule(typecode::kEquation, equationMenus); }

}  // namespace tamrix
