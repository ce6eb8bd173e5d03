#pragma once
// Argument checks of the numeric kernels (the BLAS wrapper and the strided
// kernels). The kernels sit in the innermost loops and trust their callers in
// optimised builds; debug builds check that index lists, strides and leading
// dimensions stay inside the arrays the caller described, and stop at the
// first violation with the message.

#include <cassert>

#if defined(NDEBUG) || defined(TAMRIX_TRUST_KERNEL_CALLERS)
// The condition stays an unevaluated operand, so what it names counts as used.
#define TAMRIX_KERNEL_CHECK(condition, message) ((void)sizeof((condition) && message))
#else
#define TAMRIX_KERNEL_CHECK(condition, message) assert((condition) && message)
#endif
