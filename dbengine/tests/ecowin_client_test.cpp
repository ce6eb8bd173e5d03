/*
 * Runs the EcoWin driver against fakes of the library's COM objects that live in the test's own
 * process. The fixture registers class factories that hand out the fake list and title
 * constructor; from the list the driver reaches an entry, its database, then a series with its
 * attributes, data and time axis. The fakes log many of their calls in ecowinCalls, a list shared
 * by the tests and cleared at each set-up, and they count references, which the tear-down expects
 * back at zero. A test must call serveAll before it opens a client, and the client must be gone
 * before the tear-down.
 */
#include "dbengine/online/ecowin_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dbengine/exports/format_servers.h"
#include "dbengine/model/data_record.h"
#include "dbengine/query/db_date.h"
#include "dbengine/server/format_table.h"
#include "dbengine/server/object_server.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "platform/testing/dispatch_fakes.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using online::Bstr;
using online::com_use_count;
using online::ComResult;
using online::ecowin_automation_date;
using online::ecowin_series_code;
using online::ecowin_title_constructor_uses;
using online::ecowin_value_record;
using online::EcowinAttributes;
using online::EcowinData;
using online::EcowinDatabase;
using online::EcowinDatabaseList;
using online::EcowinDatabaseObjects;
using online::EcowinListEntry;
using online::EcowinSeries;
using online::EcowinSeriesFinder;
using online::EcowinSeriesList;
using online::EcowinTimeAxis;
using online::EcowinTitleConstructor;
using online::kEcowinListProgId;
using online::kEcowinTitleProgId;
using online::kIidEcowinAttributes;
using online::kIidEcowinBrowser;
using online::kIidEcowinData;
using online::kIidEcowinDatabase;
using online::kIidEcowinDatabaseList;
using online::kIidEcowinDatabaseObjects;
using online::kIidEcowinListEntry;
using online::kIidEcowinSeries;
using online::kIidEcowinSeriesFinder;
using online::kIidEcowinSeriesList;
using online::kIidEcowinTimeAxis;
using online::kIidEcowinTitleConstructor;
using online::Unknown;
using online::Variant;
using online::wrap_text_at_blanks;
using platform::Guid;

// The class ids under which serve registers the fakes. The driver is not given them; it gets to
// them through the program ids.
constexpr Guid kClsidList = platform::guidOf("{7C35E0B1-6A2D-4E9B-8F11-3A5D20C4E901}");
constexpr Guid kClsidTitle = platform::guidOf("{7C35E0B1-6A2D-4E9B-8F11-3A5D20C4E902}");

// What the fakes were asked, in order.
std::vector<std::string> ecowinCalls;

using testing::cs;

// The find fake calls this twice on the same argument, so it must leave the string usable.
std::string text(Bstr b) { return platform::bstrToText(b); }

// The reference count of a fake; the fakes belong to the test, which checks
// that each reference was given back.
struct Counted {
  // Starts at zero, not one: the fixture holds its fakes as plain members and takes no counted
  // reference of its own.
  int references = 0;
};

// Reference counting and interface queries shared by the fakes; `faceOf`
// gives the pointer of each interface a fake answers for (its first one for
// Unknown), null for the others.
template <class... Faces>
class EcowinFake : public Faces..., public Counted {
 public:
  // The COM rules in small: the out pointer is written in either case, null on refusal, and a
  // pointer that is handed out counts as one reference for the caller.
  ComResult queryInterface(const Guid& iid, void** object) override {
    *object = faceOf(iid);
    if (*object == nullptr) return platform::kComNoInterface;
    ++references;
    return platform::kComOk;
  }
  uint32_t addRef() override { return static_cast<uint32_t>(++references); }
  // Reaching zero deletes nothing, as the fakes are not owned by their callers. One release too
  // many shows as a negative count in the tear-down.
  uint32_t release() override { return static_cast<uint32_t>(--references); }

 protected:
  // Returns an untyped pointer, so an implementation with several bases has to cast to the right
  // face first; each face has its own address within the object.
  virtual void* faceOf(const Guid& iid) = 0;
};

// A fake of a dual interface, which no caller here reaches late-bound.
template <class Face>
using DualFake = EcowinFake<testing::EarlyBoundOnly<Face>>;

// The face for `iid` among the pairs, the first for Unknown.
void* pick(const Guid& iid, std::initializer_list<std::pair<Guid, void*>> faces) {
  // Unknown matches the first pair at once, so the order of the pairs decides which pointer stands
  // for the object's identity. It has to be the same at each query.
  for (const auto& [id, face] : faces)
    if (id == iid || iid == platform::kIidUnknown) return face;
  return nullptr;
}

// For the slots of an interface that the driver has no reason to call. The entry in the log spoils
// an exact comparison of the calls, and the result is a failure as well.
ComResult unused() {
  ecowinCalls.push_back("unexpected slot");
  return platform::kComNotImplemented;
}

// Hands out an object as COM getters do, with a reference added for the caller. A null object is
// passed on as null with success.
ComResult giveObject(Unknown* object, Unknown** out) {
  *out = object;
  if (object != nullptr) object->addRef();
  return platform::kComOk;
}

