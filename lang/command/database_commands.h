#pragma once
// The database command words: DB, DBOPEN (and OPEN of a database file),
// DBCREATE, DBSELECT, DBPASSWORD, DBREPAIR, DBREBUILD, DBDELETE, DBCOPY,
// DBRENAME and DBPACK, and the database lookups of @WLOOKUP and @WQUERY.

namespace tamrix {

// Registers the words' handlers and the lookups.
void registerDatabaseCommands();

}  // namespace tamrix
