#pragma once
// Outgoing interfaces of an object: a container lists the connection points
// of the event interfaces it calls, and a connection point takes the sinks
// that receive those calls, each under a cookie given back to end it.

#include <cstdint>

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

namespace tamrix::platform {

class ConnectionPointContainer;

class ConnectionPoint : public Unknown {
 public:
  virtual ComResult getConnectionInterface(Guid* iid) = 0;
  virtual ComResult getConnectionPointContainer(ConnectionPointContainer** container) = 0;
  // The point keeps a reference to the sink until unadvise.
  virtual ComResult advise(Unknown* sink, uint32_t* cookie) = 0;
  virtual ComResult unadvise(uint32_t cookie) = 0;
  virtual ComResult enumConnections(Unknown** connections) = 0;

 protected:
  ~ConnectionPoint() = default;
};

class ConnectionPointContainer : public Unknown {
 public:
  virtual ComResult enumConnectionPoints(Unknown** points) = 0;
  // kComNoConnection (0x80040200) when the object calls no such interface.
  virtual ComResult findConnectionPoint(const Guid& iid, ConnectionPoint** point) = 0;

 protected:
  ~ConnectionPointContainer() = default;
};

inline constexpr ComResult kComNoConnection = static_cast<int32_t>(0x80040200u);
inline constexpr Guid kIidConnectionPointContainer = guidOf("{B196B284-BAB4-101A-B69C-00AA00341D07}");
inline constexpr Guid kIidConnectionPoint = guidOf("{B196B286-BAB4-101A-B69C-00AA00341D07}");
// The flag of Dispatch::invoke that sets a property.
inline constexpr uint16_t kDispatchPropertyPut = 4;

}  // namespace tamrix::platform
