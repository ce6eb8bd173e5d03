// The EcoWin query window offscreen with a fake browser: the entry names of
// picked codes, the attribute text, the window and its start texts opened
// once per database, the wrapper control made by class id taking the
// browser, the paste through the sink on the browser's connection point
// (repeats skipped, a single text pasted as one), a browser without a
// selection, and the close the browser asks for.

#include "database/ui/ecowin_browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "app/ui/window_services.h"
#include "database/db_engine_host.h"
#include "database/tests/ui/db_window_fixture.h"
#include "database/db_registry.h"
#include "database/tx_database.h"
#include "database/ui/db_window.h"
#include "dbengine/api/tx_dbase.h"
#include "gui/testing/window_test_frame.h"
#include "platform/com/class_registry.h"
#include "platform/com/safe_array.h"
#include "platform/testing/dispatch_fakes.h"
#include "platform/testing/event_source.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ecowinAttributeText;
using gui::EcowinBrowserEvents;
using gui::EcowinBrowserSelection;
using gui::ecowinEntryName;
using gui::findEcowinBrowser;
using gui::kClsidEcowinWrapper;
using gui::kEcowinPasteFields;
using gui::kIidEcowinBrowserEvents;
using gui::kIidEcowinBrowserSelection;
using gui::kWrapperBrowserProperty;
using gui::openEcowinBrowser;
using gui::TEcoWinBase;
using gui::TEcoWinSub;
using platform::ComResult;
using platform::Guid;
using platform::Unknown;
using platform::Variant;

// An "ew:" prefix is dropped in either case. With other prefixes only the first colon turns into a
// backslash, so "x:y:z" gives "X\Y:Z" with the second colon kept. The result is in upper case
// throughout.
TEST(EcowinCodes, NamesAndAttributeTexts) {
  const std::pair<const char*, const char*> names[] = {
      {"ew:ABC123", "ABC123"}, {"EW:abc", "ABC"}, {"ab:cd", "AB\\CD"}, {"plain", "PLAIN"}, {"x:y:z", "X\\Y:Z"}};
  for (const auto& [code, name] : names) EXPECT_EQ(ecowinEntryName(code), name) << code;
  // Each tab gives way to \x01 and a second byte, \x04 ahead of the second field and \x0A ahead of
  // the third. The literal is split after \x04 because a hex escape takes in every hex digit that
  // follows, so the 1990 would otherwise be read as part of it.
  EXPECT_EQ(ecowinAttributeText("Q\t1990Q1\tGross product"), "Q\x01\x04" "1990Q1\x01\x0A" "Gross product");
  EXPECT_EQ(ecowinAttributeText("no tabs"), "no tabs");
}

// A browser with the selection interface and a connection point for the
// events, counting what is asked of it.
class FakeEcowinBrowser final : public EcowinBrowserSelection, public testing::EventSource<EcowinBrowserEvents> {
 public:
  FakeEcowinBrowser() : EventSource(kIidEcowinBrowserEvents, 7) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    void* face = nullptr;
    // Unknown is reachable through more than one base, so identity is always answered with the
    // selection face, the same one unknown() hands out. With withSelection off, the selection
    // interface is refused while the connection point container is still offered, so a sink can
    // connect all the same.
    if (iid == platform::kIidUnknown || (iid == kIidEcowinBrowserSelection && withSelection))
      face = static_cast<EcowinBrowserSelection*>(this);
    else if (iid == platform::kIidConnectionPointContainer)
      face = static_cast<platform::ConnectionPointContainer*>(this);
    *object = face;
    if (face == nullptr) return platform::kComNoInterface;
    ++references;
    return platform::kComOk;
  }
  uint32_t addRef() override { return static_cast<uint32_t>(++references); }
  // Reaching zero deletes nothing: the fixture holds the browser by value, and the count is there
  // only to be compared at the end.
  uint32_t release() override { return static_cast<uint32_t>(--references); }
  // The selection.
  ComResult slot3() override { return platform::kComNotImplemented; }
  // Present is -1, the COM true value with all bits set, not 1.
  ComResult hasSelection(int16_t* present) override {
    *present = codes.empty() && single.empty() ? 0 : -1;
    return platform::kComOk;
  }
  // A non-empty single wins over codes and goes out as a plain text variant; otherwise the codes
  // go out as an array of strings.
  ComResult selection(Variant* out) override {
    if (!single.empty()) {
      *out = platform::variantOfText(single);
      return platform::kComOk;
    }
    // One dimension, given as element count and lower bound: three codes make {3, 0}.
    platform::SafeArray* array =
        platform::safeArrayCreate(platform::kVtBstr, {{static_cast<uint32_t>(codes.size()), 0}});
    void* data = nullptr;
    (void)platform::safeArrayLock(array, &data);
    for (size_t i = 0; i < codes.size(); ++i) static_cast<platform::Bstr*>(data)[i] = platform::bstrFromText(codes[i]);
    (void)platform::safeArrayUnlock(array);
    // Both flags are needed: the array bit says which member of the variant is filled, the string
    // bit what its elements are.
    out->type = platform::kVtArray | platform::kVtBstr;
    out->array = array;
    return platform::kComOk;
  }
  Unknown* unknown() { return static_cast<EcowinBrowserSelection*>(this); }

  int32_t references = 1;
  bool withSelection = true;
  std::vector<std::string> codes;
  std::string single;
};

