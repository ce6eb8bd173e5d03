// The data source: its property sets before and after initialisation, the
// checks of Initialize against the database format (a table of Type, Path,
// Server and Object Types), the one test open through the engine, sessions
// and the data source's smaller answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dbengine/api/tx_dbase.h"
#include "oledb/prov_source.h"
#include "oledb/tests/provider_test_support.h"
#include "platform/com/error_info.h"
#include "platform/testing/test_support.h"

namespace tamrix::oledb {
namespace {

using platform::ComResult;
using platform::ObjectPtr;
using testing::textProperty;
using testing::programFixtures;
using testing::unsignedProperty;

// A workfile of two pages as the engine's workfile driver reads them.
std::string workfilePath() { return std::string(TAMRIX_ENGINE_DATA_DIR) + "/wf_pages.wf1"; }

// A native database made by the test, empty.
std::string madeDatabase() {
  // The static is set on the first call, so the database is made once per run and later calls give
  // the same path without making it again.
  static const std::string path = testing::emptyDatabase("provider.tdb");
  return path;
}

// Gives each test a new data source that is not yet initialised. init_ and props_ are two
// interfaces of that one object: values set through props_ are what initialize() on init_ then
// works with.
class DataSource : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)tx_dbase_initialise_ex2(nullptr, nullptr);
    ASSERT_EQ(CTamrixProvSource::create(nullptr, kIidDbInitialize, init_.putVoid()), platform::kComOk);
    props_ = init_.query<DbProperties>(kIidDbProperties);
    ASSERT_TRUE(props_);
    // Starts the test without error information, so that lastError() tells what the test's own
    // calls left behind.
    platform::comClearErrorInfo();
  }

  // The downcast holds because SetUp made the object with no outer one and asked for DbInitialize,
  // so init_ points into a CTamrixProvSource itself.
  CTamrixProvSource& source() { return *static_cast<CTamrixProvSource*>(init_.get()); }

  // Sets DBINIT values; every one must be taken.
  void setInit(std::vector<Property> values) {
    PropertySet set{kPropSetDbInit, std::move(values)};
    std::vector<PropertySet> sets{set};
    // A failed assertion leaves this helper only; the calling test runs on to its next check.
    ASSERT_EQ(props_->setProperties(sets), platform::kComOk);
    // The data source has to keep the values beyond this point, since the tests call initialize()
    // after the passed sets have been cleared.
    clearPropertySets(sets);
  }

  static std::string lastError() { return testing::lastErrorDescription(); }

  ObjectPtr<DbInitialize> init_;
  ObjectPtr<DbProperties> props_;
};

// An empty request asks for whatever is served at the moment. Before initialisation that is DBINIT
// alone, and leaving out the other sets is no error.
TEST_F(DataSource, OnlyDbInitIsServedBeforeInitialisationAndItsDefaultsAreThePartsOwn) {
  std::vector<PropertySet> sets;
  EXPECT_EQ(props_->getProperties({}, sets), platform::kComOk);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].set, kPropSetDbInit);
  ASSERT_EQ(sets[0].properties.size(), 12u);
  // The values below are read by position, so a property inserted into the set or moved within it
  // shifts these indexes.
  const auto& p = sets[0].properties;
  EXPECT_EQ(platform::bstrToText(p[1].value.bstr), "<default>");
  EXPECT_EQ(p[2].id, PROVPROP_PATH);
  EXPECT_EQ(p[3].value.type, platform::kVtUi4);
  EXPECT_EQ(p[3].value.u4, 1000000u);
  EXPECT_EQ(p[4].value.u4, 10000u);
  EXPECT_EQ(p[5].value.boolean, platform::kVariantTrue);
  EXPECT_EQ(platform::bstrToText(p[6].value.bstr), "Auto");
  EXPECT_EQ(p[10].value.u4, 4000u);
  EXPECT_EQ(platform::bstrToText(p[11].value.bstr), "all");
  // The path is optional as a property, although Initialize refuses some types without it; that
  // check depends on the type and is made later.
  EXPECT_EQ(p[2].options, kPropOptionsOptional);
  EXPECT_EQ(p[0].options, kPropOptionsRequired);
  clearPropertySets(sets);

  // Asking by name for a set that is not served yet does count as an error, unlike the empty
  // request above. The one property asked for fails, hence kDbErrorsOccurred and not the partial
  // result.
  const PropertyIdSet info[] = {{kPropSetDataSourceInfo, {kPropDsoThreadModel}}};
  EXPECT_EQ(props_->getProperties(info, sets), kDbErrorsOccurred);
  EXPECT_EQ(sets[0].properties[0].status, PropStatus::kNotSupported);
  clearPropertySets(sets);

  std::vector<PropertyInfoSet> infos;
  // One known and one unknown id: the call succeeds in part, and the answer holds an entry for the
  // known id alone, one for two ids asked.
  const PropertyIdSet described[] = {{kPropSetDbInit, {PROVPROP_TYPE, 9999}}};
  EXPECT_EQ(props_->getPropertyInfo(described, infos), kDbErrorsOccurredButSome);
  ASSERT_EQ(infos[0].infos.size(), 1u);
  EXPECT_EQ(infos[0].infos[0].description, "Type");
  EXPECT_EQ(infos[0].infos[0].type, platform::kVtBstr);
}

