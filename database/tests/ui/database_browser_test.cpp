// The browser record of a database window with a fake browser of a
// database extension: opening advises the sink on the browser's connection
// point, every request to show it sends Activate (a visual browser too),
// AddSelected runs the database's search with the dialog's field list
// whatever the event carries, CopySelected and DragSelected change nothing,
// Exit and closing the database window end the record and give back every
// reference, and the COM failures that are raised. Then the whole way with
// the engine's probe extension: a database window's custom query runs the
// extension's dialog, which hands back its browser.

#include "database/ui/database_browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database/tests/ui/db_window_fixture.h"
#include "dbengine/api/tx_dbase.h"
#include "gui/menus/menu_table.h"
#include "gui/windows/command_bars.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/sys/shared_library.h"
#include "platform/testing/dispatch_fakes.h"
#include "platform/testing/event_source.h"

namespace tamrix::resources {
extern const char kViewMenusText[];
}  // namespace tamrix::resources

namespace tamrix {
namespace {

namespace dbwindow = gui::dbwindow;
using gui::CommandBar;
using gui::DatabaseBrowser;
using gui::kIidOleObject;
using gui::mainSubMenu;
using gui::openWindows;
using gui::registerMenuResource;
using gui::runCustomQuery;
using gui::TDBWindow;
using platform::ComResult;
using platform::Guid;
using platform::Unknown;
using platform::Variant;

// A browser: the host's messages are recorded; the sink advised to its one
// connection point can be fired at.
class FakeBrowser final : public testing::EarlyBoundOnly<IDatabaseBrowser>, public testing::EventSource<IDatabaseBrowserEvents> {
 public:
  FakeBrowser() : EventSource(kIidDatabaseBrowserEvents, 11) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    void* face = nullptr;
    if (iid == platform::kIidUnknown || iid == platform::kIidDispatch || (iid == kIidDatabaseBrowser && withMessages))
      face = static_cast<IDatabaseBrowser*>(this);
    else if (iid == platform::kIidConnectionPointContainer && containerAnswer == platform::kComOk)
      face = static_cast<platform::ConnectionPointContainer*>(this);
    else if (iid == platform::kIidConnectionPointContainer)
      return *object = nullptr, containerAnswer;
    else if (iid == kIidOleObject && visual)
      face = static_cast<IDatabaseBrowser*>(this);
    *object = face;
    if (face == nullptr) return platform::kComNoInterface;
    ++references;
    return platform::kComOk;
  }
  uint32_t addRef() override { return static_cast<uint32_t>(++references); }
  uint32_t release() override { return static_cast<uint32_t>(--references); }
  ComResult TamrixEvent(MessageId id, const Variant& args, Variant* result) override {
    messages.push_back(id);
    argumentTypes.push_back(args.type);
    argumentNull.push_back(args.type == platform::kVtBstr && args.bstr == nullptr);
    *result = platform::variantOfText("seen");
    return messageAnswer;
  }
  Unknown* unknown() { return static_cast<IDatabaseBrowser*>(this); }
  // The browser's event, as it sends one, and the answer it gets.
  std::string fire(MessageId id, const char* text) {
    EXPECT_NE(sink, nullptr);
    if (sink == nullptr) return {};
    Variant args = platform::variantOfText(text);
    Variant answer{};
    EXPECT_EQ(sink->BrowserEvent(id, args, &answer), platform::kComOk);
    const std::string got = answer.type == platform::kVtBstr ? platform::bstrToText(answer.bstr) : "?";
    (void)platform::variantClear(args);
    (void)platform::variantClear(answer);
    return got;
  }

  int32_t references = 1;
  bool withMessages = true;
  bool visual = false;
  ComResult containerAnswer = platform::kComOk;
  ComResult messageAnswer = platform::kComOk;
  std::vector<MessageId> messages;
  std::vector<uint16_t> argumentTypes;
  std::vector<bool> argumentNull;
};

class DatabaseBrowserTest : public DatabaseWindowTest {
 protected:
  void SetUp() override {
    DatabaseWindowTest::SetUp();
    (void)platform::comInitialise();
    window_ = show(make("Macro.tdb", 1, {"gdp", "gnp", "cpi", "m1"}));
    ASSERT_NE(window_, nullptr);
    database_ = window_->database();
  }
  void TearDown() override {
    DatabaseWindowTest::TearDown();
    platform::comUninitialise();
  }
  // The record as the custom query makes it from the dialog's answer.
  DatabaseBrowser* open(FakeBrowser& fake, const char* fields = "name,type,start") {
    window_->setBrowserRecord(DatabaseBrowser::open(*window_, *database_, fake.unknown(), fields));
    return window_->browserRecord();
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (dbEntry* e : database_->entries()) out.emplace_back(e->name());
    return out;
  }

