#pragma once
// The add-in commands of the command language and the program's add-in
// registry: ADDIN registers a program, RUN of a ".aipz" package installs it.

namespace tamrix {

// Loads the registry from "ProgReg.ini" in the database settings folder and
// installs it (the add-ins folder defaults to "Tamrix Addins" in the user's
// documents folder); registers ADDIN and the package installer of RUN.
void startAddins();

}  // namespace tamrix
