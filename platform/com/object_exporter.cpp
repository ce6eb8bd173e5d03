/*
 * Lets one process call objects that live in another over a local socket. On the serving side an
 * acceptor thread starts one reader thread per connection; readers only decode requests and post
 * them, and the objects' thread runs them and sends the replies. Objects cross as numbers, and the
 * entry of a number counts who holds it, so that a closed connection gives back what its client
 * left. On the client side a proxy turns its method calls into requests on a shared link, which
 * carries one call at a time.
 */
#include "platform/com/object_exporter.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "platform/com/class_registry.h"
#include "platform/com/com_wire.h"
#include "platform/com/error_info.h"
#include "platform/com/termination_cleanup.h"
#include "platform/com/variant.h"
#include "platform/net/local_socket.h"
#include "platform/net/socket.h"

namespace tamrix::platform {
namespace {

using comwire::Kind;
using comwire::WireReader;
using comwire::WireVariants;
using comwire::WireWriter;

// How long a connecting client waits for the server's greeting, and how
// long the server waits for the client's before it drops the connection.
constexpr int32_t kHelloTimeoutMs = 5000;
// Atomic because reader threads load it while another thread may set it.
std::atomic<int32_t> helloTimeout{kHelloTimeoutMs};
// The most bytes of unfinished frames the server holds for all its
// connections together (one connection holds at most one frame's worth):
// a connection whose bytes would pass it is dropped.
constexpr int64_t kMostPendingBytes = int64_t{256} * 1024 * 1024;

// After kTimedOut the link can still be used and keeps its partial frame; after kClosed it is
// finished.
enum class Received { kFrame, kTimedOut, kClosed };

// One end of a connection: whole frames out, whole frames in; a frame with a
// bad length counts as the end of the connection.
class FrameLink {
 public:
  // With `held`, the bytes of unfinished frames are counted there against
  // kMostPendingBytes, shared with the other links that count there.
  explicit FrameLink(int fd, std::atomic<int64_t>* held = nullptr) : fd_(fd), held_(held) {}
  // The destructor closes the descriptor, so a copy would close it a second time.
  FrameLink(const FrameLink&) = delete;
  FrameLink& operator=(const FrameLink&) = delete;
  ~FrameLink() {
    if (held_ != nullptr) *held_ -= static_cast<int64_t>(pending_.size());
    close(fd_);
  }

  // The lock keeps frames whole when several threads send: on the server the greeting comes from
  // the reader thread and replies from the objects' thread.
  bool send(const std::string& frame) {
    std::lock_guard<std::mutex> lock(sendMutex_);
    return net::sendAll(fd_, frame.data(), frame.size());
  }

  // Takes a frame from the bytes already buffered before it waits for more, since one read may
  // bring several frames. Nothing locks `pending_`, so one thread at a time may receive: the
  // connection's reader on the server, the holder of the call lock on the client.
  Received receive(Kind& kind, std::string& body, int32_t timeoutMs) {
    for (;;) {
      std::string_view view;
      size_t used = 0;
      const comwire::Split split = comwire::splitFrame(pending_, kind, view, used);
      if (split == comwire::Split::kBad) return Received::kClosed;
      if (split == comwire::Split::kFrame) {
        // The view points into `pending_`, so the body is copied out before the erase.
        body.assign(view);
        pending_.erase(0, used);
        if (held_ != nullptr) *held_ -= static_cast<int64_t>(used);
        return Received::kFrame;
      }
      const net::Wait ready = net::waitReadable(fd_, timeoutMs);
      if (ready == net::Wait::kFailed) return Received::kClosed;
      if (ready == net::Wait::kTimedOut) return Received::kTimedOut;
      char chunk[65536];
      const int64_t n = net::receiveSome(fd_, chunk, sizeof chunk);
      if (n <= 0) return Received::kClosed;
      // fetch_add returns the sum before the addition, hence the second `+ n`. A refused chunk is
      // taken off again at once because it never reaches `pending_`, whose size is what the
      // destructor subtracts.
      if (held_ != nullptr && held_->fetch_add(n) + n > kMostPendingBytes) {
        *held_ -= n;
        return Received::kClosed;
      }
      pending_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Wakes a reader waiting on the link.
  void shutdown() { ::shutdown(fd_, SHUT_RDWR); }

 private:
  int fd_;
  std::atomic<int64_t>* held_;
  std::mutex sendMutex_;
  std::string pending_;
};

std::string helloFrame() {
  WireWriter writer;
  writer.u32(comwire::kProtocolVersion);
  return writer.frame(Kind::kHello);
}

// The version must be equal and nothing may follow it, so ends with different protocol versions
// never get past the greeting.
bool isHello(Kind kind, const std::string& body) {
  WireReader reader(body);
  uint32_t version = 0;
  return kind == Kind::kHello && reader.u32(version) && reader.atEnd() && version == comwire::kProtocolVersion;
}

}  // namespace

// ---------------------------------------------------------------- CallQueue

void CallQueue::post(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
  }
  // Notified after the lock is released, so the woken thread does not run straight into a held
  // mutex.
  posted_.notify_one();
}

// Runs what is queued and returns how many calls that was. A negative timeout waits without end,
// zero only looks, and a wait that runs out returns 0.
size_t CallQueue::runPending(int32_t timeoutMs) {
  std::deque<std::function<void()>> batch;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto ready = [this] { return !calls_.empty(); };
    if (timeoutMs < 0) {
      posted_.wait(lock, ready);
    } else {
      posted_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    // The batch is taken out under the lock and run without it, so a call may post further calls
    // without a deadlock. Those wait for the next round: if two calls run and the first posts a
    // third, this returns 2.
    batch.swap(calls_);
  }
  for (std::function<void()>& call : batch) call();
  return batch.size();
}

// The poster holds a plain pointer to the queue, so the queue must outlive whatever keeps the
// poster.
CallPoster CallQueue::poster() {
  return [this](std::function<void()> call) { post(std::move(call)); };
}

std::string comSocketFolder() { return net::ownSocketFolder("tamrix-com"); }

// ----------------------------------------------------------------- exporter

struct ObjectExporter::State : std::enable_shared_from_this<ObjectExporter::State> {
  // Shared by the connection map, the reader thread and a request being served, so the link's
  // descriptor stays open until the last of them lets go.
  struct Connection {
    uint64_t id = 0;
    std::unique_ptr<FrameLink> link;
    std::thread reader;
  };
  // The references on the object equal `holds` plus the sum of `references`. With one export and
  // two references of connection 3 the entry owns three; when connection 3 closes two are released
  // and the entry stays for the export.
  struct Entry {
    // Each export and each reference a connection holds is one reference
    // on the object, so the object's own count sees its clients.
    Dispatch* object = nullptr;
    uint32_t holds = 0;          // exports of this process
    // A count that falls to zero is erased, since the mere presence of a connection here lets it
    // call the object.
    std::map<uint64_t, uint32_t> references;  // by connection
  };

