#pragma once
// The windows of a factor object's score and loadings-graph dialogs.

namespace tamrix {

// Registers the dialogs that answer the score procedures' and the loadings
// graph's requests.
void installFactScoreDialogs();

}  // namespace tamrix
