#pragma once
// The database format a name denotes, as the file-type rules of the runtime
// ask for it: the format of the registry entry whose alias the name is, else
// the format the database engine gives the name. The registry and the
// engine's foreign formats are not built yet, so no name denotes a database.

namespace tamrix {

class DatabaseFormatLookup;
class DatabaseFormatRegistry;

const DatabaseFormatLookup& registryDatabaseFormats();
// The database engine's format registry as the file dialogs read it; until
// the engine's foreign formats are built it lists no format.
const DatabaseFormatRegistry& databaseEngineFormatRegistry();

}  // namespace tamrix