  // Must run the calls later on the objects' thread, never inside the post: the call that ends a
  // connection joins the reader thread that posted it.
  CallPoster poster;
  std::string path;
  int pathSlot = -1;  // of the paths a termination signal removes
  int listener = -1;
  // Set first in the destructor and read by the threads; `stopped` is the later mark for calls
  // that are already queued.
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  // The bytes of unfinished frames that all connections hold.
  std::atomic<int64_t> pendingBytes{0};

  // Guards `connections` and `nextConnection`, which the acceptor, the objects' thread and
  // connectionCount use.
  mutable std::mutex connectionsMutex;
  std::map<uint64_t, std::shared_ptr<Connection>> connections;
  // Starts at 1 because connection 0 stands for this process itself in hold and unhold.
  uint64_t nextConnection = 1;

  // Touched on the objects' thread only.
  bool stopped = false;
  std::map<uint64_t, Entry> entries;
  // The way back from object to number, so that an object handed out repeatedly keeps one number
  // while its entry lives.
  std::map<Dispatch*, uint64_t> numbers;
  // Starts at 1 because 0 is hold's answer for no object. Numbers are not used again, so an old
  // number cannot come to mean a newer object.
  uint64_t nextObject = 1;

  // Blocks until a client comes or the stop shuts the listener down: an
  // idle program does not wake for it.
  void acceptLoop() {
    while (!stopping) {
      const int fd = net::acceptOwnPeer(listener, -1);
      // The destructor's shutdown of the listener also ends here, and the loop condition then sees
      // `stopping`.
      if (fd < 0) continue;
      auto connection = std::make_shared<Connection>();
      connection->link = std::make_unique<FrameLink>(fd, &pendingBytes);
      // Held until the thread is stored in `reader`. A client may be gone at once, and the closed
      // call, which takes this lock to find the connection, must see a thread it can join.
      std::lock_guard<std::mutex> lock(connectionsMutex);
      connection->id = nextConnection++;
      connections.emplace(connection->id, connection);
      connection->reader = std::thread([self = shared_from_this(), connection] { self->readLoop(*connection); });
    }
  }

  // Greets, waits for the client's greeting, then turns each frame into a posted request. It
  // touches no object and no entry, because those belong to the objects' thread.
  void readLoop(Connection& connection) {
    FrameLink& link = *connection.link;
    bool greeted = false;
    // A client that does not greet in time is dropped: a connection that
    // never speaks would hold its thread for ever.
    const auto helloDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(helloTimeoutMs());
    // Until the greeting the wait ends at its deadline; then it blocks until
    // a frame comes or the stop shuts the link down.
    if (link.send(helloFrame())) {
      while (!stopping) {
        Kind kind = Kind::kHello;
        std::string body;
        // Rounded up, so that the wait never ends before the deadline.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(helloDeadline - std::chrono::steady_clock::now());
        // Once the client has greeted, -1 blocks without end. Before that the remaining time is
        // passed: 1.2 ms left becomes 2, and a deadline already past becomes 0, which must not
        // turn into a negative, endless wait.
        const Received got =
            link.receive(kind, body, greeted ? -1 : static_cast<int32_t>(std::max<int64_t>(left.count(), 0)));
        if (got == Received::kTimedOut) {
          if (!greeted && std::chrono::steady_clock::now() >= helloDeadline) break;
          continue;
        }
        if (got == Received::kClosed) break;
        if (!greeted) {
          if (!isHello(kind, body)) break;
          greeted = true;
          continue;
        }
        auto request = std::make_shared<comwire::WireRequest>();
        if (!comwire::readWireRequest(kind, body, *request)) break;  // a bad frame ends this connection only
        // The request is shared because std::function needs a copyable callable. The call carries
        // the connection's number, not the connection, so a request served after the close finds
        // nothing and is dropped.
        post([self = shared_from_this(), id = connection.id, request] { self->serve(id, *request); });
      }
    }
    // Posted however the loop ended, a failed greeting included, and as the thread's last act, so
    // the join in closed is short. It comes after this connection's requests, which a poster that
    // keeps the order serves first.
    post([self = shared_from_this(), id = connection.id] { self->closed(id); });
  }

