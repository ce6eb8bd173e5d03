#pragma once
// The cells of an alpha series handed to code that fills text cells (match
// merges, frequency conversion) without its seeing the converters' header.

#include <functional>

namespace tamrix {

class seriesAlpha;
class TextCellTarget;

// Runs fill with the series' cells as a text-cell target and answers what it answers.
bool withAlphaCellTarget(seriesAlpha& target, const std::function<bool(TextCellTarget&)>& fill);

}  // namespace tamrix
