// The program's own server of the statistics connector: R runs as a child
// process on the link script, in a folder only the user can open, and the
// server exchanges frames with it over the folder's two named pipes. R's
// console (its standard output and error) is a pipe that a thread of the
// server drains, so that R never blocks on it; the text reaches the
// registered device on the calling thread, during and after each call.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/automation/outside_servers.h"
#include "app/automation/r_frames.h"
#include "app/automation/r_values.h"
#include "app/automation/stat_connector.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/sys/child_process.h"
#include "platform/sys/system_paths.h"
#include "platform/text/code_page.h"
#include "runtime/break_check.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"

namespace tamrix::resources {
// RSession::start streams this into a file of the link folder, since R takes its script by path.
// It goes out as a C string, so a zero byte ends it.
extern const char kRLinkScriptText[];
}

namespace tamrix {
namespace {

using platform::ComResult;
using platform::kComFailed;
using platform::kComOk;

// Names and expressions go into frames as UTF-8, while a BSTR first becomes the program's own
// text; the answers take the opposite way through programTextOfUtf8.
std::string utf8Of(const char16_t* text) { return platform::utf8OfProgramText(platform::bstrToText(text)); }

// One R session: its folder, its process and its pipes.
class RSession {
 public:
  // end() joins the console thread; destroying a std::thread that is still joinable would
  // terminate the program.
  ~RSession() { end(); }

  // Starts R and waits for the script's first frame; false with the reason.
  bool start(std::string& failure);
  // Sends one request and, unless it is the close, waits for the answer.
  // False with the reason when R is gone, the frame is bad, the time runs
  // out or the user breaks; R is then ended.
  bool request(const std::string& frame, rlink::Answer& answer, std::string& failure);
  void sendClose();
  // Tells what this session has noticed, without asking the system: an R that ended by itself
  // still counts as alive until a read, a write or a wait runs into it.
  bool alive() const { return child_ != nullptr && !dead_; }
  // The console text R wrote so far, as the program's text.
  std::string takeConsole(bool waitForPipe);
  // Can be called again: afterwards the process pointer is null, the thread is joined, the
  // descriptors are -1 and the folder path is empty, so a second call finds nothing to do.
  void end();

 private:
  bool readAnswer(rlink::Answer& answer, std::string& failure, int32_t timeoutMs);
  // Fills exactly size bytes or fails. With limited false the deadline is ignored, and the wait
  // ends by data, by R's end or by a user break.
  bool readExactly(char* into, size_t size, std::chrono::steady_clock::time_point deadline, bool limited,
                   std::string& failure);
  bool writeAll(const std::string& bytes, std::string& failure);
  // Marks the session dead and kills R, but leaves the descriptors, the thread and the folder to
  // end(). The console text can therefore still be collected after a failure.
  void die() {
    dead_ = true;
    if (child_ != nullptr) child_->kill(200);
  }

  // Stays empty until mkdtemp has succeeded, so end() removes a folder this session made and no
  // other.
  std::filesystem::path folder_;
  std::unique_ptr<platform::ChildProcess> child_;
  // Descriptors are -1 while not open; end() tests for that before it closes them.
  int toR_ = -1;
  int fromR_ = -1;
  int consoleRead_ = -1;
  bool dead_ = false;
  std::thread consoleThread_;
  // Atomic because the console thread reads it without taking consoleLock_.
  std::atomic<bool> stopConsole_{false};
  // Guards console_ and also the thread's read from the pipe, so that text is either still in the
  // pipe or already in console_ whenever the lock is free.
  std::mutex consoleLock_;
  std::string console_;
  // Touched by the calling thread alone, in takeConsole, and so used outside the lock.
  std::string partial_;  // an incomplete UTF-8 sequence at the end of what was read
};

std::filesystem::path linkFolderBase() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    // The error_code form keeps is_directory from throwing; a path that cannot be examined falls
    // back to the system's temporary folder.
    std::error_code ec;
    if (std::filesystem::is_directory(runtime, ec)) return runtime;
  }
  return platform::systemTempFolder();
}

