#pragma once
// Outgoing interfaces of an object: a container lists the connection points
// of the event interfaces it calls, and a connection point takes the sinks
// that receive those calls, each under a cookie given back to end it.

#include <cstdint>
#include <utility>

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

// A sink advised to the connection point of one of a source's event
// interfaces: the source, the point and the cookie, kept until disconnect.
// The answer of connect is the first failure: the source's answer for the
// container (kComNoInterface when it calls no interfaces), the container's
// for the point, or the point's for the advise; nothing is kept then.
class EventConnection {
 public:
  EventConnection() = default;
  EventConnection(const EventConnection&) = delete;
  EventConnection& operator=(const EventConnection&) = delete;
  ~EventConnection() { disconnect(); }

  ComResult connect(Unknown* source, const Guid& iid, Unknown* sink) {
    disconnect();
    if (source == nullptr || sink == nullptr) return kComNullPointer;
    ObjectPtr<ConnectionPointContainer> container;
    ComResult result = source->queryInterface(kIidConnectionPointContainer, container.putVoid());
    if (comFailed(result)) return result;
    if (!container) return kComNoInterface;
    ObjectPtr<ConnectionPoint> point;
    result = container->findConnectionPoint(iid, point.put());
    if (comFailed(result)) return result;
    if (!point) return kComNoConnection;
    uint32_t cookie = 0;
    result = point->advise(sink, &cookie);
    if (comFailed(result)) return result;
    source_ = ObjectPtr<Unknown>::share(source);
    point_ = std::move(point);
    cookie_ = cookie;
    return kComOk;
  }
  void disconnect() {
    if (point_) (void)point_->unadvise(cookie_);
    point_.reset();
    source_.reset();
    cookie_ = 0;
  }
  bool connected() const { return static_cast<bool>(point_); }
  Unknown* source() const { return source_.get(); }
  uint32_t cookie() const { return cookie_; }

 private:
  ObjectPtr<Unknown> source_;
  ObjectPtr<ConnectionPoint> point_;
  uint32_t cookie_ = 0;
};
// The flag of Dispatch::invoke that sets a property.
inline constexpr uint16_t kDispatchPropertyPut = 4;

}  // namespace tamrix::platform