  void post(std::function<void()> call) {
    // Once the exporter is stopping, calls are dropped; the destructor then joins the reader and
    // releases the references itself.
    if (!stopping) poster(std::move(call));
  }

  // Returns a shared pointer, so the connection stays alive for the caller after the lock is gone.
  std::shared_ptr<Connection> connection(uint64_t id) {
    std::lock_guard<std::mutex> lock(connectionsMutex);
    const auto found = connections.find(id);
    return found == connections.end() ? nullptr : found->second;
  }

  // On the objects' thread from here on.

  uint64_t hold(Unknown* object, uint64_t connectionId) {
    if (object == nullptr) return 0;
    Dispatch* dispatch = nullptr;
    if (comFailed(object->queryInterface(kIidDispatch, reinterpret_cast<void**>(&dispatch))) || dispatch == nullptr) {
      return 0;
    }
    // The reference the query added is the hold's.
    uint64_t id = 0;
    // Entries are found by the Dispatch pointer, so a second hold of the same pointer raises a
    // count instead of making a new number.
    const auto known = numbers.find(dispatch);
    if (known != numbers.end()) {
      id = known->second;
    } else {
      id = nextObject++;
      entries[id].object = dispatch;
      numbers[dispatch] = id;
    }
    Entry& entry = entries[id];
    if (connectionId == 0) {
      ++entry.holds;
    } else {
      ++entry.references[connectionId];
    }
    return id;
  }

  // Forgets an entry nothing holds any more, then gives up `released`
  // references on its object (which may go with the last of them).
  void dropIfUnused(uint64_t id, uint32_t released) {
    const auto found = entries.find(id);
    if (found == entries.end()) return;
    // Copied first, because the erase below ends the entry.
    Dispatch* object = found->second.object;
    // The maps forget the object before it is released. Otherwise `numbers` could keep the address
    // of a destroyed object, and a new object at that address would inherit its number.
    if (found->second.holds == 0 && found->second.references.empty()) {
      numbers.erase(object);
      entries.erase(found);
    }
    for (uint32_t i = 0; i < released; ++i) object->release();
  }

  // Gives up one hold. An unknown number, or one this holder has no count for, changes nothing, so
  // a client cannot release references that belong to another client or to the process.
  void unhold(uint64_t id, uint64_t connectionId) {
    const auto found = entries.find(id);
    if (found == entries.end()) return;
    Entry& entry = found->second;
    if (connectionId == 0) {
      if (entry.holds == 0) return;
      --entry.holds;
    } else {
      const auto count = entry.references.find(connectionId);
      if (count == entry.references.end()) return;
      if (--count->second == 0) entry.references.erase(count);
    }
    dropIfUnused(id, 1);
  }

  // An object this process exported is reachable for any connection, even one without a reference
  // yet; that is how a first kAddRef succeeds. Other objects answer only the connections that were
  // given them.
  Dispatch* target(uint64_t object, uint64_t connectionId) {
    const auto found = entries.find(object);
    if (found == entries.end()) return nullptr;
    // Calls are served for the objects a connection holds a reference to.
    if (found->second.references.count(connectionId) == 0 && found->second.holds == 0) return nullptr;
    return found->second.object;
  }

