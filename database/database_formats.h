#pragma once
// The database format a name denotes, as the file-type rules of the runtime
// ask for it: the format of the registered or open database whose alias the
// name is; and the engine's format table as the file dialogs read it.

namespace tamrix {

class DatabaseFormatLookup;
class DatabaseFormatRegistry;

const DatabaseFormatLookup& registryDatabaseFormats();
// The database engine's format registry as the file dialogs read it.
const DatabaseFormatRegistry& databaseEngineFormatRegistry();

}  // namespace tamrix
