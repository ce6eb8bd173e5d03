#pragma once
// The dialogs of graph objects: text labels ("GR_Text"), lines and shades
// ("GR_LineAndShade") and fonts ("FONT_DLG"); installed with the graph
// windows.

namespace tamrix {

void installGraphObjectDialogs();

}  // namespace tamrix
