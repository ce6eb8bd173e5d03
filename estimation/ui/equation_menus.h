#pragma once
// The View and Proc popups of equation windows follow the equation's state:
// before it is estimated only its specification can be shown or estimated.

namespace tamrix {

void installEquationMenus();

}  // namespace tamrix
