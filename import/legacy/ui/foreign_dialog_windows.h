#pragma once
// The windows of the READ and WRITE dialogs: the Import/Export dialog and
// the text import dialog, registered by their template names.

namespace tamrix::importui {

void installForeignDialogs();

}  // namespace tamrix::importui
