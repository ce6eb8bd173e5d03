#pragma once
// The memory report of the block heap as a text object: the command word
// FREMEM (lang/command/memory_command.h) shows it in a window.

namespace tamrix {

class TextObject;

// A new text object holding the report of the process heap, owned by the
// caller; detailed adds one entry per block.
TextObject* memoryReportText(bool detailed);

}  // namespace tamrix
