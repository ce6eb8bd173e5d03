/*
 * Tests objects shared between processes, from the bytes of a single value up to whole peer
 * programs. The ComWire tests write values into frames and read them back without a connection.
 * The ComPeer fixture starts a peer program, finds its object through the table of running objects
 * and calls it through a proxy; the peer's count of live objects then shows whether references
 * were released and whether the server still answers after a bad client. Tests that plant or watch
 * files in the table's folder first point XDG_RUNTIME_DIR at a folder made for the tests.
 */
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/class_registry.h"
#include "platform/com/com_wire.h"
#include "platform/com/error_info.h"
#include "platform/com/object_exporter.h"
#include "platform/com/running_objects.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/net/local_socket.h"
#include "platform/net/socket.h"
#include "platform/sys/child_process.h"
#include "platform/testing/dispatch_fakes.h"
#include "platform/testing/test_support.h"
#include "platform/tests/probe/com_peer.h"

namespace tamrix::platform {
namespace {

namespace fs = std::filesystem;
using probe::kPeerAdd;
using probe::kPeerAlive;
using probe::kPeerChild;
using probe::kPeerClass;
using probe::kPeerEcho;
using probe::kPeerFail;
using probe::kPeerFailCode;
using probe::kPeerFill;
using probe::kPeerOnMain;
using probe::kPeerQuit;

// A variant that frees what it holds.
struct OwnedVariant {
  Variant v;
  OwnedVariant() { variantInit(v); }
  // Takes over whatever value holds, so the caller must not clear it as well.
  explicit OwnedVariant(Variant value) : v(value) {}
  // Goes through variantCopy so that each owner has its own text or array to free; copying the
  // member alone would free the same one twice. A growing vector copies its elements this way too,
  // as the type has no move constructor. v is initialised first so that no step meets an
  // indeterminate value.
  OwnedVariant(const OwnedVariant& other) {
    variantInit(v);
    (void)variantCopy(v, other.v);
  }
  ~OwnedVariant() { (void)variantClear(v); }
};

// Declared ahead because the two comparisons call each other: a variant may hold an array, and an
// array may hold variants.
bool sameVariant(const Variant& a, const Variant& b);

bool sameElements(const SafeArray& a, const SafeArray& b) {
  // The shape is compared before any element. Once type, dimensions and bounds agree, one element
  // count serves for both arrays and the walk below stays inside each.
  if (a.elementType != b.elementType || a.bounds.size() != b.bounds.size()) return false;
  for (size_t d = 0; d < a.bounds.size(); ++d) {
    if (a.bounds[d].count != b.bounds[d].count || a.bounds[d].lower != b.bounds[d].lower) return false;
  }
  const uint64_t n = safeArrayElementCount(&a);
  // The elements are walked as one flat run whatever the number of dimensions: a 2 x 3 array is
  // six steps.
  for (uint64_t i = 0; i < n; ++i) {
    const char* x = static_cast<const char*>(a.data) + i * a.elementSize;
    const char* y = static_cast<const char*>(b.data) + i * b.elementSize;
    // Texts and nested variants hold pointers, which differ between a value and its copy, so they
    // are compared by content. The other elements are compared byte by byte, so a double must
    // match in every bit.
    if (a.elementType == kVtBstr) {
      if (bstrView(*reinterpret_cast<const Bstr*>(x)) != bstrView(*reinterpret_cast<const Bstr*>(y))) return false;
    } else if (a.elementType == kVtVariant) {
      if (!sameVariant(*reinterpret_cast<const Variant*>(x), *reinterpret_cast<const Variant*>(y))) return false;
    } else if (std::memcmp(x, y, a.elementSize) != 0) {
      return false;
    }
  }
  return true;
}

bool sameVariant(const Variant& a, const Variant& b) {
  if (a.type != b.type) return false;
  // Tested before the switch, because an array's type combines the array flag with its element
  // type. It would match none of the cases and fall to the default, which would compare the two
  // array pointers.
  if ((a.type & kVtArray) != 0) return sameElements(*a.array, *b.array);
  switch (a.type) {
    case kVtEmpty:
    case kVtNull:
      return true;
    case kVtBstr:
      return bstrView(a.bstr) == bstrView(b.bstr);
    case kVtI2:
    case kVtBool:
      return a.i2 == b.i2;
    case kVtI4:
    case kVtError:
      return a.i4 == b.i4;
    case kVtR4:
      return a.r4 == b.r4;
    default:
      // Doubles, dates and currency amounts come here and are compared as bits, not as
      // floating-point numbers.
      return a.u8 == b.u8;
  }
}

Variant shortValue(uint16_t type, int16_t value) {
  Variant v;
  variantInit(v);
  v.type = type;
  v.i2 = value;
  return v;
}

// Each bound is an element count followed by the lowest index, so {3, 1} means indexes 1 to 3. The
// returned variant owns the array, and the caller has to see that it is cleared.
Variant arrayOf(uint16_t type, std::vector<SafeArrayBound> bounds) {
  Variant v;
  variantInit(v);
  v.type = kVtArray | type;
  v.array = safeArrayCreate(type, bounds);
  return v;
}

// One value of every kind the wire carries, arrays of one and two
// dimensions among them.
std::vector<OwnedVariant> everyKind() {
  std::vector<OwnedVariant> values;
  values.emplace_back(Variant{});
  Variant null;
  variantInit(null);
  null.type = kVtNull;
  values.emplace_back(null);
  values.emplace_back(shortValue(kVtI2, -7));
  values.emplace_back(variantOfInt(-123456789));
  Variant single;
  variantInit(single);
  single.type = kVtR4;
  single.r4 = 0.25f;
  values.emplace_back(single);
  values.emplace_back(variantOfDouble(-1.0 / 3.0));
  Variant currency;
  variantInit(currency);
  currency.type = kVtCy;
  currency.cy = -922337203685477580;  // 2^63 / 10 - 0.8: near the type's end
  values.emplace_back(currency);
  values.emplace_back(variantOfDate(45000.75));
  values.emplace_back(variantOfText("na\xefve caf\xe9"));  // Windows-1252 letters off ASCII
  values.emplace_back(variantOfBool(true));
  values.emplace_back(variantOfError(static_cast<int32_t>(0x80020004u)));
  // 1-D doubles with lower bound 1.
  Variant doubles = arrayOf(kVtR8, {{3, 1}});
  // Gives -1, 0.5 and 2. The storage is indexed from 0 although the array's own lower bound is 1.
  for (int32_t i = 0; i < 3; ++i) static_cast<double*>(doubles.array->data)[i] = 1.5 * i - 1;
  values.emplace_back(doubles);
  // 2-D variants, 2 x 3, lower bounds 0 and -1, holding texts and numbers.
  Variant grid = arrayOf(kVtVariant, {{2, 0}, {3, -1}});
  auto* cells = static_cast<Variant*>(grid.array->data);
  // Even cells hold the numbers 0, 2 and 4, odd cells the texts "1x", "3x" and "5x", so plain and
  // pointer-holding elements alternate in one array.
  for (int32_t i = 0; i < 6; ++i) cells[i] = i % 2 == 0 ? variantOfInt(i) : variantOfText(std::to_string(i) + "x");
  values.emplace_back(grid);
  Variant texts = arrayOf(kVtBstr, {{2, 0}});
  // The second of the two elements stays as safeArrayCreate left it, so an array with an entry
  // never filled in is sent as well.
  static_cast<Bstr*>(texts.array->data)[0] = bstrFromText("one");
  values.emplace_back(texts);
  return values;
}

TEST(ComWire, EveryKindOfValueCrossesUnchanged) {
  for (const OwnedVariant& value : everyKind()) {
    comwire::WireWriter writer;
    ASSERT_EQ(writer.variant(value.v), kComOk) << "type " << value.v.type;
    const std::string frame = writer.frame(comwire::Kind::kReply);
    comwire::Kind kind;
    std::string_view body;
    size_t used = 0;
    ASSERT_EQ(comwire::splitFrame(frame, kind, body, used), comwire::Split::kFrame);
    // The used count takes in the length field and the kind, so in a stream the next frame would
    // begin right after it.
    EXPECT_EQ(used, frame.size());
    comwire::WireReader reader(body);
    OwnedVariant back;
    ASSERT_TRUE(reader.variant(back.v)) << "type " << value.v.type;
    // The reader must use up exactly what the writer wrote; otherwise a field after this value
    // would be read from the wrong place.
    EXPECT_TRUE(reader.atEnd());
    EXPECT_TRUE(sameVariant(value.v, back.v)) << "type " << value.v.type;
  }
}

TEST(ComWire, FramesAreLittleEndianLengthKindAndFields) {
  // Written out by hand from the layout: length 7 (kind and six bytes),
  // kind 100, type 3, then 0x01020304 low byte first.
  comwire::WireWriter writer;
  ASSERT_EQ(writer.variant(variantOfInt(0x01020304)), kComOk);
  // The length 11 is passed because the bytes contain zeros, where a string made from the bare
  // literal would end. It is made up of 4 for the length field, 1 for the kind, 2 for the type and
  // 4 for the number.
  EXPECT_EQ(writer.frame(comwire::Kind::kReply), std::string("\x07\x00\x00\x00\x64\x03\x00\x04\x03\x02\x01", 11));
}

TEST(ComWire, MalformedValuesAreRefusedWithoutReadingPastTheFrame) {
  // Every cut of a valid value is refused; the sanitizers see that no read
  // goes past the bytes and that what was built is freed.
  for (const OwnedVariant& value : everyKind()) {
    comwire::WireWriter writer;
    ASSERT_EQ(writer.variant(value.v), kComOk);
    // Drops the four length bytes and the kind, leaving the value's own bytes.
    const std::string whole = writer.frame(comwire::Kind::kReply).substr(5);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      comwire::WireReader reader(std::string_view(whole).substr(0, cut));
      OwnedVariant back;
      EXPECT_FALSE(reader.variant(back.v) && reader.atEnd()) << "type " << value.v.type << " cut " << cut;
      // A refused value must leave the target empty, so that its destructor finds no half-built
      // text or array to free.
      EXPECT_EQ(back.v.type, kVtEmpty);
    }
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each value starts with two bytes of type, low byte first. An array goes on with its number of
  // dimensions and eight bytes for each, count before lower bound. In the first case the two
  // counts multiplied by eight bytes an element need about 67 bits, so a size worked out in 64
  // bits would wrap round to something smaller.
  const Case cases[] = {
      {"array claiming 2^32 x 2^32 doubles", std::string("\x05\x20\x02\xff\xff\xff\xff\0\0\0\0\xff\xff\xff\xff\0\0\0\0", 19)},
      {"three dimensions", std::string("\x05\x20\x03\x01\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0", 27)},
      {"value held by reference", std::string("\x03\x40\x01\0\0\0", 6)},
      {"string longer than the frame", std::string("\x08\x00\x10\0\0\0a\0", 8)},
      {"unknown type", std::string("\x7f\x00", 2)},
      {"interface with no importer", std::string("\x09\x00\x01\0\0\0\0\0\0\0", 10)},
  };
  for (const Case& c : cases) {
    comwire::WireReader reader(c.bytes);
    OwnedVariant back;
    EXPECT_FALSE(reader.variant(back.v)) << c.what;
  }
  // Variant arrays nested past the limit.
  std::string nested;
  // Each round adds 11 bytes: an array of variants with one dimension and one element, whose
  // content is the next round. Counting from 0 to the limit plus 1 opens two levels more than the
  // limit, and the empty variant added below closes the chain, so depth is all that is wrong with
  // it.
  for (int32_t i = 0; i <= comwire::kMaxVariantNesting + 1; ++i) nested += std::string("\x0c\x20\x01\x01\0\0\0\0\0\0\0", 11);
  nested += std::string("\x00\x00", 2);
  comwire::WireReader reader(nested);
  OwnedVariant back;
  EXPECT_FALSE(reader.variant(back.v));
  // Frame lengths of 0 and beyond the limit.
  comwire::Kind kind;
  std::string_view body;
  size_t used = 0;
  EXPECT_EQ(comwire::splitFrame(std::string("\0\0\0\0\x01", 5), kind, body, used), comwire::Split::kBad);
  // Read low byte first, this length is 0x04000001, one byte more than 64 MiB.
  EXPECT_EQ(comwire::splitFrame(std::string("\x01\0\0\x04\x01", 5), kind, body, used), comwire::Split::kBad);
  // Three bytes are announced and one has come. That is a frame still on its way, which must be
  // told apart from a bad one.
  EXPECT_EQ(comwire::splitFrame(std::string("\x03\0\0\0\x01", 5), kind, body, used), comwire::Split::kNeedMore);
}

TEST(ComWire, ErrorInformationCrosses) {
  ErrorInfoRecord record{"Syntax error in \xab" "GENR\xbb", "Tamrix.Application.Run", kIidDispatch};
  comwire::WireWriter writer;
  writer.errorInfo(record);
  // An absent record is written as well and must come back as absent. Reading it straight after
  // the first also shows that the first took no more than its own bytes.
  writer.errorInfo(std::nullopt);
  const std::string body = writer.frame(comwire::Kind::kReply).substr(5);
  comwire::WireReader reader(body);
  std::optional<ErrorInfoRecord> first;
  std::optional<ErrorInfoRecord> second;
  ASSERT_TRUE(reader.errorInfo(first) && reader.errorInfo(second) && reader.atEnd());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->description, record.description);
  EXPECT_EQ(first->source, record.source);
  EXPECT_EQ(first->iid, record.iid);
  EXPECT_FALSE(second.has_value());
}

// ------------------------------------------------------- between processes

std::string peerProgram() { return std::string(TAMRIX_PROBE_LIBRARY_DIR) + "/com_peer_server"; }


// The vector holds bare variants that are not freed here. Whoever passes a text or an array keeps
// owning it and must keep it alive until the call returns.
ComResult call(Dispatch* object, int32_t dispid, std::vector<Variant> arguments, OwnedVariant& result) {
  DispatchArguments list{arguments.data(), static_cast<uint32_t>(arguments.size())};
  const ComResult code = object->invoke(dispid, kIidDispatch, 0, kDispatchMethod, list, &result.v);
  return code;
}

int32_t aliveIn(Dispatch* object) {
  OwnedVariant alive;
  // A failed call or an unexpected type gives -1, which no real count can equal, so a comparison
  // with 1 or 2 fails instead of passing by chance.
  if (comFailed(call(object, kPeerAlive, {}, alive)) || alive.v.type != kVtI4) return -1;
  return alive.v.i4;
}

// A peer process serving one object under "!" + item; the user's socket
// folder is one of the test run's own.
class ComPeer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The peer and this process must look in the same folder to find each other, so the variable
    // is set before the first peer starts. The permissions are set outright because those of a new
    // folder depend on the umask.
    const fs::path runtime = testing::testRunDirectory() / "com-runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }

