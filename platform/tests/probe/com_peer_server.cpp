// The peer process of the cross-process tests of the object layer.
//   com_peer_server serve <item>   serves a late-bound object registered
//                                  as "!" + item until it is told to quit
//   com_peer_server leak <item>    takes two references to the object and
//                                  its child and ends without releasing
//   com_peer_server -Embedding    offers a single-use class object of the
//                                  object (kPeerClass) and ends once the
//                                  object it made is released
//   com_peer_server churn <item>   enters the object under "!" + item, then
//                                  enters and withdraws it under other names
//                                  without end, until a signal ends it
//   com_peer_server stranger <socket> <uid>
//                                  connects to the socket as another user;
//                                  exits 0 when the server says nothing

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/object_exporter.h"
#include "platform/com/running_objects.h"
#include "platform/com/variant.h"
#include "platform/tests/probe/com_peer.h"

namespace {

using namespace tamrix::platform;
using namespace tamrix::probe;

// Raised by the PeerObject constructor and lowered by its destructor. Alive() reports it, and
// embedded() uses it to notice that the last object has gone.
int32_t alive = 0;
// Set by Quit() and looked at by the loops of serve() and embedded() between two rounds of calls.
bool quit = false;
// Recorded before the exporter starts, so OnMain() has a thread to compare with from the first
// call on.
std::thread::id servingThread;

// The late-bound object behind the numbers of com_peer.h. Its count starts at 0, so whoever
// creates one must call addRef() before handing it on. The destructor is private, which leaves
// release() as the way to end it and rules out objects on the stack.
class PeerObject final : public Dispatch {
 public:
  PeerObject() { ++alive; }
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid != kIidUnknown && iid != kIidDispatch) {
      *object = nullptr;
      return kComNoInterface;
    }
    *object = static_cast<Dispatch*>(this);
    addRef();
    return kComOk;
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    // The count is copied first because references_ is gone once the object has deleted itself.
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ComResult getTypeInfoCount(uint32_t* count) override {
    *count = 0;
    return kComOk;
  }
  ComResult getTypeInfo(uint32_t, uint32_t, const InterfaceDescription**) override { return kComNotImplemented; }
  ComResult getIdsOfNames(const Guid&, const char16_t* const* names, uint32_t count, uint32_t,
                          int32_t* dispids) override {
    // The order must match the member numbers: index k stands for member k + 1, so "Fill" at index
    // 3 yields 4, which is kPeerFill. A new member needs its name here, its number in the header
    // and a larger bound in the loop below.
    static const std::u16string_view kNames[] = {u"Add", u"Echo", u"Fail", u"Fill",
                                                 u"OnMain", u"Child", u"Alive", u"Quit"};
    ComResult result = kComOk;
    for (uint32_t i = 0; i < count; ++i) {
      // An unknown name is left at -1 and the loop goes on, so the caller gets a number for each
      // name that is known even when the whole call reports kComUnknownName.
      dispids[i] = -1;
      for (int32_t k = 0; k < 8; ++k) {
        if (kNames[k] == names[i]) dispids[i] = k + 1;
      }
      if (dispids[i] < 0) result = kComUnknownName;
    }
    return result;
  }
  ComResult invoke(int32_t dispid, const Guid&, uint32_t, uint16_t, DispatchArguments& arguments,
                   Variant* result) override {
    const auto want = [&](uint32_t n) { return arguments.count == n; };
    switch (dispid) {
      case kPeerAdd: {
        if (!want(2)) return kComBadParameterCount;
        Variant a;
        Variant b;
        variantInit(a);
        variantInit(b);
        // The conversion goes into fresh variants, so the caller's arguments stay as they are and
        // a sum of two integers, say 2 and 3, still comes back as the double 5.0.
        if (comFailed(variantChangeType(a, arguments.values[0], kVtR8)) ||
            comFailed(variantChangeType(b, arguments.values[1], kVtR8))) {
          return kComTypeMismatch;
        }
        *result = variantOfDouble(a.r8 + b.r8);
        return kComOk;
      }
      case kPeerEcho:
        if (!want(1)) return kComBadParameterCount;
        return variantCopy(*result, arguments.values[0]);
      case kPeerFail:
        if (!want(1) || arguments.values[0].type != kVtBstr) return kComBadParameterCount;
        // The description has to be stored before the failure code returns, as the caller looks
        // for it only after it sees the failure.
        comSetErrorInfo(bstrToText(arguments.values[0].bstr), "Peer.Fail", kIidDispatch);
        return static_cast<ComResult>(kPeerFailCode);
      case kPeerFill: {
        if (!want(1) || arguments.values[0].type != (kVtByRef | kVtVariant)) return kComTypeMismatch;
        // The caller's own variant is written in place. It is cleared first, since plain
        // assignment would lose whatever the old value owned.
        auto* out = static_cast<Variant*>(arguments.values[0].byref);
        (void)variantClear(*out);
        *out = variantOfText("filled");
        return kComOk;
      }
      case kPeerOnMain:
        *result = variantOfBool(std::this_thread::get_id() == servingThread);
        return kComOk;
      case kPeerChild:
        result->type = kVtDispatch;
        // The new object has a count of 0; the addRef() that follows is the reference the result
        // carries and the receiver must release.
        result->object = new PeerObject;
        result->object->addRef();
        return kComOk;
      case kPeerAlive:
        *result = variantOfInt(alive);
        return kComOk;
      case kPeerQuit:
        // Only a flag is set, so this call can finish normally before the serving loop sees it and
        // ends.
        quit = true;
        return kComOk;
      default:
        return kComMemberNotFound;
    }
  }