  // Runs one request and answers it with the call's number first, which the client compares with
  // the one it sent. Requests left over after the stop or the close of their connection are
  // dropped.
  void serve(uint64_t connectionId, comwire::WireRequest& request) {
    if (stopped) return;
    const std::shared_ptr<Connection> link = connection(connectionId);
    if (link == nullptr) return;
    WireWriter reply;
    reply.u32(request.call);
    Dispatch* object = target(request.object, connectionId);
    switch (request.kind) {
      case Kind::kRelease:
        // A release has no reply, and the client does not wait for one.
        unhold(request.object, connectionId);
        return;
      case Kind::kAddRef:
        if (object != nullptr) {
          // The count and the reference on the object must rise together, since unhold later gives
          // up one of each.
          ++entries[request.object].references[connectionId];
          object->addRef();
        }
        reply.u32(static_cast<uint32_t>(object != nullptr ? kComOk : kComDisconnected));
        break;
      case Kind::kQueryInterface: {
        ComResult result = kComDisconnected;
        uint64_t id = 0;
        if (object != nullptr) {
          Unknown* asked = nullptr;
          result = object->queryInterface(request.iid, reinterpret_cast<void**>(&asked));
          if (!comFailed(result)) {
            id = hold(asked, connectionId);
            // hold made a query of its own and keeps that reference, so the one from this query is
            // given back.
            asked->release();
            if (id == 0) result = kComNoInterface;
          }
        }
        reply.u32(static_cast<uint32_t>(result));
        reply.u64(id);
        break;
      }
      case Kind::kCreateInstance: {
        uint64_t id = 0;
        const ComResult result = create(request, connectionId, id);
        reply.u32(static_cast<uint32_t>(result));
        reply.u64(id);
        break;
      }
      case Kind::kGetIdsOfNames: {
        const auto count = static_cast<uint32_t>(request.names.size());
        // These pointers borrow the request's strings, which live until the call is over.
        std::vector<const char16_t*> names;
        for (const std::u16string& name : request.names) names.push_back(name.c_str());
        // Filled with -1 so that the reply carries as many ids as names even when the object is
        // gone; the client refuses a reply with another count.
        std::vector<int32_t> ids(count, -1);
        const ComResult result =
            object == nullptr ? kComDisconnected
                              : object->getIdsOfNames(request.iid, names.data(), count, request.locale, ids.data());
        reply.u32(static_cast<uint32_t>(result));
        reply.u32(count);
        for (const int32_t id : ids) reply.u32(static_cast<uint32_t>(id));
        break;
      }
      case Kind::kInvoke:
        invoke(object, connectionId, request, reply);
        break;
      default:
        return;
    }
    (void)link->link->send(reply.frame(Kind::kReply));
  }

  // Only classes this process registered are made for a client; a
  // single-use class object is withdrawn before it makes its object.
  ComResult create(const comwire::WireRequest& request, uint64_t connectionId, uint64_t& id) {
    uint32_t cookie = 0;
    ClassObjectUse use = ClassObjectUse::kMultiple;
    ObjectPtr<ClassFactory> factory = ObjectPtr<ClassFactory>::adopt(registeredClassObject(request.clsid, cookie, use));
    if (!factory) return kComClassNotRegistered;
    // Done before createInstance, so that no second request gets the same single-use factory, even
    // if the creation then fails.
    if (use == ClassObjectUse::kSingle) (void)revokeClassObject(cookie);
    ObjectPtr<Unknown> made;
    const ComResult result = factory->createInstance(nullptr, request.iid, made.putVoid());
    if (comFailed(result)) return result;
    // The hold takes its own reference and `made` drops the creator's on return. The client's
    // connection then keeps the object alive, and when hold answers 0 nothing here does.
    id = hold(made.get(), connectionId);
    return id == 0 ? kComNoInterface : kComOk;
  }

  void invoke(Dispatch* object, uint64_t connectionId, comwire::WireRequest& request, WireWriter& reply) {
    // The reply has the same layout as a normal one: code, a flag of 0 for no values, an out count
    // of 0 and no error information. The client reads all four in either case.
    if (object == nullptr) {
      reply.u32(static_cast<uint32_t>(kComDisconnected));
      reply.u8(0);
      reply.u32(0);
      reply.errorInfo(std::nullopt);
      return;
    }
    WireVariants& list = request.arguments;
    const size_t count = list.values.size();
    // Out parameters: the call sees variants held by reference, which
    // point at the values that came with the request.
    std::vector<Variant> passed(count);
    for (size_t i = 0; i < count; ++i) {
      if (list.byReference[i]) {
        passed[i].type = kVtByRef | kVtVariant;
        passed[i].byref = &list.values[i];
      } else {
        passed[i] = list.values[i];  // borrowed: cleared through `list` only
      }
    }
    // An argument sent by value reaches the object as a plain variant, so what the object does to
    // it is not sent back.
    DispatchArguments arguments{passed.data(), static_cast<uint32_t>(count)};
    Variant result;
    variantInit(result);
    // Clears what an earlier call left on this thread, so that the error taken below belongs to
    // this call.
    comClearErrorInfo();
    ComResult code = object->invoke(request.dispid, request.iid, request.locale, request.flags, arguments, &result);
    std::optional<ErrorInfoRecord> error = comTakeErrorInfo();
    // Error information beside a successful result is dropped, so the client does not take it for
    // a failure's.
    if (!comFailed(code)) error.reset();
    // An object in the result or an out value is booked for this connection as it is written; the
    // proxy made from its number on the client takes over that reference.
    const comwire::ObjectExport exporter = [this, connectionId](Unknown* exported) {
      return hold(exported, connectionId);
    };
    // Written apart from the reply, because a value that cannot be encoded must leave no
    // half-written bytes there, and because the out count goes before the out values.
    WireWriter resultValue;
    WireWriter outValues;
    uint32_t outCount = 0;
    bool encoded = !comFailed(resultValue.variant(result, exporter));
    // Out values go back in argument order without their index. With three arguments, the second
    // and third by reference, the reply holds the result, the count 2 and those two values.
    for (size_t i = 0; i < count && encoded; ++i) {
      if (!list.byReference[i]) continue;
      ++outCount;
      encoded = !comFailed(outValues.variant(list.values[i], exporter));
    }
    (void)variantClear(result);
    if (!encoded) {
      // What the object answered cannot cross; the numbers given out for
      // it stay held by the connection until it closes.
      reply.u32(static_cast<uint32_t>(kComBadVariantType));
      reply.u8(0);
      reply.u32(0);
    } else {
      // A failed call also sends its result and out values; the flag only tells that values
      // follow.
      reply.u32(static_cast<uint32_t>(code));
      reply.u8(1);
      reply.append(resultValue);
      reply.u32(outCount);
      reply.append(outValues);
    }
    reply.errorInfo(error);
  }