  void SetUp() override {
    (void)comInitialise();
    // The process number and a serial number keep the name apart from those of other test runs and
    // of earlier tests in this one.
    item_ = "peer-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial_);
    peer_ = ChildProcess::start({peerProgram(), "serve", item_});
    ASSERT_NE(peer_, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Starting the process does not wait for it to register its object, so the lookup is tried
    // again every 20 ms for up to ten seconds.
    while (std::chrono::steady_clock::now() < deadline) {
      if (!comFailed(rotGetObject("!" + item_, kIidDispatch, object_.putVoid()))) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(object_) << "the peer did not register its object";
  }

  void TearDown() override {
    // A peer that can still be reached is asked to quit and must end with status 0. When a test
    // has already dropped the proxy or ended the peer, this is skipped and a process still running
    // is killed below. Either way the proxy is released before the layer is uninitialised.
    if (object_ && peer_->running()) {
      OwnedVariant ignored;
      (void)call(object_.get(), kPeerQuit, {}, ignored);
      object_.reset();
      EXPECT_EQ(peer_->wait(5000), ChildProcess::Wait::kExited);
      EXPECT_EQ(peer_->exitStatus(), 0);
    }
    object_.reset();
    if (peer_->running()) peer_->kill();
    comUninitialise();
  }

  // The result points into the given vector. Callers that pass a temporary may compare it with
  // null but must not read through it.
  const RunningObjectEntry* entry(const std::vector<RunningObjectEntry>& entries) const {
    for (const RunningObjectEntry& e : entries) {
      if (e.displayName == "!" + item_) return &e;
    }
    return nullptr;
  }

  static inline int32_t serial_ = 0;
  std::string item_;
  std::unique_ptr<ChildProcess> peer_;
  ObjectPtr<Dispatch> object_;
};

TEST_F(ComPeer, NamesBecomeDispatchIds) {
  const char16_t* names[] = {u"Echo", u"Add"};
  int32_t ids[2] = {0, 0};
  ASSERT_EQ(object_->getIdsOfNames(kIidDispatch, names, 2, 0, ids), kComOk);
  EXPECT_EQ(ids[0], kPeerEcho);
  EXPECT_EQ(ids[1], kPeerAdd);
  const char16_t* unknown[] = {u"Add", u"Nope"};
  // One unknown name fails the whole call, yet the names that are known still get their numbers
  // and the unknown one gets -1.
  EXPECT_EQ(object_->getIdsOfNames(kIidDispatch, unknown, 2, 0, ids), kComUnknownName);
  EXPECT_EQ(ids[0], kPeerAdd);
  EXPECT_EQ(ids[1], -1);
}

TEST_F(ComPeer, CallsCarryValuesOutParametersAndErrors) {
  OwnedVariant sum;
  OwnedVariant text(variantOfText(" 3.5 "));
  ASSERT_EQ(call(object_.get(), kPeerAdd, {variantOfInt(2), text.v}, sum), kComOk);
  ASSERT_EQ(sum.v.type, kVtR8);
  // The text argument, with its surrounding blanks, is converted to a number by the peer: 2 + 3.5
  // = 5.5, returned as a double.
  EXPECT_EQ(sum.v.r8, 5.5);

  for (const OwnedVariant& value : everyKind()) {
    OwnedVariant echoed;
    ASSERT_EQ(call(object_.get(), kPeerEcho, {value.v}, echoed), kComOk) << "type " << value.v.type;
    EXPECT_TRUE(sameVariant(value.v, echoed.v)) << "type " << value.v.type;
  }

  // Starts as a number so that the peer's text visibly replaces it. The reference variant merely
  // points at out and owns nothing; out frees the text that comes back.
  OwnedVariant out(variantOfInt(9));
  Variant reference;
  variantInit(reference);
  reference.type = kVtByRef | kVtVariant;
  reference.byref = &out.v;
  OwnedVariant nothing;
  ASSERT_EQ(call(object_.get(), kPeerFill, {reference}, nothing), kComOk);
  ASSERT_EQ(out.v.type, kVtBstr);
  EXPECT_EQ(bstrToText(out.v.bstr), "filled");

  OwnedVariant onMain;
  ASSERT_EQ(call(object_.get(), kPeerOnMain, {}, onMain), kComOk);
  EXPECT_EQ(onMain.v.boolean, kVariantTrue) << "a call ran off the serving thread";

  // Drops any record left by an earlier call, so the one taken below must come from the failing
  // call.
  comClearErrorInfo();
  OwnedVariant failed;
  OwnedVariant description(variantOfText("Division by zero"));
  EXPECT_EQ(static_cast<uint32_t>(call(object_.get(), kPeerFail, {description.v}, failed)), kPeerFailCode);
  const std::optional<ErrorInfoRecord> error = comTakeErrorInfo();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description, "Division by zero");
  EXPECT_EQ(error->source, "Peer.Fail");
  EXPECT_EQ(call(object_.get(), kPeerAdd, {}, failed), kComBadParameterCount);
  EXPECT_EQ(call(object_.get(), 99, {}, failed), kComMemberNotFound);
}

TEST_F(ComPeer, ReturnedObjectsCrossAsReferencesAndAreReleased) {
  EXPECT_EQ(aliveIn(object_.get()), 1);
  {
    OwnedVariant child;
    ASSERT_EQ(call(object_.get(), kPeerChild, {}, child), kComOk);
    ASSERT_EQ(child.v.type, kVtDispatch);
    // Borrowed from child, which holds the reference. It goes when the block ends, and remote must
    // not be used after that.
    auto* remote = static_cast<Dispatch*>(child.v.object);
    OwnedVariant sum;
    ASSERT_EQ(call(remote, kPeerAdd, {variantOfInt(1), variantOfInt(2)}, sum), kComOk);
    EXPECT_EQ(sum.v.r8, 3.0);
    EXPECT_EQ(aliveIn(object_.get()), 2);
    ObjectPtr<Unknown> same;
    EXPECT_EQ(remote->queryInterface(kIidUnknown, same.putVoid()), kComOk);
    // Asking for the identity interface gives the proxy itself, so comparing such pointers tells
    // whether two references mean the same object.
    EXPECT_EQ(same.get(), static_cast<Unknown*>(remote));
    EXPECT_EQ(remote->queryInterface(kIidClassFactory, same.putVoid()), kComNoInterface);
  }
  // Released in order on the same connection, before the next call.
  EXPECT_EQ(aliveIn(object_.get()), 1);

  // A client that ends holding references keeps nothing alive.
  std::unique_ptr<ChildProcess> leaker = ChildProcess::start({peerProgram(), "leak", item_});
  ASSERT_NE(leaker, nullptr);
  ASSERT_EQ(leaker->wait(10000), ChildProcess::Wait::kExited);
  EXPECT_EQ(leaker->exitStatus(), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The server learns of the ended client in its own time, so the count is polled. A failed call
  // gives -1 and keeps the loop going until the deadline.
  while (aliveIn(object_.get()) != 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(aliveIn(object_.get()), 1);
}

// A raw connection to the peer's exporter, greeted.
int greetedConnection(const std::string& socketPath) {
  const int fd = net::connectOwnSocket(socketPath);
  if (fd < 0) return -1;
  // A greeting is nine bytes: four of length, one of kind and four of protocol version. A stream
  // may deliver them in pieces, hence the loop.
  char greeting[9];
  size_t got = 0;
  while (got < sizeof greeting && net::waitReadable(fd, 5000) == net::Wait::kReady) {
    const int64_t n = net::receiveSome(fd, greeting + got, sizeof greeting - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  comwire::WireWriter hello;
  hello.u32(comwire::kProtocolVersion);
  const std::string frame = hello.frame(comwire::Kind::kHello);
  // Server and client send the same greeting, so one frame serves both to check what came and to
  // answer it. On failure the socket is closed here; on success it belongs to the caller.
  if (got != sizeof greeting || std::string(greeting, 9) != frame || !net::sendAll(fd, frame.data(), frame.size())) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when the server closes the connection within five seconds.
bool closedByServer(int fd) {
  char byte;
  // A receive of 0 bytes is the end of the stream. A byte of reply or five seconds of silence
  // counts as not closed. The socket is closed in every case, so the caller must not use it again.
  const bool closed = net::waitReadable(fd, 5000) == net::Wait::kReady && net::receiveSome(fd, &byte, 1) == 0;
  close(fd);
  return closed;
}

TEST_F(ComPeer, AMalformedFrameClosesItsConnectionOnly) {
  const std::vector<RunningObjectEntry> entries = enumerateRunningObjects();
  const RunningObjectEntry* mine = entry(entries);
  ASSERT_NE(mine, nullptr);
  struct Case {
    const char* what;
    std::string frame;
  };
  comwire::WireWriter manyNames;
  manyNames.u32(1);
  manyNames.u64(mine->objectId);
  manyNames.guid(kIidDispatch);
  manyNames.u32(0);
  // The frame ends right after this count, so the server has to notice that the names it announces
  // cannot follow.
  manyNames.u32(100000);  // names that are not there
  comwire::WireWriter trailing;
  trailing.u32(1);
  trailing.u64(mine->objectId);
  trailing.u8(0);  // a byte more than an AddRef holds
  // The case with length zero sends four bytes and no kind, so the server has to refuse it on the
  // length alone, without waiting for a fifth byte.
  const Case cases[] = {
      {"length beyond the limit", std::string("\xff\xff\xff\xff\x06", 5)},
      {"length zero", std::string("\0\0\0\0", 4)},
      {"more names than the frame holds", manyNames.frame(comwire::Kind::kGetIdsOfNames)},
      {"bytes after the fields", trailing.frame(comwire::Kind::kAddRef)},
      {"unknown kind", std::string("\x01\0\0\0\x33", 5)},
  };
  for (const Case& c : cases) {
    const int fd = greetedConnection(mine->socketPath);
    ASSERT_GE(fd, 0) << c.what;
    ASSERT_TRUE(net::sendAll(fd, c.frame.data(), c.frame.size()));
    EXPECT_TRUE(closedByServer(fd)) << c.what;
  }
  EXPECT_EQ(aliveIn(object_.get()), 1) << "the well-behaved connection is still served";
}

TEST_F(ComPeer, AConnectionThatNeverGreetsIsDropped) {
  // The default is read in this process; the second server below is given its own, shorter time on
  // its command line.
  EXPECT_EQ(helloTimeoutMs(), 5000);
  // A second server that waits 300 ms for a greeting.
  const std::string quick = item_ + "-quick";
  std::unique_ptr<ChildProcess> peer = ChildProcess::start({peerProgram(), "serve", quick, "300"});
  ASSERT_NE(peer, nullptr);
  ObjectPtr<Dispatch> object;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!object && std::chrono::steady_clock::now() < deadline) {
    if (comFailed(rotGetObject("!" + quick, kIidDispatch, object.putVoid())))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(object) << "the peer did not register its object";
  std::string socketPath;
  for (const RunningObjectEntry& e : enumerateRunningObjects()) {
    if (e.displayName == "!" + quick) socketPath = e.socketPath;
  }
  ASSERT_FALSE(socketPath.empty());
  // Taken before the server can have accepted the connection.
  const auto connected = std::chrono::steady_clock::now();
  const int fd = net::connectOwnSocket(socketPath);
  ASSERT_GE(fd, 0);
  // The server's greeting, then silence from the client.
  char greeting[9];
  size_t got = 0;
  while (got < sizeof greeting && net::waitReadable(fd, 5000) == net::Wait::kReady) {
    const int64_t n = net::receiveSome(fd, greeting + got, sizeof greeting - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ASSERT_EQ(got, sizeof greeting);
  char byte;
  EXPECT_TRUE(net::waitReadable(fd, 9000) == net::Wait::kReady && net::receiveSome(fd, &byte, 1) == 0)
      << "a silent connection stays";
  // The clock was started before connecting, so the time measured here cannot be shorter than the
  // server's own wait. A smaller value means that it gave up early.
  EXPECT_GE(std::chrono::steady_clock::now() - connected, std::chrono::milliseconds(300))
      << "dropped before its time";
  close(fd);
  EXPECT_EQ(aliveIn(object.get()), 1) << "the server goes on serving";
  OwnedVariant ignored;
  (void)call(object.get(), kPeerQuit, {}, ignored);
  object.reset();
  EXPECT_EQ(peer->wait(5000), ChildProcess::Wait::kExited);
}

TEST_F(ComPeer, UnfinishedFramesAreCappedForAllConnectionsTogether) {
  const std::vector<RunningObjectEntry> entries = enumerateRunningObjects();
  const RunningObjectEntry* mine = entry(entries);
  ASSERT_NE(mine, nullptr);
  // Six connections each send 50 MiB of a 60 MiB frame: 300 MiB together,
  // past what the server holds for all of them.
  constexpr size_t kFrame = 60u * 1024 * 1024;
  constexpr size_t kSent = 50u * 1024 * 1024;
  std::string head(5, '\0');
  const uint32_t length = static_cast<uint32_t>(kFrame);
  // Writes the length low byte first, as the wire has it: 60 MiB is 0x03C00000, so the bytes are
  // 00 00 C0 03.
  for (int i = 0; i < 4; ++i) head[static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
  head[4] = static_cast<char>(comwire::Kind::kInvoke);
  const std::string part(1024 * 1024, 'x');
  std::vector<int> fds;
  int dropped = 0;
  for (int c = 0; c < 6; ++c) {
    const int fd = greetedConnection(mine->socketPath);
    ASSERT_GE(fd, 0);
    bool sent = net::sendAll(fd, head.data(), head.size());
    for (size_t done = 0; sent && done < kSent; done += part.size()) sent = net::sendAll(fd, part.data(), part.size());
    // A send that fails already shows that the server dropped the connection, so it is counted at
    // once. The sockets that took all their data are kept open and watched below.
    if (!sent) {
      ++dropped;
      close(fd);
    } else {
      fds.push_back(fd);
    }
  }
  // A dropped connection reads its end at once and a kept one stays silent:
  // they are watched together, for a second at most.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // Ends at the first closure seen, as one is enough for the test. Each pass waits up to 10 ms on
  // each socket, about 60 ms for all six.
  while (dropped == 0 && !fds.empty() && std::chrono::steady_clock::now() < until) {
    for (const int fd : fds) {
      char byte;
      if (net::waitReadable(fd, 10) == net::Wait::kReady && net::receiveSome(fd, &byte, 1) == 0) ++dropped;
    }
  }
  for (const int fd : fds) close(fd);
  EXPECT_GE(dropped, 1) << "every unfinished frame was kept";
  EXPECT_EQ(aliveIn(object_.get()), 1) << "the well-behaved connection is still served";
}

TEST(ComPeerCheck, APeerOfAnotherUserIsNotServed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs to run as root to become another user";
  // The other user must reach the socket for the check to be what refuses
  // it: a folder under the temporary folder that others may pass through,
  // for this test only.
  char base[] = "/tmp/tamrix-peer-check-XXXXXX";
  // mkdtemp writes the folder's real name over the X characters, which is why base is a writable
  // array and not a pointer to a literal.
  ASSERT_NE(mkdtemp(base), nullptr);
  ASSERT_EQ(chmod(base, 0711), 0);
  // Kept as a string, because the setenv that follows may invalidate the pointer that getenv
  // returned.
  const std::string saved = std::getenv("XDG_RUNTIME_DIR") != nullptr ? std::getenv("XDG_RUNTIME_DIR") : "";
  setenv("XDG_RUNTIME_DIR", base, 1);
  (void)comInitialise();
  std::unique_ptr<ChildProcess> peer = ChildProcess::start({peerProgram(), "serve", "peer-check"});
  ASSERT_NE(peer, nullptr);
  ObjectPtr<Dispatch> object;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!object && std::chrono::steady_clock::now() < deadline) {
    if (comFailed(rotGetObject("!peer-check", kIidDispatch, object.putVoid()))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ASSERT_TRUE(object);
  const std::string folder = comSocketFolder();
  // The socket's name is built from the peer's process number, so it can be found without reading
  // the table.
  const std::string socketPath = folder + "/exporter-" + std::to_string(peer->id()) + ".sock";
  ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
  // Connecting to a local socket needs write permission on its file, so without this the system
  // itself would turn the other user away before the server's check could run.
  ASSERT_EQ(chmod(socketPath.c_str(), 0777), 0);
  std::unique_ptr<ChildProcess> stranger = ChildProcess::start({peerProgram(), "stranger", socketPath, "65534"});
  ASSERT_NE(stranger, nullptr);
  EXPECT_EQ(stranger->wait(10000), ChildProcess::Wait::kExited);
  EXPECT_EQ(stranger->exitStatus(), 0) << "1: the other user was greeted; 2, 3: it could not connect";
  EXPECT_EQ(aliveIn(object.get()), 1);
  OwnedVariant ignored;
  (void)call(object.get(), kPeerQuit, {}, ignored);
  object.reset();
  EXPECT_EQ(peer->wait(5000), ChildProcess::Wait::kExited);
  comUninitialise();
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  std::error_code error;
  // With an error code passed in, a failed removal does not throw and cannot fail the test.
  fs::remove_all(base, error);
}

std::vector<std::string> filesOfProcess(const std::string& folder, pid_t pid) {
  return tamrix::testing::runningObjectFilesOf(folder, pid);
}

// The number of a process that has ended and been waited for.
pid_t endedProcessId() {
  // The program "true" ends at once, and waiting for it lets the system forget the process, so its
  // number no longer names a running one. A failure gives 0, which the callers check for.
  std::unique_ptr<ChildProcess> ended = ChildProcess::start({"true"});
  if (ended == nullptr || ended->wait(5000) != ChildProcess::Wait::kExited) return 0;
  return ended->id();
}

TEST_F(ComPeer, StaleTableEntriesAreDroppedWhenRead) {
  const std::string folder = comSocketFolder();
  const pid_t gone = endedProcessId();
  ASSERT_NE(gone, 0);
  const pid_t live = peer_->id();
  struct Case {
    const char* what;
    std::string file;
    std::string text;
  };
  // Each file is stale for a different reason. The last two carry the number of the live peer, so
  // it is the dead socket or the unreadable text that gets them dropped, not a missing process.
  const Case cases[] = {
      {"process gone", "rot-" + std::to_string(gone) + "-1.entry",
       runningObjectEntryText({"!gone", gone, folder + "/exporter-" + std::to_string(gone) + ".sock", 1})},
      {"socket refuses", "rot-" + std::to_string(live) + "-77.entry",
       runningObjectEntryText({"!deaf", live, folder + "/nothing-listens.sock", 1})},
      {"not an entry", "rot-" + std::to_string(live) + "-78.entry", "name=!x\npid=12\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(folder + "/" + c.file) << c.text;
  }
  const std::vector<RunningObjectEntry> entries = enumerateRunningObjects();
  EXPECT_NE(entry(entries), nullptr);
  for (const Case& c : cases) {
    // Skips "name=" and takes the five characters after it, "!gone" or "!deaf". The third text
    // gives a piece with a line break in it that matches no entry, so for that case the file check
    // below is what counts.
    for (const RunningObjectEntry& e : entries) EXPECT_NE(e.displayName, c.text.substr(5, 5)) << c.what;
    EXPECT_FALSE(fs::exists(folder + "/" + c.file)) << c.what;
  }
  void* nothing = nullptr;
  EXPECT_EQ(rotGetObject("!gone", kIidDispatch, &nothing), kComUnexpected);
}

// What a process killed outright left in the table's folder (its entries,
// an entry it was still writing, its exporter's socket) goes when the next
// program enters itself, which reads the table first, and when the table is
// read; a file that a live process may still be writing stays.
TEST_F(ComPeer, WhatAProcessKilledOutrightLeftGoes) {
  const std::string folder = comSocketFolder();
  const pid_t gone = endedProcessId();
  ASSERT_NE(gone, 0);
  const std::string g = std::to_string(gone);
  const std::string unfinished = "rot-" + std::to_string(peer_->id()) + "-90.entry.~partial.1.0";
  // Leaves four files under the ended process's number and one unfinished entry under the live
  // peer's, which is why four are counted below and not five.
  const auto plant = [&] {
    std::ofstream(folder + "/rot-" + g + "-1.entry")
        << runningObjectEntryText({"!gone", gone, folder + "/exporter-" + g + ".sock", 1});
    std::ofstream(folder + "/rot-" + g + "-2.entry.~partial." + g + ".0") << "name=!gone\n";
    std::ofstream(folder + "/class-" + g + "-1.entry") << "name=class {x}\n";
    std::ofstream(folder + "/exporter-" + g + ".sock") << "";
    std::ofstream(folder + "/" + unfinished) << "name=!half\n";
  };
  plant();
  ASSERT_EQ(filesOfProcess(folder, gone).size(), 4u);
  // A program that enters itself: once its entry is there, what the ended
  // process left is gone (the folder is looked at, not the table read).
  std::unique_ptr<ChildProcess> next = ChildProcess::start({peerProgram(), "serve", item_ + "-next"});
  ASSERT_NE(next, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for two files under the new program's number, as a single one might be its exporter's
  // socket with the entry still to come.
  while (filesOfProcess(folder, next->id()).size() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(filesOfProcess(folder, gone), std::vector<std::string>{});
  // The first way of cleaning is done. The files are planted again to check the second, where this
  // process reads the table itself.
  next->kill();
  plant();
  EXPECT_NE(entry(enumerateRunningObjects()), nullptr);
  EXPECT_EQ(filesOfProcess(folder, gone), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(folder + "/" + unfinished)) << "its process runs";
  // Taken away by hand: the peer still runs, so reading the table would go on leaving the file
  // alone.
  fs::remove(folder + "/" + unfinished);
}

TEST_F(ComPeer, AProxyWhoseServerDiedFailsAndReleasesCleanly) {
  OwnedVariant child;
  ASSERT_EQ(call(object_.get(), kPeerChild, {}, child), kComOk);
  peer_->kill(0);
  OwnedVariant sum;
  EXPECT_EQ(call(object_.get(), kPeerAdd, {variantOfInt(1), variantOfInt(2)}, sum), kComDisconnected);
  // The child came from the same server, so its proxy has to report the lost connection as well.
  EXPECT_EQ(call(static_cast<Dispatch*>(child.v.object), kPeerAlive, {}, sum), kComDisconnected);
  // Releasing must work with nobody at the other end. It also makes TearDown skip its quit call,
  // which could not be answered.
  object_.reset();
  EXPECT_EQ(entry(enumerateRunningObjects()), nullptr);
}

TEST_F(ComPeer, ALocalServerIsStartedForEachObjectOfASingleUseClass) {
  ASSERT_TRUE(registerLocalServer(kPeerClass, "Tamrix.PeerTest", peerProgram()));
  Guid clsid;
  ASSERT_EQ(clsidFromProgId("tamrix.peertest", clsid), kComOk);
  ObjectPtr<Dispatch> first;
  ObjectPtr<Dispatch> second;
  ASSERT_EQ(createInstance(clsid, nullptr, kIidDispatch, first.putVoid()), kComOk);
  ASSERT_EQ(createInstance(clsid, nullptr, kIidDispatch, second.putVoid()), kComOk);
  // Each object is the only one of its own server process.
  EXPECT_EQ(aliveIn(first.get()), 1);
  EXPECT_EQ(aliveIn(second.get()), 1);
  OwnedVariant onMain;
  ASSERT_EQ(call(first.get(), kPeerOnMain, {}, onMain), kComOk);
  EXPECT_EQ(onMain.v.boolean, kVariantTrue);
  first.reset();
  second.reset();
  // The servers end once their objects are released; their class entries
  // were withdrawn at the first use.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Starts above zero so that the folder is looked at least once; each pass then counts afresh.
  size_t left = 1;
  while (left > 0 && std::chrono::steady_clock::now() < deadline) {
    left = 0;
    for (const fs::directory_entry& item : fs::directory_iterator(comSocketFolder())) {
      left += item.path().filename().string().starts_with("class-") ? 1 : 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(left, 0u);
}

TEST(Activation, AServerThatNeverOffersItsClassFails) {
  (void)comInitialise();
  constexpr Guid kSilent = guidOf("{0B7C3E19-52A4-4D86-9F10-7E3A5C2D1B64}");
  // The program exits without ever offering the class, so the creation has to end with an error
  // and leave the pointer null.
  ASSERT_TRUE(registerLocalServer(kSilent, "", "true"));  // ends at once
  void* object = nullptr;
  EXPECT_EQ(createInstance(kSilent, nullptr, kIidDispatch, &object), kComServerExecFailure);
  EXPECT_EQ(object, nullptr);
  comUninitialise();
}

// An object registered by this process comes back as itself.
// A termination signal at any moment of a program's entering and
// withdrawing its objects leaves nothing of it in the table's folder: the
// signal waits while an entry is written and listed for removal, and an
// entry leaves the list only once it is removed. The peer enters and
// withdraws objects without end; each round signals it after another delay.
TEST(RunningObjects, ATerminationSignalAtAnyMomentLeavesNoFile) {
  const fs::path runtime = tamrix::testing::testRunDirectory() / "com-churn";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  const std::string saved = std::getenv("XDG_RUNTIME_DIR") != nullptr ? std::getenv("XDG_RUNTIME_DIR") : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string folder = comSocketFolder();
  for (int round = 0; round < 40; ++round) {
    const int signal = round % 2 == 0 ? SIGTERM : SIGHUP;
    SCOPED_TRACE("round " + std::to_string(round));
    std::unique_ptr<ChildProcess> peer = ChildProcess::start({peerProgram(), "churn", "churn"});
    ASSERT_NE(peer, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The signal is held back until two files are there, so that it meets a peer already busy with
    // its entries and not one still starting.
    while (filesOfProcess(folder, peer->id()).size() < 2 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(filesOfProcess(folder, peer->id()).size(), 2u) << "the peer did not enter its object";
    // Spreads the delays between 0 and 3999 microseconds in no simple order: round 1 waits 397,
    // round 10 waits 3970, and round 11 wraps to 4367 - 4000 = 367.
    std::this_thread::sleep_for(std::chrono::microseconds(round * 397 % 4000));
    ASSERT_EQ(::kill(peer->id(), signal), 0);
    ASSERT_EQ(peer->wait(10000), ChildProcess::Wait::kExited);
    // With SIGTERM, number 15, this is 143; with SIGHUP, number 1, it is 129.
    EXPECT_EQ(peer->exitStatus(), 128 + signal);
    EXPECT_EQ(filesOfProcess(folder, peer->id()), std::vector<std::string>{});
  }
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(RunningObjects, ThisProcessGetsItsOwnObjectBack) {
  (void)comInitialise();
  CallQueue queue;
  // The exporter is given the queue's poster, so the queue is declared first and still exists when
  // the exporter is stopped below.
  ASSERT_NE(startProcessExporter(queue.poster()), nullptr);
  ObjectPtr<Dispatch> proxyHolder;
  {
    // Any Dispatch object of the layer serves: a proxy of nothing is not
    // one, so use the exporter's own object through a peer-less class.
    class Plain final : public tamrix::testing::EarlyBoundOnly<Dispatch> {
     public:
      ComResult queryInterface(const Guid& iid, void** object) override {
        if (iid != kIidUnknown && iid != kIidDispatch) return kComNoInterface;
        *object = static_cast<Dispatch*>(this);
        addRef();
        return kComOk;
      }
      uint32_t addRef() override { return ++references; }
      // The object is a local variable, so release merely counts. The test reads the count at the
      // end to see that the table kept no reference.
      uint32_t release() override { return --references; }
      uint32_t references = 0;
    } plain;
    constexpr Guid kClsid = guidOf("{3C1A7E55-0B2D-4F6E-9A84-6D1B2C3E4F50}");
    uint32_t cookie = 0;
    ASSERT_EQ(registerActiveObject(&plain, kClsid, cookie), kComOk);
    void* found = nullptr;
    ASSERT_EQ(getActiveObject(kClsid, kIidDispatch, &found), kComOk);
    // The Dispatch part is compared, since that is the address queryInterface hands out.
    EXPECT_EQ(found, static_cast<void*>(static_cast<Dispatch*>(&plain)));
    // The lookup returned a counted reference; without this release the count below would be 1
    // instead of 0.
    static_cast<Dispatch*>(found)->release();
    bool listed = false;
    for (const RunningObjectEntry& e : enumerateRunningObjects()) {
      // The process number is checked along with the name, because the table may also list objects
      // of other programs.
      listed = listed || (e.displayName == "!" + guidText(kClsid) && e.pid == getpid());
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(revokeActiveObject(cookie), kComOk);
    EXPECT_EQ(revokeActiveObject(cookie), kComInvalidArgument);
    EXPECT_EQ(getActiveObject(kClsid, kIidDispatch, &found), kComUnexpected);
    EXPECT_EQ(plain.references, 0u);
    // Stopped inside the block, while the object still exists and before the layer is
    // uninitialised.
    stopProcessExporter();
  }
  comUninitialise();
}

}  // namespace
}  // namespace tamrix::platform
