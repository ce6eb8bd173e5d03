#pragma once
// The one-field dialogs of the equation's tests: the omitted- and
// redundant-variables tests ("EQ_TEST_OMIT_VAR", "EQ_TEST_REDUNDANT_VAR"),
// in which the user lists the series to add to or drop from the equation,
// the Wald test's restrictions ("EQ_WALD") and the RESET test's number of
// fitted terms ("EQ_RESET").

#include <string_view>

namespace tamrix {

namespace gui {
struct DialogTemplate;
}

void installVariableTestDialogs();
// The Wald test's prompt for its restrictions under the template name (a
// name that lives as long as the program, as registerDialogTemplate keeps
// it); the state space's Wald test asks in it too.
gui::DialogTemplate waldRestrictionsTemplate(std::string_view name);

}  // namespace tamrix
