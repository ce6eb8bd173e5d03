#pragma once
// The evaluation of number texts lives with the runtime's text helpers, where
// the statistics floor can reach it too; the expression compiler installs it.
#include "runtime/text/number_evaluation.h"
