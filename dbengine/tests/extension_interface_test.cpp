/*
 * Checks the database extension contract from both sides: the C++ interfaces as called through raw
 * table slots, and the type library that describes the same interfaces, enumerations and error
 * codes. Fake manager and database objects, created through a registered class factory, append
 * their method names to the shared list calls, which is compared with the row tables in slot
 * order. The same row tables are then held against the type library, so code and description
 * cannot drift apart unnoticed. Further tests cover result code conversion, the client info string
 * and registration of the built library file.
 */
#include "dbengine/server/extension_interface.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "dbengine/server/extension_type_library.h"
#include "platform/com/class_registry.h"
#include "platform/com/type_library.h"
#include "platform/testing/dispatch_fakes.h"

namespace tamrix {
namespace {

using platform::Bstr;
using platform::ComResult;
using platform::Guid;
using platform::Variant;

// SetUp registers the factory under this id, and the object test finds it again from the id's text
// form.
constexpr Guid kClsidTestExtension = platform::guidOf("{3C2B1A09-8F7E-4D6C-9B5A-493827160504}");

// What each method reports when it is called: its own name.
std::vector<std::string> calls;

// Returns success so that a fake method can log and answer in one expression; OpenDb ignores the
// result because it has more to do.
ComResult record(const char* name) {
  calls.emplace_back(name);
  return platform::kComOk;
}

// The common part of the test objects: interface queries, one reference
// count, and the late-bound operations, which the engine never uses.
template <class Interface>
class TestObject : public testing::EarlyBoundOnly<Interface> {
 public:
  // The reference count starts at 0, not 1, so whoever creates an object must call addRef before
  // handing it on; otherwise the first release would wrap the unsigned count and never delete.
  TestObject(const Guid& iid, int32_t& alive) : iid_(iid), alive_(alive) { ++alive_; }
  ComResult queryInterface(const Guid& iid, void** object) override {
    // Answers for the two base interfaces and the one given to the constructor. Success adds a
    // reference that the caller must release; a refusal sets the output to null.
    if (iid == platform::kIidUnknown || iid == platform::kIidDispatch || iid == iid_) {
      *object = static_cast<Interface*>(this);
      this->addRef();
      return platform::kComOk;
    }
    *object = nullptr;
    return platform::kComNoInterface;
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    // The new count is kept in a local because the member is gone once the object has deleted
    // itself.
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Virtual because release deletes through this base class, and the derived part must be
  // destroyed too. The decrement lets the fixture notice objects that were never released.
  virtual ~TestObject() { --alive_; }

 private:
  Guid iid_;
  // Refers to the fixture's counter, so the objects must not outlive the fixture.
  int32_t& alive_;
  uint32_t references_ = 0;
};

// The order of the overrides here has no influence on the slots: those follow the declaration
// order in IDatabase, which is what the slot calls test.
class TestDatabase final : public TestObject<IDatabase> {
 public:
  explicit TestDatabase(int32_t& alive) : TestObject(kIidDatabase, alive) {}
  ComResult Close() override { return record("Close"); }
  ComResult GetAttributes(Variant*) override { return record("GetAttributes"); }
  ComResult SetAttributes(const Variant&) override { return record("SetAttributes"); }
  ComResult SearchByBrowser(const Variant&, Bstr*, Variant*) override { return record("SearchByBrowser"); }
  ComResult SearchByAttributes(Bstr, Bstr) override { return record("SearchByAttributes"); }
  ComResult SearchNext(Bstr*, Variant*, VariantBool*) override { return record("SearchNext"); }
  ComResult SearchAbort() override { return record("SearchAbort"); }
  ComResult ReadObjectAttributes(Bstr, Bstr, Variant*) override { return record("ReadObjectAttributes"); }
  ComResult ReadObject(Bstr, Bstr, Variant*, Variant*, Variant*) override { return record("ReadObject"); }
  ComResult ReadObjects(const Variant&, const Variant&, Variant*, Variant*, Variant*) override {
    return record("ReadObjects");
  }
  ComResult WriteObject(Bstr*, const Variant&, const Variant&, const Variant&, WriteType) override {
    return record("WriteObject");
  }
  ComResult WriteObjects(Variant*, Variant*, const Variant&, const Variant&, const Variant&,
                         WriteType) override {
    return record("WriteObjects");
  }
  ComResult DeleteObject(Bstr) override { return record("DeleteObject"); }
  ComResult CopyObject(Bstr, Bstr*, VariantBool) override { return record("CopyObject"); }
  ComResult RenameObject(Bstr, Bstr) override { return record("RenameObject"); }
  ComResult ListObjectAttributes(Bstr*, Bstr, VariantBool*) override {
    return record("ListObjectAttributes");
  }
  ComResult BeginWrite(Bstr) override { return record("BeginWrite"); }
  ComResult EndWrite(int32_t) override { return record("EndWrite"); }
  // Records nothing, unlike its neighbours, so the test recognises this slot by its result and
  // leaves the name out of the expected list.
  ComResult GetCommandIds(Variant*) override { return platform::kComNotImplemented; }
  ComResult DoCommand(Bstr, const Variant&, Variant*) override { return record("DoCommand"); }
};

class TestManager final : public TestObject<IDatabaseManager> {
 public:
  // The counter is passed to the base class and also kept here, because the base's reference is
  // private and OpenDb needs it for the databases it creates.
  explicit TestManager(int32_t& alive) : TestObject(kIidDatabaseManager, alive), alive_(alive) {}
  ComResult Close() override { return record("Close"); }
  ComResult GetAttributes(Bstr, Variant*) override { return record("GetAttributes"); }
  ComResult SetPreferences(Bstr) override { return record("SetPreferences"); }
  ComResult ConfigurePreferences(Bstr, Bstr, Bstr, Bstr*, VariantBool*) override {
    return record("ConfigurePreferences");
  }
  ComResult GetDatabaseIds(Bstr, Bstr, Bstr, Variant*) override { return record("GetDatabaseIds"); }
  // Hands out a new database with one reference that belongs to the caller, who must release it
  // once. The arguments are not looked at, so null strings are fine.
  ComResult OpenDb(Bstr, OpenCreateMode, ReadWriteMode, Bstr, Bstr, Bstr, IDatabase** ppApp) override {
    record("OpenDb");
    auto* database = new TestDatabase(alive_);
    // Raises the count from 0 to 1; the test later adopts this reference instead of adding
    // another.
    database->addRef();
    *ppApp = database;
    return platform::kComOk;
  }
  ComResult DeleteDb(Bstr, Bstr, Bstr, Bstr, VariantBool*) override { return record("DeleteDb"); }
  ComResult RenameDb(Bstr, Bstr, Bstr, Bstr, Bstr, VariantBool*) override { return record("RenameDb"); }
  ComResult CopyDb(Bstr, Bstr, Bstr, Bstr, Bstr, VariantBool, VariantBool*) override {
    return record("CopyDb");
  }
  ComResult ProposeName(Bstr*, DbFormat, Bstr, VariantBool*) override { return record("ProposeName"); }
  ComResult AdjustSearchNamePattern(Bstr*) override { return record("AdjustSearchNamePattern"); }

