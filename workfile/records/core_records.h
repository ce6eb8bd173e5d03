#pragma once
// The reading constructors of the core record types that have no class
// folder of their own to register them: samples (types 5, 65 and 85), number
// arrays (16) and lists (30, 31 and 45). Start-up registers them; test binaries that load
// workfiles call this from their main or fixture.

namespace tamrix {

class diskBuffer;
class vsample;

void registerCoreRecordReaders();

// Reads a bare range (type 85) as the range of the sample it is read as:
// the record's dates and count, every observation in the range. False with
// the error pending when the record cannot be read or its count cannot be a
// page's.
bool readBareRange(diskBuffer& record, vsample& range);

}  // namespace tamrix
