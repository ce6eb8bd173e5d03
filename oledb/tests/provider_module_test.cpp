// The provider plug-in as the object layer loads it: its registration
// entries in the class registry file, its class objects, the module's lock
// count and the start and clean-up of the database engine library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dbengine/api/tx_dbase.h"
#include "oledb/provider_interfaces.h"
#include "oledb/tests/provider_test_support.h"
#include "platform/com/class_registry.h"
#include "platform/sys/shared_library.h"

namespace tamrix::oledb {
namespace {

using platform::ComResult;
using testing::Entries;
using testing::iniEntries;

using Entry = ComResult (*)();
using ClassObjectEntry = ComResult (*)(const Guid*, const Guid*, void**);

// Each test starts with the plug-in loaded and no registry file, so the entries that registry()
// reads come from that test alone. Loading uses ASSERT because the symbol look-ups below need a
// library.
class ProviderModule : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)platform::comInitialise();
    library_ = platform::loadSharedLibrary(testing::providerLibraryPath());
    ASSERT_NE(library_, nullptr) << platform::lastSharedLibraryError();
    // Registration writes the module's own path, and the tests compare it as text with path_. The
    // canonical form drops symbolic links and dots, so a differently spelled build folder does not
    // break the comparison.
    path_ = std::filesystem::canonical(testing::providerLibraryPath()).string();
    std::filesystem::remove(platform::classRegistryPath());
  }
  // The library stays loaded, as the object layer keeps the servers it loads.
  void TearDown() override { platform::comUninitialise(); }
  // Casts the exported symbol to the function type the caller names. Nothing checks that type, so
  // F must match the signature of the export: Entry for those without arguments, ClassObjectEntry
  // for DllGetClassObject.
  template <class F>
  F entry(const char* name) {
    return reinterpret_cast<F>(platform::sharedLibrarySymbol(library_, name));
  }
  ComResult call(const char* name) { return entry<Entry>(name)(); }
  Entries registry() const { return iniEntries(platform::classRegistryPath().string()); }

  void* library_ = nullptr;
  std::string path_;
};

// Sections and entries that registering writes: the keys of the scripts, the
// object layer's Library entry of each class, and the type library.
Entries partEntries(const std::string& module) {
  const std::string appId = "{75853F2C-B0FD-4B89-9991-F3277CD4099D}";
  const std::string lib = "{27796B34-A6F1-4203-895D-EFA9AF2FEF29}";
  Entries e;
  // Indexing alone creates the section without entries. iniEntries lists a bare section the same
  // way, so both maps can compare equal.
  e["AppID"];
  e["AppID " + appId]["@"] = "TamrixOleDbProvider";
  e["AppID TamrixOleDbProvider.DLL"]["AppID"] = appId;
  e["CLSID"];
  struct Class {
    const char* clsid;
    const char* progId;
    const char* independent;
    const char* text;
  };
  const Class classes[] = {
      {"{5300B2A2-2CAC-4FA8-A8AA-FA8F4D8FFA14}", "TamrixOleDbProvider.TamrixProv.1", "TamrixOleDbProvider.TamrixProv",
       "Tamrix OLE DB Provider"},
      {"{66C4D0C5-C7CD-4228-8DD9-9DCBA5E86E0C}", "TamrixOleDbProviderLib.MyConnTab.1",
       "TamrixOleDbProviderLib.MyConnTab", "Tamrix OLE DB Connection Tab"},
      {"{EBDD1705-05E5-400C-B0FA-3D64F0E6C1F1}", "TamrixOleDbProviderLib.MyAdvTab.1", "TamrixOleDbProviderLib.MyAdvTab",
       "Tamrix OLE DB Advanced Tab"},
  };
  // Each class gives seven sections: its two ProgIDs, CurVer, its CLSID and three sections below
  // that, so the three classes make 21.
  for (const Class& c : classes) {
    const std::string key = std::string("CLSID ") + c.clsid;
    e[std::string("ProgID ") + c.progId] = {{"@", c.text}, {"CLSID", c.clsid}};
    e[std::string("ProgID ") + c.independent] = {{"@", c.text}, {"CLSID", c.clsid}};
    e[std::string("ProgID ") + c.independent + "\\CurVer"]["@"] = c.progId;
    e[key] = {{"@", c.text}, {"AppID", appId}, {"Library", module}, {"ProgID", c.progId}};
    e[key + "\\VersionIndependentProgID"]["@"] = c.independent;
    e[key + "\\InprocServer32"] = {{"@", module}, {"ThreadingModel", "Apartment"}};
    e[key + "\\TypeLib"]["@"] = lib;
  }
  // Only the first class is the provider itself, so the order of the array matters. These entries
  // must follow the loop, whose assignment to e[key] replaces the whole section.
  const std::string provider = std::string("CLSID ") + classes[0].clsid;
  e[provider]["OLEDB_SERVICES"] = "4294967295";
  e[provider + "\\OLE DB Provider"]["@"] = "Tamrix OLE DB Provider";
  e["TypeLib " + lib + " 1.0 0"] = {
      {"Library", module}, {"Name", "TamrixOleDbProviderLib"}, {"HelpString", "TamrixOleDbProvider 1.0 Type Library"}};
  return e;
}

// Whole maps are compared, so an entry too many fails the test just as a missing one does.
TEST_F(ProviderModule, RegisteringWritesExactlyTheEntriesAndAgainTheSame) {
  ASSERT_EQ(call("DllRegisterServer"), platform::kComOk);
  const Entries first = registry();
  EXPECT_EQ(first, partEntries(path_));
  ASSERT_EQ(call("DllRegisterServer"), platform::kComOk);
  EXPECT_EQ(registry(), first) << "a second registration rewrites the same values";
}

