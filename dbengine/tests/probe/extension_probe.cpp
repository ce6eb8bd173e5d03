// A database extension for the registry and driver tests: a server library
// of the object layer whose manager describes a small file format, counts
// its live managers and the attribute sets it gave, answers the
// whole-database calls as the tests need, and opens databases kept in
// memory for the life of the process. A database id holding "locked"
// refuses to open for writing (101); one holding "plain" implements
// neither ReadObjectAttributes, CopyObject nor RenameObject; the search
// dialog of one holding "browser" hands back a live browser, whose host
// messages are counted and whose events a test fires (probe_browser_fire).
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/server/extension_interface.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "platform/testing/com_probe_library.h"
#include "platform/testing/dispatch_fakes.h"
#include "platform/testing/event_source.h"

namespace {

using namespace tamrix::platform;
using tamrix::DbFormat;
using tamrix::IDatabase;
using tamrix::IDatabaseManager;
using tamrix::OpenCreateMode;
using tamrix::ReadWriteMode;
using tamrix::VariantBool;

// Class id under which TAMRIX_PROBE_LIBRARY_EXPORTS publishes the factory at the end of the file.
// A host that creates the probe must ask for the same value.
constexpr Guid kClsidProbe = guidOf("{6E2B7C1A-8F34-4D5E-9A61-3C0F2B8D7E45}");

// Managers alive now: the constructor adds one and the destructor takes one off, so a test that
// has let go of everything expects the value it began with. The totals after it just grow and
// nothing here sets them back, so compare readings taken before and after a step.
std::atomic<int32_t> liveManagers{0};
std::atomic<int32_t> attributeCalls{0};
std::atomic<int32_t> closeCalls{0};
std::atomic<int32_t> beginWrites{0};
std::atomic<int32_t> endWrites{0};
std::atomic<int32_t> headerReads{0};
std::atomic<int32_t> blockReads{0};
std::atomic<int32_t> blockWrites{0};
// Read again at each Manager::GetAttributes call, so a text set through probe_set_attributes shows
// in the next answer. It is a plain string without a lock: set it while no other thread is asking
// for attributes.
std::string attributeText = "NAME=Probe,DESCRIPTION=Probe Database,EXT=PRB,LOGIN=user|pass,DBIDS";

// Dispatch and reference counting shared by the probe's objects.
template <class Interface>
class Object : public tamrix::testing::WithoutTypeInfo<Interface> {
 public:
  // The count starts at zero, not one. Whoever makes an object with new must call addRef once
  // before handing it out, as OpenDb and SearchByBrowser do.
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    // The decremented value is kept in a local because the member is gone once the object has
    // deleted itself.
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ComResult getIdsOfNames(const Guid&, const char16_t* const*, uint32_t count, uint32_t,
                          int32_t* ids) override {
    // Late binding by name is refused: each id becomes -1, the COM mark for an unknown name, so
    // callers have to use the interface methods directly.
    for (uint32_t i = 0; i < count; ++i) ids[i] = -1;
    return kComUnknownName;
  }
  ComResult invoke(int32_t, const Guid&, uint32_t, uint16_t, DispatchArguments&, Variant*) override {
    return kComMemberNotFound;
  }

