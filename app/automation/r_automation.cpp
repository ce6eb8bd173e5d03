/*
 * Runs the link to R: each request becomes R expression text, goes to the statistics connector and
 * comes back as a variant or as a success code. The link holds one reference to the connector and
 * one to a console object, through which R's printed output reaches the active link log. Opening
 * sets up both and registers the link as the open external connection; closing or destroying it
 * undoes this. The other calls check for a connector first, and most go through evaluate or
 * execute, which can mute the console for the length of a call. The inspection helpers run muted
 * and report failure through their return values.
 */
#include "app/automation/r_automation.h"

#include <string>
#include <vector>

#include "app/automation/outside_servers.h"
#include "app/automation/x_option_parser.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_runtime.h"
#include "platform/com/running_objects.h"
#include "platform/com/safe_array.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using platform::ComResult;
using platform::kComOk;
using platform::Variant;

// A BSTR for one call, freed after it.
class CallText {
 public:
  explicit CallText(std::string_view text) : text_(platform::bstrFromText(text)) {}
  ~CallText() { platform::bstrFree(text_); }
  // A copy would hold the same BSTR, and the two destructors would free it twice.
  CallText(const CallText&) = delete;
  CallText& operator=(const CallText&) = delete;
  // A null string is the empty one.
  const char16_t* get() const { return text_; }

 private:
  platform::Bstr text_;
};

// Takes over the BSTR: it is freed here, so the caller must not use or free it afterwards. Meant
// for the texts the connector hands out through a pointer.
std::string takeText(platform::Bstr text) {
  std::string out = platform::bstrToText(text);
  platform::bstrFree(text);
  return out;
}

// The first element of a value, as a variant (an array's element 0).
Variant firstElement(const Variant& value) {
  // Initialised before anything can fail, so a null or empty array, a failed lock or an element
  // type outside the switch yields an empty variant the caller can still clear.
  Variant out;
  platform::variantInit(out);
  if ((value.type & platform::kVtArray) == 0) {
    (void)platform::variantCopy(out, value);
    return out;
  }
  platform::SafeArray* a = value.array;
  if (a == nullptr || platform::safeArrayElementCount(a) == 0) return out;
  // The elements are read between lock and unlock, and each case builds a value of its own, so the
  // result stays usable once the array is cleared.
  void* data = nullptr;
  if (platform::safeArrayLock(a, &data) != kComOk) return out;
  switch (a->elementType) {
    case platform::kVtVariant: (void)platform::variantCopy(out, *static_cast<Variant*>(data)); break;
    case platform::kVtBstr: out = platform::variantOfText(platform::bstrToText(*static_cast<platform::Bstr*>(data))); break;
    case platform::kVtR8: out = platform::variantOfDouble(*static_cast<double*>(data)); break;
    case platform::kVtI4: out = platform::variantOfInt(*static_cast<int32_t*>(data)); break;
    case platform::kVtBool: out = platform::variantOfBool(*static_cast<int16_t*>(data) != 0); break;
    default: break;
  }
  (void)platform::safeArrayUnlock(a);
  return out;
}

// Text of the first element, or an empty string when it has none or cannot be converted. For the R
// vector c("glm", "lm") this gives "glm"; the later elements are dropped. Text is taken directly,
// while numbers and booleans go through variantChangeType.
std::string textOfFirst(const Variant& value) {
  Variant first = firstElement(value);
  Variant text;
  platform::variantInit(text);
  std::string out;
  if (first.type == platform::kVtBstr) {
    out = platform::bstrToText(first.bstr);
  } else if (platform::variantChangeType(text, first, platform::kVtBstr) == kComOk) {
    out = platform::bstrToText(text.bstr);
  }
  (void)platform::variantClear(text);
  (void)platform::variantClear(first);
  return out;
}

}  // namespace

// ---- the console -------------------------------------------------------------

ComResult RConsole::queryInterface(const platform::Guid& iid, void** object) {
  // A successful query hands out a counted reference, so the caller owes a release; a refused one
  // stores null for the caller to find.
  if (object == nullptr) return platform::kComNullPointer;
  if (iid == platform::kIidUnknown || iid == platform::kIidDispatch || iid == kIidStatConnectorCharacterDevice) {
    *object = static_cast<IStatConnectorCharacterDevice*>(this);
    addRef();
    return kComOk;
  }
  *object = nullptr;
  return platform::kComNoInterface;
}