  TDBWindow* window_ = nullptr;
  txDatabase* database_ = nullptr;
  // Windows close in TearDown, before it goes.
  FakeBrowser browser;
};

TEST_F(DatabaseBrowserTest, EveryRequestToShowTheBrowserSendsActivateAndOpensNoWindow) {
  browser.visual = true;
  const size_t windows = openWindows().size();
  DatabaseBrowser* record = open(browser);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->advised());
  EXPECT_TRUE(record->visual()) << "it could be a control";
  record->show();
  // The database's custom query with a record brings the browser up
  // instead of running the extension's dialog again.
  runCustomQuery(*window_, true);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(browser.messages, (std::vector<MessageId>{MessageId::Activate, MessageId::Activate}));
  EXPECT_EQ(browser.argumentTypes, (std::vector<uint16_t>{platform::kVtBstr, platform::kVtBstr}));
  EXPECT_EQ(browser.argumentNull, (std::vector<bool>{true, true})) << "no text is a null text";
  EXPECT_EQ(openWindows().size(), windows);
  EXPECT_EQ(names(), (std::vector<std::string>{"CPI", "GDP", "GNP", "M1"})) << "the listing stays";
}

TEST_F(DatabaseBrowserTest, AddSelectedRunsTheSearchWithTheDialogsFieldList) {
  DatabaseBrowser* record = open(browser);
  ASSERT_NE(record, nullptr);
  // What the browser picked: a selection of the engine on the handle that
  // an extension's database keeps open.
  ASSERT_GE(database_->openDatabase(0), 0);
  database_->clearListing();
  ASSERT_EQ(select_record_by_search(database_->handle(), "name, type, start", "name matches g*", "name"), 0)
      << get_errmsg();
  EXPECT_EQ(browser.fire(MessageId::AddSelected, "name,type,description"), "ok!");
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(database_->selectList(), "name,type,start") << "the dialog's list, not the event's text";
  EXPECT_TRUE(database_->extraColumns());
  EXPECT_FALSE(database_->queryPending());
  EXPECT_EQ(names(), (std::vector<std::string>{"GDP", "GNP"}));
  for (dbEntry* e : database_->entries()) EXPECT_NE(e->attributes().find("1990Q1"), std::string::npos) << e->name();
  EXPECT_EQ(listed(*window_), (std::vector<std::string>{"GDP", "GNP"})) << "the window's list is filled";
  EXPECT_EQ(window_->browserRecord(), record) << "the browser stays open";
  (void)database_->close();
}

TEST_F(DatabaseBrowserTest, CopyAndDragAreIgnoredAndExitEndsTheRecord) {
  ASSERT_NE(open(browser), nullptr);
  for (MessageId id : {MessageId::CopySelected, MessageId::DragSelected, MessageId::Activate}) {
    EXPECT_EQ(browser.fire(id, "gdp"), "failed") << static_cast<int>(id);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"CPI", "GDP", "GNP", "M1"}));
  EXPECT_EQ(database_->selectList(), "name, type");
  ASSERT_NE(window_->browserRecord(), nullptr);

  EXPECT_EQ(browser.fire(MessageId::Exit, ""), "ok!");
  EXPECT_EQ(window_->browserRecord(), nullptr);
  EXPECT_EQ(browser.unadvised, 1);
  EXPECT_EQ(browser.sink, nullptr);
  EXPECT_EQ(browser.references, 1) << "every reference taken was given back";
  EXPECT_TRUE(browser.messages.empty()) << "nothing is sent on the way out";
}

TEST_F(DatabaseBrowserTest, ClosingTheDatabaseWindowEndsTheRecord) {
  ASSERT_NE(open(browser), nullptr);
  window_->closeWindow();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(browser.unadvised, 1);
  EXPECT_EQ(browser.references, 1);
}