 private:
  ~PeerObject() { --alive; }
  uint32_t references_ = 0;
};

// Starts the exporter and enters a new object under "!" + item, held once
// for the caller; 0, or the exit status of what failed.
int enterObject(const std::string& item, CallQueue& queue, PeerObject*& object, uint32_t& cookie) {
  (void)comInitialise();
  servingThread = std::this_thread::get_id();
  if (startProcessExporter(queue.poster()) == nullptr) return 2;
  object = new PeerObject;
  // This is the caller's own reference, taken before the table is given the object. serve() drops
  // it at once, churn() keeps it.
  object->addRef();
  return comFailed(rotRegister(item, object, cookie)) ? 3 : 0;
}

int serve(const std::string& item) {
  CallQueue queue;
  PeerObject* object = nullptr;
  uint32_t cookie = 0;
  if (const int failed = enterObject(item, queue, object, cookie); failed != 0) return failed;
  object->release();  // the table holds it
  while (!quit) (void)queue.runPending(100);
  (void)rotRevoke(cookie);
  // Comes after the entry is withdrawn, and while the queue that the exporter posts to still
  // exists.
  stopProcessExporter();
  return 0;
}

// Keeps the first entry and its own reference for the whole run, so the object survives each
// withdrawal below. The loop has no way out but a failed registration, with status 4 or 5.
int churn(const std::string& item) {
  CallQueue queue;
  PeerObject* object = nullptr;
  uint32_t cookie = 0;
  if (const int failed = enterObject(item, queue, object, cookie); failed != 0) return failed;
  for (uint64_t round = 0;; ++round) {
    uint32_t other = 0;
    // The names repeat after seven rounds: rounds 0 to 6 use "-0" to "-6", and round 7 uses "-0"
    // again, so a withdrawn name must be free to be entered anew.
    if (comFailed(rotRegister(item + "-" + std::to_string(round % 7), object, other))) return 4;
    (void)rotRevoke(other);
    // The cookie variable is used again here, which works because the first entry has been
    // withdrawn by now.
    if (comFailed(registerActiveObject(object, kPeerClass, other))) return 5;
    (void)revokeActiveObject(other);
  }
}

