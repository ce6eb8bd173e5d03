#include "stats/fitting/coefficient_source.h"

#include <atomic>

namespace tamrix {
namespace {

// Installed at start-up before worker threads draw on it; atomic so that a
// test that swaps it in is still well defined.
std::atomic<CoefficientSource*> installed{nullptr};

}  // namespace

CoefficientSource* installCoefficientSource(CoefficientSource* source) { return installed.exchange(source); }

CoefficientSource* coefficientSource() { return installed.load(); }

}  // namespace tamrix