// An array variant of texts.
Variant textArray(const std::vector<std::string>& texts) {
  // One dimension with lower bound 0. The texts are written straight into the locked data, so the
  // array holds them and the caller gets them together with the variant.
  platform::SafeArray* array =
      platform::safeArrayCreate(platform::kVtBstr, {{static_cast<uint32_t>(texts.size()), 0}});
  void* data = nullptr;
  (void)platform::safeArrayLock(array, &data);
  for (size_t i = 0; i < texts.size(); ++i) static_cast<Bstr*>(data)[i] = platform::bstrFromText(texts[i]);
  (void)platform::safeArrayUnlock(array);
  Variant v{};
  v.type = platform::kVtArray | platform::kVtBstr;
  v.array = array;
  return v;
}

// Has no behaviour of its own. The test compares its address with what the host receives and looks
// at its count.
class FakeBrowser final : public DualFake<platform::Dispatch> {
 public:
  void* faceOf(const Guid& iid) override {
    return pick(iid, {{kIidEcowinBrowser, static_cast<platform::Dispatch*>(this)},
                      {platform::kIidDispatch, static_cast<platform::Dispatch*>(this)}});
  }
};

// The rows of the series list, read by an index from 0. An index past the end throws from at()
// instead of giving an empty row.
class FakeSeriesList final : public EcowinFake<EcowinSeriesList> {
 public:
  void* faceOf(const Guid& iid) override { return pick(iid, {{kIidEcowinSeriesList, this}}); }
  ComResult entry(int32_t index, int32_t fields, Variant* texts) override {
    // Logs the index and the field mask, so a test can tell which row was asked for last.
    ecowinCalls.push_back("entry " + std::to_string(index) + " " + std::to_string(fields));
    *texts = textArray(entries.at(static_cast<size_t>(index)));
    return platform::kComOk;
  }
  ComResult slot2() override { return unused(); }
  // Not logged, so a driver that asks for the count again at the end of a scan leaves the last row
  // request at the back of the log.
  ComResult count(int32_t* entries_out) override {
    *entries_out = static_cast<int32_t>(entries.size());
    return platform::kComOk;
  }
  std::vector<std::vector<std::string>> entries;
};

// Named texts of a series. With offline set, each request fails and leaves a description behind,
// as a COM server does.
class FakeAttributes final : public EcowinFake<EcowinAttributes> {
 public:
  void* faceOf(const Guid& iid) override { return pick(iid, {{kIidEcowinAttributes, this}}); }
  ComResult value(Bstr name, Variant* result) override {
    ecowinCalls.push_back("attribute " + text(name));
    if (offline) {
      // The description has to be set before the failure is returned, since the caller fetches it
      // after seeing the result. The driver quotes it in error 1605.
      platform::comSetErrorInfo("attribute store offline", "EcoWin", kIidEcowinAttributes);
      return platform::kComFailed;
    }
    const auto it = values.find(text(name));
    // An unknown name still succeeds and leaves the caller's variant as it was, so an absent
    // attribute is not an error.
    if (it != values.end()) *result = platform::variantOfText(it->second);
    return platform::kComOk;
  }
  std::map<std::string, std::string> values;
  bool offline = false;
};

// One observation. Flags of 0 mean that the value counts; the tests use 1 for a point without a
// value.
struct Point {
  double date;  // automation date, or unused when undated
  double value;
  uint32_t flags = 0;
};

// The series' data and its time axis in one object.
class FakeData final : public EcowinFake<EcowinData, EcowinTimeAxis> {
 public:
  // Two interfaces on one object with one reference count. The casts matter, since the two faces
  // lie at different addresses.
  void* faceOf(const Guid& iid) override {
    return pick(iid, {{kIidEcowinData, static_cast<EcowinData*>(this)},
                      {kIidEcowinTimeAxis, static_cast<EcowinTimeAxis*>(this)}});
  }
  ComResult timeAxis(Unknown** object) override {
    return giveObject(static_cast<EcowinTimeAxis*>(this), object);
  }
  ComResult firstIndex(int32_t* index) override {
    *index = first;
    return platform::kComOk;
  }
  // The end is one past the last point: with first at 0 and two points the indexes are 0 and 1,
  // and the end is 2.
  ComResult endIndex(int32_t* index) override {
    *index = first + static_cast<int32_t>(points.size());
    return platform::kComOk;
  }
  // Lays the record out byte by byte, lowest byte first: the flags in bytes 0 to 3 and the double
  // in bytes 8 to 15, with bytes 4 to 7 left untouched. For 1.5 byte 15 is 0x3F, byte 14 is 0xF8
  // and the other bytes of the double are zero.
  ComResult value(int32_t index, ecowin_value_record* record) override {
    const Point& p = points.at(static_cast<size_t>(index - first));
    const auto bits = std::bit_cast<uint64_t>(p.value);
    for (int b = 0; b < 4; ++b) record->bytes[b] = static_cast<uint8_t>(p.flags >> (8 * b));
    for (int b = 0; b < 8; ++b) record->bytes[8 + b] = static_cast<uint8_t>(bits >> (8 * b));
    return platform::kComOk;
  }
  ComResult frequency(int32_t* value) override {
    *value = code;
    return platform::kComOk;
  }
  ComResult slot2() override { return unused(); }
  ComResult slot3() override { return unused(); }
  ComResult slot4() override { return unused(); }
  ComResult slot5() override { return unused(); }
  ComResult slot6() override { return unused(); }
  ComResult date(int32_t index, double* value) override {
    *value = points.at(static_cast<size_t>(index - first)).date;
    return platform::kComOk;
  }
  // Logged because the test of the masks counts these calls: one for frequency code 7, none for
  // code 6.
  ComResult weekdayMask(int32_t* value) override {
    ecowinCalls.push_back("weekday mask");
    *value = mask;
    return platform::kComOk;
  }
  // The default code, which the driver reads as monthly. The tests also use 6 for weekly, 7 for
  // daily and 0 for undated.
  int32_t code = 5;
  int32_t mask = 0;
  int32_t first = 0;
  std::vector<Point> points;
};