// The count starts at zero and the destructor is private, so the object must live on the heap and
// ends here when its last reference goes. The new count is kept in a local because the member is
// gone after the delete.
uint32_t RConsole::release() {
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

// The device is called through its slots; it has no description of its own.
ComResult RConsole::getTypeInfoCount(uint32_t* count) {
  if (count != nullptr) *count = 1;
  return kComOk;
}

ComResult RConsole::getTypeInfo(uint32_t, uint32_t, const platform::InterfaceDescription** info) {
  if (info != nullptr) *info = nullptr;
  return platform::kComLibraryNotRegistered;
}

// One name is answered with id -1 and "unknown name"; two or more are refused before the array is
// touched.
ComResult RConsole::getIdsOfNames(const platform::Guid&, const char16_t* const*, uint32_t count, uint32_t,
                                  int32_t* dispids) {
  if (count >= 2) return platform::kComInvalidArgument;
  for (uint32_t i = 0; dispids != nullptr && i < count; ++i) dispids[i] = -1;
  return platform::kComUnknownName;
}

ComResult RConsole::invoke(int32_t, const platform::Guid&, uint32_t, uint16_t, platform::DispatchArguments&,
                           Variant*) {
  return platform::kComMemberNotFound;
}

// R's output arrives here while an expression runs. Muted text and text without an active link log
// are dropped, and the connector is still told that all went well, so logging cannot make an R
// call fail.
ComResult RConsole::writeString(const char16_t* text) {
  if (suppress_) return kComOk;
  if (XMessageLog* log = activeLinkLog()) log->appendKind0(platform::bstrToText(text), false);
  return kComOk;
}

ComResult RConsole::writeStringLevel(const char16_t* text, int32_t level) {
  if (suppress_) return kComOk;
  if (XMessageLog* log = activeLinkLog()) {
    // The level becomes leading tabs: level 2 puts two before the text. A negative level counts as
    // zero, since cast to size_t it would ask for an enormous string.
    std::string line(static_cast<size_t>(level > 0 ? level : 0), '\t');
    line += platform::bstrToText(text);
    log->appendKind0(line, false);
  }
  return kComOk;
}

// Clears the log even while the console is muted, unlike the two writers.
ComResult RConsole::clear() {
  if (XMessageLog* log = activeLinkLog()) log->clearLog();
  return kComOk;
}

// ---- the link ----------------------------------------------------------------

class RAutomation::QuietScope {
 public:
  // Mutes the console only if asked to and if it is not muted already. With nested scopes the
  // inner one therefore leaves set_ false, and its end does not switch the output back on while
  // the outer one still needs quiet. A null console is accepted.
  QuietScope(RConsole* console, bool quiet) : console_(quiet ? console : nullptr) {
    if (console_ != nullptr && !console_->suppressed()) {
      console_->setSuppressed(true);
      set_ = true;
    }
  }
  ~QuietScope() {
    if (set_) console_->setSuppressed(false);
  }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  RConsole* console_;
  bool set_ = false;
};

RAutomation::RAutomation() { upperCaseNames = globalSettings().externalInterfaceCase == 1 ? 1 : 0; }

RAutomation::~RAutomation() {
  // Another link may have become the open connection since, so the registration is withdrawn only
  // if it is still this object; left in place it would point to a destroyed link.
  if (openExternalConnection() == this) (void)setOpenExternalConnection(nullptr);
  if (console_ != nullptr) console_->release();
  if (connector_ != nullptr) connector_->release();
}

void RAutomation::open(XOptionParser& parser) {
  // An explicit progid option wins over the setting. If the chosen one is blank after trimming,
  // the built-in id is used, so a blank option does not fall back to the setting.
  std::string progId = parser.hasOption("progid", true) ? parser.optionValue("progid") : globalSettings().rProgId;
  progId = trimmedText(progId, BlankSet::kUpToSpaceOrDelete);
  if (progId.empty()) progId = std::string(kStatConnectorProgId);

  IStatConnector* connector = nullptr;
  std::string reason;
  switch (reachServer(progId, kIidStatConnector, reinterpret_cast<void**>(&connector), reason)) {
    case ServerReach::kNotRegistered:
      threadErrorSetWithTexts(errorcode::kNotRegistered, vstringOf(progId), vstring());
      break;
    case ServerReach::kNotCreated:
      threadErrorSetWithTexts(errorcode::kCannotCreateInstance, vstring(), vstringOf(progId));
      break;
    case ServerReach::kNoInterface:
      threadErrorSetWithTexts(errorcode::kNoInterface, vstring("IStatConnector"), vstringOf(progId));
      break;
    case ServerReach::kReached: break;
  }
  // The three failed outcomes above have set their own error and meet here.
  if (connector == nullptr) {
    showLog(false);
    return;
  }
  connector_ = connector;
  const CallText name("R");
  if (connector_->init(name.get()) != kComOk) {
    threadErrorSetWithTexts(2206, vstring(), vstring("R"));
    showLog(false);
    return;
  }
  ui::setStatusText("R started");
  console_ = new RConsole(connector_);
  // The link's own reference is taken before the connector sees the console. With the count still
  // at zero, a matching addRef and release by the connector would delete the object while console_
  // points to it.
  console_->addRef();
  (void)connector_->addCharacterOutputDevice(console_);
  (void)setOpenExternalConnection(this);
}

void RAutomation::writeVersionHeader() {
  if (console_ == nullptr || connector_ == nullptr) return;
  XMessageLog* log = activeLinkLog();
  if (log == nullptr) return;
  // An item the server refuses becomes an empty string, so the header is still written with a gap
  // in it.
  auto item = [this](int32_t n) {
    platform::Bstr text = nullptr;
    if (connector_->getServerInformation(n, &text) != kComOk) return std::string();
    return takeText(text);
  };
  const std::string i0 = item(0);
  const std::string i2 = item(2);
  const std::string i5 = item(5);
  const std::string i4 = item(4);
  log->appendKind0(i0 + "\r\n", false);
  log->appendKind0(i2 + "\r\n", false);
  // Item 5 comes before item 4: with "4" and "3.1" the line reads "Version: 4.3.1".
  log->appendKind0("Version: " + i5 + "." + i4 + "\r\n", false);
}

// Probes the server with a harmless print and looks only at the call's result code. The scope is
// quiet because the printed empty string would otherwise show up in the log at each check.
bool RAutomation::isAlive() {
  if (connector_ == nullptr) return false;
  const QuietScope quiet(console_, true);
  const CallText text("print(\"\")");
  return connector_->evaluateNoReturn(text.get()) == kComOk;
}

bool RAutomation::objectNames(std::string& out) {
  if (!requireOpen(true)) return false;
  Variant names;
  platform::variantInit(names);
  // Collapsing inside R brings the names back as a single text, "a b" for objects a and b, so
  // reading the first element is enough. An empty workspace gives an empty text and still counts
  // as success.
  if (!evaluate("paste(ls(), collapse=\" \")", names, "ls", false, false)) return false;
  out = textOfFirst(names);
  (void)platform::variantClear(names);
  return true;
}

bool RAutomation::requireLive() {
  // The open check comes first so that a link without a connector reports "not opened" and not a
  // lost instance. Past it, the connector exists but R may have gone away, which only the probe
  // can tell.
  if (!requireOpen(true)) return false;
  if (isAlive()) return true;
  threadErrorSetWithTexts(errorcode::kInstanceGone, vstring("R"), vstring());
  return false;
}

void RAutomation::runCommand(XOptionParser& parser) {
  if (!requireLive()) return;
  const std::string commandText(parser.view());
  // The echo precedes the check for a blank command, so the log shows what was asked for even when
  // it is then refused.
  echoCommand("> " + commandText);
  if (trimmedText(commandText, BlankSet::kUpToSpaceOrDelete).empty()) {
    failWith(errorcode::kMissingParameter, "", "command string");
    return;
  }
  // The command serves as its own context, so an R error names the command that caused it. On
  // failure execute has already reported, and no "OK" is written.
  if (!execute(commandText, commandText, false)) return;
  ui::setStatusText("OK: " + commandText);
  logOutput("OK");
}

void RAutomation::close(XOptionParser& parser) {
  (void)parser;
  if (connector_ == nullptr) return;
  try {
    (void)connector_->close();
  } catch (...) {
    // Whatever the server throws while it closes, the link goes.
  }
  // The members are set to null as they are released, so a second close returns at the top and the
  // destructor does not release them again.
  connector_->release();
  connector_ = nullptr;
  if (console_ != nullptr) console_->release();
  console_ = nullptr;
  if (openExternalConnection() == this) (void)setOpenExternalConnection(nullptr);
}

bool RAutomation::requireOpen(bool report) {
  if (connector_ != nullptr) return true;
  if (report) threadErrorSetWithTexts(errorcode::kNotOpened, vstring("R"), vstring());
  return false;
}

// Evaluates an expression into result, which must be an initialised variant because its old
// content is cleared first. With quiet set, no error is reported, and an answer of type kVtError
// still returns true, so quiet callers must look at the type themselves. With wrap set, an error
// value for which R gives no error text is passed on as data.
bool RAutomation::evaluate(std::string_view expression, Variant& result, std::string_view context, bool quiet,
                           bool wrap) {
  if (connector_ == nullptr) return false;
  // Kept outside the block so that the quiet scope and the call's text end before any error is
  // looked up and reported.
  ComResult r;
  {
    const QuietScope scope(console_, quiet);
    const CallText text(expression);
    (void)platform::variantClear(result);
    r = connector_->evaluate(text.get(), &result);
  }
  if (r != kComOk) {
    if (!quiet) reportRError(context);
    return false;
  }
  if (result.type == platform::kVtError && !quiet) {
    if (wrap && errorText().empty()) {
      // The error value moves into a one-element variant array and result then becomes that array,
      // so the caller gets the same array shape as for other array data. The value is stored
      // before type and array are overwritten.
      platform::SafeArray* array = platform::safeArrayCreate(platform::kVtVariant, {{1, 0}});
      if (array == nullptr) {
        failWith(errorcode::kOutOfMemory, "", "");
        return false;
      }
      void* data = nullptr;
      (void)platform::safeArrayLock(array, &data);
      static_cast<Variant*>(data)[0] = result;
      (void)platform::safeArrayUnlock(array);
      result.type = static_cast<uint16_t>(platform::kVtArray | platform::kVtVariant);
      result.array = array;
      return true;
    }
    reportRError(context);
    return false;
  }
  return true;
}

// Sets no error itself; a caller that needs one must report the false result.
bool RAutomation::setSymbol(std::string_view name, const Variant& value) {
  if (connector_ == nullptr) return false;
  const CallText symbol(name);
  return connector_->setSymbol(symbol.get(), value) == kComOk;
}

// For expressions run for their effect: no value comes back, and success is the connector's result
// code alone. The context appears only in the error message, which quiet suppresses.
bool RAutomation::execute(std::string_view expression, std::string_view context, bool quiet) {
  if (connector_ == nullptr) return false;
  ComResult r;
  {
    const QuietScope scope(console_, quiet);
    const CallText text(expression);
    r = connector_->evaluateNoReturn(text.get());
  }
  if (r == kComOk) return true;
  if (!quiet) reportRError(context);
  return false;
}

std::string RAutomation::errorText() {
  if (connector_ == nullptr) return {};
  platform::Bstr text = nullptr;
  if (connector_->getErrorText(&text) != kComOk) return {};
  std::string out = takeText(text);
  // The connector's "no error" is turned into an empty string, so callers can test for emptiness
  // to learn whether R has an error to tell.
  return out == "no error" ? std::string() : out;
}

// Uses error 2205 with R's own text, or 2207 when R gives none. A context of ls makes the subject
// "R (for 'ls')".
void RAutomation::reportRError(std::string_view context) {
  const std::string text = errorText();
  const std::string subject = "R (for '" + std::string(context) + "')";
  if (text.empty()) {
    failWith(2207, subject, "");
  } else {
    failWith(2205, subject, text);
  }
}

// Each removal runs quietly and its result is ignored, so one that fails does not keep the others
// from being tried. The list is emptied either way.
void RAutomation::CleanupTempObjects(std::vector<std::string>& names) {
  for (const std::string& name : names) (void)execute("rm (" + name + ")", "CleanupTempObjects", true);
  names.clear();
}

namespace {

// A name R reads as one name: a letter, or a full stop not followed by a
// digit, then letters, digits, full stops and underscores. The names XPUT
// makes go into R expressions, so anything else could be read as code.
bool isSyntacticRName(std::string_view name) {
  if (name.empty()) return false;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!letter(name[0]) && name[0] != '.') return false;
  // A full stop followed by a digit starts a number in R: ".5x" is refused, while ".x", "x.5" and
  // a lone "." pass.
  if (name[0] == '.' && name.size() > 1 && digit(name[1])) return false;
  for (const char c : name)
    if (!letter(c) && !digit(c) && c != '.' && c != '_') return false;
  return true;
}

}  // namespace

