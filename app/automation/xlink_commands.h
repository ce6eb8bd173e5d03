#pragma once
// The command words that drive an outside program: XOPEN, XCLOSE, XRUN,
// XGET, XPUT, XLOG and XLOGSAVE, in their handler slot.

namespace tamrix {

void installExternalLinkCommands();
// Closes the open link as XCLOSE does, with its log kept; nothing when none
// is open. The exit and the main frame's close run it.
void closeExternalLinkKeepingLog();

}  // namespace tamrix