 protected:
  // Protected, so that outside code cannot delete an object past its count; virtual, so that the
  // delete in release() runs the destructor of the derived class.
  virtual ~Object() = default;
  std::atomic<uint32_t> references_{0};
};

// One stored object: the three variants as written.
struct Stored {
  // The variants start zeroed, that is empty, so the destructor can clear them even when a copy
  // into one of them never took place.
  Variant attr{}, vals{}, ids{};
  Stored() = default;
  // A memberwise copy would leave two objects clearing the same strings and arrays. The map
  // therefore holds these through unique_ptr.
  Stored(const Stored&) = delete;
  ~Stored() {
    variantClear(attr);
    variantClear(vals);
    variantClear(ids);
  }
};

std::string upper(std::string text) {
  // Changes the letters a to z and leaves other bytes as they are, whatever the locale. Object
  // names pass through here before they are stored.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The databases by id, each a map of objects by upper-case name.
std::map<std::string, std::map<std::string, std::unique_ptr<Stored>>>& databases() {
  // Built on first use and shared by all Database objects: two of them opened with the same id see
  // the same objects, and closing one loses nothing.
  static std::map<std::string, std::map<std::string, std::unique_ptr<Stored>>> all;
  return all;
}

ComResult fail(int32_t code, const char* description) {
  // The description goes into the error info first, then the status is returned, so a method can
  // end with "return fail(501, ...)" and the host finds both.
  comSetErrorInfo(description, "Probe", tamrix::kIidDatabase);
  return tamrix::extension_error_code(code);
}

// The live browser of a search dialog: one connection point for the
// host's sink; the messages the host sends are counted.
std::atomic<int32_t> liveBrowsers{0};
std::atomic<int32_t> browserMessages{0};
// Holds -1 until the first message arrives, so a test can tell "none yet" from a message id of 0.
std::atomic<int32_t> lastBrowserMessage{-1};
class Browser;
// The browser made last, kept without a reference of its own. The constructor sets it and the
// destructor clears it, so it does not keep a browser alive after the host lets go.
Browser* currentBrowser = nullptr;

// SearchByBrowser makes one and passes it to the host. Traffic then runs both ways: the host calls
// TamrixEvent, and a test calls probe_browser_fire, which goes through fire() to the sink the host
// connected.
class Browser final : public Object<tamrix::IDatabaseBrowser>,
                      public tamrix::testing::EventSource<tamrix::IDatabaseBrowserEvents> {
 public:
  Browser() : EventSource(tamrix::kIidDatabaseBrowserEvents, 5) {
    ++liveBrowsers;
    currentBrowser = this;
  }
  ComResult queryInterface(const Guid& iid, void** object) override {
    void* face = nullptr;
    // Each face needs its own cast, since the two bases lie at different addresses within the
    // object. The unknown interface is answered with the IDatabaseBrowser face each time, as COM
    // identity demands.
    if (iid == kIidUnknown || iid == kIidDispatch || iid == tamrix::kIidDatabaseBrowser)
      face = static_cast<tamrix::IDatabaseBrowser*>(this);
    else if (iid == kIidConnectionPointContainer)
      face = static_cast<ConnectionPointContainer*>(this);
    *object = face;
    // The null has already been stored by now, so a refused caller does not keep an old pointer.
    if (face == nullptr) return kComNoInterface;
    addRef();
    return kComOk;
  }
  // One count serves both faces: a reference taken through the browser interface or through the
  // connection point container lands in Object's counter.
  uint32_t addRef() override { return Object::addRef(); }
  uint32_t release() override { return Object::release(); }
  ComResult TamrixEvent(tamrix::MessageId id, const Variant&, Variant* result) override {
    ++browserMessages;
    lastBrowserMessage = static_cast<int32_t>(id);
    // The result is optional for the caller; the message is counted either way.
    if (result != nullptr) *result = variantOfText("seen");
    return kComOk;
  }
  // The event, with the host's answer copied out; false without a sink.
  bool fire(int32_t id, const char* text, char* answer, int32_t capacity) {
    // No sink means the host has not connected, or has disconnected. The answer buffer is left
    // untouched then.
    if (sink == nullptr) return false;
    // The host may let go of this browser within the event.
    addRef();
    Variant args = variantOfText(text);
    // Starts empty, so a handler that writes nothing yields an empty answer. The status of the
    // event call is dropped: fire() reports that a sink was called, not that it succeeded.
    Variant got{};
    (void)sink->BrowserEvent(static_cast<tamrix::MessageId>(id), args, &got);
    const std::string said = got.type == kVtBstr ? bstrToText(got.bstr) : std::string();
    variantClear(args);
    variantClear(got);
    // At most capacity - 1 bytes are copied, because string::copy writes no terminator. With
    // capacity 4 the answer "seen" arrives as "see" and a null; with capacity 0 nothing is
    // written.
    if (capacity > 0) {
      const size_t n = std::min<size_t>(said.size(), static_cast<size_t>(capacity - 1));
      said.copy(answer, n);
      answer[n] = '\0';
    }
    // This may be the last reference and delete the browser, so no member may be touched after it.
    release();
    return true;
  }

 private:
  ~Browser() override {
    --liveBrowsers;
    // The pointer is cleared just when it still names this object. If a second browser was made
    // meanwhile, the death of the first must not hide it.
    if (currentBrowser == this) currentBrowser = nullptr;
  }
};

// An open database is little more than an id into the shared map, plus the result list and cursor
// of its own current search. Object data lives in the map, search state in the Database.
class Database final : public Object<IDatabase> {
 public:
  Database(std::string id, bool plain) : id_(std::move(id)), plain_(plain) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid == kIidUnknown || iid == kIidDispatch || iid == tamrix::kIidDatabase) {
      *object = static_cast<IDatabase*>(this);
      addRef();
      return kComOk;
    }
    *object = nullptr;
    return kComNoInterface;
  }
  ComResult Close() override { return kComOk; }
  ComResult GetAttributes(Variant* attr) override {
    *attr = variantOfText("DESCRIPTION=In memory " + id_);
    return kComOk;
  }
  ComResult SetAttributes(const Variant&) override { return kComNotImplemented; }
  // The user "cancels" when the argument says so; otherwise the fields
  // picked, every object of the database chosen (SearchNext hands them
  // out), and no browser object.
  ComResult SearchByBrowser(const Variant& args, Bstr* attrNames, Variant* browser) override {
    // Tested before the outputs are written, so a cancelled dialog leaves them as they came. An
    // argument that is not a text never cancels.
    if (args.type == kVtBstr && bstrToText(args.bstr) == "cancel") return fail(902, "cancelled");
    *attrNames = bstrFromText("Units, NAME,,type,Source");
    // A new search replaces the old list and rewinds the cursor; the two belong together, since
    // SearchNext uses next_ as an index into found_. Names come out in the sorted order of the
    // map.
    found_.clear();
    for (const auto& [name, stored] : objects()) found_.push_back(name);
    next_ = 0;
    // For other ids the browser variant is not touched, so it keeps what the caller put there.
    if (id_.find("browser") != std::string::npos && browser != nullptr) {
      auto* live = new Browser;
      // The object is born with a count of zero; this first reference goes to the host along with
      // the variant, and releasing it ends the browser.
      live->addRef();
      browser->type = kVtUnknown;
      browser->object = static_cast<tamrix::IDatabaseBrowser*>(live);
    }
    return kComOk;
  }
  ComResult SearchByAttributes(Bstr expression, Bstr) override {
    found_.clear();
    std::string pattern = upper(bstrToText(expression));
    // Everything from the first star on is cut off and the rest is compared as a prefix: "gd*x"
    // finds GDP and GDPQ alike, and "*" alone leaves an empty prefix that fits all names. Without
    // a star the whole name must match.
    const size_t star = pattern.find('*');
    const bool prefix = star != std::string::npos;
    if (prefix) pattern.resize(star);
    for (const auto& [name, stored] : objects())
      if (prefix ? name.compare(0, pattern.size(), pattern) == 0 : name == pattern) found_.push_back(name);
    next_ = 0;
    return kComOk;
  }
  ComResult SearchNext(Bstr* objectId, Variant* attr, VariantBool* objectFound) override {
    // The end of the list is a success with objectFound false, not an error; the id and the
    // attributes are not written.
    if (next_ >= found_.size()) {
      *objectFound = kVariantFalse;
      return kComOk;
    }
    const std::string& name = found_[next_++];
    *objectId = bstrFromText(name);
    variantCopy(*attr, objects()[name]->attr);
    *objectFound = kVariantTrue;
    return kComOk;
  }
  ComResult SearchAbort() override {
    // The cursor need not be rewound: with an empty list any value of next_ ends the search.
    found_.clear();
    return kComOk;
  }
  ComResult ReadObjectAttributes(Bstr objectId, Bstr, Variant* attr) override {
    if (plain_) return kComNotImplemented;
    // Counted after the refusal of a "plain" database but before the lookup, so a read of an
    // unknown object counts and a refused call does not.
    ++headerReads;
    auto it = objects().find(upper(bstrToText(objectId)));
    if (it == objects().end()) return fail(501, "");
    return variantCopy(*attr, it->second->attr);
  }
  ComResult ReadObject(Bstr objectId, Bstr, Variant* attr, Variant* vals, Variant* ids) override {
    auto it = objects().find(upper(bstrToText(objectId)));
    if (it == objects().end()) return fail(501, "");
    variantCopy(*attr, it->second->attr);
    variantCopy(*vals, it->second->vals);
    return variantCopy(*ids, it->second->ids);
  }
  // One variant array element per requested name; a missing object is an
  // error element.
  ComResult ReadObjects(const Variant& objectIds, const Variant&, Variant* attr, Variant* vals,
                        Variant* ids) override {
    // Counted before the argument is checked, so a call refused with 900 shows in the total too.
    ++blockReads;
    if (objectIds.type != (kVtArray | kVtBstr)) return fail(900, "bad variant argument");
    const auto n = static_cast<uint32_t>(safeArrayElementCount(objectIds.array));
    const auto* names = static_cast<const Bstr*>(objectIds.array->data);
    Variant* outs[3] = {attr, vals, ids};
    // The three results run in parallel: element i of each belongs to name i, and all have n
    // elements counted from 0, found or not.
    for (Variant* out : outs) {
      out->type = kVtArray | kVtVariant;
      out->array = safeArrayCreate(kVtVariant, {{n, 0}});
    }
    for (uint32_t i = 0; i < n; ++i) {
      auto it = objects().find(upper(bstrToText(names[i])));
      if (it == objects().end()) {
        // The error goes into the attribute array alone; the elements of the other two stay as
        // they were created. The call as a whole still succeeds, so the host has to look at each
        // element.
        static_cast<Variant*>(attr->array->data)[i] = variantOfError(tamrix::extension_error_code(501));
        continue;
      }
      variantCopy(static_cast<Variant*>(attr->array->data)[i], it->second->attr);
      variantCopy(static_cast<Variant*>(vals->array->data)[i], it->second->vals);
      variantCopy(static_cast<Variant*>(ids->array->data)[i], it->second->ids);
    }
    return kComOk;
  }
  ComResult WriteObject(Bstr* objectId, const Variant& attr, const Variant& vals, const Variant& ids,
                        tamrix::WriteType mode) override {
    const std::string name = upper(bstrToText(*objectId));
    // Just the protecting mode refuses a name in use. Any other mode falls through and replaces
    // the object.
    if (mode == tamrix::WriteType::WriteProtect && objects().count(name) != 0) return fail(502, "");
    auto stored = std::make_unique<Stored>();
    variantCopy(stored->attr, attr);
    variantCopy(stored->vals, vals);
    variantCopy(stored->ids, ids);
    // The new entry is filled before it takes its place. The assignment destroys an older Stored
    // of that name, whose destructor clears its variants.
    objects()[name] = std::move(stored);
    // The id is an in and out argument: the caller's string is freed, after its text was taken,
    // and replaced by the name as stored. A host that writes "gdp" gets back "GDP".
    bstrFree(*objectId);
    *objectId = bstrFromText(name);
    return kComOk;
  }
  // Names starting "BAD" fail with 508; a database id holding "short"
  // answers with one error element too few.
  ComResult WriteObjects(Variant* errors, Variant* objectIds, const Variant& attr, const Variant& vals,
                         const Variant& ids, tamrix::WriteType) override {
    ++blockWrites;
    if (objectIds->type != (kVtArray | kVtBstr)) return fail(900, "bad variant argument");
    const auto n = static_cast<uint32_t>(safeArrayElementCount(objectIds->array));
    const auto* names = static_cast<const Bstr*>(objectIds->array->data);
    bool failed = false;
    for (uint32_t i = 0; i < n; ++i) {
      const std::string name = upper(bstrToText(names[i]));
      if (name.rfind("BAD", 0) == 0) {
        // A bad name does not stop the block: for A, BAD1 and B, both A and B are stored and just
        // the middle one is reported.
        failed = true;
        continue;
      }
      auto stored = std::make_unique<Stored>();
      variantCopy(stored->attr, static_cast<const Variant*>(attr.array->data)[i]);
      variantCopy(stored->vals, static_cast<const Variant*>(vals.array->data)[i]);
      variantCopy(stored->ids, static_cast<const Variant*>(ids.array->data)[i]);
      objects()[name] = std::move(stored);
    }
    const bool shortList = id_.find("short") != std::string::npos;
    // When all went well the errors variant is left alone, so a host must cope with an answer that
    // holds no array.
    if (!failed && !shortList) return kComOk;
    const uint32_t count = shortList ? n - 1 : n;
    errors->type = kVtArray | kVtVariant;
    errors->array = safeArrayCreate(kVtVariant, {{count, 0}});
    // The failures are found again by the same name test, so element i answers for name i.
    // Elements of stored objects stay as created, and the call itself returns success.
    for (uint32_t i = 0; i < count; ++i)
      if (upper(bstrToText(names[i])).rfind("BAD", 0) == 0)
        static_cast<Variant*>(errors->array->data)[i] = variantOfError(tamrix::extension_error_code(508));
    return kComOk;
  }
  ComResult DeleteObject(Bstr objectId) override {
    return objects().erase(bstrToText(objectId)) != 0 ? kComOk : fail(501, "");
  }
  ComResult CopyObject(Bstr source, Bstr* destination, VariantBool overwrite) override {
    if (plain_) return kComNotImplemented;
    auto it = objects().find(upper(bstrToText(source)));
    if (it == objects().end()) return fail(501, "");
    const std::string name = upper(bstrToText(*destination));
    if (overwrite == kVariantFalse && objects().count(name) != 0) return fail(502, "");
    // All three copies are taken before the map entry is replaced. With overwrite set, copying an
    // object onto its own name therefore still reads live data.
    auto stored = std::make_unique<Stored>();
    variantCopy(stored->attr, it->second->attr);
    variantCopy(stored->vals, it->second->vals);
    variantCopy(stored->ids, it->second->ids);
    objects()[name] = std::move(stored);
    bstrFree(*destination);
    *destination = bstrFromText(name);
    return kComOk;
  }
  // Refused for any id, whether or not it holds "plain".
  ComResult RenameObject(Bstr, Bstr) override { return kComNotImplemented; }
  ComResult ListObjectAttributes(Bstr*, Bstr, VariantBool* scan) override {
    *scan = kVariantTrue;
    return kComOk;
  }
  ComResult BeginWrite(Bstr) override {
    // The bracket is just counted. Writes reach the map at once, with or without it, and EndWrite
    // undoes nothing.
    ++beginWrites;
    return kComOk;
  }
  ComResult EndWrite(int32_t) override {
    ++endWrites;
    return kComOk;
  }
  ComResult GetCommandIds(Variant*) override { return kComNotImplemented; }
  ComResult DoCommand(Bstr, const Variant&, Variant*) override { return kComNotImplemented; }