// Tests a name in two stages. The syntax check must come first, because the name is then spliced
// into R code. An existing object proves the name usable and is left untouched; otherwise a trial
// assignment decides, which catches reserved words such as TRUE that pass the syntax check. The
// trial object is removed again.
bool RAutomation::ObjectNameIsValid(std::string_view name, bool& exists) {
  exists = false;
  if (!isSyntacticRName(name)) return false;
  if (objectExists(name)) {
    exists = true;
    return true;
  }
  exists = false;
  Variant result;
  platform::variantInit(result);
  const bool assigned = evaluate(std::string(name) + "<-(1)", result, "ObjectNameIsValid(init)", true, false);
  (void)platform::variantClear(result);
  if (!assigned) return false;
  (void)execute("rm(" + std::string(name) + ")", "ObjectNameIsValid(rm)", true);
  return true;
}

void RAutomation::echoCommand(std::string_view text) {
  if (XMessageLog* log = activeLinkLog()) log->appendKind3(text, true);
}

void RAutomation::logOutput(std::string_view text) {
  if (XMessageLog* log = activeLinkLog()) log->appendKind0(text, true);
}

// The first class of an R expression, or an empty string if R cannot evaluate it. An undefined
// name ends that way, which is how objectExists tells that there is no such object.
std::string RAutomation::GetRClass(std::string_view x) {
  Variant result;
  platform::variantInit(result);
  std::string out;
  if (evaluate("class(" + std::string(x) + ")", result, "GetRClass", true, false)) out = textOfFirst(result);
  (void)platform::variantClear(result);
  return out;
}

