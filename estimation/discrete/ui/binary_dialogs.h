#pragma once
// The windows of the binary views' dialogs: BinaryPredictDialog
// ("EQ_BinaryPredict") and BinaryChiSquareDialog ("EQ_BinaryChiSquare").

namespace tamrix {

// Registers the two dialogs that answer the views' requests.
void installBinaryDialogs();

}  // namespace tamrix
