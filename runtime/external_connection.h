#pragma once
// The link to an outside statistics program (R or MATLAB) that XOPEN opens
// and XCLOSE closes, as far as the command language asks about it: whether
// one is open and the names of the objects it reports. The link commands
// install the connection they open; while none is installed none is open.

#include <string>

namespace tamrix {

class ExternalConnection {
 public:
  virtual ~ExternalConnection() = default;
  // The names of the objects the outside program holds, separated by
  // blanks; false with the thread error set when it cannot be asked.
  virtual bool objectNames(std::string& out) = 0;
};

// The open connection; null when none is open.
ExternalConnection* openExternalConnection();
// Makes the connection the open one (null: none is open); returns the one
// it replaces. The caller keeps ownership.
ExternalConnection* setOpenExternalConnection(ExternalConnection* connection);

}  // namespace tamrix
