// The program's own server of MATLAB's ProgID: a dispatch object whose
// "Execute" runs the command in GNU Octave's base workspace (Octave speaks
// the same language for the commands the MATLAB link sends). Octave runs as
// a child process of the object, in a folder made for it alone, and reads
// its commands from a pipe; every answer ends with a line that holds a
// token drawn for the run, so no printed text can end an answer early.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "app/automation/m_automation.h"
#include "app/automation/mat_file.h"
#include "app/automation/octave_answers.h"
#include "app/automation/outside_servers.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/variant.h"
#include "platform/sys/child_process.h"
#include "platform/sys/system_paths.h"
#include "platform/text/code_page.h"
#include "runtime/break_check.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

using platform::ComResult;
using platform::kComOk;

constexpr platform::Guid kClsidOctaveMatlab = platform::guidOf("{8F4C2D61-3B7E-4A95-B0D2-6C1E9F47A3B8}");
// getIdsOfNames hands out these numbers and invoke compares against them, so both ends of a call
// rest on the same three constants.
constexpr int32_t kDispidExecute = 1;
constexpr int32_t kDispidGetWorkspaceData = 2;
constexpr int32_t kDispidPutWorkspaceData = 3;

// Builds the line that marks the end of an answer: a fixed prefix and 32 random hexadecimal
// digits, four bits each, so 128 bits in all. Printed text that happens to contain the prefix
// still does not match.
std::string drawToken() {
  std::random_device device;
  std::string token = "TX_END_";
  static const char digits[] = "0123456789abcdef";
  for (int32_t i = 0; i < 32; ++i) token += digits[device() % 16];
  return token;
}

// Owns one Octave process, the two pipe ends that lead to it and the folder that holds its
// exchange files. start comes first and must succeed; then execute may run repeatedly, one command
// at a time, since an answer is recognised by its place after the command and not by a number. A
// broken exchange ends the session for good.
class OctaveSession {
 public:
  ~OctaveSession() { end(); }