TEST_F(DatabaseBrowserTest, BrowsersWithoutTheInterfacesAndTheFailuresRaised) {
  // Without events: the record works, nothing reports back.
  FakeBrowser mute;
  mute.offersEvents = false;
  DatabaseBrowser* record = open(mute);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->advised());
  EXPECT_FALSE(record->visual());
  // Without the message interface: nothing is sent.
  mute.withMessages = false;
  EXPECT_FALSE(record->send(MessageId::Activate, ""));
  EXPECT_TRUE(mute.messages.empty());
  window_->closeBrowserRecord();
  EXPECT_EQ(mute.references, 1);

  // A browser that fails the container query: raised, nothing kept.
  FakeBrowser broken;
  broken.containerAnswer = platform::kComFailed;
  EXPECT_THROW((void)DatabaseBrowser::open(*window_, *database_, broken.unknown(), ""), platform::ComError);
  EXPECT_EQ(broken.references, 1);

  // A failing message is raised; through the custom query it becomes the
  // database error.
  FakeBrowser refusing;
  refusing.messageAnswer = platform::kComAccessDenied;
  record = open(refusing);
  ASSERT_NE(record, nullptr);
  EXPECT_THROW((void)record->send(MessageId::Activate, "x"), platform::ComError);
  runCustomQuery(*window_, false);
  ASSERT_TRUE(threadErrorPending());
  EXPECT_EQ(std::string(threadErrorRecord().detail.text()), " the database browser failed (0x80070005)");
  threadErrorClear();
  window_->closeBrowserRecord();
  EXPECT_EQ(refusing.references, 1);
}


// The engine's probe extension, in a copy of its own, through the class
// registry of the test.
constexpr Guid kClsidProbe = platform::guidOf("{6E2B7C1A-8F34-4D5E-9A61-3C0F2B8D7E45}");

void* probeLibrary() {
  static void* library = [] {
    const std::filesystem::path copy = testing::freshTestPath("browser_probe.so");
    std::filesystem::copy_file(std::filesystem::path(TAMRIX_DB_PROBE_DIR) / "libtxdbextprobe.so", copy);
    EXPECT_TRUE(platform::registerServerLibrary(kClsidProbe, "Tamrix.BrowserProbe", copy.string()));
    return platform::loadSharedLibrary(copy.string());
  }();
  return library;
}
int32_t probeCount(const char* function) {
  auto f = reinterpret_cast<int32_t (*)()>(platform::sharedLibrarySymbol(probeLibrary(), function));
  return f != nullptr ? f() : -1;
}
// The probe's browser sends the event; the host's answer.
std::string probeFire(MessageId id, const char* text) {
  using Fire = int32_t (*)(int32_t, const char*, char*, int32_t);
  auto fire = reinterpret_cast<Fire>(platform::sharedLibrarySymbol(probeLibrary(), "probe_browser_fire"));
  char answer[32] = {};
  if (fire == nullptr || fire(static_cast<int32_t>(id), text, answer, sizeof answer) == 0) return "(not sent)";
  return answer;
}