 private:
  // The lookup adds an empty map for an id not seen before, so even a search on a new id brings
  // its database into being. A Database still open when probe_forget_databases runs goes on with
  // an empty map.
  std::map<std::string, std::unique_ptr<Stored>>& objects() { return databases()[id_]; }
  std::string id_;
  bool plain_;
  std::vector<std::string> found_;
  size_t next_ = 0;
};

// The object the factory makes and the host's way in: OpenDb hands out Database objects, which
// count their own references and hold no link back, so they may outlive the manager.
class Manager final : public tamrix::testing::WithoutTypeInfo<IDatabaseManager>, public SupportErrorInfo {
 public:
  Manager() { ++liveManagers; }
  ComResult queryInterface(const Guid& iid, void** object) override {
    return tamrix::testing::probeQueryInterface<IDatabaseManager>(
        this, iid, {kIidDispatch, tamrix::kIidDatabaseManager}, object);
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // Says yes for any interface, which tells a COM host that the error info left by a failing call
  // may be fetched.
  ComResult interfaceSupportsErrorInfo(const Guid&) override { return kComOk; }
  ComResult getIdsOfNames(const Guid&, const char16_t* const*, uint32_t count, uint32_t,
                          int32_t* ids) override {
    for (uint32_t i = 0; i < count; ++i) ids[i] = -1;
    return kComUnknownName;
  }
  ComResult invoke(int32_t, const Guid&, uint32_t, uint16_t, DispatchArguments&, Variant*) override {
    return kComMemberNotFound;
  }

  ComResult Close() override {
    ++closeCalls;
    return kComOk;
  }
  ComResult GetAttributes(Bstr, Variant* attr) override {
    ++attributeCalls;
    *attr = variantOfText(attributeText);
    return kComOk;
  }
  ComResult SetPreferences(Bstr) override { return kComOk; }
  ComResult ConfigurePreferences(Bstr, Bstr, Bstr, Bstr*, VariantBool*) override {
    return kComNotImplemented;
  }
  ComResult GetDatabaseIds(Bstr, Bstr, Bstr, Variant* ids) override {
    *ids = variantOfText("first\tFirst one\nsecond\tSecond one");
    return kComOk;
  }
  ComResult OpenDb(Bstr id, OpenCreateMode, ReadWriteMode mode, Bstr, Bstr, Bstr, IDatabase** db) override {
    *db = nullptr;
    const std::string name = bstrToText(id);
    // Needs both the word in the id and the read-write mode: "locked" opens for reading. The
    // create mode is not looked at, so opening an id never used before succeeds with an empty
    // database.
    if (name.find("locked") != std::string::npos && mode == ReadWriteMode::FileReadWrite)
      return fail(101, "");
    auto* database = new Database(name, name.find("plain") != std::string::npos);
    // The caller's reference, which it must release; a new object counts zero.
    database->addRef();
    *db = database;
    return kComOk;
  }
  // The files are the engine's to delete.
  ComResult DeleteDb(Bstr, Bstr, Bstr, Bstr, VariantBool* skip) override {
    *skip = kVariantFalse;
    return kComOk;
  }
  ComResult RenameDb(Bstr, Bstr, Bstr, Bstr, Bstr, VariantBool*) override {
    // Does not use fail(), since that would name the database interface as the source, and this
    // error comes from the manager.
    comSetErrorInfo("no such database", "Probe", tamrix::kIidDatabaseManager);
    return tamrix::extension_error_code(104);
  }
  ComResult CopyDb(Bstr, Bstr, Bstr, Bstr, Bstr, VariantBool, VariantBool* skip) override {
    *skip = kVariantTrue;
    // Success with skip set and nothing copied: the map gets no entry for the new id.
    return kComOk;
  }
  ComResult ProposeName(Bstr*, DbFormat, Bstr, VariantBool*) override { return kComNotImplemented; }
  // Names of the probe's databases are upper case.
  ComResult AdjustSearchNamePattern(Bstr* pattern) override {
    // The text is taken before the string is freed, as the argument serves for both the pattern
    // and the answer.
    const std::string adjusted = upper(bstrToText(*pattern));
    bstrFree(*pattern);
    *pattern = bstrFromText(adjusted);
    return kComOk;
  }

 private:
  // Private, so a manager ends through release() and the live count matches the references held by
  // the host.
  ~Manager() { --liveManagers; }
  std::atomic<uint32_t> references_{0};
};

tamrix::testing::ProbeFactory<Manager> factory;

}  // namespace

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

