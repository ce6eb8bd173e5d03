#pragma once
// The commands of the outside data services: TSD files, the KVB Basic
// Economics databank, Haver databases and the FTP data request service.

namespace tamrix {

void registerTsdCommands();
void registerKvbCommands();
void registerHaverCommands();
void registerCbocCommand();

}  // namespace tamrix
