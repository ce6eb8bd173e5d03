#pragma once
// The reading constructors of the core record types that have no class
// folder of their own to register them: samples (types 5, 65 and 85), number
// arrays (16) and lists (30, 31 and 45). Start-up registers them; test binaries that load
// workfiles call this from their main or fixture.

namespace tamrix {

void registerCoreRecordReaders();

}  // namespace tamrix