// The wrapper control: it records the browser it is given.
class FakeControl final : public testing::WithoutTypeInfo<platform::Dispatch>, public platform::ClassFactory {
 public:
  // One object plays both the class factory and the control made by it. No reference is counted
  // here, and addRef and release return fixed numbers, so its lifetime is the fixture's alone.
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid == platform::kIidClassFactory) *object = static_cast<platform::ClassFactory*>(this);
    else if (iid == platform::kIidUnknown || iid == platform::kIidDispatch) *object = static_cast<platform::Dispatch*>(this);
    else *object = nullptr;
    return *object != nullptr ? platform::kComOk : platform::kComNoInterface;
  }
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  // Hands back this same object, so a test can read from its own control member what the window
  // passed to the created one.
  ComResult createInstance(Unknown*, const Guid& iid, void** object) override { return queryInterface(iid, object); }
  ComResult lockServer(bool) override { return platform::kComOk; }
  ComResult getIdsOfNames(const Guid&, const char16_t* const*, uint32_t, uint32_t, int32_t*) override {
    return platform::kComNotImplemented;
  }
  ComResult invoke(int32_t dispid, const Guid&, uint32_t, uint16_t flags, platform::DispatchArguments& arguments,
                   Variant*) override {
    // The browser is recorded only from a property put with exactly one argument of the unknown
    // type. Other calls also report success but leave shown as it was, so a null shown means no
    // such put arrived.
    if (dispid == kWrapperBrowserProperty && flags == platform::kDispatchPropertyPut && arguments.count == 1 &&
        arguments.values[0].type == platform::kVtUnknown)
      shown = arguments.values[0].object;
    return platform::kComOk;
  }
  // Borrowed: no reference is added, so the browser's count is not disturbed by the recording.
  Unknown* shown = nullptr;
};

class EcowinBrowserTest : public DatabaseWindowTest {
 protected:
  void SetUp() override {
    DatabaseWindowTest::SetUp();
    (void)platform::comInitialise();
    gui::TDBWindow* window = show(make("Macro.tdb", 1, {"gdp", "cpi", "m1"}));
    ASSERT_NE(window, nullptr);
    database_ = window->database();
  }
  // The base closes the windows first, while COM is still initialised, because they may hold COM
  // objects until then.
  void TearDown() override {
    DatabaseWindowTest::TearDown();
    platform::comUninitialise();
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (dbEntry* e : database_->entries()) out.emplace_back(e->name());
    return out;
  }

  // Borrowed from the window opened in SetUp.
  txDatabase* database_ = nullptr;
  // Windows close in TearDown, before these go.
  FakeControl control;
  FakeEcowinBrowser browser;
};