// Holds its attributes and data as members but hands them out as objects with counts of their own,
// so the tear-down checks the three separately.
class FakeSeries final : public EcowinFake<EcowinSeries> {
 public:
  void* faceOf(const Guid& iid) override { return pick(iid, {{kIidEcowinSeries, this}}); }
  ComResult data(Unknown** object) override { return giveObject(static_cast<EcowinData*>(&values), object); }
  ComResult attributes(Unknown** object) override { return giveObject(&attributeSet, object); }
  FakeAttributes attributeSet;
  FakeData values;
};

// The database: its own interface, the objects for the host and the
// series finder.
class FakeDatabase final : public EcowinFake<EcowinDatabase, EcowinDatabaseObjects, EcowinSeriesFinder> {
 public:
  // One object answers for three interfaces, so references taken through any of them add up in one
  // count.
  void* faceOf(const Guid& iid) override {
    return pick(iid, {{kIidEcowinDatabase, static_cast<EcowinDatabase*>(this)},
                      {kIidEcowinDatabaseObjects, static_cast<EcowinDatabaseObjects*>(this)},
                      {kIidEcowinSeriesFinder, static_cast<EcowinSeriesFinder*>(this)}});
  }
  ComResult open() override {
    ecowinCalls.push_back("open");
    // A refused open leaves the database closed, so isOpen agrees with the result that was
    // returned.
    opened = !refuseOpen;
    return refuseOpen ? platform::kComFailed : platform::kComOk;
  }
  ComResult close() override {
    ecowinCalls.push_back("close");
    opened = false;
    return platform::kComOk;
  }
  ComResult isOpen(int16_t* open) override {
    ecowinCalls.push_back("isOpen");
    *open = opened ? platform::kVariantTrue : platform::kVariantFalse;
    return platform::kComOk;
  }
  ComResult slot4() override { return unused(); }
  ComResult seriesList(Unknown** list) override {
    ecowinCalls.push_back("seriesList");
    // Fails before the out pointer is touched, so the driver has to judge by the result alone.
    if (listFails) return platform::kComFailed;
    return giveObject(&seriesListObject, list);
  }
  ComResult slot6() override { return unused(); }
  ComResult deleteSeries(Bstr code, int32_t flag) override {
    // The quotes in the log make blanks around the code visible.
    ecowinCalls.push_back("delete '" + text(code) + "' " + std::to_string(flag));
    return refuseDelete ? platform::kComAccessDenied : platform::kComOk;
  }
  // Gives an array of the host's objects. With none to offer it still succeeds, with an array of
  // no elements.
  ComResult objects(int32_t kind, Variant* array) override {
    ecowinCalls.push_back("objects " + std::to_string(kind));
    platform::SafeArray* a =
        platform::safeArrayCreate(platform::kVtDispatch, {{static_cast<uint32_t>(hostObjects.size()), 0}});
    void* data = nullptr;
    (void)platform::safeArrayLock(a, &data);
    for (size_t i = 0; i < hostObjects.size(); ++i) {
      static_cast<platform::Dispatch**>(data)[i] = hostObjects[i];
      // Each element carries a reference of its own, to be given back with the array. The fake's
      // count would otherwise fall below zero.
      hostObjects[i]->addRef();
    }
    (void)platform::safeArrayUnlock(a);
    array->type = platform::kVtArray | platform::kVtDispatch;
    array->array = a;
    return platform::kComOk;
  }
  ComResult find(Bstr code, Unknown** series_out) override {
    ecowinCalls.push_back("find '" + text(code) + "'");
    // The keys use the form with a colon, such as "ew:usa0001". A code that is not in the map
    // fails, which the driver reports as error 501.
    const auto it = series.find(text(code));
    if (it == series.end()) return platform::kComFailed;
    return giveObject(static_cast<EcowinSeries*>(it->second), series_out);
  }

  bool opened = false;
  bool refuseOpen = false;
  bool listFails = false;
  bool refuseDelete = false;
  FakeSeriesList seriesListObject;
  std::vector<platform::Dispatch*> hostObjects;
  std::map<std::string, FakeSeries*> series;
};

