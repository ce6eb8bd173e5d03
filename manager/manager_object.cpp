/*
 * Hands automation clients an Application object, through late-bound calls or directly. A
 * late-bound call resolves a name in getIdsOfNames, then enters invoke, which converts the
 * arguments, calls getApplication or getApplicationByProcess and passes the returned reference on
 * in the result variant. Both look for a running program, and getApplication can also create a new
 * instance. Null out pointers, a create type out of range and failed creation go through
 * reportManagerError, which returns the caller's code unchanged. Finding no program is a success
 * with a null object.
 */
#include "manager/manager_object.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/automation/tamrix_type_library.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/running_objects.h"
#include "platform/com/variant.h"
#include "platform/sys/system_event.h"

namespace tamrix::manager {
namespace {

using namespace platform;

constexpr ComResult kComBadIndex = static_cast<int32_t>(0x8002000Bu);
constexpr ComResult kComFalse = 1;
constexpr int16_t kVariantTrue = -1;
// The event source and the category of the manager's error events.
constexpr std::string_view kEventSource = "Tamrix";
constexpr int32_t kEventCategory = 2;

// The lookup runs once and its pointer is kept for good; getTypeInfo hands the same address to
// callers, so the description must outlive them.
const InterfaceDescription& managerInterface() {
  static const InterfaceDescription* found = findInterface(tamrixTypeLibrary(), kIidManager);
  return *found;
}

// An optional argument as a 32-bit integer: its default when not passed
// (or passed as "missing").
bool integerArgument(const DispatchArguments& arguments, uint32_t index, int32_t fallback, int32_t& value) {
  // The default is stored first, so the value is set on every path. False means only that a given
  // argument could not be converted, which invoke turns into a type mismatch.
  value = fallback;
  // With one argument passed to GetApplication, index 1 is not below count 1, so the log flag
  // keeps its default 0.
  if (index >= arguments.count) return true;
  const Variant& given = arguments.values[index];
  if (given.type == kVtEmpty || (given.type == kVtError && given.error == static_cast<int32_t>(0x80020004u)))
    return true;
  Variant converted;
  variantInit(converted);
  if (comFailed(variantChangeType(converted, given, kVtI4))) return false;
  value = converted.i4;
  return true;
}

// The manager's own copy of the one automation call it makes on an
// Application: ShowLog, by name.
void callShowLog(Dispatch& application) {
  const char16_t* name = u"ShowLog";
  int32_t dispid = -1;
  // A failure here ends quietly: getApplication already holds its object and returns success
  // whether or not the log was shown.
  if (comFailed(application.getIdsOfNames(Guid{}, &name, 1, 0, &dispid))) return;
  DispatchArguments none{nullptr, 0};
  Variant result;
  variantInit(result);
  (void)application.invoke(dispid, Guid{}, 0, kDispatchMethod, none, &result);
  (void)variantClear(result);
}

// The library's own copy of the object layer, initialised on the calling
// thread for one call of the manager.
class LayerScope {
 public:
  LayerScope() : result_(comInitialise()) {}
  ~LayerScope() {
    // Only a successful initialisation is paired with an uninitialise; pairing a failed one would
    // take away a count that the thread's other users rely on.
    if (!comFailed(result_)) comUninitialise();
  }
  // A copy would uninitialise twice for one initialisation.
  LayerScope(const LayerScope&) = delete;
  LayerScope& operator=(const LayerScope&) = delete;

