#pragma once
// The command word FREMEM, which shows the memory report of the block heap
// (output/text/memory_report.h).

namespace tamrix {

// Registers the handler of the command word FREMEM with the command processor.
void registerMemoryReportCommand();

}  // namespace tamrix