// An entry of the database list: a name and the database behind it, which it points to without
// owning.
class FakeEntry final : public DualFake<EcowinListEntry> {
 public:
  FakeEntry(std::string name, FakeDatabase* database) : name_(std::move(name)), database_(database) {}
  void* faceOf(const Guid& iid) override {
    return pick(iid, {{kIidEcowinListEntry, this}, {platform::kIidDispatch, this}});
  }
  ComResult name(Bstr* value) override {
    ecowinCalls.push_back("name");
    *value = platform::bstrFromText(name_);
    return platform::kComOk;
  }
  ComResult slot2() override { return unused(); }
  ComResult slot3() override { return unused(); }
  ComResult slot4() override { return unused(); }
  ComResult database(Unknown** object) override {
    ecowinCalls.push_back("database");
    return giveObject(static_cast<EcowinDatabase*>(database_), object);
  }

 private:
  std::string name_;
  FakeDatabase* database_;
};

class FakeList final : public DualFake<EcowinDatabaseList> {
 public:
  void* faceOf(const Guid& iid) override {
    return pick(iid, {{kIidEcowinDatabaseList, this}, {platform::kIidDispatch, this}});
  }
  ComResult count(int32_t* value) override {
    ecowinCalls.push_back("count");
    *value = static_cast<int32_t>(entries.size());
    return platform::kComOk;
  }
  // Items are numbered from 1, so item 1 is entries[0]. Item 0 would wrap round to a huge index
  // and throw.
  ComResult item(int32_t index, Variant* entry) override {
    ecowinCalls.push_back("item " + std::to_string(index));
    entry->type = platform::kVtDispatch;
    entry->object = static_cast<platform::Dispatch*>(entries.at(static_cast<size_t>(index - 1)));
    // The reference belongs to the variant and is given back when the caller clears it.
    entry->object->addRef();
    return platform::kComOk;
  }
  ComResult slot3() override { return unused(); }
  ComResult load(int32_t kind, Bstr key) override {
    // The log takes in the kind and the registry key, so the opening test can check both.
    ecowinCalls.push_back("load " + std::to_string(kind) + " " + text(key));
    return refuseLoad ? platform::kComFailed : platform::kComOk;
  }
  bool refuseLoad = false;
  std::vector<FakeEntry*> entries;
};

// The process keeps the title constructor for good, so its fake lives as
// long as the process.
class FakeTitle final : public DualFake<EcowinTitleConstructor> {
 public:
  void* faceOf(const Guid& iid) override {
    return pick(iid, {{kIidEcowinTitleConstructor, this}, {platform::kIidDispatch, this}});
  }
  ComResult load(Bstr configuration, Bstr values) override {
    ecowinCalls.push_back("title load " + text(configuration) + " " + text(values));
    return platform::kComOk;
  }
  ComResult slot2() override { return unused(); }
  ComResult title(Unknown* attributes, Bstr* value) override {
    // Without attributes there is no title: the string is null, yet the call succeeds.
    ecowinCalls.push_back("title");
    *value = attributes != nullptr ? platform::bstrFromText("Gross domestic product") : nullptr;
    return platform::kComOk;
  }
};

// Created on first use and not destroyed, so a release made as the process ends still meets a live
// object. Its count is left out of the tear-down for the same reason.
FakeTitle& sharedTitle() {
  static FakeTitle* title = new FakeTitle;
  return *title;
}

// A class factory that creates nothing: each request returns the one fake it was given, through
// that fake's own queryInterface, so the reference is counted there.
class EcowinFactory final : public platform::ClassFactory {
 public:
  explicit EcowinFactory(Unknown* object) : object_(object) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    *object = iid == platform::kIidClassFactory || iid == platform::kIidUnknown ? this : nullptr;
    return *object != nullptr ? platform::kComOk : platform::kComNoInterface;
  }
  // Fixed numbers, as the factory is a member of the fixture and its lifetime does not depend on a
  // count.
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  ComResult createInstance(Unknown*, const Guid& iid, void** object) override {
    // A null object stands for a class that is registered but cannot make an instance.
    if (object_ == nullptr) return platform::kComFailed;
    return object_->queryInterface(iid, object);
  }
  ComResult lockServer(bool) override { return platform::kComOk; }
  // Public, so a test can set it to null after the registration.
  Unknown* object_;
};

using testing::raised;

