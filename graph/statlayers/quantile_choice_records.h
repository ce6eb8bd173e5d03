#pragma once
// Installs the kernel and quantile-method records as the choices that
// quantile regression's options embed, and the kernels of its sparsity.

namespace tamrix {

void installQuantileChoiceRecords();

}  // namespace tamrix
