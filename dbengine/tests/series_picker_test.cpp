/*
 * Drives the Datastream series picker and the client that lists its result against fake COM
 * objects living in the test process. Classes are registered under their ProgIDs with factories
 * that hand out the fixture's own objects. A run therefore goes from factory to picker, from the
 * picker's answer to a collection, and from there to its items. The fakes append their calls to
 * one shared log, which a test can compare as a whole, so the order of calls counts as much as the
 * values. Classes must be served before a run that is to succeed, and the teardown checks that the
 * counted objects end with no references held.
 */
#include "dbengine/online/series_picker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dbengine/online/datastream2_client.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_runtime.h"
#include "platform/com/error_info.h"
#include "platform/net/win_http_helper.h"
#include "platform/testing/dispatch_fakes.h"
#include "platform/testing/scripted_http_server.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using platform::Bstr;
using platform::ComResult;
using platform::Guid;
using platform::Variant;

constexpr Guid kClsidPicker = platform::guidOf("{6B1F0C52-2D7E-4C11-9A41-5E0A7D3B8C01}");
constexpr Guid kClsidItem = platform::guidOf("{6B1F0C52-2D7E-4C11-9A41-5E0A7D3B8C02}");

// What the fakes were asked, in order.
std::vector<std::string> pickerCalls;

// Compares the type bits under the mask before touching the string member. A variant holding
// something else yields a marker text, so the mismatch shows up in the call log instead of the
// union being read as the wrong type.
std::string textOf(const Variant& v) {
  return (v.type & platform::kVtTypeMask) == platform::kVtBstr ? platform::bstrToText(v.bstr)
                                                               : "<not a text>";
}

// Reference counting and the late-bound slots every fake shares; the
// objects belong to the test, which checks that each reference was given
// back.
template <class Interface>
class Fake : public testing::EarlyBoundOnly<Interface> {
 public:
  explicit Fake(const Guid& iid) : iid_(iid) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    // Besides its own interface, a fake answers to the two COM bases; the reference added here
    // belongs to the caller.
    if (iid == iid_ || iid == platform::kIidUnknown || iid == platform::kIidDispatch) {
      *object = this;
      addRef();
      return platform::kComOk;
    }
    *object = nullptr;
    // The out pointer has already been cleared, as COM expects of a refused query, so a caller
    // cannot release a stale pointer.
    return platform::kComNoInterface;
  }
  // The count starts at 0, not 1, because the test itself holds no counted reference. Nothing is
  // deleted at 0, so one release too many leaves -1 for the teardown to see.
  uint32_t addRef() override { return static_cast<uint32_t>(++references); }
  uint32_t release() override { return static_cast<uint32_t>(--references); }
  // The log entry makes an unplanned call visible in a comparison of the call order, even if the
  // caller ignores the status.
  ComResult unused() {
    pickerCalls.push_back("unexpected slot");
    return platform::kComNotImplemented;
  }

  int references = 0;

 private:
  Guid iid_;
};

class FakeItem final : public Fake<online::PickerItem> {
 public:
  FakeItem(std::string code, std::string alternative)
      : Fake(online::kIidPickerItem), code_(std::move(code)), alternative_(std::move(alternative)) {}
  ComResult slot1() override { return unused(); }
  ComResult number(int32_t* value) override {
    pickerCalls.push_back("number");
    *value = 7;
    return platform::kComOk;
  }
  ComResult slot3() override { return unused(); }
  ComResult alternativeCode(Bstr* text) override { return give("alternativeCode", alternative_, text); }
  ComResult slot5() override { return unused(); }
  ComResult code(Bstr* text) override { return give("code", code_, text); }
  ComResult slot7() override { return unused(); }
  // Built from the code so that a mixed-up field or item is noticed: "ABC" gives "about ABC".
  ComResult description(Bstr* text) override { return give("description", "about " + code_, text); }
  ComResult slot9() override { return unused(); }
  ComResult units(Bstr* text) override { return give("units", "USD", text); }
  ComResult slot11() override { return unused(); }
  ComResult slot12() override { return unused(); }
  ComResult slot13() override { return unused(); }
  ComResult extraText(Bstr* text) override { return give("extraText", "x", text); }