 private:
  ComResult result_;
};

}  // namespace

std::atomic<int32_t>& moduleLockCount() {
  static std::atomic<int32_t> count{0};
  return count;
}

// For the invalid-argument message, the texts "CreateType value", "GetApplication" and "3" give
// "An invalid CreateType value was passed into GetApplication. 3". Without the third text the
// result would end in a space, which the trimming at the end removes.
std::string managerMessage(uint32_t id, const std::string (&texts)[4]) {
  std::string_view format;
  if (id == kInvalidArgumentMessage) format = "An invalid %2 was passed into %3. %4";
  if (id == kCannotCreateMessage) format = "%2 could not create instance of %3 object.";
  if (format.empty()) return {};
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '5') {
      const int n = format[++i] - '0';
      // The digit has been consumed by the increment above. "%2" takes texts[0] and "%5" takes
      // texts[3]; a percent sign without a digit from 1 to 5 is copied as it stands.
      out += n == 1 ? std::string(kEventSource) : texts[n - 2];
    } else {
      out += format[i];
    }
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

// The result comes back even when nothing is reported, so callers can return this call directly.
ComResult reportManagerError(ComResult result, uint32_t messageId, std::string_view text2, std::string_view text3,
                             std::string_view text4, std::string_view text5) {
  const std::string texts[4] = {std::string(text2), std::string(text3), std::string(text4), std::string(text5)};
  const std::string message = managerMessage(messageId, texts);
  // A message that does not fit the report's 512 bytes is not reported.
  if (message.empty() || message.size() >= 512) return result;
  // The event carries the finished text and also the five inserts in the order %1 to %5, empty
  // where no text was given.
  reportSystemEvent(SystemEvent{std::string(kEventSource), kEventCategory, messageId, message,
                                {std::string(kEventSource), texts[0], texts[1], texts[2], texts[3]}});
  const std::optional<std::string> progId = progIdFromClsid(kManagerClassId);
  comSetErrorInfo(message, progId.value_or(std::string(kManagerProgId)), kIidManager);
  return result;
}

// Paired with the decrement in the destructor, this keeps the count above zero while a manager
// lives.
CManager::CManager(Unknown* outer) : Aggregatable(outer) { ++moduleLockCount(); }

CManager::~CManager() { --moduleLockCount(); }

// The caller reads the void pointer as the interface it asked for. Each base has its own address
// in the object, so the cast to that base must come before the conversion to void.
void* CManager::findInterface(const Guid& iid) {
  if (iid == kIidDispatch || iid == kIidManager) return static_cast<Dispatch*>(this);
  if (iid == kIidSupportErrorInfo) return static_cast<SupportErrorInfo*>(this);
  return nullptr;
}

ComResult CManager::getTypeInfoCount(uint32_t* count) {
  if (count == nullptr) return kComNullPointer;
  *count = 1;
  return kComOk;
}

ComResult CManager::getTypeInfo(uint32_t index, uint32_t, const InterfaceDescription** info) {
  if (info == nullptr) return kComNullPointer;
  if (index != 0) return kComBadIndex;
  *info = &managerInterface();
  return kComOk;
}

ComResult CManager::getIdsOfNames(const Guid&, const char16_t* const* names, uint32_t count, uint32_t,
                                  int32_t* dispids) {
  return idsOfNamesFromDescription(managerInterface(), names, count, dispids);
}

ComResult CManager::invoke(int32_t dispid, const Guid&, uint32_t, uint16_t, DispatchArguments& arguments,
                           Variant* result) {
  const MethodDescription* method = findMethodByDispid(managerInterface(), dispid);
  if (method == nullptr) return kComMemberNotFound;
  // One parameter is left for the returned object, which a late-bound caller does not pass: with
  // three parameters, two arguments are accepted and three are refused. Fewer are fine, since
  // integerArgument fills in defaults.
  if (arguments.count + 1 > method->parameters.size()) return kComBadParameterCount;
  // Initialised before the arguments are converted, so the caller can clear the result after any
  // later failure.
  if (result != nullptr) variantInit(*result);
  Dispatch* application = nullptr;
  ComResult outcome = kComOk;
  if (dispid == kDispidGetApplication) {
    int32_t createType = kExistingOrNew;
    int32_t showLog = 0;
    if (!integerArgument(arguments, 0, kExistingOrNew, createType) || !integerArgument(arguments, 1, 0, showLog))
      return kComTypeMismatch;
    // The flag as passed: a boolean true is -1, and only that shows the log.
    const bool isBool = arguments.count > 1 && arguments.values[1].type == kVtBool;
    const int16_t flag = isBool ? arguments.values[1].boolean : static_cast<int16_t>(showLog);
    outcome = getApplication(createType, flag, &application);
  } else {
    // Any other described member lands here, so a new one needs its own branch. An omitted process
    // id becomes 0, which stands for the calling process.
    int32_t pid = 0;
    if (!integerArgument(arguments, 0, 0, pid)) return kComTypeMismatch;
    outcome = getApplicationByProcess(pid, &application);
  }
  // Both methods leave a null pointer on failure, so there is nothing to release.
  if (comFailed(outcome)) return outcome;
  if (result != nullptr) {
    // The reference moves into the variant without another addRef; clearing the variant releases
    // it.
    result->type = kVtDispatch;
    result->object = application;
  } else if (application != nullptr) {
    // With no result variant nobody takes the reference, so it is dropped here.
    application->release();
  }
  return outcome;
}

ComResult CManager::interfaceSupportsErrorInfo(const Guid& iid) { return iid == kIidManager ? kComOk : kComFalse; }

ComResult CManager::getApplication(int32_t createType, int16_t showLog, Dispatch** application) {
  if (application == nullptr) return reportManagerError(kComFailed, kInvalidArgumentMessage, "ppApp pointer", "GetApplication");
  *application = nullptr;
  LayerScope layer;
  if (createType < kNewInstance || createType > kExistingOnly) {
    return reportManagerError(kComFailed, kInvalidArgumentMessage, "CreateType value", "GetApplication",
                              std::to_string(createType));
  }
  // Type 0 skips the search, type 1 falls through to creation when nothing runs, and type 2 then
  // stops with a null object.
  if (createType != kNewInstance) {
    Unknown* active = nullptr;
    if (!comFailed(getActiveObject(kApplicationClassId, kIidUnknown, reinterpret_cast<void**>(&active))) &&
        active != nullptr) {
      const ComResult asked = active->queryInterface(kIidApplication, reinterpret_cast<void**>(application));
      // The query gave the caller its own reference, so this one goes whether or not the query
      // succeeded.
      active->release();
      if (comFailed(asked)) {
        *application = nullptr;
        // A running program that refuses the interface ends the call; even type 1 does not start
        // another one then.
        return asked;
      }
    } else if (createType == kExistingOnly) {
      return kComOk;
    }
  }
  if (*application == nullptr) {
    const ComResult made = createInstance(kApplicationClassId, nullptr, kIidApplication, reinterpret_cast<void**>(application));
    if (comFailed(made)) {
      *application = nullptr;
      return reportManagerError(made, kCannotCreateMessage, "GetApplication", "Tamrix Application");
    }
  }
  // Applies to a found program as well as to a new one.
  if (showLog == kVariantTrue) callShowLog(**application);
  return kComOk;
}

ComResult CManager::getApplicationByProcess(int32_t pid, Dispatch** application) {
  if (application == nullptr) {
    return reportManagerError(kComFailed, kInvalidArgumentMessage, "ppApp pointer", "GetApplicationByProcess");
  }
  *application = nullptr;
  if (pid == 0) pid = static_cast<int32_t>(::getpid());
  LayerScope layer;
  const std::string item = "Tamrix7.Application:" + std::to_string(pid);
  // The first entry whose name holds the item, in the table's order.
  for (const RunningObjectEntry& entry : enumerateRunningObjects()) {
    if (entry.displayName.find(item) == std::string::npos) continue;
    Dispatch* found = nullptr;
    // The first matching entry decides: a failed fetch or query is returned at once and later
    // entries are not tried.
    const ComResult fetched = rotGetObject(entry.displayName, kIidDispatch, reinterpret_cast<void**>(&found));
    if (comFailed(fetched)) return fetched;
    const ComResult asked = found->queryInterface(kIidApplication, reinterpret_cast<void**>(application));
    found->release();
    if (comFailed(asked)) *application = nullptr;
    return asked;
  }
  return kComOk;
}

ComResult CManager::getLogPath(Bstr* path) {
  if (path == nullptr) return reportManagerError(kComInvalidArgument, kInvalidArgumentMessage, "pTempPath pointer", "GetLogPath");
  std::string folder = std::filesystem::temp_directory_path().string();
  if (folder.size() > 512) folder.resize(512);
  // Exactly one slash must separate folder and file name: "/tmp" gives "/tmp/TamrixMgrLog.out".
  // The cut to 512 characters comes first, so the slash is never cut off.
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  *path = bstrFromText(folder + "TamrixMgrLog.out");
  return kComOk;
}

}  // namespace tamrix::manager
