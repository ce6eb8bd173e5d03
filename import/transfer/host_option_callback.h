#pragma once
// The program's answers to the side libraries' option queries: a query word
// and, for most words, one argument; the answer goes into the library's
// buffer. Setting queries ("APPINFO", "GETTEMPDIR", "DATESTYLE",
// "GETDEFDISPLAYFORMAT") answer 1 when they wrote an answer; workfile
// queries ("WORKBOOKS", "PAGES", "PAGESPEC", "PAGEFREQ", "PAGEIDS",
// "NAMES", "ATTR", "DATAATTR", "DATA") answer 0 when they wrote one and a
// negative size when the buffer is too small. Never sets the thread's error.

#include <string>

namespace tamrix {

extern "C" int hostOptionCallback(char* buffer, int capacity, const char* query);

// Installs the callback in the dataset library, with status and warning
// handlers that feed the status line and the program log; warnings go
// through importNotice.
void installDatasetLibraryCallbacks();

// What the user should know of an import: the status line and the program
// log, and, in a run without windows, where neither is seen, standard error.
void importNotice(const std::string& text);

}  // namespace tamrix