TAMRIX_PROBE_LIBRARY_EXPORTS(factory, kClsidProbe)

PROBE_EXPORT int32_t probe_live_managers() { return liveManagers.load(); }
PROBE_EXPORT int32_t probe_live_browsers() { return liveBrowsers.load(); }
PROBE_EXPORT int32_t probe_browser_messages() { return browserMessages.load(); }
PROBE_EXPORT int32_t probe_last_browser_message() { return lastBrowserMessage.load(); }
PROBE_EXPORT int32_t probe_browser_fire(int32_t id, const char* text, char* answer, int32_t capacity) {
  // Gives 1 when a live browser had a sink to call, and 0 when there is no browser or no sink; the
  // answer buffer is not written in the second case.
  return currentBrowser != nullptr && currentBrowser->fire(id, text, answer, capacity) ? 1 : 0;
}
PROBE_EXPORT int32_t probe_attribute_calls() { return attributeCalls.load(); }
PROBE_EXPORT int32_t probe_close_calls() { return closeCalls.load(); }
PROBE_EXPORT int32_t probe_begin_writes() { return beginWrites.load(); }
PROBE_EXPORT int32_t probe_end_writes() { return endWrites.load(); }
PROBE_EXPORT int32_t probe_header_reads() { return headerReads.load(); }
PROBE_EXPORT int32_t probe_block_reads() { return blockReads.load(); }
PROBE_EXPORT int32_t probe_block_writes() { return blockWrites.load(); }
// Every database and its objects go, so a test starts on none.
PROBE_EXPORT void probe_forget_databases() { databases().clear(); }
// The attribute set of managers made from now on.
PROBE_EXPORT void probe_set_attributes(const char* text) { attributeText = text; }