// Registers the fakes, holds them for one test, and checks afterwards that the driver kept no more
// than it may.
class EcowinDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ecowinCalls.clear();
    uses_ = com_use_count();
    // A negative number of uses means that no test in this process has made the title constructor
    // yet. Noted before the test body runs, since the constructor outlives the test.
    titleMade_ = ecowin_title_constructor_uses() >= 0;
    previous_ = set_status_handler(&EcowinDatabaseTest::quiet);
    // Two names that differ in case alone, with the capitalised one first, so a comparison that
    // ignored case would stop at the wrong entry.
    list.entries = {&upper, &lower};
  }
  void TearDown() override {
    // The fakes are taken out of the registry before their counts are looked at.
    for (uint32_t cookie : cookies_) (void)platform::revokeClassObject(cookie);
    for (const Guid& clsid : registered_) (void)platform::unregisterServerLibrary(clsid);
    set_status_handler(previous_);
    for (const Counted* c : std::initializer_list<const Counted*>{&list, &upper, &lower, &database, &other,
                                                                  &browser, &database.seriesListObject, &gdp,
                                                                  &gdp.attributeSet, &gdp.values})
      EXPECT_EQ(c->references, 0) << "every reference given back";
    // The first test to make the title constructor may leave the use count one higher. If it began
    // at 0 it may end at 1; a later test that begins at 1 must end at 1.
    const bool titleMadeHere = !titleMade_ && ecowin_title_constructor_uses() >= 0;
    EXPECT_EQ(com_use_count(), uses_ + (titleMadeHere ? 1 : 0)) << "only the title constructor's use is kept";
  }
  static int quiet(const char*) { return 0; }

  void serve(const Guid& clsid, const char* progId, EcowinFactory& factory) {
    // The library path names no real file. Creation has to be served by the class object
    // registered next, not by loading a library.
    ASSERT_TRUE(platform::registerServerLibrary(clsid, progId, "/nonexistent/ecowin.so"));
    // Noted before the next step can fail, so the tear-down still removes this registration.
    registered_.push_back(clsid);
    uint32_t cookie = 0;
    ASSERT_EQ(platform::registerClassObject(clsid, &factory, cookie), platform::kComOk);
    cookies_.push_back(cookie);
  }
  void serveAll() {
    serve(kClsidList, kEcowinListProgId, listFactory);
    serve(kClsidTitle, kEcowinTitleProgId, titleFactory);
  }
  // Goes through the engine's own factory function, so the choice of the driver by format id is
  // tested too. The caller owns the client.
  std::unique_ptr<foreign_client> open(const char* name = "macro", int32_t mode = 0) {
    return make_foreign_client(kEcowinFormatId, cs(name), mode, 0, 0, cs(""), cs(""), cs(""));
  }

  FakeList list;
  FakeDatabase other;
  FakeDatabase database;
  // The two entries lead to different databases, so the flags of the databases tell which entry
  // was taken.
  FakeEntry upper{"Macro", &other};
  FakeEntry lower{"macro", &database};
  FakeBrowser browser;
  FakeSeries gdp;
  EcowinFactory listFactory{static_cast<EcowinDatabaseList*>(&list)};
  EcowinFactory titleFactory{static_cast<EcowinTitleConstructor*>(&sharedTitle())};

 private:
  message_handler previous_ = nullptr;
  int32_t uses_ = 0;
  bool titleMade_ = false;
  std::vector<uint32_t> cookies_;
  std::vector<Guid> registered_;
};

// The name given is trimmed and lowered to "macro", then compared exactly. The entry "Macro" is
// passed over, although it is what the caller typed.
TEST_F(EcowinDatabaseTest, OpeningMatchesTheTrimmedLowerCaseNameExactlyAndClosingClosesIt) {
  serveAll();
  {
    std::unique_ptr<foreign_client> client = open("  Macro ");
    EXPECT_EQ(client->format_id(), 19);
    // The log shows the order of an opening: load the list, count it, read names until one fits,
    // and ask that entry alone for its database.
    EXPECT_EQ(ecowinCalls,
              (std::vector<std::string>{"load 2 SOFTWARE\\Vinga System\\EcoWin\\DB", "count", "item 1",
                                        "name", "item 2", "name", "database", "open"}));
    EXPECT_TRUE(database.opened);
    // Cleared while the client is still alive, so what follows is the work of its destructor.
    ecowinCalls.clear();
  }
  EXPECT_EQ(ecowinCalls, (std::vector<std::string>{"isOpen", "close"}));
  EXPECT_FALSE(database.opened);
  EXPECT_FALSE(other.opened);
}

// Walks through the failures in the order in which the driver can meet them; each step sets up the
// one that follows.
TEST_F(EcowinDatabaseTest, OpeningFailures) {
  // Must come before serveAll: the library counts as not loadable only while its program id is
  // unregistered.
  EXPECT_EQ(raised([&] { (void)open(); }),
            (std::pair<int32_t, std::string>{1601, "unable to load EcoWin library"}));
  serveAll();
  list.refuseLoad = true;
  EXPECT_EQ(raised([&] { (void)open(); }),
            (std::pair<int32_t, std::string>{1603, "unable to initialise EcoWin library"}));
  list.refuseLoad = false;
  // With only "Macro" in the list, the lowered name finds nothing, and the message shows the name
  // in lower case.
  list.entries = {&upper};
  EXPECT_EQ(raised([&] { (void)open("Macro"); }),
            (std::pair<int32_t, std::string>{104, "file 'macro' does not exist"}));
  EXPECT_EQ(raised([&] { (void)open("macro", 2); }),
            (std::pair<int32_t, std::string>{1503, "cannot create EcoWin format databases"}));
  // The database exists from here on. Mode 1 is refused all the same, while mode 2 opens it; a
  // code of 0 with an empty text means that nothing was raised.
  list.entries = {&lower};
  EXPECT_EQ(raised([&] { (void)open("macro", 1); }),
            (std::pair<int32_t, std::string>{1503, "cannot create EcoWin format databases"}));
  EXPECT_EQ(raised([&] { (void)open("macro", 2); }), (std::pair<int32_t, std::string>{0, ""}));
  database.refuseOpen = true;
  EXPECT_EQ(raised([&] { (void)open(); }),
            (std::pair<int32_t, std::string>{1505, "could not open foreign file 'macro'"}));
  // The database still refuses to open, but the missing list is met earlier, so the error is 1603
  // and not 1505.
  listFactory.object_ = nullptr;
  EXPECT_EQ(raised([&] { (void)open(); }),
            (std::pair<int32_t, std::string>{1603, "unable to initialise EcoWin library"}));
}

