// The connection and advanced pages offscreen with a scripted property bag:
// load leaves them clean, a user's edit makes them dirty once, save writes
// the bag (reading the controls only when dirty), the object-type positions,
// the file chooser, and the sheet the provider shows over a bag.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "dbengine/api/tx_dbase.h"
#include "gui/dialogs/file_chooser.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/tests/offscreen_application.h"
#include "oledb/property_bag.h"
#include "oledb/tests/provider_test_support.h"
#include "oledb/ui/connection_pages.h"
#include "platform/com/class_registry.h"
#include "platform/sys/shared_library.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::testing {
void afterOffscreenApplicationStarts() {}
}  // namespace tamrix::testing

namespace tamrix::oledb {
namespace {

using platform::ComResult;
using platform::ObjectPtr;

// The statuses a page tells its site, in order.
class RecordingSite final : public PropertyPageSite {
 public:
  // Answers for its two interfaces and sets the result to null for any other. It hands out the
  // pointer without counting, as the counts below are fixed.
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid == platform::kIidUnknown || iid == kIidPropertyPageSite) {
      *object = static_cast<PropertyPageSite*>(this);
      return platform::kComOk;
    }
    *object = nullptr;
    return platform::kComNoInterface;
  }
  // The counts are constants because the fixture owns the site as a plain member. A release never
  // deletes it, and it outlives the pages, which are locals of the test bodies.
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  ComResult onStatusChange(uint32_t flags) override {
    told.push_back(flags);
    return platform::kComOk;
  }
  std::vector<uint32_t> told;
};

// A property bag with typed writers. The assertions inside them return from the writer only, so a
// failed write is reported but does not stop the test.
struct Bag {
  Bag() : bag(ObjectPtr<MemoryPropertyBag>::adopt(MemoryPropertyBag::create())) {}
  void text(const char* name, std::string_view value) {
    Variant v = platform::variantOfText(value);
    ASSERT_EQ(bag->write(name, v), platform::kComOk);
    (void)platform::variantClear(v);
  }
  void flag(const char* name, bool value) { ASSERT_EQ(bag->write(name, platform::variantOfBool(value)), 0); }
  // Written as an unsigned 32-bit variant, so values beyond the signed range, such as 4294967295,
  // can be stored.
  void number(const char* name, uint32_t value) {
    Variant v;
    v.type = platform::kVtUi4;
    v.u4 = value;
    ASSERT_EQ(bag->write(name, v), platform::kComOk);
  }
  ObjectPtr<MemoryPropertyBag> bag;
};

template <class Page>
ObjectPtr<Page> makePage() {
  // create() gives an untyped pointer to the PropertyPage interface. It has to be cast back to
  // exactly that type before stepping down to ProviderPage and Page, because a direct cast from
  // void* would skip any pointer adjustment between the bases. The adopted pointer takes over the
  // reference that create() returned.
  void* object = nullptr;
  EXPECT_EQ(Page::create(nullptr, kIidPropertyPage, &object), platform::kComOk);
  return ObjectPtr<Page>::adopt(static_cast<Page*>(static_cast<ProviderPage*>(static_cast<PropertyPage*>(object))));
}

// The host widget and the site are members so that they outlive each test's local page pointers.
class Pages : public ::testing::Test {
 protected:
  // Activates the page in the host widget and gives its widget.
  gui::PropertyPage& activate(ProviderPage& page) {
    // The page's widget is fetched only after activation, and the tests reach the controls through
    // it. The host is never shown.
    const PageRect rect{0, 0, 400, 250};
    EXPECT_EQ(page.activate(&host_, &rect, false), platform::kComOk);
    return *page.widget();
  }
  // The id has to be that of a line edit, since the result of the cast is dereferenced at once.
  static QLineEdit& edit(gui::PropertyPage& page, int32_t id) { return *qobject_cast<QLineEdit*>(page.item(id)); }
  static QComboBox& combo(gui::PropertyPage& page) {
    return *qobject_cast<QComboBox*>(page.item(kObjectTypesList));
  }
  static QAbstractButton& check(gui::PropertyPage& page) {
    return *qobject_cast<QAbstractButton*>(page.item(kIncludeIdSeriesCheck));
  }

