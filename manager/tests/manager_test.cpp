// The manager library as its clients load it: its exports, its
// registration in a scratch class registry, and the manager object handing
// out the Application of real programs that it finds or starts.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/automation/tamrix_type_library.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/running_objects.h"
#include "platform/com/type_library.h"
#include "platform/com/variant.h"
#include "platform/sys/shared_library.h"

// Declared at global scope on purpose: inside the namespace below it would name a different
// function and fail to link.
const char* tamrixTestBuildRoot();

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using platform::ClassFactory;
using platform::clsidFromProgId;
using platform::comFailed;
using platform::comInitialise;
using platform::ComResult;
using platform::comTakeErrorInfo;
using platform::comUninitialise;
using platform::createInstance;
using platform::Dispatch;
using platform::DispatchArguments;
using platform::enumerateRunningObjects;
using platform::ErrorInfoRecord;
using platform::Guid;
using platform::guidText;
using platform::InterfaceDescription;
using platform::kComFailed;
using platform::kComNoAggregation;
using platform::kComNullPointer;
using platform::kComOk;
using platform::kDispatchMethod;
using platform::kIidClassFactory;
using platform::kIidDispatch;
using platform::kIidSupportErrorInfo;
using platform::kIidUnknown;
using platform::kVtDispatch;
using platform::lastSharedLibraryError;
using platform::loadSharedLibrary;
using platform::readClassKeyValue;
using platform::registeredLocalServer;
using platform::registeredServerLibrary;
using platform::registeredTypeLibraryPath;
using platform::registerServerLibrary;
using platform::RunningObjectEntry;
using platform::sharedLibrarySymbol;
using platform::SupportErrorInfo;
using platform::Unknown;
using platform::Variant;
using platform::variantClear;
using platform::variantInit;
using platform::variantOfBool;
using platform::variantOfInt;
using platform::writeClassKeyValue;

using ClassObjectExport = ComResult (*)(const Guid*, const Guid*, void**);
using PlainExport = ComResult (*)();
using InstallExport = ComResult (*)(bool, const char16_t*);

std::string libraryPath() { return std::string(tamrixTestBuildRoot()) + "/app/libTamrixMgr.so"; }
std::string programPath() { return std::string(tamrixTestBuildRoot()) + "/app/tamrix"; }

// Lists programs by their entries in the running-object table, not by the system's process list,
// so a program counts only while it is entered there. The names carry a leading "!" that the
// manager's own search text leaves out.
std::vector<pid_t> applicationProcesses() {
  std::vector<pid_t> pids;
  for (const RunningObjectEntry& entry : enumerateRunningObjects()) {
    if (entry.displayName.starts_with("!Tamrix7.Application:")) pids.push_back(entry.pid);
  }
  return pids;
}

// Each test gets a scratch configuration and runtime directory, so registrations and running
// programs of the real user stay out of it. The exports are looked up by name, as a client would
// do, instead of linking to the library.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart; a directory left by an
    // earlier process with the same id is removed first.
    root_ = fs::temp_directory_path() / ("tamrix-manager-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "run");
    // The runtime directory has to be accessible to its owner alone, as the XDG base directory
    // rules demand.
    fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"}) {
      const char* old = std::getenv(name);
      // Saved before anything is overwritten. An unset variable is kept as nullopt, distinct from
      // one set to an empty string, so that TearDown can restore either state.
      saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    }
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Loaded only after the environment points to the scratch directories, so no code of the
    // library runs with the user's own settings.
    library_ = loadSharedLibrary(libraryPath());
    ASSERT_NE(library_, nullptr) << lastSharedLibraryError();
    // The symbols come back untyped, so the compiler cannot check these casts: the aliases must
    // match the signatures of the exports exactly.
    classObject_ = reinterpret_cast<ClassObjectExport>(sharedLibrarySymbol(library_, "com_get_class_object"));
    canUnload_ = reinterpret_cast<PlainExport>(sharedLibrarySymbol(library_, "DllCanUnloadNow"));
    register_ = reinterpret_cast<PlainExport>(sharedLibrarySymbol(library_, "DllRegisterServer"));
    unregister_ = reinterpret_cast<PlainExport>(sharedLibrarySymbol(library_, "DllUnregisterServer"));
    install_ = reinterpret_cast<InstallExport>(sharedLibrarySymbol(library_, "DllInstall"));
    ASSERT_TRUE(classObject_ && canUnload_ && register_ && unregister_ && install_);
  }
  void TearDown() override {
    // Runs after a failed assertion too, so started programs do not outlive their test. It has to
    // come first, while the scratch environment in which they were started is still set and its
    // directories exist.
    for (const pid_t pid : applicationProcesses()) ::kill(pid, SIGKILL);
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
    fs::remove_all(root_);
  }

  fs::path root_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  void* library_ = nullptr;
  ClassObjectExport classObject_ = nullptr;
  PlainExport canUnload_ = nullptr;
  PlainExport register_ = nullptr;
  PlainExport unregister_ = nullptr;
  InstallExport install_ = nullptr;
};