  // Ends a connection on the objects' thread: takes it off the map, joins its reader and gives
  // back the references its client still held.
  void closed(uint64_t connectionId) {
    std::shared_ptr<Connection> gone;
    {
      // Released again before the join and the releases, which can run code of the objects.
      std::lock_guard<std::mutex> lock(connectionsMutex);
      const auto found = connections.find(connectionId);
      if (found == connections.end()) return;
      gone = found->second;
      connections.erase(found);
    }
    if (gone->reader.joinable()) gone->reader.join();
    if (stopped) return;
    // What a client did not release goes with its connection.
    std::vector<std::pair<uint64_t, uint32_t>> held;
    // The references are collected first and released afterwards, because dropIfUnused erases
    // entries and would invalidate this loop's iterator.
    for (auto& [id, entry] : entries) {
      const auto count = entry.references.find(connectionId);
      if (count == entry.references.end()) continue;
      held.emplace_back(id, count->second);
      entry.references.erase(count);
    }
    for (const auto& [id, count] : held) dropIfUnused(id, count);
  }
};

// Null without a poster, a socket folder or a listening socket. An empty name takes the process
// number, so process 4711 gets "exporter-4711.sock", while the name "calc" gives
// "exporter-calc.sock".
std::unique_ptr<ObjectExporter> ObjectExporter::start(CallPoster poster, const std::string& name) {
  const std::string folder = comSocketFolder();
  if (folder.empty() || !poster) return nullptr;
  auto state = std::make_shared<State>();
  state->poster = std::move(poster);
  state->path =
      net::ownSocketPath("tamrix-com", "exporter-" + (name.empty() ? std::to_string(getpid()) : name) + ".sock");
  if (state->path.empty()) return nullptr;
  // A termination signal waits until the socket is made and listed.
  const TerminationDeferral deferral;
  state->listener = net::listenOwnSocket(state->path);
  if (state->listener < 0) return nullptr;
  state->pathSlot = listForRemovalOnSignal(state->path);
  // A plain pointer is enough for the acceptor, because the destructor joins it before it lets the
  // state go.
  state->acceptor = std::thread([raw = state.get()] { raw->acceptLoop(); });
  return std::unique_ptr<ObjectExporter>(new ObjectExporter(std::move(state)));
}

// Must run on the objects' thread, since it changes the entries and releases the objects. The
// order matters: no new connections, then no readers, then the socket, then the references.
ObjectExporter::~ObjectExporter() {
  State& state = *state_;
  state.stopping = true;
  // Wakes the acceptor's wait at once rather than at the end of its poll.
  ::shutdown(state.listener, SHUT_RDWR);
  // After this join no connection can be added, so the swap below gets all that are left.
  if (state.acceptor.joinable()) state.acceptor.join();
  std::map<uint64_t, std::shared_ptr<State::Connection>> open;
  {
    std::lock_guard<std::mutex> lock(state.connectionsMutex);
    // With the map emptied, a closed call still in the queue finds nothing and does not join the
    // same reader again.
    open.swap(state.connections);
  }
  for (auto& [id, connection] : open) {
    // A reader that has been greeted blocks without a timeout; without this shutdown the join
    // would wait until the client goes.
    connection->link->shutdown();
    if (connection->reader.joinable()) connection->reader.join();
  }
  // Closed only after the acceptor has ended, or its number could be given to another file while
  // the acceptor still waits on it.
  close(state.listener);
  unlink(state.path.c_str());
  // Taken off the list after the unlink, so a signal in between still finds the path listed.
  unlistForRemovalOnSignal(state.pathSlot);
  // Calls still queued find the exporter stopped.
  state.stopped = true;
  // As when a connection closes, the counts are copied out and the maps emptied before any release
  // runs code of an object.
  std::vector<std::pair<Dispatch*, uint32_t>> held;
  for (auto& [id, entry] : state.entries) {
    uint32_t count = entry.holds;
    for (const auto& [connection, references] : entry.references) count += references;
    held.emplace_back(entry.object, count);
  }
  state.entries.clear();
  state.numbers.clear();
  for (const auto& [object, count] : held) {
    for (uint32_t i = 0; i < count; ++i) object->release();
  }
}

const std::string& ObjectExporter::socketPath() const { return state_->path; }

// Each successful export needs one revokeObject with the returned number; 0 means nothing was
// exported. Call on the objects' thread.
uint64_t ObjectExporter::exportObject(Unknown* object) { return state_->hold(object, 0); }

void ObjectExporter::revokeObject(uint64_t id) { state_->unhold(id, 0); }

// The caller gets a reference of its own and must release it. Numbers held only by connections are
// found as well.
Dispatch* ObjectExporter::exportedObject(uint64_t id) {
  const auto found = state_->entries.find(id);
  if (found == state_->entries.end()) return nullptr;
  found->second.object->addRef();
  return found->second.object;
}

// A connection counts until its closed call has run on the objects' thread, even if its reader has
// already ended.
size_t ObjectExporter::connectionCount() const {
  std::lock_guard<std::mutex> lock(state_->connectionsMutex);
  return state_->connections.size();
}

namespace {

std::mutex& processExporterMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<ObjectExporter>& processExporterSlot() {
  static std::unique_ptr<ObjectExporter> exporter;
  return exporter;
}

}  // namespace

int32_t helloTimeoutMs() { return helloTimeout.load(); }

void setHelloTimeoutForTest(int32_t ms) { helloTimeout.store(ms); }

// The pointer is borrowed and ends with stopProcessExporter; the lock covers only the look at the
// slot.
ObjectExporter* processExporter() {
  std::lock_guard<std::mutex> lock(processExporterMutex());
  return processExporterSlot().get();
}

ObjectExporter* startProcessExporter(CallPoster poster) {
  std::lock_guard<std::mutex> lock(processExporterMutex());
  std::unique_ptr<ObjectExporter>& slot = processExporterSlot();
  // While an exporter runs, the new poster is ignored and the running one is returned. A failed
  // start leaves the slot empty, so a later call tries again.
  if (slot == nullptr) slot = ObjectExporter::start(std::move(poster));
  return slot.get();
}

void stopProcessExporter() {
  std::unique_ptr<ObjectExporter> exporter;
  {
    std::lock_guard<std::mutex> lock(processExporterMutex());
    // Swapped out under the lock and destroyed after it. The destructor joins threads and releases
    // objects, and an object that asks for processExporter meanwhile would otherwise deadlock.
    exporter.swap(processExporterSlot());
  }
}

// -------------------------------------------------------------------- proxy

namespace {

// The client's end of a connection to an exporter: one call at a time.
class ClientLink : public std::enable_shared_from_this<ClientLink> {
 public:
  explicit ClientLink(int fd) : link_(fd) {}