 private:
  // Logs the call, then hands over a newly made string; nothing in the fake keeps or frees it, so
  // it is the caller's.
  static ComResult give(const char* what, const std::string& value, Bstr* text) {
    pickerCalls.push_back(what);
    *text = platform::bstrFromText(value);
    return platform::kComOk;
  }
  std::string code_;
  std::string alternative_;
};

class FakeCollection final : public Fake<online::PickerCollection> {
 public:
  FakeCollection() : Fake(online::kIidPickerCollection) {}
  // Takes a 1-based index, and only as a 16-bit integer. Index 1 reads items[0]. Index 0 becomes
  // -1, which is huge as a size_t, and another type is mapped to items.size(), so both end as a
  // bad index.
  ComResult item(Variant* index, Variant* result) override {
    const bool small = index->type == platform::kVtI2;
    pickerCalls.push_back("item " + (small ? std::to_string(index->i2) : std::string("of another type")));
    const size_t at = small ? static_cast<size_t>(index->i2 - 1) : items.size();
    if (at >= items.size()) return platform::kComBadIndex;
    result->type = platform::kVtDispatch;
    result->object = items[at];
    // The variant carries a counted reference, which the caller gives back by clearing it.
    items[at]->addRef();
    return platform::kComOk;
  }
  ComResult add(Variant*, Variant*, Variant*, Variant*) override { return unused(); }
  ComResult count(int32_t* value) override {
    pickerCalls.push_back("count");
    *value = static_cast<int32_t>(items.size());
    return platform::kComOk;
  }

  std::vector<FakeItem*> items;
};

class FakePicker final : public Fake<online::SeriesPicker> {
 public:
  FakePicker() : Fake(online::kIidSeriesPicker) {}
  // Logs both arguments by value, then either fails with error information or succeeds with the
  // prepared answer.
  ComResult show(int32_t* mode, int32_t* flags, platform::Unknown** chosen) override {
    pickerCalls.push_back("show " + std::to_string(*mode) + " " + std::to_string(*flags));
    if (!failure.empty()) {
      // The text travels through COM's error information, not the status code; it has to be set
      // before the failing status is returned so that the caller can fetch it.
      platform::comSetErrorInfo(failure, "picker", online::kIidSeriesPicker);
      return platform::kComFailed;
    }
    *chosen = answer;
    // A null answer is still a success: it stands for a picker closed with nothing chosen.
    if (answer != nullptr) answer->addRef();
    return platform::kComOk;
  }
  ComResult slot2() override { return unused(); }
  ComResult setOption(int32_t value) override {
    pickerCalls.push_back("option " + std::to_string(value));
    return platform::kComOk;
  }
  ComResult slot4() override { return unused(); }
  ComResult slot5() override { return unused(); }
  ComResult slot6() override { return unused(); }
  ComResult setText7(const Variant& text) override { return set("text7", text); }
  ComResult slot8() override { return unused(); }
  ComResult setText9(const Variant& text) override { return set("text9", text); }
  ComResult slot10() override { return unused(); }
  ComResult setText11(const Variant& text) override { return set("text11", text); }
  ComResult setApplication(const Variant& text) override { return set("application", text); }

  platform::Unknown* answer = nullptr;
  // Empty means that show succeeds; otherwise this is the error text it reports.
  std::string failure;

 private:
  // The quotes keep an empty text visible in the log, as in "text7 ''".
  static ComResult set(const char* what, const Variant& text) {
    pickerCalls.push_back(std::string(what) + " '" + textOf(text) + "'");
    return platform::kComOk;
  }
};