// Follows the module lock through a whole life: 0 (may be unloaded) at the start, 1 while a
// factory is held, still 1 when only a manager is left, and 0 again after the last release.
TEST_F(ManagerTest, TheClassObjectAndTheModuleLock) {
  EXPECT_EQ(classObject_(&kManagerClassId, &kIidClassFactory, nullptr), kComNullPointer);
  void* none = nullptr;
  // The library serves the manager class only; a request for another class fails and leaves the
  // out pointer null.
  EXPECT_EQ(classObject_(&kApplicationClassId, &kIidClassFactory, &none), static_cast<int32_t>(0x80040111u));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(canUnload_(), 0);

  ClassFactory* factory = nullptr;
  ASSERT_EQ(classObject_(&kManagerClassId, &kIidClassFactory, reinterpret_cast<void**>(&factory)), kComOk);
  EXPECT_EQ(canUnload_(), 1) << "a held factory keeps the module";
  Dispatch* manager = nullptr;
  ASSERT_EQ(factory->createInstance(nullptr, kIidManager, reinterpret_cast<void**>(&manager)), kComOk);
  void* aggregated = nullptr;
  // An aggregating caller may ask for IUnknown only, since it needs the inner object's own unknown
  // to control its lifetime; any other interface is refused.
  EXPECT_EQ(factory->createInstance(manager, kIidDispatch, &aggregated), kComNoAggregation);
  {
    // Taken in by an outer object: its inner unknown answers the manager's
    // interfaces, which count their references on the outer object and
    // answer for its identity.
    struct Outer final : Unknown {
      ComResult queryInterface(const Guid& iid, void** object) override {
        // The outer object answers for identity itself and forwards everything else to the manager
        // inside.
        if (iid == kIidUnknown) {
          *object = this;
          addRef();
          return kComOk;
        }
        return inner->queryInterface(iid, object);
      }
      uint32_t addRef() override { return ++references; }
      // Reaching zero deletes nothing, because this object lives on the stack and the test only
      // reads the count.
      uint32_t release() override { return --references; }
      Unknown* inner = nullptr;
      uint32_t references = 1;
    } outer;
    // The inner unknown keeps a count of its own, apart from the outer one, so the outer count is
    // still 1 after this call.
    ASSERT_EQ(factory->createInstance(&outer, kIidUnknown, reinterpret_cast<void**>(&outer.inner)), kComOk);
    Dispatch* through = nullptr;
    ASSERT_EQ(outer.queryInterface(kIidManager, reinterpret_cast<void**>(&through)), kComOk);
    EXPECT_EQ(outer.references, 2u) << "the manager's interface counts on the outer object";
    void* identity = nullptr;
    // The query travels from the manager's interface to the outer object, which returns itself and
    // raises its count from 2 to 3.
    ASSERT_EQ(through->queryInterface(kIidUnknown, &identity), kComOk);
    EXPECT_EQ(identity, static_cast<Unknown*>(&outer));
    // Gives back the identity reference, 3 to 2; the next release goes through the manager's
    // interface and brings the outer count to 1.
    outer.release();
    through->release();
    EXPECT_EQ(outer.references, 1u);
    EXPECT_EQ(outer.inner->release(), 0u) << "the outer object's reference was the manager's last";
  }
  // The manager from the first createInstance is still held, so the module must stay although the
  // factory is gone.
  factory->release();
  EXPECT_EQ(canUnload_(), 1) << "a live manager keeps the module";

  uint32_t count = 0;
  EXPECT_EQ(manager->getTypeInfoCount(&count), kComOk);
  const InterfaceDescription* info = nullptr;
  // The manager describes a single interface, so index 1 is already out of range.
  EXPECT_EQ(manager->getTypeInfo(1, 0, &info), static_cast<int32_t>(0x8002000Bu));
  ASSERT_EQ(manager->getTypeInfo(0, 0, &info), kComOk);
  EXPECT_EQ(info->iid, kIidManager);
  auto* errors = static_cast<SupportErrorInfo*>(nullptr);
  ASSERT_EQ(manager->queryInterface(kIidSupportErrorInfo, reinterpret_cast<void**>(&errors)), kComOk);
  EXPECT_EQ(errors->interfaceSupportsErrorInfo(kIidManager), kComOk);
  EXPECT_EQ(errors->interfaceSupportsErrorInfo(kIidDispatch), 1) << "S_FALSE";
  // Both pointers refer to the same manager, so both must be released before the lock count can
  // return to 0.
  errors->release();
  manager->release();
  EXPECT_EQ(canUnload_(), 0);
}

