#pragma once
// The border of a C export of a side library: nothing thrown inside the
// work crosses it. Every export that can fail runs its work here; each
// library says what a failure leaves behind (its last error, a trace line,
// nothing) and what the caller gets back.

#include <utility>

namespace tamrix {

// What the work returns, or `failure` after `failed()` ran inside the
// handler of what the work threw (so that it may ask for the exception
// being handled). `failed` must not throw.
template <class Result, class Work, class Failed>
Result guardExport(Result failure, Work&& work, Failed&& failed) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (...) {
    std::forward<Failed>(failed)();
    return failure;
  }
}

// The same for an export whose failure leaves nothing behind.
template <class Result, class Work>
Result guardExport(Result failure, Work&& work) noexcept {
  return guardExport(failure, std::forward<Work>(work), [] {});
}

// The same for an export that returns nothing.
template <class Work>
void guardExport(Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
  } catch (...) {
  }
}

}  // namespace tamrix