// Hands out the test's object of one class.
class Factory final : public platform::ClassFactory {
 public:
  // Stores the pointer without counting it, so the object has to outlive the factory's use.
  explicit Factory(platform::Unknown* object) : object_(object) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    *object = iid == platform::kIidClassFactory || iid == platform::kIidUnknown ? this : nullptr;
    return *object != nullptr ? platform::kComOk : platform::kComNoInterface;
  }
  // Fixed counts: the factory is a member of the fixture and is not freed by its callers, and the
  // teardown does not check it.
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  // Returns the same object at every call; queryInterface adds the caller's reference and refuses
  // interfaces the object lacks.
  ComResult createInstance(platform::Unknown*, const Guid& iid, void** object) override {
    return object_->queryInterface(iid, object);
  }
  ComResult lockServer(bool) override { return platform::kComOk; }

 private:
  platform::Unknown* object_;
};

using testing::raised;

class SeriesPickerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)platform::comInitialise();
    // The log is global and would otherwise still hold the previous test's calls.
    pickerCalls.clear();
    collection.items = {&first, &second};
    picker.answer = &collection;
  }
  void TearDown() override {
    // Class objects are revoked and registrations removed while COM is still initialised. The
    // reference counts are looked at last, so references dropped during the shutdown are counted
    // as given back.
    for (uint32_t cookie : cookies_) (void)platform::revokeClassObject(cookie);
    for (const Guid& clsid : registered_) (void)platform::unregisterServerLibrary(clsid);
    platform::comUninitialise();
    for (int refs : {picker.references, collection.references, first.references, second.references,
                     prototype.references})
      EXPECT_EQ(refs, 0) << "every reference given back";
  }

  // The class under its ProgID, served by this process (the library the
  // registry names is never loaded, since the process serves it first).
  void serve(const Guid& clsid, const char* progId, Factory& factory) {
    ASSERT_TRUE(platform::registerServerLibrary(clsid, progId, "/nonexistent/picker.so"));
    // Noted at once, so the teardown removes the registration even when the next step fails and
    // ends this helper early.
    registered_.push_back(clsid);
    uint32_t cookie = 0;
    ASSERT_EQ(platform::registerClassObject(clsid, &factory, cookie), platform::kComOk);
    cookies_.push_back(cookie);
  }
  void serveBoth() {
    serve(kClsidPicker, online::kSeriesPickerProgId, pickerFactory);
    serve(kClsidItem, online::kPickerItemProgId, itemFactory);
  }

  FakePicker picker;
  FakeCollection collection;
  FakeItem first{"ABC", "^123"};
  FakeItem second{"", "^456"};
  // What the item factory hands out. It is kept apart from the listed items so that its references
  // are counted on their own.
  FakeItem prototype{"", ""};
  Factory pickerFactory{&picker};
  Factory itemFactory{&prototype};

 private:
  std::vector<uint32_t> cookies_;
  std::vector<Guid> registered_;
};

// Covers the whole conversation: options and texts are set first, then the dialog is shown, then
// the collection is counted and read from index 1. The application text is the only one that is
// not empty.
TEST_F(SeriesPickerRun, ThePickerIsPreparedShownAndReadInItsOrder) {
  serveBoth();
  std::vector<online::picker_entry> entries;
  ASSERT_EQ(online::run_series_picker(entries), 1);
  // The order in which the fields of one item are read, which is not the order of the interface's
  // slots: extraText is the last slot but is read first.
  const std::vector<std::string> perItem = {"extraText", "units",  "description",
                                            "code",      "number", "alternativeCode"};
  std::vector<std::string> expected = {
      "option 1", "application 'tamrix'", "text11 ''", "text7 ''", "text9 ''", "show 0 12", "count",
      "item 1"};
  expected.insert(expected.end(), perItem.begin(), perItem.end());
  expected.push_back("item 2");
  expected.insert(expected.end(), perItem.begin(), perItem.end());
  EXPECT_EQ(pickerCalls, expected);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].code, "ABC");
  EXPECT_EQ(entries[0].alternative_code, "^123");
  EXPECT_EQ(entries[0].description, "about ABC");
  EXPECT_EQ(entries[0].units, "USD");
  EXPECT_EQ(entries[0].extra, "x");
  EXPECT_EQ(entries[0].number, 7);
}

