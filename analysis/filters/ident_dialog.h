#pragma once
// The transfer records of the correlogram's two lag dialogs and the rules
// by which they read and write the settings the object stores: the lag
// count (0 for the default) and the difference order, kept as 7 x order
// plus a remainder that belongs to another view.

#include <cstdint>

#include "platform/ui/modal_dialog.h"

namespace tamrix {

// IdentDialog ("SERIES_IDENT"): the level and difference radios and the lag
// text. The lag text shows the stored count when it is at least 2, else the
// default.
ui::DialogRequest identDialogRequest(uint8_t lagByte, uint8_t orderByte, int32_t defaultLags);
// Reads the dialog's values (after OK or Cancel) into the two bytes.
void readIdentDialog(const ui::DialogValues& values, int32_t defaultLags, uint8_t& lagByte,
                     uint8_t& orderByte);

// CorrelogramDialog ("LagSpec"), the lag text alone; it shows a stored count
// of 1 as well.
ui::DialogRequest correlogramDialogRequest(uint8_t lagByte, int32_t defaultLags);
uint8_t readCorrelogramDialog(const ui::DialogValues& values, int32_t defaultLags);

}  // namespace tamrix