 private:
  int32_t& alive_;
};

// Lives as a member of the fixture and is not reference counted, so its queryInterface adds no
// reference and its release never deletes.
class TestFactory final : public platform::ClassFactory {
 public:
  explicit TestFactory(int32_t& alive) : alive_(alive) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    *object = iid == platform::kIidClassFactory || iid == platform::kIidUnknown ? this : nullptr;
    return *object != nullptr ? platform::kComOk : platform::kComNoInterface;
  }
  // Fixed answers in place of a count: 2 and 1 never suggest that the last reference has gone.
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  ComResult createInstance(platform::Unknown*, const Guid& iid, void** object) override {
    auto* manager = new TestManager(alive_);
    // Holds the manager during the query. On success the count goes 1, 2, then back to 1 for the
    // caller; if the interface is refused, it goes from 1 to 0 and the release below deletes the
    // manager, so nothing leaks.
    manager->addRef();
    const ComResult result = manager->queryInterface(iid, object);
    manager->release();
    return result;
  }
  ComResult lockServer(bool) override { return platform::kComOk; }

 private:
  // Passed on to each manager, and from there to its databases, so one counter covers both kinds
  // of object.
  int32_t& alive_;
};

// A call through slot `slot` of the object's table, as a caller built
// separately makes it: the object is the first argument.
template <class... Args>
ComResult callSlot(void* object, int32_t slot, Args... args) {
  // The first word of the object points to its function table. This relies on the platform's C++
  // object layout and on the object pointer being passed like an ordinary first argument.
  void** table = *static_cast<void***>(object);
  using Entry = ComResult (*)(void*, Args...);
  // The cast is unchecked: Args must match the method's declared parameter types exactly, or the
  // callee reads its arguments wrongly.
  return reinterpret_cast<Entry>(table[slot])(object, args...);
}

// The position of a row is the slot, while dispid is the number for late-bound calls. The two are
// independent: DeleteDb is row 6 but has dispid 10.
struct MethodRow {
  const char* name;
  int32_t dispid;
};

// The contract's tables, in slot order.
const std::vector<MethodRow> kManagerRows = {{"Close", 0},
                                             {"GetAttributes", 1},
                                             {"SetPreferences", 2},
                                             {"ConfigurePreferences", 3},
                                             {"GetDatabaseIds", 4},
                                             {"OpenDb", 5},
                                             {"DeleteDb", 10},
                                             {"RenameDb", 11},
                                             {"CopyDb", 12},
                                             {"ProposeName", 13},
                                             {"AdjustSearchNamePattern", 14}};
// WriteObjects stands in row 11 with dispid 20, so the rows after it run one behind: DeleteObject
// is row 12 with dispid 11. Sorting the rows by dispid would break both the slot test and the type
// library test.
const std::vector<MethodRow> kDatabaseRows = {{"Close", 0},
                                              {"GetAttributes", 1},
                                              {"SetAttributes", 2},
                                              {"SearchByBrowser", 3},
                                              {"SearchByAttributes", 4},
                                              {"SearchNext", 5},
                                              {"SearchAbort", 6},
                                              {"ReadObjectAttributes", 7},
                                              {"ReadObject", 8},
                                              {"ReadObjects", 9},
                                              {"WriteObject", 10},
                                              {"WriteObjects", 20},
                                              {"DeleteObject", 11},
                                              {"CopyObject", 12},
                                              {"RenameObject", 13},
                                              {"ListObjectAttributes", 14},
                                              {"BeginWrite", 15},
                                              {"EndWrite", 16},
                                              {"GetCommandIds", 17},
                                              {"DoCommand", 18}};

class ExtensionObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)platform::comInitialise();
    // The list is shared by the whole file, so names left by an earlier test must go first.
    calls.clear();
    ASSERT_EQ(platform::registerClassObject(kClsidTestExtension, &factory, cookie), platform::kComOk);
  }
  void TearDown() override {
    (void)platform::revokeClassObject(cookie);
    platform::comUninitialise();
    // By now the test body's object pointers are destroyed, so a count above 0 means a reference
    // was taken and not given back.
    EXPECT_EQ(alive, 0) << "every object released";
  }
  // Declared before the factory, which keeps a reference to it.
  int32_t alive = 0;
  TestFactory factory{alive};
  uint32_t cookie = 0;
};