  bool start(std::string& failure) {
    // mkdtemp replaces the six X characters in place and creates the folder, which is why the
    // pattern is a writable string and becomes folder_ after the call.
    std::string pattern = (std::filesystem::path(platform::systemTempFolder()) / "tamrix-m-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      failure = "cannot make the link folder";
      return false;
    }
    folder_ = pattern;
    (void)chmod(folder_.c_str(), 0700);
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of other programs started meanwhile. A stray copy
    // of a write end would keep its reader from seeing the end of the stream.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      failure = "cannot open pipes";
      return false;
    }
    // This side keeps the write end of Octave's input and the read end of its output. The other
    // two ends are closed after the start, so that a hang-up shows here once Octave has gone.
    toOctave_ = in[1];
    fromOctave_ = out[0];
    (void)signal(SIGPIPE, SIG_IGN);
    const std::string program =
        globalSettings().matlabProgram.empty() ? std::string("octave-cli") : globalSettings().matlabProgram;
    child_ = platform::ChildProcess::startWithOutput(
        {program, "--no-gui", "--quiet", "--norc", "--no-history"}, folder_.string(), out[1], in[0]);
    ::close(in[0]);
    ::close(out[1]);
    if (child_ == nullptr) {
      failure = program + " not found";
      return false;
    }
    // The token must be set before the first readAnswer, which searches for it.
    token_ = drawToken();
    std::string ignored;
    // A first exchange that prints just the token proves that the program starts and understands
    // the language. Whatever it printed before the token is dropped with the answer. A program
    // that starts but stays silent is given up after 60 seconds.
    if (!send("fprintf('%s\\n', '" + token_ + "'); fflush(stdout);\n") || !readAnswer(ignored, 60000)) {
      failure = program + " not found";
      return false;
    }
    return true;
  }

  // The command's printed output, or "??? " and Octave's message.
  bool execute(const std::string& command, std::string& output) {
    // The command travels as the decimal codes of its UTF-8 bytes, so quotes, line feeds and
    // percent signs in it cannot disturb the line built around it. For example, a=1 is sent as
    // char([97 61 49]).
    std::string codes;
    for (const char c : platform::utf8OfProgramText(command)) {
      if (!codes.empty()) codes += ' ';
      codes += std::to_string(static_cast<unsigned char>(c));
    }
    // evalc collects what the command prints, and the catch branch turns an error into text, so
    // both outcomes end with the token. With the output "x = 1" and a line feed, Octave sends
    // that, one more line feed and the token; completeOctaveAnswer takes off the added line feed
    // and leaves the output unchanged. The flush is needed because output to a pipe is buffered,
    // and the clear keeps the helper variables out of the user's workspace.
    const std::string line = "__tx_cmd__ = char([" + codes +
                             "]); try, __tx_out__ = evalc(__tx_cmd__); catch __tx_err__, __tx_out__ = ['??? ' "
                             "__tx_err__.message]; end; fprintf('%s\\n%s\\n', __tx_out__, '" +
                             token_ + "'); fflush(stdout); clear __tx_cmd__ __tx_out__ __tx_err__\n";
    if (!send(line)) return false;
    std::string answer;
    // A timeout of 0 means no time limit, as a command may rightly run for long; a user break
    // still ends the wait.
    if (!readAnswer(answer, 0)) return false;
    output = platform::programTextOfUtf8(answer);
    return true;
  }

  const std::filesystem::path& folder() const { return folder_; }

  // Each step leaves its field empty (descriptors -1, child null, folder path empty), so the
  // destructor may run this again after an explicit call. Octave is ended before its folder is
  // removed, because it may still have files open there.
  void end() {
    if (child_ != nullptr && !dead_) {
      (void)send("exit\n");
      // Octave gets two seconds to obey the exit command before it is killed. A session already
      // marked dead skips this, as die has killed the child.
      if (child_->wait(2000) != platform::ChildProcess::Wait::kExited) child_->kill(200);
    }
    for (int* fd : {&toOctave_, &fromOctave_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    child_.reset();
    if (!folder_.empty()) {
      std::error_code ec;
      // The form with an error code is used because this also runs in the destructor, where an
      // exception would end the program.
      std::filesystem::remove_all(folder_, ec);
      folder_.clear();
    }
  }

 private:
  // write may accept just part of the text, so the loop goes on from the bytes already taken. As
  // start ignores SIGPIPE, writing to an Octave that has gone returns an error here and leads to
  // die, where the signal would otherwise end the whole program.
  bool send(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(toOctave_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return die();
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Ends the session after a failed or abandoned exchange; it returns false so that callers can
  // write return die(). Going on would be wrong: the token is the same for the whole run, so the
  // late answer of an abandoned command would be taken for the answer to the next one.
  bool die() {
    dead_ = true;
    if (child_ != nullptr) child_->kill(200);
    return false;
  }

  // Collects output until the token's line has come. The wait is cut into slices of 100 ms, so
  // that while Octave is silent a user break, the child's exit and the deadline are still noticed.
  bool readAnswer(std::string& answer, int32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string text;
    for (;;) {
      // The whole text is searched again after each read, because the token can be split between
      // two reads.
      if (completeOctaveAnswer(text, token_, answer)) return true;
      pollfd p{fromOctave_, POLLIN, 0};
      const int ready = poll(&p, 1, 100);
      // Readable data is taken before a hang-up is considered, so output that Octave wrote just
      // before it exited still counts.
      if (ready > 0 && (p.revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t n = ::read(fromOctave_, buffer, sizeof buffer);
        if (n > 0) {
          text.append(buffer, static_cast<size_t>(n));
          continue;
        }
        // A read of zero bytes is the end of the stream, and a negative result an error; the
        // answer can no longer be completed in either case.
        return die();
      }
      if ((ready > 0 && (p.revents & (POLLHUP | POLLERR)) != 0) || !child_->running()) return die();
      if (pumpMessagesAndCheckBreak() != 0) return die();
      if (timeoutMs > 0 && std::chrono::steady_clock::now() > deadline) return die();
    }
  }

  std::filesystem::path folder_;
  std::unique_ptr<platform::ChildProcess> child_;
  int toOctave_ = -1;
  int fromOctave_ = -1;
  // Set by die and read by end, which then sends no exit command.
  bool dead_ = false;
  std::string token_;
};

// Reference-counted: the count starts at 0, makeOctaveMatlab takes the first reference, and the
// private destructor leaves release as the way to delete the object. The session goes with it, and
// so do Octave and its folder.
class OctaveMatlab final : public platform::Dispatch {
 public:
  explicit OctaveMatlab(std::unique_ptr<OctaveSession> session) : session_(std::move(session)) {}

  ComResult queryInterface(const platform::Guid& iid, void** object) override {
    if (object == nullptr) return platform::kComNullPointer;
    if (iid == platform::kIidUnknown || iid == platform::kIidDispatch) {
      *object = static_cast<platform::Dispatch*>(this);
      addRef();
      return kComOk;
    }
    *object = nullptr;
    return platform::kComNoInterface;
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    // The new count is kept in a local variable, since references_ is gone once the object has
    // deleted itself.
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ComResult getTypeInfoCount(uint32_t* count) override {
    if (count != nullptr) *count = 0;
    return kComOk;
  }
  ComResult getTypeInfo(uint32_t, uint32_t, const platform::InterfaceDescription** info) override {
    if (info != nullptr) *info = nullptr;
    return platform::kComNotImplemented;
  }
  // Names are compared without regard to case. An unknown one gets -1, but the loop goes on, so
  // the other names still receive their numbers although the call as a whole reports failure.
  ComResult getIdsOfNames(const platform::Guid&, const char16_t* const* names, uint32_t count, uint32_t,
                          int32_t* dispids) override {
    ComResult result = kComOk;
    for (uint32_t i = 0; i < count; ++i) {
      const std::string name = platform::bstrToText(names[i]);
      dispids[i] = asciiEqualsNoCase(name, "Execute")            ? kDispidExecute
                   : asciiEqualsNoCase(name, "GetWorkspaceData") ? kDispidGetWorkspaceData
                   : asciiEqualsNoCase(name, "PutWorkspaceData") ? kDispidPutWorkspaceData
                                                                 : -1;
      if (dispids[i] == -1) result = platform::kComUnknownName;
    }
    return result;
  }
  ComResult invoke(int32_t dispid, const platform::Guid&, uint32_t, uint16_t, platform::DispatchArguments& arguments,
                   platform::Variant* result) override {
    if (dispid == kDispidExecute) {
      // A single argument that is not a text gets the same error code as a wrong number of
      // arguments.
      if (arguments.count != 1 || arguments.values[0].type != platform::kVtBstr) return platform::kComBadParameterCount;
      std::string output;
      if (!session_->execute(platform::bstrToText(arguments.values[0].bstr), output)) {
        platform::comSetErrorInfo("Octave is no longer running.", kMatlabProgId, platform::kIidDispatch);
        return platform::kComFailed;
      }
      if (result != nullptr) *result = platform::variantOfText(output);
      return kComOk;
    }
    if (dispid == kDispidGetWorkspaceData || dispid == kDispidPutWorkspaceData) {
      // Dispatch arguments arrive in reverse order: for GetWorkspaceData(name, workspace, data)
      // the name is values[2], the workspace values[1] and the data values[0]. The data must be a
      // variant by reference, for reading as well as writing.
      if (arguments.count != 3 || arguments.values[2].type != platform::kVtBstr ||
          arguments.values[1].type != platform::kVtBstr || arguments.values[0].type != (platform::kVtByRef | platform::kVtVariant) ||
          arguments.values[0].byref == nullptr)
        return platform::kComBadParameterCount;
      const std::string name = platform::bstrToText(arguments.values[2].bstr);
      const std::string workspace = platform::bstrToText(arguments.values[1].bstr);
      auto* value = static_cast<platform::Variant*>(arguments.values[0].byref);
      return dispid == kDispidGetWorkspaceData ? getWorkspaceData(name, workspace, *value)
                                               : putWorkspaceData(name, workspace, *value);
    }
    return platform::kComMemberNotFound;
  }

 private:
  ~OctaveMatlab() = default;

  static ComResult fail(std::string_view text) {
    platform::comSetErrorInfo(text, kMatlabProgId, platform::kIidDispatch);
    return platform::kComFailed;
  }

  // Names reach Octave only as names: a letter, then letters, digits and
  // underscores.
  static bool isName(std::string_view name) {
    // The name is pasted into command text, so it has to be checked before a command is built from
    // it. "x1" passes; "1x", "_x" and "a b" do not. The casts matter because isalpha and isalnum
    // are undefined for negative char values.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (const char c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
  }

  // "global": the name is declared global first, so that the base name
  // stands for the global variable.
  bool enterWorkspace(const std::string& name, const std::string& workspace, ComResult& failure) {
    if (workspace == "base") return true;
    if (workspace != "global") {
      failure = fail("Only the workspaces \"base\" and \"global\" are served.");
      return false;
    }
    std::string output;
    // execute fills output just when it succeeds, so an empty text on this path means a lost
    // session, and a filled one carries Octave's own message.
    if (!session_->execute("global " + name, output) || output.starts_with("???")) {
      failure = fail(output.empty() ? "Octave is no longer running." : output);
      return false;
    }
    return true;
  }

  // The value takes the way of a file: Octave saves the variable into the session's folder, and
  // the bytes are read back, decoded and turned into a variant.
  ComResult getWorkspaceData(const std::string& name, const std::string& workspace, platform::Variant& result) {
    if (!isName(name)) return fail("'" + name + "' is no variable name.");
    ComResult failure = kComOk;
    if (!enterWorkspace(name, workspace, failure)) return failure;
    const std::filesystem::path file = session_->folder() / "get.mat";
    std::error_code ec;
    // A file left from an earlier call is removed first, so that what is read below comes from
    // this save.
    std::filesystem::remove(file, ec);
    std::string output;
    if (!session_->execute("save('-v6', '" + file.string() + "', '" + name + "')", output) || output.starts_with("???"))
      return fail(output.empty() ? "Octave is no longer running." : output);
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(file, ec);
    std::string saved;
    mat::Value value;
    std::string why;
    // The caller's variant is cleared after the data has been decoded, so a failed save or a
    // damaged file leaves its old value in place.
    if (!mat::readVariable(bytes, saved, value, why)) return fail("Octave's data could not be read: " + why);
    (void)platform::variantClear(result);
    if (!mat::toVariant(value, result)) return platform::kComOutOfMemory;
    return kComOk;
  }

  ComResult putWorkspaceData(const std::string& name, const std::string& workspace, const platform::Variant& value) {
    if (!isName(name)) return fail("'" + name + "' is no variable name.");
    mat::Value data;
    std::string why;
    // The conversion comes before any command, so a value outside the subset changes nothing in
    // Octave, not even by a global declaration.
    if (!mat::fromVariant(value, data, why)) return fail(why);
    ComResult failure = kComOk;
    if (!enterWorkspace(name, workspace, failure)) return failure;
    const std::filesystem::path file = session_->folder() / "put.mat";
    {
      // The inner block closes the stream, which writes out its buffer before Octave loads the
      // file.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << mat::writeVariable(name, data);
      if (!out.good()) return fail("The data for Octave could not be written.");
    }
    std::string output;
    const bool ok = session_->execute("load('" + file.string() + "')", output) && !output.starts_with("???");
    std::error_code ec;
    // The file is removed whether or not the load worked, which is why the outcome is kept in ok
    // until then.
    std::filesystem::remove(file, ec);
    return ok ? kComOk : fail(output.empty() ? "Octave is no longer running." : output);
  }
  std::atomic<uint32_t> references_{0};
  std::unique_ptr<OctaveSession> session_;
};

// On failure the session is destroyed on return, and its end removes the folder and what was
// started. The factory needs null together with the error information.
platform::Unknown* makeOctaveMatlab() {
  auto session = std::make_unique<OctaveSession>();
  std::string failure;
  if (!session->start(failure)) {
    platform::comSetErrorInfo(failure, kMatlabProgId, platform::kIidClassFactory);
    return nullptr;
  }
  auto* made = new OctaveMatlab(std::move(session));
  made->addRef();
  return made;
}

}  // namespace

// Octave is not started here but when an object is first asked for. The factory and the cookie are
// static because the registration goes on using the factory after this function returns.
void registerOctaveServer() {
  static ProgramClassFactory factory(makeOctaveMatlab);
  static uint32_t cookie = 0;
  registerProgramClass(kClsidOctaveMatlab, kMatlabProgId, factory, cookie);
}

}  // namespace tamrix
