#pragma once
// The automatic series fetch of the registry's search order: a name that
// the page lacks is fetched, when the registry's automatic search is on,
// from the first database of the search order that holds it ("DB::NAME"
// from that database whatever the setting), converted to the page's
// frequency and handed over as an unnamed series of the page, not in it.
// Start-up installs it.

namespace tamrix {

void installRegistrySearchOrder();

}  // namespace tamrix
