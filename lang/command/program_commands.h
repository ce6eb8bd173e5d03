#pragma once
// The small command words of programs that need no subsystem of their own:
// PON, POFF, EXIT, LOGCLEAR, LOGMODE, LOGSAVE, LOGMSG, STATUSLINE, LOCAL and
// GLOBAL SMPL, PARAM, TIC, TOC, TIC1, TOC1, and the error-counting words
// SETMAXERRS, SETERRCOUNT, CLEARERRS and SETERR.

namespace tamrix {

// Puts the handlers beside their words; start-up calls it.
void registerProgramCommands();

}  // namespace tamrix
