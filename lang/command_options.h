#pragma once
// The option helpers live with the other text helpers of the runtime, where
// the statistics floor can reach them too.
#include "runtime/text/command_options.h"