  QWidget host_;
  RecordingSite site_;
};

TEST_F(Pages, LoadFillsTheControlsAndLeavesTheConnectionPageClean) {
  ObjectPtr<CMyConnTab> page = makePage<CMyConnTab>();
  ASSERT_EQ(page->setPageSite(&site_), platform::kComOk);
  gui::PropertyPage& widget = activate(*page.get());
  EXPECT_EQ(combo(widget).count(), 3);
  EXPECT_EQ(combo(widget).itemText(1).toStdString(), "Series/Alpha");
  Bag b;
  b.text("Path", "/data/macro.wf1");
  b.flag("Include ID Series", false);
  b.text("Object Types", "vector");
  ASSERT_EQ(page->load(b.bag.get()), platform::kComOk);
  EXPECT_EQ(edit(widget, kPathEdit).text().toStdString(), "/data/macro.wf1");
  EXPECT_FALSE(check(widget).isChecked());
  EXPECT_EQ(combo(widget).currentIndex(), 2);
  // kComAlready is the answer for a clean page and kComOk the one for a dirty page.
  EXPECT_EQ(page->isPageDirty(), platform::kComAlready);
  EXPECT_TRUE(site_.told.empty()) << "loading is no edit";
}

TEST_F(Pages, ObjectTypesSelectTheirPositionByExactValue) {
  // The match is case-sensitive: "Series" falls back to position 0 just as an empty or unknown
  // text does, so the list then shows the same entry as for "all".
  const std::pair<const char*, int> cases[] = {
      {"all", 0}, {"series", 1}, {"vector", 2}, {"Series", 0}, {"", 0}, {"matrix", 0}};
  for (const auto& [stored, position] : cases) {
    SCOPED_TRACE(stored);
    // A new page for each case keeps the position selected by the case before from passing as this
    // one's result.
    ObjectPtr<CMyConnTab> page = makePage<CMyConnTab>();
    gui::PropertyPage& widget = activate(*page.get());
    Bag b;
    b.text("Object Types", stored);
    ASSERT_EQ(page->load(b.bag.get()), platform::kComOk);
    EXPECT_EQ(combo(widget).currentIndex(), position);
  }
}

TEST_F(Pages, EditsMakeThePageDirtyOnceAndSaveWritesTheControls) {
  ObjectPtr<CMyConnTab> page = makePage<CMyConnTab>();
  ASSERT_EQ(page->setPageSite(&site_), platform::kComOk);
  gui::PropertyPage& widget = activate(*page.get());
  Bag b;
  b.text("Path", "/data/a.tdb");
  ASSERT_EQ(page->load(b.bag.get()), platform::kComOk);
  // The typed character lands at the end of the loaded path, which gives the "/data/a.tdbx"
  // expected after the save.
  QTest::keyClicks(&edit(widget, kPathEdit), "x");
  EXPECT_EQ(page->isPageDirty(), platform::kComOk);
  combo(widget).setCurrentIndex(1);
  // Qt emits activated() only when a user picks an entry, not on setCurrentIndex(), so the test
  // emits it to stand for the user's choice.
  Q_EMIT combo(widget).activated(1);
  check(widget).click();
  // Three controls were edited, but only the change from clean to dirty is reported.
  EXPECT_EQ(site_.told, std::vector<uint32_t>{kPageStatusDirty}) << "told once";

  Bag out;
  ASSERT_EQ(page->save(out.bag.get(), true, false), platform::kComOk);
  EXPECT_EQ(out.bag->text("Path"), "/data/a.tdbx");
  EXPECT_EQ(out.bag->find("Include ID Series")->boolean, platform::kVariantFalse);
  EXPECT_EQ(out.bag->text("Object Types"), "series");
  EXPECT_EQ(page->isPageDirty(), platform::kComAlready);
  // The save made the page clean again and told the site so, which adds the second status.
  EXPECT_EQ(site_.told, (std::vector<uint32_t>{kPageStatusDirty, kPageStatusClean}));
}