// Each property is judged by itself, so a bad one does not keep its neighbours from being set. One
// of the three is taken here, which makes the result partial.
TEST_F(DataSource, SettingChecksTheSetTheIdAndTheValue) {
  Property bad = textProperty(PROVPROP_MAXROWS, "many");
  // Numbers may come as text when the text can be converted: "25" is taken, while "many" above is
  // a bad value.
  Property converted = textProperty(PROVPROP_MAXOBJECTS, "25");
  Property unknown = unsignedProperty(7777, 1);
  PropertySet set{kPropSetDbInit, {bad, converted, unknown}};
  std::vector<PropertySet> sets{set};
  EXPECT_EQ(props_->setProperties(sets), kDbErrorsOccurredButSome);
  // The statuses are written into the sets that were passed, not into the local properties they
  // were copied from.
  EXPECT_EQ(sets[0].properties[0].status, PropStatus::kBadValue);
  EXPECT_EQ(sets[0].properties[1].status, PropStatus::kOk);
  EXPECT_EQ(sets[0].properties[2].status, PropStatus::kNotSupported);
  clearPropertySets(sets);

  // The set is known but cannot be set yet, so the status is kNotSettable, where the unknown id
  // above got kNotSupported.
  PropertySet early{kPropSetDataSource, {textProperty(kPropCurrentCatalog, "p")}};
  sets = {early};
  EXPECT_EQ(props_->setProperties(sets), kDbErrorsOccurred) << "DATASOURCE waits for initialisation";
  EXPECT_EQ(sets[0].properties[0].status, PropStatus::kNotSettable);
  clearPropertySets(sets);
}

TEST_F(DataSource, InitialisedItServesEverySetAndRefusesNewInitValues) {
  setInit({textProperty(PROVPROP_PATH, workfilePath())});
  ASSERT_EQ(init_->initialize(), platform::kComOk) << lastError();
  std::vector<PropertySet> sets;
  EXPECT_EQ(props_->getProperties({}, sets), platform::kComOk);
  std::vector<Guid> served;
  for (const PropertySet& s : sets) served.push_back(s.set);
  // The order is part of the check, and the lines below rely on it when they read the data source
  // information from sets[0].
  EXPECT_EQ(served, (std::vector<Guid>{kPropSetDataSourceInfo, kPropSetDbInit, kPropSetProvExtensions,
                                       kPropSetDataSource}));
  EXPECT_EQ(sets[0].properties[5].id, kPropDsoThreadModel);
  EXPECT_EQ(sets[0].properties[5].value.i4, 2);
  EXPECT_EQ(platform::bstrToText(sets[0].properties[4].value.bstr), "02.60");
  clearPropertySets(sets);

  // Two sets in one call, one refused and one taken: after initialisation the DBINIT values are
  // fixed, but the current catalog can still change.
  PropertySet late{kPropSetDbInit, {textProperty(PROVPROP_PATH, "other.wf1")}};
  PropertySet catalog{kPropSetDataSource, {textProperty(kPropCurrentCatalog, "Page2")}};
  sets = {late, catalog};
  EXPECT_EQ(props_->setProperties(sets), kDbErrorsOccurredButSome);
  EXPECT_EQ(sets[0].properties[0].status, PropStatus::kNotSettable);
  EXPECT_EQ(sets[1].properties[0].status, PropStatus::kOk) << "the current catalog stays settable";
  clearPropertySets(sets);

  EXPECT_EQ(init_->initialize(), kDbAlreadyInitialized);
  EXPECT_EQ(lastError(), "Initialize failed.");
  // Neither the refused "other.wf1" nor the second initialize() may have touched the settings in
  // use.
  EXPECT_EQ(source().connectionSettings().path, workfilePath());
}