// Both runs return 0, so the return value alone does not tell them apart; the listing does.
// Without a collection the caller's entries stay, while an empty collection replaces them with
// nothing.
TEST_F(SeriesPickerRun, NoCollectionKeepsTheListingAndAnEmptyOneClearsIt) {
  serveBoth();
  std::vector<online::picker_entry> entries(1);
  entries[0].code = "KEPT";
  picker.answer = nullptr;
  EXPECT_EQ(online::run_series_picker(entries), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].code, "KEPT");
  picker.answer = &collection;
  collection.items.clear();
  EXPECT_EQ(online::run_series_picker(entries), 0);
  EXPECT_TRUE(entries.empty());
}

// Adds one component at a time, so each step gets past the previous error and meets the next: no
// picker class, no item class, then a picker whose show fails.
TEST_F(SeriesPickerRun, MissingComponentsAndFailingCalls) {
  std::vector<online::picker_entry> entries;
  EXPECT_EQ(raised([&] { (void)online::run_series_picker(entries); }),
            (std::pair<int32_t, std::string>{1601, "unable to load Datastream Series Picker library"}));
  serve(kClsidPicker, online::kSeriesPickerProgId, pickerFactory);
  EXPECT_EQ(raised([&] { (void)online::run_series_picker(entries); }),
            (std::pair<int32_t, std::string>{1601, "unable to load Datastream DSACodex DSCItem library"}));
  serve(kClsidItem, online::kPickerItemProgId, itemFactory);
  picker.failure = "no session";
  EXPECT_EQ(raised([&] { (void)online::run_series_picker(entries); }),
            (std::pair<int32_t, std::string>{1605, "Datastream Navigator library error: 'no session'"}));
}

using testing::quiet;

// Follows the picked entries through the client: nothing before the picker has run, then the same
// listing at each new selection.
TEST_F(SeriesPickerRun, TheDriverListsThePickedSeriesAtEverySelection) {
  serveBoth();
  platform::net::WinHttpHelper::initializeModule();
  // Status messages are silenced for this test; the earlier handler is put back after the client's
  // block has ended, so messages from its destructor are silenced too.
  const message_handler previous = set_status_handler(quiet);
  testing::ScriptedHttpServer server({testing::ScriptedHttpServer::answer(
      200, "OK",
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
      "<RequestRecordResult><StatusType>Connected</StatusType></RequestRecordResult>"
      "</soap:Body></soap:Envelope>")});
  {
    datastream2_client client(counted_string(server.url("/ws")), counted_string("u"), counted_string("p"), 0);
    record_header h;
    client.begin_scan(counted_string("*"), counted_string());
    EXPECT_FALSE(client.next_record(h)) << "nothing is listed before the picker runs";
    counted_string fields;
    // Starts as a non-null pointer, so finding null afterwards proves that the call cleared it.
    void* browser = &fields;
    EXPECT_EQ(client.run_custom_gui(counted_string(), fields, &browser), 1);
    EXPECT_EQ(fields.view(), "name,type,description");
    EXPECT_EQ(browser, nullptr);
    // The second pass shows that a scan does not use up the picked list. The pattern matches
    // neither name, yet both are listed, so it does not filter them.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      client.begin_scan(counted_string("ignored*"), counted_string());
      ASSERT_TRUE(client.next_record(h));
      EXPECT_EQ(h.name.view(), "ABC");
      EXPECT_EQ(h.units.text.view(), "USD");
      ASSERT_TRUE(client.next_record(h));
      EXPECT_EQ(h.name.view(), "^456") << "an empty code lists the alternative code";
      EXPECT_EQ(h.frequency, 0);
      EXPECT_FALSE(client.next_record(h));
    }
  }
  set_status_handler(previous);
}

}  // namespace
}  // namespace tamrix