  // Both ends send their greeting before they read the other's, so neither waits for the other to
  // begin. Must succeed before the first call.
  bool greet() {
    if (!link_.send(helloFrame())) return false;
    Kind kind = Kind::kHello;
    std::string body;
    if (link_.receive(kind, body, helloTimeoutMs()) != Received::kFrame || !isHello(kind, body)) return false;
    return true;
  }

  // Sends the request and waits for its reply, whose fields after the call
  // number are left in `body`; false when the server is gone or answered
  // out of turn.
  bool call(Kind kind, WireWriter& fields, std::string& body) {
    // Held until the reply is in, so calls from several threads queue up here and each reads its
    // own reply.
    std::lock_guard<std::mutex> lock(callMutex_);
    if (broken_) return false;
    const uint32_t number = nextCall_++;
    WireWriter request;
    request.u32(number);
    request.append(fields);
    if (!link_.send(request.frame(kind))) return fail();
    Kind replyKind = Kind::kHello;
    // Waits without a timeout: a call may take as long as the object needs, and a server that goes
    // away ends the wait.
    if (link_.receive(replyKind, body, -1) != Received::kFrame || replyKind != Kind::kReply) return fail();
    WireReader reader(body);
    uint32_t answered = 0;
    if (!reader.u32(answered) || answered != number) return fail();
    // Removes the four bytes of the call number, so that callers read their own fields from the
    // start.
    body.erase(0, 4);
    return true;
  }

  // For requests without a reply. It takes the call lock too, so a release waits for a call under
  // way on another thread.
  void send(Kind kind, WireWriter& fields) {
    std::lock_guard<std::mutex> lock(callMutex_);
    if (!broken_ && !link_.send(fields.frame(kind))) broken_ = true;
  }

 private:
  bool fail() {
    // For good: after a failed or mismatched exchange, a late reply could be read as the answer to
    // the next call.
    broken_ = true;
    return false;
  }
  FrameLink link_;
  std::mutex callMutex_;
  uint32_t nextCall_ = 1;
  bool broken_ = false;
};

// Stands for one object of the server and owns exactly one of the connection's references on it,
// however many local references there are. The local count starts at 0, so whoever makes a proxy
// must call addRef before handing it out.
class DispatchProxy final : public Dispatch {
 public:
  // Takes over one reference that the connection holds on the object.
  DispatchProxy(std::shared_ptr<ClientLink> link, uint64_t id) : link_(std::move(link)), id_(id) {}

