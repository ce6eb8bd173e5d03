#pragma once
// The outgoing side of a test object that calls one event interface: a
// container with one connection point, which keeps one advised sink under
// a fixed cookie. The object deriving from it answers queryInterface and
// counts the references the point adds. Header only, for probe libraries
// too.

#include <cstdint>

#include "platform/com/connection_point.h"

namespace tamrix::testing {

template <class Sink>
class EventSource : public platform::ConnectionPointContainer, public platform::ConnectionPoint {
 public:
  EventSource(const platform::Guid& iid, uint32_t cookie) : iid_(iid), cookie_(cookie) {}

  platform::ComResult enumConnectionPoints(platform::Unknown**) override { return platform::kComNotImplemented; }
  platform::ComResult findConnectionPoint(const platform::Guid& iid, platform::ConnectionPoint** point) override {
    *point = nullptr;
    if (iid != iid_ || !offersEvents) return platform::kComNoConnection;
    *point = this;
    static_cast<platform::ConnectionPoint*>(this)->addRef();
    return platform::kComOk;
  }
  platform::ComResult getConnectionInterface(platform::Guid* iid) override {
    *iid = iid_;
    return platform::kComOk;
  }
  platform::ComResult getConnectionPointContainer(platform::ConnectionPointContainer** container) override {
    *container = this;
    static_cast<platform::ConnectionPoint*>(this)->addRef();
    return platform::kComOk;
  }
  // The sink is asked for the event interface; a second sink is refused.
  platform::ComResult advise(platform::Unknown* given, uint32_t* cookie) override {
    if (sink != nullptr) return platform::kComFailed;
    void* events = nullptr;
    if (platform::comFailed(given->queryInterface(iid_, &events))) return platform::kComNoInterface;
    sink = static_cast<Sink*>(events);
    *cookie = cookie_;
    return platform::kComOk;
  }
  platform::ComResult unadvise(uint32_t cookie) override {
    if (cookie != cookie_ || sink == nullptr) return platform::kComInvalidArgument;
    sink->release();
    sink = nullptr;
    ++unadvised;
    return platform::kComOk;
  }
  platform::ComResult enumConnections(platform::Unknown**) override { return platform::kComNotImplemented; }

  bool offersEvents = true;
  Sink* sink = nullptr;
  int32_t unadvised = 0;

 private:
  platform::Guid iid_;
  uint32_t cookie_;
};

}  // namespace tamrix::testing