// The order matters: folder, script and pipes must exist before R starts, and the console thread
// must drain R's output before the wait for its first frame. A failure may leave some of these
// behind; end() clears whatever was reached.
bool RSession::start(std::string& failure) {
  // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
  std::string pattern = (linkFolderBase() / "tamrix-r-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    failure = "cannot make the link folder";
    return false;
  }
  folder_ = pattern;
  // mkdtemp makes it 0700 already; say so in case the umask widened nothing.
  (void)chmod(folder_.c_str(), 0700);
  const std::filesystem::path script = folder_ / "tamrix_link.R";
  {
    std::ofstream file(script, std::ios::binary);
    file << resources::kRLinkScriptText;
    if (!file.good()) {
      failure = "cannot write the link script";
      return false;
    }
  }
  (void)chmod(script.c_str(), 0600);
  if (mkfifo((folder_ / "to_r").c_str(), 0600) != 0 || mkfifo((folder_ / "from_r").c_str(), 0600) != 0) {
    failure = "cannot make the link's pipes";
    return false;
  }
  // Opened before R starts. A non-blocking open for reading succeeds without a writer, and R's own
  // open for writing then finds a reader and does not block. The descriptor stays non-blocking,
  // which readExactly allows for.
  fromR_ = ::open((folder_ / "from_r").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int console[2] = {-1, -1};
  if (fromR_ < 0 || pipe2(console, O_CLOEXEC) != 0) {
    failure = "cannot open the link's pipes";
    return false;
  }
  consoleRead_ = console[0];
  // A request written to an R that has just died must fail, not end the program.
  (void)signal(SIGPIPE, SIG_IGN);

  const std::string program = globalSettings().rProgram.empty() ? std::string("R") : globalSettings().rProgram;
  // What follows --args is left to the script, which learns the link folder from it.
  std::vector<std::string> words{program, "--vanilla", "--no-echo", "--no-readline", "-f", script.string(), "--args",
                                 folder_.string()};
  // R's own temporary folder goes inside the link folder, which goes when the
  // link ends: also when R is ended after a time-out or a break, and cannot
  // remove it itself.
  if (program.find('=') == std::string::npos) words.insert(words.begin(), {"env", "TMPDIR=" + folder_.string()});
  // The parent's copy of the write end is closed right after the start. Were it kept, the console
  // thread's read would never report the end of the pipe when R closes its side.
  child_ = platform::ChildProcess::startWithOutput(words, {}, console[1]);
  ::close(console[1]);
  if (child_ == nullptr) {
    failure = "cannot start " + program;
    return false;
  }
  // The poll waits at most 100 ms at a time, so that a stop request is noticed soon even when R is
  // silent.
  consoleThread_ = std::thread([this] {
    while (!stopConsole_.load()) {
      pollfd p{consoleRead_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      // Taken after the poll, so the lock is held for a read that has something to return and not
      // for the idle wait.
      std::lock_guard<std::mutex> guard(consoleLock_);
      char buffer[4096];
      const ssize_t n = ::read(consoleRead_, buffer, sizeof buffer);
      if (n <= 0) return;  // R closed its console: it has ended
      console_.append(buffer, static_cast<size_t>(n));
    }
  });

  // R opens its answer pipe, then its request pipe; the request pipe opens
  // for writing once R reads it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (toR_ < 0) {
    // Without a reader, a non-blocking open for writing fails at once instead of hanging, which
    // lets the loop watch the process and the clock. Once open, the descriptor is made blocking
    // again, so that a request larger than the pipe waits for R to drain it.
    toR_ = ::open((folder_ / "to_r").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (toR_ >= 0) break;
    if (!child_->running()) {
      failure = program + " ended at once";
      die();
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      failure = program + " did not start the link";
      die();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  (void)fcntl(toR_, F_SETFL, fcntl(toR_, F_GETFL) & ~O_NONBLOCK);
  rlink::Answer ready;
  // The first frame gets a fresh 60 seconds on top of the 60 allowed for opening the pipe.
  if (!readAnswer(ready, failure, 60000)) return false;
  if (ready.kind != rlink::kAnswerReady) {
    failure = "the link script did not answer";
    die();
    return false;
  }
  return true;
}

// A pipe may take fewer bytes than offered, so the rest is offered again. With SIGPIPE ignored, a
// write to an ended R returns an error, which ends the session here.
bool RSession::writeAll(const std::string& bytes, std::string& failure) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(toR_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = "R is no longer running";
      die();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool RSession::readExactly(char* into, size_t size, std::chrono::steady_clock::time_point deadline, bool limited,
                           std::string& failure) {
  size_t done = 0;
  // Waits in slices of 100 ms. A round that brings bytes goes straight to the next one; the checks
  // on the process, the break and the deadline run in rounds without data. A size of 0 succeeds at
  // once.
  while (done < size) {
    pollfd p{fromR_, POLLIN, 0};
    const int ready = poll(&p, 1, 100);
    // Readable data is looked at before a hang-up, because both can be reported together and the
    // last bytes R wrote are still to be read.
    if (ready > 0 && (p.revents & POLLIN) != 0) {
      const ssize_t n = ::read(fromR_, into + done, size - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      // The descriptor is non-blocking, so EAGAIN only means that nothing is there yet. A read of
      // 0 bytes means that the writing side is closed.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      failure = "R is no longer running";
      die();
      return false;
    }
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR)) != 0) {
      failure = "R is no longer running";
      die();
      return false;
    }
    if (!child_->running()) {
      failure = "R is no longer running";
      die();
      return false;
    }
    // A broken wait ends R too: its late answer would otherwise sit in the pipe and be taken for
    // the answer to the next request. The same holds for the time-out below.
    if (pumpMessagesAndCheckBreak() != 0) {
      failure = "the wait for R was broken off";
      die();
      return false;
    }
    if (limited && std::chrono::steady_clock::now() > deadline) {
      failure = "R did not answer in time";
      die();
      return false;
    }
  }
  return true;
}

// One deadline covers both the size prefix and the body. A timeoutMs of 0 or less means no limit.
bool RSession::readAnswer(rlink::Answer& answer, std::string& failure, int32_t timeoutMs) {
  const bool limited = timeoutMs > 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
  unsigned char head[4];
  if (!readExactly(reinterpret_cast<char*>(head), 4, deadline, limited, failure)) return false;
  uint32_t size = 0;
  if (!rlink::frameSizeOf(head, size)) {
    failure = "R sent a frame larger than 1 GiB";
    die();
    return false;
  }
  std::string body;
  // The size is at most 1 GiB here, but that may still be more than memory allows. The session
  // ends then, since the unread body would be taken for the next frame's prefix.
  try {
    body.resize(size);
  } catch (const std::bad_alloc&) {
    failure = "no memory for R's answer";
    die();
    return false;
  }
  if (!readExactly(body.data(), size, deadline, limited, failure)) return false;
  std::string why;
  if (!rlink::parseAnswer(body, answer, why)) {
    failure = "R sent a bad frame: " + why;
    die();
    return false;
  }
  return true;
}

bool RSession::request(const std::string& frame, rlink::Answer& answer, std::string& failure) {
  if (!alive()) {
    failure = "R is no longer running";
    return false;
  }
  if (!writeAll(frame, failure)) return false;
  // The setting is in seconds: 30 gives 30000 ms, and 0 or a negative value waits without limit.
  const int32_t seconds = globalSettings().rTimeout;
  return readAnswer(answer, failure, seconds > 0 ? seconds * 1000 : 0);
}

void RSession::sendClose() {
  if (!alive()) return;
  rlink::FrameWriter w;
  w.putInt(rlink::kRequestClose);
  std::string ignored;
  // The close has no answer, so the sign that it worked is the process ending within 5 seconds. A
  // failed write has already called die().
  if (writeAll(w.frame(), ignored) && child_->wait(5000) != platform::ChildProcess::Wait::kExited) die();
}

std::string RSession::takeConsole(bool waitForPipe) {
  std::string raw;
  // Waits up to 200 rounds of about 1 ms for the thread to empty the pipe. If bytes are still
  // pending after that, console_ is left as it is for the next call.
  for (int32_t round = 0; round < 200; ++round) {
    std::lock_guard<std::mutex> guard(consoleLock_);
    int pending = 0;
    // R flushed its console before it answered, so what it wrote for the
    // call is in the pipe; the thread reads it under the lock.
    if (waitForPipe && consoleRead_ >= 0 && ioctl(consoleRead_, FIONREAD, &pending) == 0 && pending > 0) {
      // Lets the thread in to read. The mutex must be locked again before the continue, because
      // the guard unlocks it once more at the end of the round.
      consoleLock_.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      consoleLock_.lock();
      continue;
    }
    raw.swap(console_);
    break;
  }
  // The bytes kept back last time come first, so that a split character is joined again.
  raw.insert(0, partial_);
  partial_.clear();
  // Keep back a UTF-8 sequence that the next read completes.
  size_t cut = raw.size();
  // Steps back over at most three continuation bytes to the lead byte. Text ending in E2 82 has
  // one continuation byte and a lead that needs three bytes, so both stay in partial_; once AC
  // follows, the three go out together.
  size_t i = raw.size();
  size_t continuation = 0;
  while (i > 0 && continuation < 3 && (static_cast<unsigned char>(raw[i - 1]) & 0xC0) == 0x80) {
    --i;
    ++continuation;
  }
  if (i > 0) {
    const auto lead = static_cast<unsigned char>(raw[i - 1]);
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (continuation + 1 < need) cut = i - 1;
  }
  partial_.assign(raw, cut, std::string::npos);
  raw.erase(cut);
  return platform::programTextOfUtf8(raw);
}

void RSession::end() {
  if (child_ != nullptr) {
    // R is asked first, so that it can end by itself; the kill is for an R that is still running
    // afterwards.
    sendClose();
    if (child_->running()) child_->kill(200);
  }
  // The thread must be joined before consoleRead_ is closed below, as it polls and reads that
  // descriptor.
  stopConsole_ = true;
  if (consoleThread_.joinable()) consoleThread_.join();
  for (int* fd : {&toR_, &fromR_, &consoleRead_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  child_.reset();
  // Comes last, when R no longer uses the pipes, the script or its temporary folder inside. The
  // error_code keeps remove_all from throwing out of the destructor.
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }
}

// Holds at most one R session and turns each call into one frame and one answer. The outcome of
// the calls that go to R is kept in errorText_, where getErrorText and getErrorId find it.
class RStatConnector final : public IStatConnector {
 public:
  ComResult queryInterface(const platform::Guid& iid, void** object) override {
    if (object == nullptr) return platform::kComNullPointer;
    if (iid == platform::kIidUnknown || iid == platform::kIidDispatch || iid == kIidStatConnector) {
      *object = static_cast<IStatConnector*>(this);
      addRef();
      return kComOk;
    }
    *object = nullptr;
    return platform::kComNoInterface;
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    // The count is kept in a local because no member may be touched after the delete.
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // The connector is called through its slots only.
  ComResult getTypeInfoCount(uint32_t* count) override {
    if (count != nullptr) *count = 0;
    return kComOk;
  }
  ComResult getTypeInfo(uint32_t, uint32_t, const platform::InterfaceDescription** info) override {
    if (info != nullptr) *info = nullptr;
    return platform::kComNotImplemented;
  }
  ComResult getIdsOfNames(const platform::Guid&, const char16_t* const*, uint32_t count, uint32_t,
                          int32_t* dispids) override {
    for (uint32_t i = 0; dispids != nullptr && i < count; ++i) dispids[i] = -1;
    return platform::kComUnknownName;
  }
  ComResult invoke(int32_t, const platform::Guid&, uint32_t, uint16_t, platform::DispatchArguments&,
                   platform::Variant*) override {
    return platform::kComMemberNotFound;
  }

  ComResult init(const char16_t* connectorName) override {
    if (utf8Of(connectorName) != "R") return fail("Only the connector \"R\" is served.");
    // A second init with a live R keeps that R and its objects. A dead session is replaced, and
    // its destructor cleans up.
    if (session_ != nullptr && session_->alive()) return kComOk;
    session_ = std::make_unique<RSession>();
    std::string failure;
    if (!session_->start(failure)) {
      // Must come before the reset: whatever R printed before it failed is often the explanation,
      // and it is lost with the session.
      deliverConsole(false);
      session_.reset();
      return fail(failure);
    }
    deliverConsole(true);
    errorText_ = "no error";
    return kComOk;
  }
  ComResult close() override {
    if (session_ != nullptr) session_->end();
    session_.reset();
    return kComOk;
  }
  ComResult getServerInformationCount(int32_t* count) override {
    if (count != nullptr) *count = 6;
    return kComOk;
  }
  ComResult getConnectorName(platform::Bstr* name) override { return answerText("R", name); }
  ComResult setSymbol(const char16_t* name, platform::Variant value) override {
    rlink::RValue converted;
    std::string why;
    // The conversion comes before anything is sent, so a value that cannot be converted leaves R
    // untouched.
    if (!rvalues::fromVariant(value, converted, why)) return fail(why);
    rlink::FrameWriter w;
    w.putInt(rlink::kRequestSetSymbol);
    w.putText(utf8Of(name));
    w.putValue(converted);
    rlink::Answer answer;
    return call(w.frame(), answer);
  }
  ComResult evaluate(const char16_t* expression, platform::Variant* result) override {
    if (result == nullptr) return platform::kComNullPointer;
    rlink::FrameWriter w;
    w.putInt(rlink::kRequestEvaluate);
    w.putText(utf8Of(expression));
    rlink::Answer answer;
    const ComResult r = call(w.frame(), answer);
    if (r != kComOk) return r;
    // An R error has already been turned into a failure by call(), so another kind here is an
    // answer that does not fit the request.
    if (answer.kind != rlink::kAnswerValue) return fail("R sent no value");
    if (!rvalues::toVariant(answer.value, *result)) return fail("no memory for R's value");
    return kComOk;
  }
  ComResult evaluateNoReturn(const char16_t* expression) override {
    rlink::FrameWriter w;
    w.putInt(rlink::kRequestExecute);
    w.putText(utf8Of(expression));
    rlink::Answer answer;
    return call(w.frame(), answer);
  }
  // A symbol's name is itself an R expression, so evaluating it yields the value.
  ComResult getSymbol(const char16_t* name, platform::Variant* value) override { return evaluate(name, value); }
  ComResult getErrorText(platform::Bstr* text) override { return answerText(errorText_, text); }
  ComResult getErrorId(int32_t* id) override {
    if (id != nullptr) *id = errorText_ == "no error" ? 0 : 1;
    return kComOk;
  }
  ComResult getSupportedTypes(int32_t* types) override {
    // Numbers, texts, booleans and arrays of them.
    if (types != nullptr) *types = 0x0F;
    return kComOk;
  }
  ComResult removeCharacterOutputDevice() override {
    device_.reset();
    return kComOk;
  }
  ComResult addCharacterOutputDevice(IStatConnectorCharacterDevice* device) override {
    device_ = platform::ObjectPtr<IStatConnectorCharacterDevice>::share(device);
    return kComOk;
  }
  ComResult getInterpreterName(platform::Bstr* name) override { return answerText("R", name); }
  ComResult isBusy(int32_t* busy) override {
    if (busy != nullptr) *busy = 0;
    return kComOk;
  }
  ComResult getServerInformation(int32_t item, platform::Bstr* text) override {
    rlink::FrameWriter w;
    w.putInt(rlink::kRequestInformation);
    w.putInt(item);
    rlink::Answer answer;
    const ComResult r = call(w.frame(), answer);
    if (r != kComOk) return r;
    return answerText(platform::programTextOfUtf8(answer.text.value_or("")), text);
  }

 private:
  // Private, so that the object goes through release() and not through a delete elsewhere.
  ~RStatConnector() { (void)close(); }

  ComResult fail(std::string_view text) {
    errorText_ = text;
    return kComFailed;
  }
  static ComResult answerText(std::string_view text, platform::Bstr* out) {
    if (out == nullptr) return platform::kComNullPointer;
    *out = platform::bstrFromText(text);
    // A null BSTR stands for the empty string, so null is a failure only when there was text to
    // copy.
    return *out != nullptr || text.empty() ? kComOk : platform::kComOutOfMemory;
  }
  ComResult call(const std::string& frame, rlink::Answer& answer) {
    if (session_ == nullptr) return fail("R has not been started.");
    std::string failure;
    const bool ok = session_->request(frame, answer, failure);
    // The console text goes out before the result is looked at, so the output of a failed
    // expression reaches the device too. After a failed request there is no wait for the pipe.
    deliverConsole(ok);
    if (!ok) return fail(failure);
    // An error within R fails this call but not the session; the next request can follow.
    if (answer.kind == rlink::kAnswerError) {
      errorText_ = platform::programTextOfUtf8(answer.text.value_or(""));
      if (errorText_.empty()) errorText_ = "R reported an error without a message";
      return kComFailed;
    }
    errorText_ = "no error";
    return kComOk;
  }
  void deliverConsole(bool waitForPipe) {
    if (session_ == nullptr) return;
    // Taken even when no device is registered, so old output is dropped and does not turn up at a
    // device added later.
    const std::string text = session_->takeConsole(waitForPipe);
    if (text.empty() || !device_) return;
    platform::Bstr b = platform::bstrFromText(text);
    (void)device_->writeString(b);
    platform::bstrFree(b);
  }

  std::atomic<uint32_t> references_{0};
  std::unique_ptr<RSession> session_;
  platform::ObjectPtr<IStatConnectorCharacterDevice> device_;
  std::string errorText_ = "no error";
};

platform::Unknown* makeRStatConnector() {
  auto* connector = new RStatConnector();
  // The count starts at 0, so this first reference is the caller's.
  connector->addRef();
  return static_cast<IStatConnector*>(connector);
}

}  // namespace

void registerStatConnectorServer() {
  // Static, so that the factory and the cookie outlive this call.
  static ProgramClassFactory factory(makeRStatConnector);
  static uint32_t cookie = 0;
  registerProgramClass(kClsidRStatConnector, kStatConnectorProgId, factory, cookie);
}

}  // namespace tamrix