// Uses the engine's handle numbers as evidence. The engine is stopped and started again so that no
// earlier database holds a number; if the open made by Initialize had kept handle 0, the open
// below would get another one.
TEST_F(DataSource, TheTestOpenLeavesNoDatabaseOpen) {
  setInit({textProperty(PROVPROP_PATH, madeDatabase())});
  (void)tx_dbase_cleanup();
  (void)tx_dbase_initialise_ex2(nullptr, nullptr);
  ASSERT_EQ(init_->initialize(), platform::kComOk) << lastError();
  // Starts at a value other than the expected 0, so that the 0 must come from the engine.
  int handle = -1;
  ASSERT_EQ(open_database_ex(&handle, 0, madeDatabase().c_str(), 0, 0, 0, "", "", ""), 0);
  EXPECT_EQ(handle, 0) << "the data source's handle was closed";
  (void)close_database(handle);
}

// SetUp has started the engine, so it is stopped again here. Initialize then has to start it by
// itself before its open can succeed.
TEST_F(DataSource, AnUninitialisedEngineIsStartedAndTheOpenTriedAgain) {
  setInit({textProperty(PROVPROP_PATH, madeDatabase())});
  (void)tx_dbase_cleanup();
  EXPECT_EQ(init_->initialize(), platform::kComOk) << lastError();
}

// One set of connection values, the result of Initialize and the settings stored afterwards. The
// stored settings are compared for the failing rows too.
struct InitCase {
  const char* name;
  const char* type;
  const char* path;  // "wf1" and "tdb" name the fixtures
  const char* server;
  const char* user;
  const char* objectTypes;
  ComResult result;
  const char* error;  // "" for success; "*" for the engine's own text
  // 0 for the automatic type, for an empty type and for a name that is no format, such as
  // "Spreadsheet". The same type name can give two ids: 11 with a server and 2 without one.
  int32_t formatId;
  // Trimmed and in lower case: "  Series " is stored as "series". A refused value is stored as
  // well, as "series,vector" shows.
  const char* storedTypes;
  // Differs from the given path in the row "server format, no name", where an empty path is stored
  // as "oledb".
  const char* storedPath;  // null: the path given
};

