#pragma once
// The graph command words and the GRAPH declaration.

namespace tamrix {

// Fills the graph command slot, the GRAPH declaration and the graph view
// entries of the data objects.
void registerGraphCommands();

}  // namespace tamrix
