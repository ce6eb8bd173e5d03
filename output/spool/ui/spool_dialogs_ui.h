#pragma once
// The spool window's dialogs in their windows: the templates and the
// behaviour inside each (boxes enabled by their check boxes and modes, the
// file name following the type, the height following the width).

namespace tamrix {

// Registers "SPOOL_ATTR", "SPOOL_DISPLAYMODE", "SPOOL_OBJECTATTR",
// "SPOOL_NAME", "SPOOL_DUPLICATENAME", "SPOOL_OBJCOMMENT", "SPOOL_ADDOBJECT",
// "SPOOL_ADDSPOOL" and "SPOOL_FILESAVE".
void installSpoolDialogs();

}  // namespace tamrix