TEST_F(Pages, ACleanPageSavesWhatItLoadedAndADirtyOneCutsLongPaths) {
  ObjectPtr<CMyConnTab> page = makePage<CMyConnTab>();
  gui::PropertyPage& widget = activate(*page.get());
  // The path is 300 characters long: the slash and 299 letters.
  const std::string longPath = "/" + std::string(299, 'p');
  Bag b;
  b.text("Path", longPath);
  b.flag("Include ID Series", true);
  b.text("Object Types", "Series");
  ASSERT_EQ(page->load(b.bag.get()), platform::kComOk);
  Bag clean;
  ASSERT_EQ(page->save(clean.bag.get(), true, false), platform::kComOk);
  // A clean page writes back the loaded values, so neither the path's length nor the spelling of
  // "Series" is changed by a pass through the controls.
  EXPECT_EQ(clean.bag->text("Path"), longPath);
  EXPECT_EQ(clean.bag->text("Object Types"), "Series") << "not read from the list while clean";

  const std::string otherPath = "/" + std::string(299, 'q');
  // Outside load(), a text set by code counts as an edit too. From here on save() reads every
  // control, not just the edited one.
  edit(widget, kPathEdit).setText(ui::qt::toQString(otherPath));
  Bag dirty;
  ASSERT_EQ(page->save(dirty.bag.get(), true, false), platform::kComOk);
  EXPECT_EQ(dirty.bag->text("Path"), otherPath.substr(0, kMaxPagePath));
  // "Series" had selected position 0 on loading, so reading the list now gives "all" in place of
  // the stored text.
  EXPECT_EQ(dirty.bag->text("Object Types"), "all");
}

TEST_F(Pages, TheAdvancedPageShowsSignedNumbersAndSavesTextsThatAreNoneAsZero) {
  ObjectPtr<CMyAdvTab> page = makePage<CMyAdvTab>();
  gui::PropertyPage& widget = activate(*page.get());
  EXPECT_EQ(edit(widget, kMaxObjectsEdit).text().toStdString(), "4000") << "the initial values";
  Bag b;
  b.number("Max Objects", 250);
  b.number("Max Rows", 4294967295u);
  b.number("Timeout", 3000);
  ASSERT_EQ(page->load(b.bag.get()), platform::kComOk);
  // 4294967295 has all 32 bits set, which reads as -1 when taken as a signed number.
  EXPECT_EQ(edit(widget, kMaxRowsEdit).text().toStdString(), "-1");
  EXPECT_EQ(page->isPageDirty(), platform::kComAlready);
  // Neither an empty text nor "12x" is a number. Both are saved as 0, so the leading 12 is not
  // kept, while the untouched 250 is written unchanged.
  edit(widget, kMaxRowsEdit).clear();
  edit(widget, kTimeoutEdit).setText("12x");
  Bag out;
  ASSERT_EQ(page->save(out.bag.get(), true, false), platform::kComOk);
  EXPECT_EQ(out.bag->find("Max Objects")->u4, 250u);
  EXPECT_EQ(out.bag->find("Max Rows")->u4, 0u);
  EXPECT_EQ(out.bag->find("Timeout")->u4, 0u);
  // Typed keys are filtered, unlike the text set by code above: the "a" is dropped and the 7 is
  // appended to 250.
  QTest::keyClicks(&edit(widget, kMaxObjectsEdit), "a7");
  EXPECT_EQ(edit(widget, kMaxObjectsEdit).text().toStdString(), "2507") << "digits only";
}