  ComResult queryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return kComNullPointer;
    *object = nullptr;
    // The server answers: what it exports is always its object's Dispatch
    // side, so a dual interface it grants is reached late-bound through the
    // proxy.
    WireWriter fields;
    fields.u64(id_);
    fields.guid(iid);
    std::string body;
    if (!link_->call(Kind::kQueryInterface, fields, body)) return kComDisconnected;
    WireReader reader(body);
    uint32_t result = 0;
    uint64_t id = 0;
    if (!reader.u32(result) || !reader.u64(id) || !reader.atEnd()) return kComDisconnected;
    if (comFailed(static_cast<ComResult>(result))) return static_cast<ComResult>(result);
    // The answer brought a further reference on the same number. It is given back, and the caller
    // gets a local reference on this proxy instead, which keeps one remote reference per proxy.
    if (id == id_) {
      releaseRemote(id);  // this proxy holds the object already
      addRef();
      *object = static_cast<Dispatch*>(this);
    } else {
      *object = static_cast<Dispatch*>(new DispatchProxy(link_, id));
      static_cast<Dispatch*>(*object)->addRef();
    }
    return kComOk;
  }

  uint32_t addRef() override { return ++references_; }

  uint32_t release() override {
    const uint32_t left = --references_;
    if (left == 0) {
      // The last local reference gives up the remote one. This sends without waiting for an answer
      // and does nothing on a broken link.
      releaseRemote(id_);
      delete this;
    }
    return left;
  }

  ComResult getTypeInfoCount(uint32_t* count) override {
    if (count == nullptr) return kComNullPointer;
    *count = 0;
    return kComOk;
  }

  ComResult getTypeInfo(uint32_t, uint32_t, const InterfaceDescription** info) override {
    if (info != nullptr) *info = nullptr;
    return kComNotImplemented;
  }

  ComResult getIdsOfNames(const Guid& iid, const char16_t* const* names, uint32_t count, uint32_t locale,
                          int32_t* dispids) override {
    if ((names == nullptr || dispids == nullptr) && count > 0) return kComNullPointer;
    WireWriter fields;
    fields.u64(id_);
    fields.guid(iid);
    fields.u32(locale);
    fields.u32(count);
    for (uint32_t i = 0; i < count; ++i) fields.text(names[i] == nullptr ? u"" : names[i]);
    std::string body;
    if (!link_->call(Kind::kGetIdsOfNames, fields, body)) return kComDisconnected;
    WireReader reader(body);
    uint32_t result = 0;
    uint32_t answered = 0;
    if (!reader.u32(result) || !reader.u32(answered) || answered != count) return kComDisconnected;
    // Read into a local list first, so that the caller's array stays untouched when the reply is
    // cut short or has bytes left over.
    std::vector<int32_t> ids(count);
    for (int32_t& id : ids) {
      if (!reader.i32(id)) return kComDisconnected;
    }
    if (!reader.atEnd()) return kComDisconnected;
    std::copy(ids.begin(), ids.end(), dispids);
    return static_cast<ComResult>(result);
  }

  // Sends the arguments, waits, and decodes the whole reply before it changes any variant of the
  // caller.
  ComResult invoke(int32_t dispid, const Guid& iid, uint32_t locale, uint16_t flags, DispatchArguments& arguments,
                   Variant* result) override {
    if (arguments.count > 0 && arguments.values == nullptr) return kComNullPointer;
    WireWriter fields;
    fields.u64(id_);
    fields.u32(static_cast<uint32_t>(dispid));
    fields.guid(iid);
    fields.u32(locale);
    fields.u16(flags);
    fields.u32(arguments.count);
    std::vector<Variant*> outs;
    for (uint32_t i = 0; i < arguments.count; ++i) {
      const Variant& argument = arguments.values[i];
      // A variant by reference is sent as its content with a flag of 1, and the caller's variant
      // is remembered in order, because the reply lists the out values in that order.
      if (argument.type == (kVtByRef | kVtVariant)) {
        if (argument.byref == nullptr) return kComNullPointer;
        fields.u8(1);
        if (comFailed(fields.variant(*static_cast<const Variant*>(argument.byref)))) return kComBadVariantType;
        outs.push_back(static_cast<Variant*>(argument.byref));
      } else {
        fields.u8(0);
        // An argument that cannot be encoded ends the call before anything is sent, so the link
        // stays usable.
        if (comFailed(fields.variant(argument))) return kComBadVariantType;
      }
    }
    std::string body;
    if (!link_->call(Kind::kInvoke, fields, body)) return kComDisconnected;
    // Each number in the reply comes with one reference for this connection. The new proxy takes
    // it over and shares this link, and the variant receives one local reference.
    const comwire::ObjectImport importer = [link = link_](uint64_t id) -> Unknown* {
      auto* proxy = new DispatchProxy(link, id);
      proxy->addRef();
      return static_cast<Dispatch*>(proxy);
    };
    WireReader reader(body);
    uint32_t code = 0;
    uint8_t hasValues = 0;
    if (!reader.u32(code) || !reader.u8(hasValues) || hasValues > 1) return kComDisconnected;
    WireVariants values;
    uint32_t outCount = 0;
    if (hasValues == 1) {
      // Slot 0 is the result and the out values follow from slot 1. The count must match the
      // references sent before it sizes the list, so a wrong reply cannot ask for more.
      values.values.resize(1);
      if (!reader.variant(values.values[0], importer) || !reader.u32(outCount) || outCount != outs.size()) {
        return kComDisconnected;
      }
      values.values.resize(1 + outCount);
      for (uint32_t i = 0; i < outCount; ++i) {
        if (!reader.variant(values.values[1 + i], importer)) return kComDisconnected;
      }
    } else if (!reader.u32(outCount) || outCount != 0) {
      return kComDisconnected;
    }
    std::optional<ErrorInfoRecord> error;
    if (!reader.errorInfo(error) || !reader.atEnd()) return kComDisconnected;
    if (hasValues == 1) {
      // The values move to the caller; `values` keeps empty variants.
      if (result != nullptr) {
        (void)variantClear(*result);
        *result = values.values[0];
        // The assignment copied the bare variant, so the source is made empty; otherwise both
        // would own the same contents.
        variantInit(values.values[0]);
      }
      for (uint32_t i = 0; i < outCount; ++i) {
        (void)variantClear(*outs[i]);
        *outs[i] = values.values[1 + i];
        variantInit(values.values[1 + i]);
      }
    }
    if (error) {
      // Set on the calling thread, so the caller takes it as it would after a local call.
      comSetErrorInfo(error->description, error->source, error->iid);
    }
    return static_cast<ComResult>(code);
  }