// Hands out PeerObjects for embedded(). It lives on that function's stack, so release() counts
// down but does not delete.
class PeerFactory final : public ClassFactory {
 public:
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid != kIidUnknown && iid != kIidClassFactory) {
      *object = nullptr;
      return kComNoInterface;
    }
    *object = static_cast<ClassFactory*>(this);
    addRef();
    return kComOk;
  }
  uint32_t addRef() override { return ++references; }
  uint32_t release() override { return --references; }
  ComResult createInstance(Unknown* outer, const Guid& iid, void** object) override {
    if (outer != nullptr) return kComNoAggregation;
    // Set even if the interface asked for below is refused. The peer is then destroyed at once,
    // and embedded() ends as if the object had been released.
    made = true;
    auto* peer = new PeerObject;
    // Holds the peer across the query. On success the count goes 1, 2 and back to 1, the caller's
    // reference; on a refused interface it goes from 1 to 0 and the peer deletes itself.
    peer->addRef();
    const ComResult result = peer->queryInterface(iid, object);
    peer->release();
    return result;
  }
  ComResult lockServer(bool) override { return kComOk; }
  uint32_t references = 0;
  bool made = false;
};

int embedded() {
  (void)comInitialise();
  servingThread = std::this_thread::get_id();
  CallQueue queue;
  if (startProcessExporter(queue.poster()) == nullptr) return 2;
  PeerFactory factory;
  uint32_t cookie = 0;
  if (comFailed(registerClassObject(kPeerClass, &factory, cookie, ClassObjectUse::kSingle))) return 3;
  // Bounds the life of a server that is started but never asked for an object, or whose object is
  // never released.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The made flag is needed because alive is also 0 before the first object exists; without it the
  // loop would end at once.
  while (!quit && !(factory.made && alive == 0) && std::chrono::steady_clock::now() < deadline) {
    (void)queue.runPending(100);
  }
  (void)revokeClassObject(cookie);
  stopProcessExporter();
  return 0;
}

int leak(const std::string& item) {
  (void)comInitialise();
  Dispatch* object = nullptr;
  // The lookup spells out the "!" in front of the item, whereas enterObject() passes rotRegister()
  // the bare item.
  if (comFailed(rotGetObject("!" + item, kIidDispatch, reinterpret_cast<void**>(&object)))) return 2;
  Variant child;
  variantInit(child);
  DispatchArguments none;
  if (comFailed(object->invoke(kPeerChild, kIidDispatch, 0, kDispatchMethod, none, &child))) return 3;
  // _exit() runs no destructors or exit handlers, so the references are still held at the moment
  // the process ends.
  _exit(0);  // neither reference released
}

int stranger(const std::string& socketPath, uid_t uid) {
  // The group must change first: once the user is no longer root, the process has lost the right
  // to change its group.
  if (setgid(uid) != 0 || setuid(uid) != 0) return 2;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // The structure was zeroed and the copy stops one byte short of the end, so the path stays
  // terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 3;
  char byte = 0;
  const ssize_t n = read(fd, &byte, 1);  // the greeting, were the stranger served
  // End of stream and a read error both count as silence and give 0; one received byte means the
  // stranger was served and gives 1.
  return n <= 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "serve" && argc == 3) return serve(argv[2]);
  // The server with a shorter wait for a client's greeting (milliseconds).
  if (mode == "serve" && argc == 4) {
    // Must come before serve(), which starts the exporter that waits for the greetings.
    tamrix::platform::setHelloTimeoutForTest(std::stoi(argv[3]));
    return serve(argv[2]);
  }
  if (mode == "-Embedding" && argc == 2) return embedded();
  if (mode == "leak" && argc == 3) return leak(argv[2]);
  if (mode == "churn" && argc == 3) return churn(argv[2]);
  if (mode == "stranger" && argc == 4) return stranger(argv[2], static_cast<uid_t>(std::stoul(argv[3])));
  // Distinct from the statuses 0 to 5 that the modes return, so a test can tell a bad command line
  // from a failed step.
  return 64;
}
