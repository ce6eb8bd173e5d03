/*
 * Keeps one process-wide pointer to a table of functions; while it is null, callers get a fallback
 * table, so they need no null check.
 */
#include "runtime/scalar_function_service.h"

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

double notInstalled() {
  threadErrorSet(errorcode::kInternal);
  return NA;
}

// Lambdas without captures convert to the plain function pointers, in the order the fields are
// declared.
const ScalarFunctionService kMissingService{
    [](int32_t) { return notInstalled(); },
    [](double, int32_t) { return notInstalled(); },
    [](double, double, int32_t) { return notInstalled(); },
    [](double, double, double, int32_t) { return notInstalled(); },
    [](double, double, double, double, int32_t) { return notInstalled(); },
};

const ScalarFunctionService* installedService = nullptr;

}  // namespace

// Passing the returned pointer back in, null included, restores the earlier state.
const ScalarFunctionService* installScalarFunctionService(const ScalarFunctionService* service) {
  const ScalarFunctionService* previous = installedService;
  installedService = service;
  return previous;
}

const ScalarFunctionService& scalarFunctionService() {
  return installedService != nullptr ? *installedService : kMissingService;
}

}  // namespace tamrix
