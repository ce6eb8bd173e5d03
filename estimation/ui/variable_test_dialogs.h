#pragma once
// The one-field dialogs of the omitted- and redundant-variables tests
// ("EQ_TEST_OMIT_VAR", "EQ_TEST_REDUNDANT_VAR"), in which the user lists the
// series to add to or drop from the equation.

namespace tamrix {

void installVariableTestDialogs();

}  // namespace tamrix
