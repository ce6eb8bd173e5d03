#pragma once
// The scalar @-functions by function number, as code below the command
// language applies them element by element (the matrix objects). The
// command language's dispatch serves them (its five operations, chosen by
// the number of arguments written) and start-up installs it; without one
// every call is error 500 and NA.

#include <cstdint>

namespace tamrix {

struct ScalarFunctionService {
  double (*nullary)(int32_t code) = nullptr;
  double (*unary)(double x, int32_t code) = nullptr;
  double (*binary)(double a, double b, int32_t code) = nullptr;
  double (*ternary)(double a, double b, double c, int32_t code) = nullptr;
  double (*quaternary)(double a, double b, double c, double d, int32_t code) = nullptr;
};

// Installs the service (null: none; it must outlive its use) and returns
// the one it replaces.
const ScalarFunctionService* installScalarFunctionService(const ScalarFunctionService* service);

// The installed service; without one, a service whose every operation sets
// error 500 and gives NA.
const ScalarFunctionService& scalarFunctionService();

}  // namespace tamrix