// Checks what registration writes, that installing keeps an existing program entry, and that
// unregistering removes all of it.
TEST_F(ManagerTest, RegistrationNamesTheProgramAndTheLibrary) {
  ASSERT_EQ(register_(), kComOk);
  EXPECT_EQ(registeredLocalServer(kApplicationClassId), programPath()) << "the program beside the library";
  EXPECT_EQ(registeredServerLibrary(kManagerClassId), libraryPath());
  EXPECT_EQ(registeredTypeLibraryPath(kTypeLibraryId, 1, 0, 0x409), libraryPath());
  Guid clsid{};
  ASSERT_EQ(clsidFromProgId("Tamrix.Manager.1", clsid), kComOk);
  EXPECT_EQ(clsid, kManagerClassId);

  // A registered program that exists is kept.
  const std::string other = (root_ / "tamrix-other").string();
  std::ofstream(other) << "program";
  // The path is stored in quotes, and the check below reads the raw value back, quotes included.
  ASSERT_TRUE(writeClassKeyValue("CLSID\\" + guidText(kApplicationClassId) + "\\LocalServer32", "", "\"" + other + "\""));
  // Both spellings must be accepted and must leave the program entry alone.
  for (const char16_t* text : {u"USER", u"userx"}) {
    ASSERT_EQ(install_(true, text), kComOk);
    EXPECT_EQ(readClassKeyValue("CLSID\\" + guidText(kApplicationClassId) + "\\LocalServer32", ""), "\"" + other + "\"");
  }
  EXPECT_EQ(unregister_(), kComOk);
  // The entry goes even though it names the other program by now.
  EXPECT_EQ(registeredLocalServer(kApplicationClassId), std::nullopt);
  EXPECT_EQ(registeredServerLibrary(kManagerClassId), std::nullopt);
  EXPECT_EQ(registeredTypeLibraryPath(kTypeLibraryId, 1, 0, 0x409), std::nullopt);
  EXPECT_NE(clsidFromProgId("Tamrix.Manager", clsid), kComOk);
  EXPECT_EQ(install_(false, u"user"), kComOk) << "unregistering what is gone";
}

// A late-bound call of the manager; `result` receives what it hands out.
ComResult callManager(Dispatch& manager, const char16_t* member, std::vector<Variant> arguments, Variant& result) {
  int32_t dispid = -1;
  // A non-fatal check, because the fatal assertions of the test library can be used only in
  // functions returning void.
  EXPECT_EQ(manager.getIdsOfNames(Guid{}, &member, 1, 0, &dispid), kComOk);
  // Element 0 is the first declared parameter, the order in which CManager::invoke reads them.
  DispatchArguments passed{arguments.data(), static_cast<uint32_t>(arguments.size())};
  variantInit(result);
  const ComResult outcome = manager.invoke(dispid, Guid{}, 0, kDispatchMethod, passed, &result);
  // The helper clears the arguments, its own copies, while the result is left for the caller to
  // clear. The result is initialised without being cleared first, so a variant passed in again
  // must not still hold an object.
  for (Variant& v : arguments) (void)variantClear(v);
  return outcome;
}