TEST_F(ProviderModule, UnregisteringRemovesTheEntriesButKeepsParentsAndOthers) {
  {
    std::filesystem::create_directories(platform::classRegistryPath().parent_path());
    // The surrounding block ends the stream, which flushes and closes the file before registry()
    // and the plug-in read it.
    std::ofstream seed(platform::classRegistryPath());
    seed << "[CLSID {11111111-2222-3333-4444-555555555555}]\nLibrary=/opt/other.so\n"
            "[ProgID Other.Thing]\nCLSID={11111111-2222-3333-4444-555555555555}\n";
  }
  const Entries before = registry();
  ASSERT_EQ(call("DllRegisterServer"), platform::kComOk);
  ASSERT_EQ(call("DllUnregisterServer"), platform::kComOk);
  Entries expected = before;
  // The bare parents AppID and CLSID were not in the seeded file; registering adds them and
  // unregistering leaves them, without entries of their own.
  expected["AppID"];
  expected["CLSID"];
  EXPECT_EQ(registry(), expected);
}

TEST_F(ProviderModule, TheLayerMakesTheDataSourceByClassIdAndProgId) {
  ASSERT_EQ(call("DllRegisterServer"), platform::kComOk);
  Guid clsid;
  ASSERT_EQ(platform::clsidFromProgId("TamrixOleDbProvider.TamrixProv", clsid), platform::kComOk);
  EXPECT_EQ(clsid, kClsidTamrixProv);
  platform::ObjectPtr<DbInitialize> source;
  ASSERT_EQ(platform::createInstance(kClsidTamrixProv, nullptr, kIidDbInitialize, source.putVoid()),
            platform::kComOk);
  platform::ObjectPtr<Persist> persist = source.query<Persist>(kIidPersist);
  ASSERT_TRUE(persist);
  Guid own;
  EXPECT_EQ(persist->getClassId(own), platform::kComOk);
  EXPECT_EQ(own, kClsidTamrixProv);
  // Aggregation hands out only the inner object's identity.
  platform::ObjectPtr<platform::ClassFactory> factory;
  ASSERT_EQ(platform::getClassObject(kClsidTamrixProv, platform::kIidClassFactory, factory.putVoid()),
            platform::kComOk);
  void* inner = nullptr;
  // Here persist merely plays the outer object. When aggregating, an outer object may ask for
  // nothing but IUnknown, so the request for kIidDbInitialize is refused and hands out no pointer.
  EXPECT_EQ(factory->createInstance(reinterpret_cast<platform::Unknown*>(persist.get()), kIidDbInitialize, &inner),
            platform::kComNoAggregation);
  EXPECT_EQ(inner, nullptr);
}

// Tells the engine's state from the error of an open that fails anyway, since the file does not
// exist: 702 is taken as not started, any other number as started. The number must be read before
// clear_error wipes it.
bool engineInitialised() {
  int handle = -1;
  (void)open_database_ex(&handle, 0, "/nonexistent/none.tdb", 0, 0, 0, "", "", "");
  const bool initialised = get_errno() != 702;
  (void)clear_error();
  return initialised;
}

TEST_F(ProviderModule, TheFirstClassObjectRequestStartsTheEngineAndTheUnloadCleansItUp) {
  const auto getClassObject = entry<ClassObjectEntry>("DllGetClassObject");
  // The library stays loaded between tests, so the engine may still run from earlier work. An
  // answer of kComOk shows that no object or lock is left, and the explicit clean-up then gives a
  // known stopped state.
  ASSERT_EQ(call("DllCanUnloadNow"), platform::kComOk);
  (void)tx_dbase_cleanup();
  ASSERT_FALSE(engineInitialised());

  const Guid unknown = platform::guidOf("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  // A non-null start value, so that the null check below proves the entry point cleared it.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(&unknown, &platform::kIidClassFactory, &object), kClassNotAvailable);
  EXPECT_EQ(object, nullptr);
  EXPECT_TRUE(engineInitialised()) << "an unknown class still starts the engine";

  platform::ObjectPtr<platform::ClassFactory> factory;
  ASSERT_EQ(getClassObject(&kClsidTamrixProv, &platform::kIidClassFactory, factory.putVoid()), platform::kComOk);
  platform::ObjectPtr<DbInitialize> source;
  ASSERT_EQ(factory->createInstance(nullptr, kIidDbInitialize, source.putVoid()), platform::kComOk);
  EXPECT_EQ(call("DllCanUnloadNow"), platform::kComAlready) << "a live data source keeps the module";
  EXPECT_TRUE(engineInitialised());
  ASSERT_EQ(factory->lockServer(true), platform::kComOk);
  source.reset();
  EXPECT_EQ(call("DllCanUnloadNow"), platform::kComAlready) << "so does a lock";
  ASSERT_EQ(factory->lockServer(false), platform::kComOk);
  // The factory is still held here, so a class object alone does not keep the module. This
  // affirmative answer is also what cleans up the engine; the refusal with the live data source
  // left it running.
  EXPECT_EQ(call("DllCanUnloadNow"), platform::kComOk);
  EXPECT_FALSE(engineInitialised());
  factory.reset();
  EXPECT_EQ(getClassObject(&kClsidTamrixProv, &platform::kIidClassFactory, factory.putVoid()), platform::kComOk);
  EXPECT_TRUE(engineInitialised()) << "a later request starts it again";
}

}  // namespace
}  // namespace tamrix::oledb
