// The session's own work on the database: opened on demand (with the engine
// started once when it was not), the current or initial catalog's page
// activated on every connect, the page's time-index series learned, and
// the database closed by the execution's scope and with the session.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbengine/api/tx_dbase.h"
#include "oledb/prov_session.h"
#include "oledb/prov_source.h"
#include "oledb/provider_log.h"
#include "oledb/tests/provider_test_support.h"
#include "platform/com/error_info.h"
#include "platform/testing/test_support.h"

namespace tamrix::oledb {
namespace {

using platform::ObjectPtr;
using testing::textProperty;

// Two pages: Page1 (quarterly) without identifier series, Page2 (undated)
// naming ID1 and DATEID with ID1 as its time index (dbengine's
// make_workfile_fixtures.py).
std::string pagesWorkfile() { return std::string(TAMRIX_ENGINE_DATA_DIR) + "/wf_pages.wf1"; }

class Session : public ::testing::Test {
 protected:
  void open(const std::string& path, std::vector<Property> more = {}) {
    init_ = testing::initialisedSource(path, std::move(more));
    ASSERT_TRUE(init_);
    props_ = init_.query<DbProperties>(kIidDbProperties);
    session_ = testing::sessionOf<GetDataSource>(*init_.get(), kIidGetDataSource);
    ASSERT_TRUE(session_);
    platform::comClearErrorInfo();
  }
  CTamrixProvSession& session() { return *static_cast<CTamrixProvSession*>(session_.get()); }
  void setCurrentCatalog(std::string_view page) {
    std::vector<PropertySet> sets{PropertySet{kPropSetDataSource, {textProperty(kPropCurrentCatalog, page)}}};
    ASSERT_EQ(props_->setProperties(sets), platform::kComOk);
    clearPropertySets(sets);
  }
  static std::string lastError() { return testing::lastErrorDescription(); }

  ObjectPtr<DbInitialize> init_;
  ObjectPtr<DbProperties> props_;
  ObjectPtr<GetDataSource> session_;
};

TEST_F(Session, ConnectOpensOnceAndFollowsTheCurrentCatalog) {
  open(pagesWorkfile());
  EXPECT_EQ(session().databaseHandle(), -1) << "nothing is open before the first request";
  int handle = -1;
  ASSERT_EQ(session().connect(handle), 0) << lastError();
  EXPECT_NE(handle, -1);
  EXPECT_EQ(session().currentCatalog(), "<default>");
  EXPECT_EQ(session().timeIndexSeries(), "");

  setCurrentCatalog("Page2");
  int again = -1;
  ASSERT_EQ(session().connect(again), 0) << lastError();
  EXPECT_EQ(again, handle) << "kept open across requests";
  EXPECT_EQ(session().timeIndexSeries(), "ID1");

  setCurrentCatalog("NoSuchPage");
  EXPECT_NE(session().connect(again), 0);
  EXPECT_EQ(lastError().rfind("Could not set active page. ", 0), 0u);
  EXPECT_EQ(session().databaseHandle(), handle) << "the database stays open";

  setCurrentCatalog("");
  EXPECT_EQ(session().currentCatalog(), "<default>") << "the initial catalog applies again";
  {
    DatabaseScope scope(session());
    ASSERT_EQ(session().connect(again), 0);
  }
  EXPECT_EQ(session().databaseHandle(), -1) << "the execution's scope closed it";
}

TEST_F(Session, TheInitialCatalogAppliesWhenTheCurrentOneIsDefault) {
  open(pagesWorkfile(), {textProperty(kPropInitCatalog, "Page2")});
  EXPECT_EQ(session().currentCatalog(), "Page2");
  int handle = -1;
  ASSERT_EQ(session().connect(handle), 0) << lastError();
  EXPECT_EQ(session().timeIndexSeries(), "ID1");
}

// A database format without identifier series has none: the connect works
// and says nothing, neither to the consumer's error stream nor to the log.
TEST_F(Session, AFormatWithoutIdentifierSeriesConnectsSilently) {
  const std::string path = testing::emptyDatabase("session.tdb");
  open(path);
  std::filesystem::remove(providerLogPath());
  int handle = -1;
  ::testing::internal::CaptureStderr();
  const int32_t connected = session().connect(handle);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(connected, 0) << lastError();
  EXPECT_EQ(session().timeIndexSeries(), "");
  EXPECT_FALSE(platform::comTakeErrorInfo());
  EXPECT_EQ(said, "");
  EXPECT_FALSE(std::filesystem::exists(providerLogPath()));
}

TEST_F(Session, TheEngineIsStartedOnceAndAFailedOpenIsReported) {
  const std::string path = testing::emptyDatabase("gone.tdb");
  open(path);
  (void)tx_dbase_cleanup();
  int handle = -1;
  ASSERT_EQ(session().connect(handle), 0) << "retried after starting the engine: " << lastError();
  session().closeDatabase();
  std::filesystem::remove(path);
  EXPECT_NE(session().connect(handle), 0);
  EXPECT_EQ(lastError().rfind("Could not connect to datasource. ", 0), 0u);
  EXPECT_EQ(session().databaseHandle(), -1);
}

TEST_F(Session, TheSessionClosesItsDatabaseWhenItGoes) {
  open(pagesWorkfile());
  int handle = -1;
  ASSERT_EQ(session().connect(handle), 0);
  session_.reset();
  int next = -1;
  ASSERT_EQ(open_database_ex(&next, 0, pagesWorkfile().c_str(), 0, 0, 0, "", "", ""), 0);
  EXPECT_EQ(next, handle) << "its entry of the handle table is free again";
  (void)close_database(next);
}

}  // namespace
}  // namespace tamrix::oledb