TEST_F(Pages, TheBrowseButtonPutsTheChosenFileIntoThePath) {
  const std::filesystem::path file = tamrix::testing::testRunDirectory() / "chosen.tdb";
  std::ofstream(file) << "x";
  ObjectPtr<CMyConnTab> page = makePage<CMyConnTab>();
  gui::PropertyPage& widget = activate(*page.get());
  gui::ScriptedDialogs script;
  // The answer has to be scripted before the click, because the click opens the chooser and the
  // path is checked as soon as it returns. The script fills in the file name and checks the type
  // filter.
  script.expect({"FileDialog", {{gui::kFileNameId, file.string()}}, 1, [](gui::ModalWindow& dialog) {
                   EXPECT_EQ(dialog.itemText(gui::kFileTypeId), "Tamrix Files (*.tdb;*.wf1)");
                 }});
  ASSERT_TRUE(qobject_cast<QAbstractButton*>(widget.item(kBrowseButton)) != nullptr);
  qobject_cast<QAbstractButton*>(widget.item(kBrowseButton))->click();
  EXPECT_EQ(edit(widget, kPathEdit).text().toStdString(), file.string());
  EXPECT_EQ(page->isPageDirty(), platform::kComOk);

  // Applying makes the page clean, so the check after the cancelled chooser can tell that
  // cancelling did not make it dirty again.
  ASSERT_EQ(page->apply(), platform::kComOk);
  script.expect({"FileDialog", {}, gui::kPressEscape});
  qobject_cast<QAbstractButton*>(widget.item(kBrowseButton))->click();
  EXPECT_EQ(edit(widget, kPathEdit).text().toStdString(), file.string()) << "cancelling changes nothing";
  EXPECT_EQ(page->isPageDirty(), platform::kComAlready);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(Pages, PageInfoAndTheCallsThatNeedAWindow) {
  ObjectPtr<CMyAdvTab> page = makePage<CMyAdvTab>();
  PageInfo info;
  ASSERT_EQ(page->getPageInfo(&info), platform::kComOk);
  EXPECT_EQ(info.title, "Advanced");
  EXPECT_EQ(info.helpFile, "Help File Name");
  EXPECT_EQ(info.docString, "Your Help String");
  // The size is known before the page has been activated, so a site can lay out its frame first.
  EXPECT_GT(info.width, info.height);
  EXPECT_EQ(page->getPageInfo(nullptr), platform::kComNullPointer);
  const PageRect rect{0, 0, 10, 10};
  // The page has no window yet, so showing and moving it are refused even with valid arguments.
  EXPECT_EQ(page->show(true), platform::kComUnexpected);
  EXPECT_EQ(page->move(&rect), platform::kComUnexpected);
  EXPECT_EQ(page->activate(&host_, nullptr, false), platform::kComNullPointer);
  ASSERT_EQ(page->setPageSite(&site_), platform::kComOk);
  // A second site is refused while one is set, even when it is the same object.
  EXPECT_EQ(page->setPageSite(&site_), platform::kComUnexpected);
  Guid clsid;
  EXPECT_EQ(page->getClassId(clsid), platform::kComOk);
  EXPECT_EQ(clsid, kClsidMyAdvTab);
}

TEST_F(Pages, TheSheetSavesTheBagOnOkAndLeavesItOnCancel) {
  Bag b;
  b.text("Path", "/data/a.wf1");
  b.flag("Include ID Series", true);
  b.text("Object Types", "series");
  // The bag is given no "Timeout", so the sheet has one name to fill in by itself.
  b.number("Max Rows", 50);
  gui::ScriptedDialogs script;
  // The sheet as the user sees it, kept for people to look at after a run.
  std::filesystem::create_directories(TAMRIX_PAGES_SCREENSHOT_DIR);
  // The script unticks the box and accepts the sheet. The callback sees the sheet while it is
  // still open, and resizes it to its preferred size before taking the picture.
  script.expect({"Tamrix OLE DB Provider", {{kIncludeIdSeriesCheck, "0"}}, 1, [](gui::ModalWindow& sheet) {
                   sheet.resize(sheet.sizeHint());
                   EXPECT_TRUE(sheet.grab().save(
                       QString::fromStdString(std::string(TAMRIX_PAGES_SCREENSHOT_DIR) + "/connection_page.png")));
                 }});
  ASSERT_EQ(editConnectionPages(b.bag.get()), platform::kComOk);
  EXPECT_EQ(b.bag->find("Include ID Series")->boolean, platform::kVariantFalse);
  EXPECT_EQ(b.bag->text("Path"), "/data/a.wf1");
  EXPECT_EQ(b.bag->text("Object Types"), "series");
  // This value belongs to the advanced page, which the script never touched, and it comes through
  // the save unchanged.
  EXPECT_EQ(b.bag->find("Max Rows")->u4, 50u);
  EXPECT_EQ(b.bag->find("Timeout")->u4, 10000u) << "the page's initial value for a name the bag lacked";

  // The box is ticked this time, so a bag that still holds false shows that the edit was dropped
  // with the cancelled sheet.
  script.expect({"Tamrix OLE DB Provider", {{kIncludeIdSeriesCheck, "1"}}, gui::kPressEscape});
  EXPECT_EQ(editConnectionPages(b.bag.get()), platform::kComAlready);
  EXPECT_EQ(b.bag->find("Include ID Series")->boolean, platform::kVariantFalse);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(Pages, APageTakenInByAnOuterObjectAnswersForIt) {
  using Maker = ComResult (*)(platform::Unknown*, const Guid&, void**);
  for (const Maker make : {Maker{&CMyConnTab::create}, Maker{&CMyAdvTab::create}}) {
    testing::Outer* outer = testing::Outer::make();
    void* refused = nullptr;
    // With an outer object, a page can only be created by asking for IUnknown, since the outer
    // object needs the page's own inner interface to hold. Any other interface is refused and the
    // result is null.
    EXPECT_EQ(make(outer, kIidPropertyPage, &refused), platform::kComNoAggregation);
    EXPECT_EQ(refused, nullptr);
    // The inner interface goes straight into the outer object's slot, through which the outer
    // object can pass on requests it does not answer itself.
    ASSERT_EQ(make(outer, platform::kIidUnknown, outer->innerSlot()), platform::kComOk);
    ObjectPtr<PersistPropertyBag> persist =
        ObjectPtr<platform::Unknown>::adopt(outer).query<PersistPropertyBag>(kIidPersistPropertyBag);
    ASSERT_TRUE(persist) << "the outer object reaches the page's interfaces";
    EXPECT_EQ(outer->references(), 1u) << "the page's interface holds the outer object, the only reference left";
    void* own = nullptr;
    ASSERT_EQ(persist->queryInterface(testing::kIidOuterOwn, &own), platform::kComOk);
    EXPECT_EQ(own, static_cast<platform::Unknown*>(outer)) << "and answer for its identity";
    // The query returned a counted reference in a raw pointer, so it has to be given back by hand.
    static_cast<platform::Unknown*>(own)->release();
    Bag bag;
    bag.text("Path", "/data/gdp.wf1");
    EXPECT_EQ(persist->load(bag.bag.get()), platform::kComOk) << "an aggregated page still works";
  }
}

TEST(ProviderPages, TheProviderServesThePagesFromItsPageLibrary) {
  (void)platform::comInitialise();
  void* library = platform::loadSharedLibrary(testing::providerLibraryPath());
  ASSERT_NE(library, nullptr);
  // Registration has to come before createInstance(), which finds the classes by their ids rather
  // than through the create() functions used above.
  ASSERT_EQ(reinterpret_cast<ComResult (*)()>(platform::sharedLibrarySymbol(library, "DllRegisterServer"))(),
            platform::kComOk);
  for (const Guid& clsid : {kClsidMyConnTab, kClsidMyAdvTab}) {
    ObjectPtr<PersistPropertyBag> page;
    ASSERT_EQ(platform::createInstance(clsid, nullptr, kIidPersistPropertyBag, page.putVoid()), platform::kComOk);
    Guid own;
    EXPECT_EQ(page->getClassId(own), platform::kComOk);
    EXPECT_EQ(own, clsid);
    Bag b;
    ASSERT_EQ(page->save(b.bag.get(), true, false), platform::kComOk);
    // Each page writes its own three names, although it was neither loaded nor activated: path,
    // series flag and object types for one, the two limits and the timeout for the other.
    EXPECT_EQ(b.bag->size(), 3u);
  }
  // The page pointers are local to the loop, so the last one has been released before COM is shut
  // down.
  platform::comUninitialise();
}

}  // namespace
}  // namespace tamrix::oledb