// The pattern "x*" fits none of the names "s_...", yet all rows are expected: the driver lists the
// series without applying the pattern.
TEST_F(EcowinDatabaseTest, TheSelectionListsEverySeriesWithItsFrequencyAndDates) {
  serveAll();
  // An expected count of 0 marks a series whose dates are not used; its start must then be a plain
  // number.
  struct Case {
    const char* frequency;
    const char* first;
    const char* last;
    int32_t freq;
    db_date start;
    int32_t obs;
  };
  // The frequency words vary in case, and the counts include both ends. From 1990S2 to 1991S2
  // there are 3 half-years, and from 1 to 29 January 2001 there are 5 weeks. "4 Months" keeps the
  // monthly frequency but gets no dates.
  const Case cases[] = {
      {"Year", "1990", "1999", dbfreq::kAnnual, db_date_period_start(dbfreq::kAnnual, 1990, 1, 1), 10},
      {"half YEAR", "1990S2", "1991S2", dbfreq::kSemiAnnual,
       db_date_period_start(dbfreq::kSemiAnnual, 1990, 7, 1), 3},
      {"Quarter", "2001Q1", "2001Q4", dbfreq::kQuarterly,
       db_date_period_start(dbfreq::kQuarterly, 2001, 1, 1), 4},
      {"month", "2001M01", "2001M12", dbfreq::kMonthly, db_date_period_start(dbfreq::kMonthly, 2001, 1, 1),
       12},
      {"Week", "2001-01-01", "2001-01-29", dbfreq::kWeekly, db_date_period_start(dbfreq::kWeekly, 2001, 1, 1),
       5},
      {"DAY", "2001-01-01", "2001-01-31", dbfreq::kDaily, db_date_period_start(dbfreq::kDaily, 2001, 1, 1),
       31},
      {"4 Months", "2001M01", "2001M12", dbfreq::kMonthly, db_date{}, 0},
      {"Ordinal", "1", "5", dbfreq::kNumbered, db_date{}, 0},
      {"Decade", "1", "5", dbfreq::kNumbered, db_date{}, 0},
  };
  for (const Case& c : cases)
    database.seriesListObject.entries.push_back(
        {std::string("s_") + c.frequency, "about it", c.frequency, "", "", c.first, c.last});
  std::unique_ptr<foreign_client> client = open();
  client->begin_scan(cs("x*"), cs("name"));
  record_header h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frequency);
    ASSERT_TRUE(client->next_record(h));
    EXPECT_EQ(std::string(h.name.view()), std::string("s_") + c.frequency);
    EXPECT_EQ(std::string(h.description.text.view()), "about it");
    EXPECT_EQ(h.type, 44);
    EXPECT_EQ(h.frequency, c.freq);
    if (c.obs > 0) {
      EXPECT_EQ(h.start, c.start);
      EXPECT_EQ(h.observations, c.obs);
    } else {
      EXPECT_EQ(db_date_class(h.start), dbfreq::kNumbered);
    }
  }
  EXPECT_FALSE(client->next_record(h));
  // Asked once more, to show that the end of a scan stays the end.
  EXPECT_FALSE(client->next_record(h));
  // Nine rows have the indexes 0 to 8, so the driver asked for no row beyond the last.
  EXPECT_EQ(ecowinCalls.back(), "entry 8 255");
}

// A list that cannot be fetched raises no error; the scan simply ends at its first record.
TEST_F(EcowinDatabaseTest, ASeriesListThatCannotBeHadGivesAnEmptySelection) {
  serveAll();
  database.listFails = true;
  std::unique_ptr<foreign_client> client = open();
  client->begin_scan(cs("*"), cs(""));
  record_header h;
  EXPECT_FALSE(client->next_record(h));
}

TEST_F(EcowinDatabaseTest, TheBrowserObjectIsHandedToTheHostWithAReferenceOfItsOwn) {
  serveAll();
  std::unique_ptr<foreign_client> client = open();
  // Starts as a pointer that is not null, so the null found below must have been written by the
  // call.
  void* gui = reinterpret_cast<void*>(1);
  client->get_custom_gui(&gui, 0);
  EXPECT_EQ(gui, nullptr) << "a database that offers no objects";
  // The title constructor is shared by the process and counts its drivers. The number is taken
  // while one driver lives, so it is at least 1.
  const int32_t uses = ecowin_title_constructor_uses();
  EXPECT_GE(uses, 1);
  database.hostObjects = {&browser};
  client->get_custom_gui(&gui, 0);
  EXPECT_EQ(gui, static_cast<platform::Dispatch*>(&browser));
  EXPECT_EQ(browser.references, 1);
  // The test plays the host and gives back the reference it was handed; the tear-down would
  // otherwise find the count at 1.
  browser.release();
  EXPECT_EQ(ecowin_title_constructor_uses(), uses) << "one use per driver";
  // Closing the driver ends its one use, although the constructor itself stays.
  client.reset();
  EXPECT_EQ(ecowin_title_constructor_uses(), uses - 1);

  // The engine's server of the database hands the host the same object.
  std::unique_ptr<ObjectServer> server =
      create_server(kEcowinFormatId, cs("macro"), 0, 0, 0, cs(""), cs(""), cs(""));
  // Emptied first, so the pointer compared below comes from the server and not from the earlier
  // call.
  gui = nullptr;
  server->get_custom_gui(&gui, 0);
  EXPECT_EQ(gui, static_cast<platform::Dispatch*>(&browser));
  browser.release();
}