// Works with real programs, so the order of calls matters: the table holds none at first, one
// after the call without arguments, still one when an existing program is accepted, and two after
// a new instance is demanded.
TEST_F(ManagerTest, ItFindsStartsAndPicksPrograms) {
  ASSERT_EQ(register_(), kComOk);
  ASSERT_FALSE(comFailed(comInitialise()));
  Dispatch* manager = nullptr;
  // Goes through the class registry, unlike the tests that use the exported class object, and
  // therefore needs the registration above.
  ASSERT_EQ(createInstance(kManagerClassId, nullptr, kIidDispatch, reinterpret_cast<void**>(&manager)), kComOk);

  Variant got;
  // Type 2 accepts a running program only; with none there the call succeeds and the variant holds
  // a null object.
  EXPECT_EQ(callManager(*manager, u"GetApplication", {variantOfInt(2)}, got), kComOk);
  EXPECT_EQ(got.type, kVtDispatch);
  EXPECT_EQ(got.object, nullptr) << "ExistingOnly with none running";

  // Type 3 is the first value above the range 0 to 2. The variant can be reused because it holds
  // no object.
  EXPECT_EQ(callManager(*manager, u"GetApplication", {variantOfInt(3)}, got), kComFailed);
  // Taken right after the failing call, before another call can replace the record.
  std::optional<ErrorInfoRecord> error = comTakeErrorInfo();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description, "An invalid CreateType value was passed into GetApplication. 3");
  EXPECT_EQ(error->source, "Tamrix.Manager.1");

  // No arguments: the running program, or a new one.
  Variant first;
  ASSERT_EQ(callManager(*manager, u"GetApplication", {}, first), kComOk);
  ASSERT_NE(first.object, nullptr);
  std::vector<pid_t> pids = applicationProcesses();
  ASSERT_EQ(pids.size(), 1u);
  Variant again;
  // Type 1 is also the default, so this must behave like the call without arguments and find the
  // program started there.
  ASSERT_EQ(callManager(*manager, u"GetApplication", {variantOfInt(1), variantOfBool(false)}, again), kComOk);
  EXPECT_EQ(applicationProcesses().size(), 1u) << "the running one was taken";
  Variant fresh;
  // Type 0 never looks for a running program, so a second one starts although the first could be
  // used.
  ASSERT_EQ(callManager(*manager, u"GetApplication", {variantOfInt(0)}, fresh), kComOk);
  pids = applicationProcesses();
  ASSERT_EQ(pids.size(), 2u) << "NewInstance starts another";

  // With two programs running, each must be found under its own process id.
  for (const pid_t pid : pids) {
    Variant byProcess;
    ASSERT_EQ(callManager(*manager, u"GetApplicationByProcess", {variantOfInt(pid)}, byProcess), kComOk);
    EXPECT_NE(byProcess.object, nullptr) << pid;
    (void)variantClear(byProcess);
  }
  Variant nobody;
  // Without an argument the process id is 0 and the manager uses the calling process, here the
  // test itself, which has no entry in the table.
  EXPECT_EQ(callManager(*manager, u"GetApplicationByProcess", {}, nobody), kComOk);
  EXPECT_EQ(nobody.object, nullptr) << "no program in this process";

  // Objects are released before the manager, and the object layer is closed last, because
  // releasing still needs it.
  for (Variant* v : {&got, &first, &again, &fresh}) (void)variantClear(*v);
  manager->release();
  comUninitialise();
}


// Shows that the flag is compared with -1 exactly and is not treated as "non-zero".
TEST_F(ManagerTest, OnlyVariantTrueShowsTheLog) {
  // The Application is a stand-in library that counts ShowLog calls.
  const std::string probe = std::string(tamrixTestBuildRoot()) + "/manager/tests/probe/libtxappprobe.so";
  // Only the Application class is registered, and it leads to the probe, so no real program
  // starts; the manager itself comes from the exported class object.
  ASSERT_TRUE(registerServerLibrary(kApplicationClassId, "", probe));
  // The same path as the registered one, so the counter read here is the one that the manager's
  // calls raise.
  void* counter = loadSharedLibrary(probe);
  ASSERT_NE(counter, nullptr) << lastSharedLibraryError();
  const auto showLogCalls = reinterpret_cast<int32_t (*)()>(sharedLibrarySymbol(counter, "probe_show_log_calls"));
  ASSERT_NE(showLogCalls, nullptr);
  ASSERT_FALSE(comFailed(comInitialise()));
  ClassFactory* factory = nullptr;
  ASSERT_EQ(classObject_(&kManagerClassId, &kIidClassFactory, reinterpret_cast<void**>(&factory)), kComOk);
  Dispatch* manager = nullptr;
  ASSERT_EQ(factory->createInstance(nullptr, kIidManager, reinterpret_cast<void**>(&manager)), kComOk);
  factory->release();

  // Every case passes type 0, which skips the search for a running program and creates a new probe
  // object.
  const struct {
    const char* what;
    std::vector<Variant> arguments;
    int32_t shown;
  } cases[] = {
      {"no flag", {variantOfInt(0)}, 0},
      {"1, a true that is not VARIANT_TRUE", {variantOfInt(0), variantOfInt(1)}, 0},
      {"false", {variantOfInt(0), variantOfBool(false)}, 0},
      {"VARIANT_TRUE", {variantOfInt(0), variantOfBool(true)}, 1},
  };
  for (const auto& c : cases) {
    // The counter is never reset, so each case compares it before and after. An integer 1 reaches
    // the manager as 1 and adds nothing, while a boolean true arrives as -1 and adds one call.
    const int32_t before = showLogCalls();
    Variant got;
    // The arguments are passed by value, so the helper clears copies and the table of cases stays
    // intact.
    ASSERT_EQ(callManager(*manager, u"GetApplication", c.arguments, got), kComOk) << c.what;
    EXPECT_NE(got.object, nullptr) << c.what;
    EXPECT_EQ(showLogCalls() - before, c.shown) << c.what;
    (void)variantClear(got);
  }
  manager->release();
  comUninitialise();
}

}  // namespace
}  // namespace tamrix