TEST_F(EcowinBrowserTest, TheWindowOpensOnceWithItsStartTextsAndTheControlTakesTheBrowser) {
  uint32_t cookie = 0;
  // Registered ahead of the open, since the window looks the control up by this class id. The
  // cookie is what revokes it at the end.
  ASSERT_EQ(platform::registerClassObject(kClsidEcowinWrapper, &control, cookie), platform::kComOk);
  TEcoWinBase* window = openEcowinBrowser(*database_, true);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(database_->entries().empty()) << "clear and select empties the list";
  EXPECT_EQ(database_->queryHeader(), "EcoWin selected");
  EXPECT_TRUE(database_->extraColumns());
  EXPECT_EQ(openEcowinBrowser(*database_, false), window) << "a second open brings the first up";
  TEcoWinSub* pane = window->browserPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->startTexts(),
            (std::vector<std::string>{"EcoWin Query", "Initializing EcoWin browser control",
                                      "This may take some time, please be patient."}));
  EXPECT_NE(pane->control(), nullptr);
  EXPECT_EQ(pane->browser(), nullptr) << "a native database hands out no browser";
  EXPECT_FALSE(pane->connected());

  pane->attachBrowser(browser.unknown());
  // The double cast picks the same Unknown base that unknown() returns; a cast by way of another
  // base could give a different address for the same object.
  EXPECT_EQ(control.shown, static_cast<Unknown*>(static_cast<EcowinBrowserSelection*>(&browser)));
  EXPECT_TRUE(pane->connected());
  ASSERT_NE(browser.sink, nullptr);
  (void)platform::revokeClassObject(cookie);
}

TEST_F(EcowinBrowserTest, PastedCodesBecomeEntriesWithTheirFieldsAndRepeatsAreSkipped) {
  TEcoWinBase* window = openEcowinBrowser(*database_, true);
  ASSERT_NE(window, nullptr);
  window->browserPane()->attachBrowser(browser.unknown());
  ASSERT_NE(browser.sink, nullptr);
  // Three codes make two entries: "ew:gdp" and "EW:GDP" both come to GDP, and m1 comes to M1.
  browser.codes = {"ew:gdp", "EW:GDP", "m1"};
  EXPECT_EQ(browser.sink->pasteSelection(), platform::kComOk);
  EXPECT_EQ(names(), (std::vector<std::string>{"GDP", "M1"}));
  // The expected text is built from the database's own fields. Only blanks at the ends are
  // trimmed; the tabs between the fields must stay for ecowinAttributeText to replace.
  const std::string fields = trimmedText(database_->objectFields("GDP", kEcowinPasteFields, "\t", false),
                                         BlankSet::kSpaceTabLine);
  ASSERT_FALSE(fields.empty());
  for (dbEntry* e : database_->entries()) {
    if (std::string(e->name()) == "GDP") {
      EXPECT_EQ(e->attributes(), ecowinAttributeText(fields));
    }
  }
  // Pins the start to literal bytes, as the comparison above uses the same helper on its expected
  // side.
  EXPECT_EQ(ecowinAttributeText(fields).substr(0, 3), "Q\x01\x04");

  // A single text instead of an array is one code.
  browser.codes.clear();
  browser.single = "cpi";
  EXPECT_EQ(browser.sink->pasteSelection(), platform::kComOk);
  // The second paste adds to the list, and CPI comes first although it was pasted last.
  EXPECT_EQ(names(), (std::vector<std::string>{"CPI", "GDP", "M1"})) << "in name order";
}

TEST_F(EcowinBrowserTest, ABrowserWithoutASelectionEndsThePasteAndTheCloseEventClosesTheWindow) {
  TEcoWinBase* window = openEcowinBrowser(*database_, true);
  ASSERT_NE(window, nullptr);
  browser.withSelection = false;
  // A code is present, so an empty list afterwards comes from the refused interface and not from
  // an empty selection.
  browser.codes = {"gdp"};
  window->browserPane()->attachBrowser(browser.unknown());
  ASSERT_NE(browser.sink, nullptr);
  // The answer is scripted before the paste, because the message appears while pasteSelection is
  // still running.
  ui_->expectMessage("MSG_ERROR", ui::kAnswerOk);
  (void)browser.sink->pasteSelection();
  EXPECT_TRUE(database_->entries().empty());
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("EcoWin browser gives no selection"), std::string::npos);

  EXPECT_EQ(browser.sink->closeBrowser(), platform::kComOk);
  QApplication::processEvents();
  // Qt's processEvents does not by itself deliver deferred deletes posted at this level, so they
  // are sent explicitly, for all receivers, before the window is looked for.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(findEcowinBrowser(*database_), nullptr);
  EXPECT_EQ(browser.unadvised, 1);
  // The count starts at 1 for the fixture's own hold, so 1 again means that queryInterface and
  // addRef were matched by releases.
  EXPECT_EQ(browser.references, 1) << "every reference taken was given back";
}

}  // namespace
}  // namespace tamrix