 private:
  // Private, so that a proxy ends through release and its remote reference is given up.
  ~DispatchProxy() = default;

  void releaseRemote(uint64_t id) {
    WireWriter fields;
    fields.u64(id);
    link_->send(Kind::kRelease, fields);
  }

  // Shared by the proxies that came over one connection. When the last goes the descriptor closes,
  // and the server then drops whatever that connection still held.
  std::shared_ptr<ClientLink> link_;
  uint64_t id_;
  uint32_t references_ = 0;
};

}  // namespace

namespace {

// A greeted connection to the exporter at the path; null when none answers.
std::shared_ptr<ClientLink> linkTo(const std::string& socketPath) {
  const int fd = net::connectOwnSocket(socketPath);
  if (fd < 0) return nullptr;
  auto link = std::make_shared<ClientLink>(fd);
  if (!link->greet()) return nullptr;
  return link;
}

// The proxy of a reply {result, object} that gave the connection a
// reference.
ComResult proxyFromReply(const std::shared_ptr<ClientLink>& link, const std::string& body, void** object) {
  WireReader reader(body);
  uint32_t result = 0;
  uint64_t id = 0;
  if (!reader.u32(result) || !reader.u64(id) || !reader.atEnd()) return kComDisconnected;
  if (comFailed(static_cast<ComResult>(result))) return static_cast<ComResult>(result);
  // A success without an object number gives no proxy, as 0 names no object.
  if (id == 0) return kComNoInterface;
  auto* proxy = new DispatchProxy(link, id);
  proxy->addRef();
  *object = static_cast<Dispatch*>(proxy);
  return kComOk;
}

}  // namespace

// Opens a connection of its own for each instance; the proxy keeps it open, and on a failure it
// closes on return.
ComResult createRemoteInstance(const std::string& socketPath, const Guid& clsid, const Guid& iid, void** object) {
  if (object == nullptr) return kComNullPointer;
  *object = nullptr;
  const std::shared_ptr<ClientLink> link = linkTo(socketPath);
  if (link == nullptr) return kComDisconnected;
  WireWriter fields;
  fields.guid(clsid);
  fields.guid(iid);
  std::string body;
  if (!link->call(Kind::kCreateInstance, fields, body)) return kComDisconnected;
  return proxyFromReply(link, body, object);
}

ComResult connectToObject(const std::string& socketPath, uint64_t id, const Guid& iid, void** object) {
  if (object == nullptr) return kComNullPointer;
  *object = nullptr;
  // A proxy offers only the Dispatch side, so another interface is refused before a connection is
  // opened.
  if (iid != kIidUnknown && iid != kIidDispatch) return kComNoInterface;
  std::shared_ptr<ClientLink> link = linkTo(socketPath);
  if (link == nullptr) return kComDisconnected;
  WireWriter fields;
  fields.u64(id);
  std::string body;
  // A new connection holds no reference yet, so this succeeds only for an object the other process
  // has exported. The reference it adds is the one the proxy takes over.
  if (!link->call(Kind::kAddRef, fields, body)) return kComDisconnected;
  WireReader reader(body);
  uint32_t result = 0;
  if (!reader.u32(result) || !reader.atEnd()) return kComDisconnected;
  if (comFailed(static_cast<ComResult>(result))) return static_cast<ComResult>(result);
  auto* proxy = new DispatchProxy(std::move(link), id);
  proxy->addRef();
  *object = static_cast<Dispatch*>(proxy);
  return kComOk;
}

}  // namespace tamrix::platform
