#pragma once
// Linking a series to a database entry: the series keeps reading its
// values from the entry the link text names, refreshed on demand.

#include "runtime/text/vstring.h"

namespace tamrix {

class series;

// Makes the series a linked series (kind 5) whose specification is the link
// text. With resolve the text goes through the installed database service
// first: its database part becomes the registered alias and its entry name
// is upper-cased; a text the service cannot resolve leaves the series as it
// was, and a declined registration of a server-based database leaves it
// without definition. The history holds the link's one line. False with the
// error pending, or when nothing was linked.
bool linkSeriesToDatabase(series& s, const vstring& text, bool resolve);

// Whether a formula text has the shape of one database entry: a legal
// object name, after "database::" when it has a database part, whose file
// name holds no blank.
bool hasDatabaseEntryShape(const vstring& text);

}  // namespace tamrix