TEST_F(ExtensionObjects, AManagerAnswersItsInterfacesAndIsCalledThroughItsSlotsInContractOrder) {
  Guid clsid;
  // The lookup is given the id in its text form instead of a registered name, and must return the
  // same id.
  ASSERT_EQ(platform::clsidFromProgId(platform::guidText(kClsidTestExtension), clsid), platform::kComOk);
  platform::ObjectPtr<platform::Unknown> object;
  ASSERT_EQ(platform::createInstance(clsid, nullptr, platform::kIidUnknown, object.putVoid()),
            platform::kComOk);
  platform::ObjectPtr<IDatabaseManager> manager = object.query<IDatabaseManager>(kIidDatabaseManager);
  ASSERT_TRUE(manager);
  // The manager must refuse the database interface; a wrong yes here would let a caller use the
  // wrong table.
  EXPECT_FALSE(object.query<IDatabase>(kIidDatabase)) << "a manager is no database";
  platform::ObjectPtr<platform::Dispatch> dispatch = object.query<platform::Dispatch>(platform::kIidDispatch);
  EXPECT_TRUE(dispatch);

  void* m = manager.get();
  // The contract's own methods start after the entries inherited from Dispatch, so slot first + n
  // belongs to row n.
  const int32_t first = platform::kDispatchSlots;
  // Null strings and empty values are enough, since the fakes ignore their inputs; only the types
  // matter for the call.
  Bstr text = nullptr;
  Variant v;
  VariantBool flag = 0;
  IDatabase* opened = nullptr;
  EXPECT_EQ(callSlot(m, first + 0), platform::kComOk);
  callSlot(m, first + 1, text, &v);
  callSlot(m, first + 2, text);
  callSlot(m, first + 3, text, text, text, &text, &flag);
  callSlot(m, first + 4, text, text, text, &v);
  // The one manager call here with an output that is used later: it leaves the new database in
  // opened.
  callSlot(m, first + 5, text, OpenCreateMode::FileOpen, ReadWriteMode::FileReadOnly, text, text, text,
           &opened);
  callSlot(m, first + 6, text, text, text, text, &flag);
  callSlot(m, first + 7, text, text, text, text, text, &flag);
  // Written as VariantBool{0} because a plain 0 would be deduced as int and change the type of the
  // called function.
  callSlot(m, first + 8, text, text, text, text, text, VariantBool{0}, &flag);
  callSlot(m, first + 9, &text, DbFormat::SameAsSelf, text, &flag);
  callSlot(m, first + 10, &text);
  std::vector<std::string> expected;
  for (const MethodRow& row : kManagerRows) expected.emplace_back(row.name);
  // Equal lists mean that each of the 11 slots reached its own method; two swapped methods would
  // show up as two swapped names.
  EXPECT_EQ(calls, expected);

  // The database that OpenDb gave, through its own slots.
  ASSERT_NE(opened, nullptr);
  // Takes over the reference that OpenDb added. Adding another here would leave the database alive
  // and fail the check in TearDown.
  platform::ObjectPtr<IDatabase> database = platform::ObjectPtr<IDatabase>::adopt(opened);
  EXPECT_FALSE(database.query<IDatabaseManager>(kIidDatabaseManager));
  // Drops the manager's names so that the next comparison covers the database alone.
  calls.clear();
  void* d = database.get();
  const Variant& in = v;
  callSlot(d, first + 0);
  callSlot(d, first + 1, &v);
  // The argument types are spelled out because deduction would turn the reference into a Variant
  // passed by value, which is not what SetAttributes takes. The same holds for the other calls
  // with const Variant& parameters.
  callSlot<const Variant&>(d, first + 2, in);
  callSlot<const Variant&, Bstr*, Variant*>(d, first + 3, in, &text, &v);
  callSlot(d, first + 4, text, text);
  callSlot(d, first + 5, &text, &v, &flag);
  callSlot(d, first + 6);
  callSlot(d, first + 7, text, text, &v);
  callSlot(d, first + 8, text, text, &v, &v, &v);
  callSlot<const Variant&, const Variant&, Variant*, Variant*, Variant*>(d, first + 9, in, in, &v, &v, &v);
  callSlot<Bstr*, const Variant&, const Variant&, const Variant&, WriteType>(d, first + 10, &text, in, in, in,
                                                                             WriteType::WriteUpdate);
  // Slot 11, although the method's dispid is 20.
  callSlot<Variant*, Variant*, const Variant&, const Variant&, const Variant&, WriteType>(
      d, first + 11, &v, &v, in, in, in, WriteType::WriteOverwrite);
  callSlot(d, first + 12, text);
  callSlot(d, first + 13, text, &text, VariantBool{0});
  callSlot(d, first + 14, text, text);
  callSlot(d, first + 15, &text, text, &flag);
  callSlot(d, first + 16, text);
  callSlot(d, first + 17, int32_t{0});
  // GetCommandIds is the one slot checked by its result, as its fake leaves no name behind.
  EXPECT_EQ(callSlot(d, first + 18, &v), platform::kComNotImplemented);
  callSlot<Bstr, const Variant&, Variant*>(d, first + 19, text, in, &v);
  expected.clear();
  for (const MethodRow& row : kDatabaseRows) {
    // Leaves 19 of the 20 rows, matching the names that the fakes recorded.
    if (std::string(row.name) != "GetCommandIds") expected.emplace_back(row.name);
  }
  EXPECT_EQ(calls, expected);
}

