#pragma once
// The names program windows work with: the caption of a program's window,
// the backup a save leaves of the previous file, and the file a program's
// log offers to save to.

#include <string>
#include <string_view>

namespace tamrix {

// "Program: " and the upper-cased file name ("UNTITLED" without one), with
// " - (" full path ")" outside the alternate mode when the path holds more
// than the file name. The path is shown as it is.
std::string programCaption(std::string_view classWord, std::string_view path, bool alternateMode);

// The backup name of a file: the first character of its extension replaced
// by "~" (a.prg: a.~rg), "~" after a final dot, ".~" without an extension.
std::string backupNameOf(std::string_view path);

// The log's file name of a program: its name with ".PRG" (any case) as
// ".TXT", or ".TXT" added.
std::string programLogFileName(std::string_view programName);

}  // namespace tamrix
