#pragma once
// Calls between processes. A process that hands out objects to others runs
// one exporter: it listens on a socket of its own in the user's socket
// folder, numbers the objects it hands out and answers the calls of the
// wire (com_wire.h) made on them. The calls reach the objects on the one
// thread that the exporter's poster runs them on (the program's GUI
// thread, or the thread that runs a CallQueue), one at a time; the threads
// that read the sockets never touch an object. Only peers of the same user
// are served.
//
// A client reaches an exported object through a proxy that implements
// Dispatch by sending each call and waiting for its reply. References
// cross too: each connection's references are counted apart, and those a
// connection still holds when it closes are released then, so a client
// that ends without releasing keeps nothing alive.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/com/unknown.h"

namespace tamrix::platform {

// The result of a call whose server went away (or cannot be reached).
inline constexpr ComResult kComDisconnected = static_cast<int32_t>(0x80010108u);

// Runs a call on the objects' thread; callable from any thread.
using CallPoster = std::function<void(std::function<void()>)>;

// Calls posted from any thread, run by the thread that calls runPending.
class CallQueue {
 public:
  void post(std::function<void()> call);
  // Runs the calls posted so far, waiting up to `timeoutMs` for a first
  // (negative: without limit); the number run.
  size_t runPending(int32_t timeoutMs);
  CallPoster poster();

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

// The folder of the exporters' sockets and the running-object table:
// $XDG_RUNTIME_DIR/tamrix-com, or tamrix-com-<uid> under the temporary
// folder. Empty when it cannot be made.
std::string comSocketFolder();

class ObjectExporter {
 public:
  // Listens on <folder>/exporter-<pid>.sock (`name` instead of the pid
  // when given). Null when the socket cannot be made.
  static std::unique_ptr<ObjectExporter> start(CallPoster poster, const std::string& name = {});
  ObjectExporter(const ObjectExporter&) = delete;
  ObjectExporter& operator=(const ObjectExporter&) = delete;
  // Stops serving; the references the exporter holds are released. Call it
  // on the objects' thread.
  ~ObjectExporter();

  const std::string& socketPath() const;
  // The number under which clients reach the object's Dispatch interface,
  // held until revoked (each export is one hold); 0 when the object has
  // none. On the objects' thread.
  uint64_t exportObject(Unknown* object);
  void revokeObject(uint64_t id);
  // The exported object, one reference added; null for an unknown number.
  // On the objects' thread.
  Dispatch* exportedObject(uint64_t id);
  // Connections open now.
  size_t connectionCount() const;

  struct State;

 private:
  explicit ObjectExporter(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// The process's exporter, made by startProcessExporter; null before.
ObjectExporter* processExporter();
// Starts the process's exporter once; later calls return the one made.
ObjectExporter* startProcessExporter(CallPoster poster);
// Ends it (on the objects' thread), before the process ends.
void stopProcessExporter();

// How long a server waits for a connecting client's greeting before it
// drops the connection, and a client for the server's: 5 s.
int32_t helloTimeoutMs();
// A test seam, not for the product: a shorter wait for this process, so
// that a test sees a silent connection dropped without waiting 5 s.
void setHelloTimeoutForTest(int32_t ms);

// A proxy of the object `id` served at `socketPath`, asked for `iid`
// (kIidDispatch or kIidUnknown): kComDisconnected when nothing of the same
// user answers there, the server's result when it refuses the object.
ComResult connectToObject(const std::string& socketPath, uint64_t id, const Guid& iid, void** object);
// A new object of the class, made by the class object that the process
// serving at `socketPath` registered (class_registry.h), as a proxy: the
// server's result when it has none or the class fails.
ComResult createRemoteInstance(const std::string& socketPath, const Guid& clsid, const Guid& iid, void** object);

}  // namespace tamrix::platform