// A missing path, server, username or password gives kComInvalidArgument with a message naming it,
// while a bad object type or a failed open gives kComFailed. The two login rows differ in the
// username alone, so each reaches a different message.
TEST_F(DataSource, InitialiseChecksTypePathLoginAndObjectTypes) {
  const InitCase cases[] = {
      {"AUTO", "AUTO", "wf1", "", "", "all", platform::kComOk, "", 0, "all", nullptr},
      {"auto", "auto", "tdb", "", "", "all", platform::kComOk, "", 0, "all", nullptr},
      {"empty type", "", "wf1", "", "", "all", platform::kComOk, "", 0, "all", nullptr},
      {"automatic without path", "Auto", "", "", "", "all", platform::kComInvalidArgument,
       "Path is required for this type.", 0, "all", ""},
      {"no format name", "Spreadsheet", "wf1", "", "", "all", platform::kComOk, "", 0, "all", nullptr},
      {"short type code", "W", "wf1", "", "", "all", platform::kComOk, "", 18, "all", nullptr},
      {"type name", "tamrix", "tdb", "", "", "all", platform::kComOk, "", 1, "all", nullptr},
      {"FAME with server", "Fame", "db1", "localhost", "", "all", platform::kComFailed, "*", 11, "all", nullptr},
      {"FAME without path", "Fame", "", "", "", "all", platform::kComInvalidArgument,
       "Path is required for this type.", 2, "all", ""},
      {"server format, no name", "FRED", "", "", "", "all", platform::kComInvalidArgument,
       "Server is required for this type.", 23, "all", "oledb"},
      {"login format, no user", "KVBBase", "b", "srv", "", "all", platform::kComInvalidArgument,
       "Username is required for this type.", 10, "all", nullptr},
      {"login format, no password", "KVBBase", "b", "srv", "me", "all", platform::kComInvalidArgument,
       "Password is required for this type.", 10, "all", nullptr},
      {"series between blanks", "Auto", "wf1", "", "", "  Series ", platform::kComOk, "", 0, "series", nullptr},
      {"vector in capitals", "Auto", "wf1", "", "", "VECTOR", platform::kComOk, "", 0, "vector", nullptr},
      {"two type words", "Auto", "wf1", "", "", "series,vector", platform::kComFailed,
       "Invalid Object Types value.", 0, "series,vector", nullptr},
      {"missing file", "Auto", "/nonexistent/gone.wf1", "", "", "all", platform::kComFailed, "*", 0, "all",
       nullptr},
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs its own data source, since one that has been initialised refuses new DBINIT
    // values.
    ObjectPtr<DbInitialize> init;
    ASSERT_EQ(CTamrixProvSource::create(nullptr, kIidDbInitialize, init.putVoid()), platform::kComOk);
    ObjectPtr<DbProperties> props = init.query<DbProperties>(kIidDbProperties);
    std::string path = c.path;
    if (path == "wf1") path = workfilePath();
    if (path == "tdb") path = madeDatabase();
    // The password is not among the values, which is what the row "login format, no password"
    // depends on.
    PropertySet set{kPropSetDbInit,
                    {textProperty(PROVPROP_TYPE, c.type), textProperty(PROVPROP_PATH, path),
                     textProperty(PROVPROP_SERVER, c.server), textProperty(PROVPROP_USERNAME, c.user),
                     textProperty(PROVPROP_OBJECTTYPES, c.objectTypes)}};
    std::vector<PropertySet> sets{set};
    ASSERT_EQ(props->setProperties(sets), platform::kComOk);
    clearPropertySets(sets);
    // Cleared after the properties are set, so that what is found below comes from initialize().
    platform::comClearErrorInfo();
    EXPECT_EQ(init->initialize(), c.result);
    const auto info = platform::comTakeErrorInfo();
    if (std::string(c.error).empty()) {
      // The description is read only if the check fails, that is when there is an info to read it
      // from.
      EXPECT_FALSE(info) << info->description;
    } else {
      ASSERT_TRUE(info);
      EXPECT_EQ(info->source, kProvProgId);
      // The engine's wording is not fixed here; the text must be there and begin with a capital
      // letter.
      if (std::string(c.error) == "*") {
        EXPECT_FALSE(info->description.empty());
        // The cast matters because isupper is undefined for a negative char.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(info->description[0]))) << info->description;
      } else {
        EXPECT_EQ(info->description, c.error);
      }
    }
    // Read after failures as well, so the settings must be filled in before the check that refuses
    // them.
    const ConnectionSettings& s = static_cast<CTamrixProvSource*>(init.get())->connectionSettings();
    EXPECT_EQ(s.formatId, c.formatId);
    EXPECT_EQ(s.objectTypes, c.storedTypes);
    EXPECT_EQ(s.path, c.storedPath != nullptr ? std::string(c.storedPath) : path);
    if (c.result != platform::kComOk) {
      // A failed data source is not initialised: only DBINIT is served.
      std::vector<PropertySet> read;
      EXPECT_EQ(props->getProperties({}, read), platform::kComOk);
      EXPECT_EQ(read.size(), 1u);
      clearPropertySets(read);
    }
  }
}

TEST_F(DataSource, OpensTheDatabaseThatTheProgramWrote) {
  // Checked first because an empty directory would turn the path into "/provdb.tdb" and report a
  // missing file in place of the failed program.
  ASSERT_FALSE(programFixtures().empty()) << "provider_fixtures.prg failed";
  setInit({textProperty(PROVPROP_PATH, programFixtures() + "/provdb.tdb"), textProperty(PROVPROP_TYPE, "Tamrix")});
  EXPECT_EQ(init_->initialize(), platform::kComOk) << lastError();
  // Naming the type stores its id, 1; the same kind of file opened with the automatic type stores
  // 0, as in the table above.
  EXPECT_EQ(source().connectionSettings().formatId, 1);
}

TEST_F(DataSource, OpensAWorkfileThatTheProgramWrote) {
  ASSERT_FALSE(programFixtures().empty()) << "provider_fixtures.prg failed";
  for (const std::string& path :
       {programFixtures() + "/prov.wf1", std::string(TAMRIX_WORKFILE_DATA_DIR) + "/every_object.wf1"}) {
    // A new object for each path, as the path cannot be changed once the first one has been
    // initialised.
    ObjectPtr<DbInitialize> init;
    ASSERT_EQ(CTamrixProvSource::create(nullptr, kIidDbInitialize, init.putVoid()), platform::kComOk);
    ObjectPtr<DbProperties> props = init.query<DbProperties>(kIidDbProperties);
    std::vector<PropertySet> sets{PropertySet{kPropSetDbInit, {textProperty(PROVPROP_PATH, path)}}};
    ASSERT_EQ(props->setProperties(sets), platform::kComOk);
    clearPropertySets(sets);
    EXPECT_EQ(init->initialize(), platform::kComOk) << path << ": " << lastError();
  }
}

