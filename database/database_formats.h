#pragma once
// The database format a name denotes, as the file-type rules of the runtime
// ask for it: the format of the registry entry whose alias the name is, else
// the format the database engine gives the name. The registry and the
// engine's foreign formats are not built yet, so no name denotes a database.

namespace tamrix {

class DatabaseFormatLookup;

const DatabaseFormatLookup& registryDatabaseFormats();

}  // namespace tamrix