TEST_F(DatabaseWindowTest, TheCustomQueryOfAnExtensionHostsTheBrowserItsDialogHandsBack) {
  ASSERT_NE(probeLibrary(), nullptr) << platform::lastSharedLibraryError();
  // The manager describes the format as registered: no login.
  constexpr const char* kAttributes = "NAME=BrowserProbe,DESCRIPTION=Browser Probe,EXT=BPR,DBIDS,SEARCH=all|browser";
  using SetAttributes = void (*)(const char*);
  reinterpret_cast<SetAttributes>(platform::sharedLibrarySymbol(probeLibrary(), "probe_set_attributes"))(kAttributes);
  int format = 0;
  ASSERT_EQ(register_database_extension(0, ("Tamrix.BrowserProbe(" + std::string(kAttributes) + ")").c_str(), &format),
            0)
      << get_errmsg();
  ASSERT_NE(formatAttributes(format) & TX_FORMAT_BROWSER_SEARCH, 0) << "a format with its own dialog";
  DBRegistryEntry entry;
  entry.name = testing::freshTestPath("browser-bank").string();
  entry.format = format;
  ASSERT_TRUE(entry.validate(true));
  ASSERT_TRUE(txDatabase::create(entry, -1, "", "", "")) << threadErrorRecord().detail.text();
  {
    // One series in the bank, which the probe's dialog chooses.
    int handle = -1;
    ASSERT_EQ(open_database_ex(&handle, format, entry.name.c_str(), 0, 1, 0, "", "", ""), 0) << get_errmsg();
    const double values[4] = {1, 2, 3, 4};
    ASSERT_EQ(write_series_by_name(handle, "gdp", 0, "", "Q\t1990Q1", values, 4, 2, 0), 0) << get_errmsg();
    ASSERT_EQ(close_database(handle), 0);
  }
  gui::TDBWindow* window = show(entry);
  ASSERT_NE(window, nullptr);
  txDatabase* database = window->database();
  const int32_t livingBefore = probeCount("probe_live_browsers");
  const int32_t sentBefore = probeCount("probe_browser_messages");
  // The window's bar offers the format's own dialog: "Browse" and
  // "Browse-Append" run codes 30 and 31.
  auto* bar = dynamic_cast<CommandBar*>(window->defaultButtonBar());
  ASSERT_NE(bar, nullptr);
  std::vector<int32_t> commands;
  for (int32_t i = 0; i < bar->strip().count(); ++i) commands.push_back(bar->strip().commandId(i));
  EXPECT_NE(std::find(commands.begin(), commands.end(), 1030), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), 1031), commands.end());

  // So does its View menu.
  EXPECT_EQ(window->viewMenuNumber(), dbwindow::kCustomViewMenu);
  static const bool menus = gui::registerMenuResource(resources::kViewMenusText).empty();
  ASSERT_TRUE(menus);
  const gui::MenuItem* viewMenu = gui::mainSubMenu(window->viewMenuNumber());
  ASSERT_NE(viewMenu, nullptr);
  std::vector<int32_t> viewCommands;
  for (const gui::MenuItem& item : viewMenu->items) viewCommands.push_back(item.command);
  EXPECT_NE(std::find(viewCommands.begin(), viewCommands.end(), 1030), viewCommands.end());
  EXPECT_NE(std::find(viewCommands.begin(), viewCommands.end(), 1031), viewCommands.end());

  window->onCommand(1030);
  EXPECT_FALSE(threadErrorPending());
  ASSERT_NE(window->browserRecord(), nullptr);
  EXPECT_EQ(window->browserRecord()->searchText(), "name,type,units,source") << "the dialog's field list";
  EXPECT_EQ(probeCount("probe_live_browsers"), livingBefore + 1);
  EXPECT_EQ(probeCount("probe_browser_messages"), sentBefore + 1);
  EXPECT_EQ(probeCount("probe_last_browser_message"), static_cast<int32_t>(MessageId::Activate));
  // Asked again, the browser is brought up: no second dialog, no second browser.
  window->onCommand(1031);
  EXPECT_EQ(probeCount("probe_live_browsers"), livingBefore + 1);
  EXPECT_EQ(probeCount("probe_browser_messages"), sentBefore + 2);

  EXPECT_EQ(probeFire(MessageId::CopySelected, "x"), "failed");
  EXPECT_EQ(probeFire(MessageId::AddSelected, "x"), "ok!");
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(database->selectList(), "name,type,units,source");
  EXPECT_TRUE(database->extraColumns());
  std::vector<std::string> listed;
  for (const dbEntry* e : database->entries()) listed.emplace_back(e->name());
  EXPECT_EQ(listed, std::vector<std::string>{"GDP"}) << "the objects the dialog chose are listed";
  EXPECT_EQ(probeFire(MessageId::Exit, ""), "ok!");
  EXPECT_EQ(window->browserRecord(), nullptr);
  EXPECT_EQ(probeCount("probe_live_browsers"), livingBefore) << "the browser was let go";
  EXPECT_EQ(probeFire(MessageId::AddSelected, ""), "(not sent)");

  // A dialog that hands back only its field list: that becomes the search,
  // and no record is made.
  DBRegistryEntry plain;
  plain.name = testing::freshTestPath("fields-bank").string();
  plain.format = format;
  ASSERT_TRUE(plain.validate(true));
  ASSERT_TRUE(txDatabase::create(plain, -1, "", "", ""));
  gui::TDBWindow* other = show(plain);
  ASSERT_NE(other, nullptr);
  (void)other->showViewByCode(30, 0);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(other->browserRecord(), nullptr);
  EXPECT_EQ(other->database()->selectList(), "name,type,units,source");
  EXPECT_TRUE(other->database()->extraColumns());
  EXPECT_EQ(probeCount("probe_live_browsers"), livingBefore);
}

}  // namespace
}  // namespace tamrix