// Unlike a read, which looks for "ew:usa0001", a deletion keeps the backslash in the code. Only
// the blanks around it go.
TEST_F(EcowinDatabaseTest, DeletePassesTheTrimmedNameUnchanged) {
  serveAll();
  std::unique_ptr<foreign_client> client = open();
  ecowinCalls.clear();
  client->delete_object(cs(" ew\\usa0001 "));
  EXPECT_EQ(ecowinCalls, (std::vector<std::string>{"delete 'ew\\usa0001' 1"}));
  database.refuseDelete = true;
  EXPECT_EQ(raised([&] { client->delete_object(cs("x")); }),
            (std::pair<int32_t, std::string>{1506, "cannot delete EcoWin format databases"}));
}

// Adds one quarter-apart series to the served database, stored under the colon form of its name.
class EcowinReadTest : public EcowinDatabaseTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first: it clears the log and notes the use count before anything
    // is served.
    EcowinDatabaseTest::SetUp();
    serveAll();
    database.series["ew:usa0001"] = &gdp;
    gdp.attributeSet.values = {{"EwSrc", "Bureau"}, {"SysUnit", "USD bn"}, {"EwComment", "short remark"}};
    // 2001-01-01 and 2001-04-01 as automation dates.
    gdp.values.points = {{36892, 1.5}, {36982, 4.5}};
  }
};

TEST_F(EcowinReadTest, TheHeaderComesFromTheAttributesTitleAndTimeAxis) {
  const char* tz = std::getenv("TZ");
  // Copied, because setenv may overwrite the memory that getenv pointed to.
  const std::string saved = tz != nullptr ? tz : "";
  // The modification time is read in the zone of the process, so the zone is fixed while the
  // header is read and put back straight afterwards.
  setenv("TZ", "UTC", 1);
  tzset();
  // Day before month: 5 March 2011. The hour 02 with "pm" becomes 14.
  gdp.attributeSet.values["SysLastModified"] = "05/03/2011 02:07:00 pm";
  std::unique_ptr<foreign_client> client = open();
  record_header h;
  client->read_header(cs(" ew\\usa0001 "), h, nullptr);
  if (tz != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_NE(std::find(ecowinCalls.begin(), ecowinCalls.end(), "find 'ew:usa0001'"), ecowinCalls.end());
  // The header keeps the name as the caller wrote it, blanks and backslash included, although the
  // lookup used the trimmed form with a colon.
  EXPECT_EQ(std::string(h.name.view()), " ew\\usa0001 ");
  EXPECT_EQ(std::string(h.description.text.view()), "Gross domestic product");
  EXPECT_EQ(std::string(h.source.text.view()), "Bureau");
  EXPECT_EQ(std::string(h.units.text.view()), "USD bn");
  EXPECT_EQ(std::string(h.remarks.text.view()), "short remark");
  EXPECT_EQ(h.last_update, 1299334020);  // 2011-03-05 14:07:00 UTC
  EXPECT_EQ(h.frequency, dbfreq::kMonthly);
  EXPECT_EQ(h.start, db_date_period_start(dbfreq::kMonthly, 2001, 1, 1));
  EXPECT_EQ(h.end, db_date_period_start(dbfreq::kMonthly, 2001, 4, 1));
  // Two points, but four observations: the count comes from the span January to April, not from
  // the number of points.
  EXPECT_EQ(h.observations, 4);
  EXPECT_EQ(h.value_kind, 2);

  // A time that cannot be read becomes 0 and must replace the value left in the header by the
  // earlier read.
  gdp.attributeSet.values["SysLastModified"] = "yesterday";
  client->read_header(cs("ew\\usa0001"), h, nullptr);
  EXPECT_EQ(h.last_update, 0);
  EXPECT_EQ(raised([&] { client->read_header(cs(" ew\\usa0002 "), h, nullptr); }),
            (std::pair<int32_t, std::string>{501, "object 'ew\\usa0002' does not exist"}));
}

// The points fall in January, April and May. February and March have none and the one in May is
// flagged, so three of the five months are missing and the 9.0 does not appear.
TEST_F(EcowinReadTest, GapsAndFlaggedPointsBecomeMissingValues) {
  gdp.values.points.push_back({37012, 9.0, 1});  // 2001-05-01, flagged as no value
  std::unique_ptr<foreign_client> client = open();
  data_record r;
  client->read_object(cs("ew\\usa0001"), r, nullptr);
  ASSERT_EQ(r.observations, 5);
  ASSERT_EQ(data_record_value_count(r), 5);
  std::vector<double> v(5);
  data_record_get_values(r, v.data(), 5);
  EXPECT_EQ(v, (std::vector<double>{1.5, kDbMissing, kDbMissing, 4.5, kDbMissing}));
  EXPECT_EQ(r.columns, 1);
  EXPECT_EQ(std::string(r.history.text.view()).rfind("Imported from EcoWin: ", 0), 0u);
  // The history ends in the time of the import, which differs from run to run, so its length is
  // checked and not its digits.
  EXPECT_EQ(r.history.text.view().size(), std::string("Imported from EcoWin: 2011-03-05 14:07").size());
}

// The text comes from the error information that the attribute fake set, so the driver must fetch
// it after the failed call.
TEST_F(EcowinReadTest, AFailingCallOfTheLibraryIsItsOwnError) {
  gdp.attributeSet.offline = true;
  std::unique_ptr<foreign_client> client = open();
  record_header h;
  EXPECT_EQ(raised([&] { client->read_header(cs("ew\\usa0001"), h, nullptr); }),
            (std::pair<int32_t, std::string>{1605, "EcoWin library error: 'attribute store offline'"}));
}

// From 36892 to 36923 is January to February, two periods for three points. The driver must stop
// with 1513, as the buffer is sized by periods.
TEST_F(EcowinReadTest, MorePointsThanPeriodsAreRefusedNotWrittenPastTheValues) {
  gdp.values.points = {{36892, 1}, {36892.5, 2}, {36923, 3}};  // two points in January
  std::unique_ptr<foreign_client> client = open();
  data_record r;
  EXPECT_EQ(raised([&] { client->read_object(cs("ew\\usa0001"), r, nullptr); }).first, 1513);
}

// For code 7 the mask decides: 1 and 2 give daily, 0x7C and 0 give business daily. Code 6 is
// weekly without a look at the mask.
TEST_F(EcowinReadTest, DailyWeekdayMasksAndUndatedSeries) {
  struct Case {
    int32_t code;
    int32_t mask;
    int32_t freq;
  };
  const Case cases[] = {{7, 1, dbfreq::kDaily},
                        {7, 2, dbfreq::kDaily},
                        {7, 0x7C, dbfreq::kBusinessDaily},
                        {7, 0, dbfreq::kBusinessDaily},
                        {6, 0, dbfreq::kWeekly}};
  // One client serves all the cases, so the frequency has to be read afresh for each header.
  std::unique_ptr<foreign_client> client = open();
  gdp.values.points = {{36892, 1}, {36893, 2}};  // Monday and Tuesday, 1 and 2 January 2001
  record_header h;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    gdp.values.code = c.code;
    gdp.values.mask = c.mask;
    // Cleared for each case, so the count of mask requests covers one header.
    ecowinCalls.clear();
    client->read_header(cs("ew\\usa0001"), h, nullptr);
    EXPECT_EQ(h.frequency, c.freq);
    EXPECT_EQ(std::count(ecowinCalls.begin(), ecowinCalls.end(), "weekday mask"), c.code == 7 ? 1 : 0);
  }
  // Without a calendar the periods are the point indexes themselves: ten points from index 0 run
  // from 0 to 9, and the dates of the points play no part.
  gdp.values.code = 0;
  gdp.values.points.assign(10, Point{0, 3});
  data_record r;
  client->read_object(cs("ew\\usa0001"), r, nullptr);
  EXPECT_EQ(r.frequency, dbfreq::kNumbered);
  EXPECT_EQ(r.observations, 10);
  EXPECT_EQ(r.start, db_date_from_year_period(dbfreq::kNumbered, 0, 0, 0));
  EXPECT_EQ(r.end, db_date_from_year_period(dbfreq::kNumbered, 9, 0, 0));
}