// Zero stands both for an object of length zero and for a failed evaluation or conversion, so a
// caller cannot tell these apart by the result.
int32_t RAutomation::rLength(std::string_view x) {
  Variant result;
  platform::variantInit(result);
  int32_t out = 0;
  if (evaluate("length(" + std::string(x) + ")", result, "GetRClass", true, false)) {
    Variant first = firstElement(result);
    Variant n;
    platform::variantInit(n);
    if (platform::variantChangeType(n, first, platform::kVtI4) == kComOk) out = n.i4;
    (void)platform::variantClear(first);
  }
  (void)platform::variantClear(result);
  return out;
}

// Only a plain boolean answer that is true counts; a failed call or any other type of answer reads
// as "no".
bool RAutomation::isDataFrame(std::string_view x) {
  Variant result;
  platform::variantInit(result);
  const bool ok = evaluate("is.data.frame(" + std::string(x) + ")", result, "", true, false) &&
                  result.type == platform::kVtBool && result.boolean != 0;
  (void)platform::variantClear(result);
  return ok;
}

// R's is.list is also true for data frames, so the second query is needed to exclude them when the
// caller wants plain lists only.
bool RAutomation::isList(std::string_view x, bool allowDataFrame) {
  Variant result;
  platform::variantInit(result);
  const bool list = evaluate("is.list(" + std::string(x) + ")", result, "", true, false) &&
                    result.type == platform::kVtBool && result.boolean != 0;
  (void)platform::variantClear(result);
  if (!list) return false;
  return allowDataFrame || !isDataFrame(x);
}

// Asks for the attribute's class before its value. A missing attribute has class "NULL" and
// returns true with result left empty, so callers must check the content as well; false means that
// R could not evaluate the request.
bool RAutomation::rAttribute(std::string_view x, std::string_view a, Variant& result) {
  (void)platform::variantClear(result);
  const std::string target = std::string(x) + "/" + std::string(a);
  Variant cls;
  platform::variantInit(cls);
  const bool ok = evaluate("class(attr(" + std::string(x) + ", '" + std::string(a) + "'))", cls,
                           "Getting class of attribute " + target, true, false);
  const std::string text = ok ? textOfFirst(cls) : std::string();
  (void)platform::variantClear(cls);
  if (!ok) return false;
  if (text == "NULL") return true;
  return evaluate("attr(" + std::string(x) + ", '" + std::string(a) + "')", result, "Getting attribute " + target,
                  true, false);
}

namespace {

IXAutomation* makeRLink() { return new RAutomation(); }

}  // namespace

// Makes the "r" link available by name. The connector server is registered in the same step, so
// that opening a link can find it.
void installRLink() {
  registerStatConnectorServer();
  registerExternalLinkMaker("r", makeRLink);
}

}  // namespace tamrix
