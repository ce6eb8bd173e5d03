/*
 * Keeps the open connection in one atomic pointer; installing another swaps the pointer and
 * deletes nothing.
 */
#include "runtime/external_connection.h"

#include <atomic>

namespace tamrix {
namespace {

std::atomic<ExternalConnection*> openConnection{nullptr};

}  // namespace

ExternalConnection* openExternalConnection() { return openConnection.load(); }

ExternalConnection* setOpenExternalConnection(ExternalConnection* connection) {
  return openConnection.exchange(connection);
}

}  // namespace tamrix