TEST(ExtensionTypeLibrary, InterfacesMethodsAndDispatchIdsAreTheContracts) {
  const platform::TypeLibraryDescription& library = tamrix_tdx_type_library();
  EXPECT_EQ(library.name, "TamrixTdx");
  EXPECT_EQ(platform::guidText(library.libid), "{03FF96C6-3C5E-4B3F-9308-04E48DA61D10}");
  EXPECT_EQ(library.majorVersion, 1);
  EXPECT_EQ(library.minorVersion, 0);
  EXPECT_EQ(library.locale, 1033u);
  EXPECT_EQ(library.helpString, "Tamrix Database Extension 1.0 Type Library");
  ASSERT_EQ(library.imports.size(), 1u);
  EXPECT_EQ(library.imports[0], "stdole2");

  struct InterfaceRow {
    const char* name;
    const char* iid;
    const char* base;
    // Points to the row tables used by the slot test, so a method moved in just one of the two
    // places makes a test fail.
    const std::vector<MethodRow>* methods;
  };
  const std::vector<MethodRow> browser = {{"TamrixEvent", 1}};
  const std::vector<MethodRow> events = {{"BrowserEvent", 1}};
  const InterfaceRow rows[] = {
      {"IDatabaseManager", "{8C44DA8C-179B-477C-9E97-DE35092DC7D5}", "IDispatch", &kManagerRows},
      {"IDatabase", "{005FFA26-FD83-4468-A47D-A2293313F1F7}", "IDispatch", &kDatabaseRows},
      {"IDatabaseBrowser", "{B9543127-1E4B-4044-92CB-A6FC816E42F2}", "IDispatch", &browser},
      {"IDatabaseBrowserEvents", "{EFBA724E-4A84-4CCD-BA61-DA0BF372FF81}", "IUnknown", &events},
  };
  // Also catches an added interface, which the loop over the expected rows would not see.
  ASSERT_EQ(library.interfaces.size(), std::size(rows));
  for (const InterfaceRow& row : rows) {
    SCOPED_TRACE(row.name);
    const platform::InterfaceDescription* d = platform::findInterfaceByName(library, row.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(platform::guidText(d->iid), row.iid);
    EXPECT_EQ(d->base, row.base);
    // Must hold before the loop below, which uses one index for both lists.
    ASSERT_EQ(d->methods.size(), row.methods->size());
    for (size_t i = 0; i < d->methods.size(); ++i) {
      EXPECT_EQ(d->methods[i].name, (*row.methods)[i].name);
      EXPECT_EQ(d->methods[i].dispid, (*row.methods)[i].dispid);
      // An interface based on IUnknown inherits fewer entries than one based on IDispatch, so its
      // own methods begin at an earlier slot.
      const int32_t first = d->base == "IDispatch" ? platform::kDispatchSlots : platform::kUnknownSlots;
      EXPECT_EQ(platform::methodSlot(*d, d->methods[i]), first + static_cast<int32_t>(i));
    }
  }
  // The C++ declarations use the same identifiers.
  EXPECT_EQ(platform::findInterface(library, kIidDatabaseManager)->name, "IDatabaseManager");
  EXPECT_EQ(platform::findInterface(library, kIidDatabaseBrowserEvents)->name, "IDatabaseBrowserEvents");

  const platform::InterfaceDescription& manager = *platform::findInterfaceByName(library, "IDatabaseManager");
  EXPECT_EQ(manager.helpString, "Tamrix Database Extension Database Manager Interface.");
  EXPECT_EQ(manager.flags,
            platform::kInterfaceDual | platform::kInterfaceOleAutomation | platform::kInterfaceNonExtensible);
  // The lower-case spelling is deliberate: the lookup by name must find CopyDb regardless of case.
  const platform::MethodDescription& copyDb = *platform::findMethodByName(manager, "copydb");
  ASSERT_EQ(copyDb.parameters.size(), 7u);
  EXPECT_EQ(copyDb.parameters[5].name, "overwrite");
  EXPECT_EQ(copyDb.parameters[5].flags, 0) << "no direction attribute";
  EXPECT_EQ(copyDb.parameters[6].flags, platform::kParamOut | platform::kParamRetval);
  const platform::InterfaceDescription& database = *platform::findInterfaceByName(library, "IDatabase");
  // Found by dispid, not by slot: 12 is CopyObject, whereas row 12 of the table is DeleteObject.
  const platform::MethodDescription& copyObject = *platform::findMethodByDispid(database, 12);
  EXPECT_EQ(copyObject.name, "CopyObject");
  EXPECT_EQ(copyObject.parameters[1].flags, platform::kParamIn | platform::kParamOut);
  EXPECT_EQ(copyObject.parameters[2].flags, platform::kParamIn | platform::kParamOptional);
  EXPECT_EQ(platform::findMethodByDispid(database, 20)->name, "WriteObjects");
  // The dispids jump from 18 to 20, and a number in the gap must give null, not a neighbouring
  // method.
  EXPECT_EQ(platform::findMethodByDispid(database, 19), nullptr);
}

TEST(ExtensionTypeLibrary, EnumerationsAndErrorCodes) {
  const platform::TypeLibraryDescription& library = tamrix_tdx_type_library();
  struct EnumRow {
    const char* name;
    const char* guid;
    // The count together with the last name and value pins the end of each enumeration without
    // listing all its members.
    size_t members;
    const char* last;
    int32_t lastValue;
  };
  const EnumRow rows[] = {
      {"OpenCreateMode", "{19918C45-3CAB-46F8-A593-27954DD1B353}", 4, "FileOverwrite", 3},
      {"ReadWriteMode", "{7858C72A-5E31-4BF7-80A9-AD470399CA6B}", 2, "FileReadWrite", 1},
      {"WriteType", "{69DE838F-52E9-4090-B875-3DE30A22283E}", 5, "WriteProtect", 4},
      {"DbFormat", "{A4AAADDB-7CDD-461A-AC7C-A0BFBD6520E3}", 3, "TamrixWorkfile", 18},
      {"MessageId", "{51BC508A-F2DB-4131-8206-9B3B5423EADF}", 5, "Activate", 10},
      {"ErrorCode", "{00000000-0000-0000-0000-000000000000}", 100, "FOREIGN_CONFIGURATION_REQUIRED",
       static_cast<int32_t>(0x80040200u + 1612)},
  };
  ASSERT_EQ(library.enumerations.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Compared by index, so the order of the enumerations is checked as well; the code after the
    // loop needs ErrorCode to be last.
    const platform::EnumDescription& e = library.enumerations[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(e.name, rows[i].name);
    EXPECT_EQ(platform::guidText(e.guid), rows[i].guid);
    ASSERT_EQ(e.members.size(), rows[i].members);
    EXPECT_EQ(e.members.back().name, rows[i].last);
    EXPECT_EQ(e.members.back().value, rows[i].lastValue);
  }
  // Each run of error codes is consecutive from its first member.
  const platform::EnumDescription& errors = library.enumerations.back();
  EXPECT_EQ(errors.members[0].name, "FILE_HANDLES_EXHAUSTED");
  // 0x80040264 is the base 0x80040200 plus 0x64, so the first engine code is 100.
  EXPECT_EQ(static_cast<uint32_t>(errors.members[0].value), 0x80040264u);
  // Starts at 1 because the first member opens a run without being compared with a predecessor.
  int32_t runs = 1;
  for (size_t i = 1; i < errors.members.size(); ++i) {
    const int32_t code = engine_code_of_result(errors.members[i].value);
    const int32_t previous = engine_code_of_result(errors.members[i - 1].value);
    // A step other than +1 starts a new run, which must begin at a multiple of 100: after a code
    // such as 105, 106 continues the run and 200 opens the next. A duplicated code would also
    // count as a break and fail the check.
    if (code != previous + 1) {
      ++runs;
      EXPECT_EQ(code % 100, 0) << errors.members[i].name;
    }
  }
  EXPECT_EQ(runs, 8);

  struct ResultRow {
    uint32_t result;
    int32_t code;
  };
  // The conversion subtracts 0x80040200: 0x800403F5 gives 0x1F5, or 501, and 0x8004FFFF gives
  // 0xFDFF, or 65023. A result just below the base, or from another range such as 0x80070005,
  // gives 0. 0x80004001, the standard "not implemented" result, is a special case with its own
  // code, 1613.
  const ResultRow results[] = {{0x800403F5u, 501},   {0x80004001u, 1613}, {0x80040200u, 0},
                               {0x8004FFFFu, 65023}, {0x80070005u, 0},    {0x800401FFu, 0}};
  for (const ResultRow& r : results) {
    EXPECT_EQ(engine_code_of_result(static_cast<ComResult>(r.result)), r.code) << std::hex << r.result;
  }
  // The opposite direction: 501 goes back to the result that the first row started from.
  EXPECT_EQ(static_cast<uint32_t>(extension_error_code(501)), 0x800403F5u);
}

TEST(ExtensionClientInfo, TheBuildDateAndProcessDescribeTheClient) {
  // The date has the form of the compiler's __DATE__, which pads a one-digit day with a blank; the
  // output has a zero instead, so "Mar  5" becomes 03-05.
  EXPECT_EQ(client_info_string_for("Mar  5 2012", 4312), "Tamrix7 2012-03-05 (pid=4312)");
  EXPECT_EQ(client_info_string_for("Dec 31 1999", 7), "Tamrix7 1999-12-31 (pid=7)");
  // A date that cannot be read is left out with its blank.
  EXPECT_EQ(client_info_string_for("Foo 99 20x2", 12), "Tamrix7 (pid=12)");
  EXPECT_EQ(client_info_string_for(nullptr, 12), "Tamrix7 (pid=12)");
  // This build's date, in the form that the build date text reads to.
  const std::string info = client_info_string();
  // Each '#' stands for a digit, as the build date differs from build to build; the other
  // characters must match exactly.
  const std::string shape = "Tamrix7 ####-##-## (pid=";
  // The process number and the closing bracket follow the shape, so the text must be longer. This
  // also keeps the indexing below in range.
  ASSERT_GT(info.size(), shape.size()) << info;
  for (size_t i = 0; i < shape.size(); ++i) {
    // The cast matters because isdigit is undefined for negative char values.
    EXPECT_TRUE(shape[i] == '#' ? std::isdigit(static_cast<unsigned char>(info[i])) != 0
                                : info[i] == shape[i])
        << info;
  }
  EXPECT_EQ(info.back(), ')');
}

TEST(ExtensionTypeLibrary, TheLibraryFileRegistersTheTypeLibraryItCarries) {
  const std::string library = std::string(TAMRIX_TX_DBASE_DIR) + "/libtx_dbase.so";
  const platform::TypeLibraryDescription& tdx = tamrix_tdx_type_library();
  const platform::TypeLibraryDescription* carried = nullptr;
  void* module = nullptr;
  // On success the module stays loaded and must be released; the description is read before that
  // happens.
  ASSERT_EQ(platform::loadTypeLibraryFromModule(library, kTamrixTdxResourceId, carried, module),
            platform::kComOk);
  EXPECT_EQ(carried->name, "TamrixTdx");
  EXPECT_EQ(carried->interfaces.size(), 4u);
  platform::releaseTypeLibraryModule(module);
  // Resource 2 holds no type library, and the failure is reported like that of a file that cannot
  // be loaded.
  EXPECT_EQ(platform::loadTypeLibraryFromModule(library, 2, carried, module),
            platform::kComCannotLoadLibrary);

  ASSERT_EQ(register_type_library_of(library.c_str()), platform::kComOk);
  // The entry is found by library id, version 1.0 and locale 1033, and must lead back to the very
  // path that was registered.
  EXPECT_EQ(platform::registeredTypeLibraryPath(tdx.libid, 1, 0, 1033), library);
  EXPECT_EQ(unregister_type_library_of(library.c_str()), platform::kComOk);
  EXPECT_FALSE(platform::registeredTypeLibraryPath(tdx.libid, 1, 0, 1033).has_value());
  // Removing it a second time is reported as an error, not silently accepted. The sequence also
  // leaves no registration behind for other tests.
  EXPECT_EQ(unregister_type_library_of(library.c_str()), platform::kComLibraryNotRegistered);
  // A path without a file must fail at loading.
  EXPECT_EQ(register_type_library_of((library + ".missing").c_str()), platform::kComCannotLoadLibrary);
}

}  // namespace
}  // namespace tamrix