// Follows one data source through its life: no session before initialisation, no uninitialize()
// while a session is open, and new values accepted once it is uninitialised.
TEST_F(DataSource, SessionsHoldTheDataSourceAndCarryTheSettings) {
  ObjectPtr<DbCreateSession> create = init_.query<DbCreateSession>(kIidDbCreateSession);
  ASSERT_TRUE(create);
  ObjectPtr<GetDataSource> session;
  EXPECT_EQ(create->createSession(nullptr, kIidGetDataSource, session.putVoid()), platform::kComUnexpected);
  EXPECT_EQ(lastError(), "Could not create session.");

  setInit({textProperty(PROVPROP_PATH, workfilePath()), unsignedProperty(PROVPROP_MAXROWS, 7),
           textProperty(PROVPROP_PASSWORD, "secret")});
  ASSERT_EQ(init_->initialize(), platform::kComOk) << lastError();
  ASSERT_EQ(create->createSession(nullptr, kIidGetDataSource, session.putVoid()), platform::kComOk);
  EXPECT_EQ(source().openSessionCount(), 1);
  ObjectPtr<DbInitialize> back;
  ASSERT_EQ(session->getDataSource(kIidDbInitialize, back.putVoid()), platform::kComOk);
  // The session answers with the very data source that made it, not with a copy.
  EXPECT_EQ(back.get(), init_.get());
  // It is the open session that blocks this. The reference in back does not: it is still held when
  // the call succeeds below.
  EXPECT_EQ(init_->uninitialize(), kDbObjectOpen);
  // This drops the last reference to the session, which must take it off the data source's count
  // at once, from 1 to 0.
  session.reset();
  EXPECT_EQ(source().openSessionCount(), 0);
  EXPECT_EQ(init_->uninitialize(), platform::kComOk);
  // Sets the row limit alone, 9 in place of 7. The path given before the first initialize() has to
  // survive uninitialize(), or the automatic type would fail for want of one.
  setInit({unsignedProperty(PROVPROP_MAXROWS, 9)});
  EXPECT_EQ(init_->initialize(), platform::kComOk);
  EXPECT_EQ(source().connectionSettings().maxRows, 9u);
}

TEST_F(DataSource, ErrorInfoPagesAndServices) {
  ObjectPtr<platform::SupportErrorInfo> support =
      init_.query<platform::SupportErrorInfo>(platform::kIidSupportErrorInfo);
  ASSERT_TRUE(support);
  EXPECT_EQ(support->interfaceSupportsErrorInfo(kIidDbInitialize), platform::kComOk);
  EXPECT_EQ(support->interfaceSupportsErrorInfo(kIidDbCreateSession), platform::kComOk);
  // An interface not covered by error information gets kComAlready here, which is not kComOk, so
  // callers have to compare the exact result.
  EXPECT_EQ(support->interfaceSupportsErrorInfo(kIidDbProperties), platform::kComAlready);

  ObjectPtr<SpecifyPropertyPages> pages = init_.query<SpecifyPropertyPages>(kIidSpecifyPropertyPages);
  std::vector<Guid> list;
  ASSERT_EQ(pages->getPages(list), platform::kComOk);
  EXPECT_EQ(list, (std::vector<Guid>{kClsidMyConnTab, kClsidMyAdvTab}));

  ObjectPtr<ServiceProvider> services = init_.query<ServiceProvider>(kIidServiceProvider);
  ObjectPtr<SpecifyPropertyPages> viaService;
  EXPECT_EQ(services->queryService(kSvcDslPropertyPages, kIidSpecifyPropertyPages, viaService.putVoid()),
            platform::kComOk);
  // The service is the data source itself: asking through queryService leads to the same interface
  // as asking the object directly.
  EXPECT_EQ(viaService.get(), pages.get());
  // Starts as a pointer that is not null, so the check below proves that a refused query clears
  // it.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(services->queryService(kIidPersist, kIidSpecifyPropertyPages, &none), platform::kComNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(services->queryService(kSvcDslPropertyPages, kIidPersist, nullptr), platform::kComNullPointer);
}

}  // namespace
}  // namespace tamrix::oledb
