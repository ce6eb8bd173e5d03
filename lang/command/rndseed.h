#pragma once
// The command RNDSEED, which selects the kind of the thread generators and
// seeds them (CommandProcessor::runRndseed).

namespace tamrix {

// Puts CommandProcessor::runRndseed beside the word "RNDSEED" of the
// command-word table; start-up calls it.
void registerRndseedCommand();

}  // namespace tamrix