// Checks the text and date helpers on their own, without a database or any fake.
TEST(EcowinTexts, SeriesCodesWrapsAndAutomationDates) {
  EXPECT_EQ(ecowin_series_code("ew\\usa0001"), "ew:usa0001");
  std::string remarks;
  // 200 characters with blanks at 9, 19 and so on up to 199.
  for (int i = 0; i < 20; ++i) remarks += "abcdefghi ";
  // The blank at 79 is replaced, not added to, then the one at 159. The 40 characters left fit on
  // a line, so there are two breaks.
  std::string wrapped = wrap_text_at_blanks(remarks, 80, '\t');
  EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), '\t'), 2);
  EXPECT_EQ(wrapped[79], '\t');
  EXPECT_EQ(wrapped[159], '\t');
  // The only blank is the first character. Breaking there would give an empty line, so the text
  // stays whole, as does one with no blank at all.
  const std::string leading = " " + std::string(100, 'x');
  EXPECT_EQ(wrap_text_at_blanks(leading, 80, '\t'), leading);
  EXPECT_EQ(wrap_text_at_blanks(std::string(81, 'y'), 80, '\t'), std::string(81, 'y'));
  // Day 0 of automation dates is 1899-12-30; half a day is noon.
  EXPECT_EQ(ecowin_automation_date(0), (DatePair{kDay18991230, 0}));
  // The second number is the time of day in milliseconds: 0.5 of 86400000 is 43200000.
  EXPECT_EQ(ecowin_automation_date(36892.5), (DatePair{kDay20010101, 43200000}));
  EXPECT_EQ(ecowin_automation_date(36892.25), (DatePair{kDay20010101, 21600000}));
  // Below zero the sign applies to the day alone and the fraction still counts forward: -1.5 is
  // noon of the day before the base. Rounding down would give two days before.
  EXPECT_EQ(ecowin_automation_date(-1.5), (DatePair{kDay18991230 - 1, 43200000}));
}

}  // namespace
}  // namespace tamrix

