/*
 * Keeps what named objects share in a header that lies in one zeroed buffer with the payload.
 * Until allocateBuffer succeeds there is no header, so getters answer a neutral value and setters
 * store nothing. touch records a change: it stamps the header and passes the stamp to the current
 * page. The header owns its dependency specification, labels, graph attributes and specification
 * text, but not its window. Destruction frees those records first, then takes the object out of
 * the current page, and last has the open pages, the interpreter and the command scopes forget it.
 */
#include "objects/nobject.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "objects/dependency_hooks.h"
#include "objects/dependency_spec.h"
#include "objects/graph_attributes.h"
#include "objects/interpreter_hooks.h"
#include "objects/label_record.h"
#include "objects/made_objects.h"
#include "objects/object_window.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "platform/sys/address_sanitizer.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// stateFlags answers these for the page's built-in objects in place of the header's own state. The
// two differ only in the bit of value 4.
constexpr int32_t kProtectedBuiltInFlags = 135;
constexpr int32_t kFixedBuiltInFlags = 131;

// stamp returns a reference, so an object without a header needs a lasting stamp to refer to.
const ChangeStamp kNoStamp{};

}  // namespace

// Named objects come from the object heap while its classes can serve
// them, and from the system's allocator when they cannot. Under
// AddressSanitizer they always come from the system's allocator, whose
// blocks the sanitizer watches: a use of a deleted object is reported.
void* nobject::operator new(std::size_t bytes) {
#ifndef TAMRIX_ADDRESS_SANITIZER
  if (void* p = objectAllocator().tryAllocate(static_cast<int64_t>(bytes))) return p;
#endif
  return ::operator new(bytes);
}

// Either allocator may have served the block, so its address decides which one gets it back;
// giving it to the other would corrupt the heap.
void nobject::operator delete(void* p) noexcept {
  TamrixObjectAllocator& heap = objectAllocator();
  if (heap.holdsAddress(p))
    heap.release(p);
  else
    ::operator delete(p);
}

nobject::nobject(int32_t payloadBytes) {
  allocateBuffer(payloadBytes);
  // The change stamp allocateBuffer just took is the present second (a
  // constructor's object is never database-linked, so it is always taken).
  if (ObjectHeader* h = header()) h->creationTime = h->stamp.seconds;
}

namespace {

// The object deleteUnlisted deletes, while its destructors run.
thread_local const nobject* goingUnlisted = nullptr;

}  // namespace

// The records go while the object is still named and listed, because deleting the dependency
// specification needs the name. Only the object marked by deleteUnlisted skips the search of the
// page's lists; it must already be out of them.
nobject::~nobject() {
  ObjectHeader* h = header();
  if (h == nullptr) return;
  deleteHeaderRecords();
  if (this != goingUnlisted) {
    if (hasName()) removeFromActivePage();
  } else if (Page* page = currentPage()) {
    // What removeFromActivePage would have found: nothing.
    assert(!page->objects().contains(this) && "an object deleted as unlisted is still in its page");
    assert((page->localObjects() == nullptr || !page->localObjects()->contains(this)) &&
           "an object deleted as unlisted is still in a local list");
    (void)page;
  }
  announceGone();
  forgetMadeObject(this);
}

// The previous mark is kept and put back because a destructor may itself delete another unlisted
// object. The mark names one object, so others deleted meanwhile in the ordinary way still leave
// their page. A deleter, when given, runs in place of delete and must destroy the object itself.
void nobject::deleteUnlisted(nobject* object, void (*deleter)(nobject*)) {
  const nobject* outer = std::exchange(goingUnlisted, object);
  if (deleter != nullptr)
    deleter(object);
  else
    delete object;
  goingUnlisted = outer;
}

// Goes to every open page, not just the current one, since another page may still refer to the
// object.
void nobject::announceGone() {
  for (Page* page : openPages()) page->forgetObject(this);
  interpreterHooks().forgetObject(*this);
}

// A field added to the header must be looked at here.
static_assert(sizeof(ObjectHeader) == 112,
              "asAllocated and headerSettingsMatch read every field of the header");

// True while the object still holds what allocateBuffer leaves: zeros and a listed mark of 1. The
// name, the change stamp and the creation time do not count, and an object without a header gives
// false.
bool nobject::asAllocated() const {
  const ObjectHeader* h = header();
  if (h == nullptr || holdCount() != 0 || flags() != 0) return false;
  // The records and fields allocateBuffer zeroes, and its listed mark.
  const bool noRecords = h->window == nullptr && h->labels == nullptr && h->dependencies == nullptr &&
                         h->specificationText == nullptr && h->graphAttributes == nullptr;
  const bool noShape = h->rows == 0 && h->columns == 0 && h->rowOrigin == 0 && h->elementCount == 0 &&
                       h->orientation == 0 && h->seriesSetting == 0;
  const bool noCodes = h->lastViewCode == 0 && h->displayCodes[0] == 0 && h->displayCodes[1] == 0 &&
                       h->displayCodes[2] == 0 && h->displayCodes[3] == 0 && h->state == 0;
  return noRecords && noShape && noCodes && h->listed == 1;
}

// The shape words (rows to seriesSetting) and the codes (lastViewCode to
// state) each stand together without padding, and are compared as bytes.
constexpr size_t kShapeBytes = offsetof(ObjectHeader, listed) - offsetof(ObjectHeader, rows);
constexpr size_t kCodeBytes = offsetof(ObjectHeader, name) - offsetof(ObjectHeader, lastViewCode);
// Comparing bytes is sound only without padding, whose content is undefined. Four 32-bit and two
// 16-bit words make 20 bytes; a field added among them breaks the build here rather than the
// comparison.
static_assert(kShapeBytes == 4 * sizeof(int32_t) + 2 * sizeof(int16_t) &&
                  offsetof(ObjectHeader, seriesSetting) + sizeof(int16_t) == offsetof(ObjectHeader, listed),
              "the shape words of the header stand together");
static_assert(kCodeBytes == 2 + sizeof(ObjectHeader::displayCodes) &&
                  offsetof(ObjectHeader, state) + 1 == offsetof(ObjectHeader, name),
              "the codes of the header stand together");

// Both objects must be free of holders, windows, dependencies, specification texts and graph
// attributes; having equal ones is not enough. Labels, names, listed marks and times are left out
// of the comparison.
bool nobject::headerSettingsMatch(const nobject& other) const {
  const ObjectHeader* h = header();
  const ObjectHeader* o = other.header();
  if (h == nullptr || o == nullptr || (holdCount() | other.holdCount()) != 0 || flags() != other.flags() ||
      isRunningReceiver() || other.isRunningReceiver())
    return false;
  const auto records = [](const ObjectHeader& x) {
    return reinterpret_cast<uintptr_t>(x.window) | reinterpret_cast<uintptr_t>(x.dependencies) |
           reinterpret_cast<uintptr_t>(x.specificationText) | reinterpret_cast<uintptr_t>(x.graphAttributes);
  };
  return (records(*h) | records(*o)) == 0 && std::memcmp(&h->rows, &o->rows, kShapeBytes) == 0 &&
         std::memcmp(&h->lastViewCode, &o->lastViewCode, kCodeBytes) == 0;
}

void nobject::stampAsNew() {
  ObjectHeader* h = header();
  if (h == nullptr) return;
  touch();
  // Read from the clock, not from the stamp as the constructor does: touch leaves a linked
  // object's stamp at its source's time.
  h->creationTime = static_cast<int32_t>(currentUnixSeconds());
}

void nobject::deleteHeaderRecords() {
  ObjectHeader* h = header();
  if (h == nullptr) return;
  // The dependency specification goes first: deleting it detaches the object
  // from its sources and dependants while its name and labels still stand.
  delete std::exchange(h->dependencies, nullptr);
  deleteHeaderLabels(h->labels);
  // The slot is emptied before the delete, so anything the destructor reaches finds null and not a
  // half-destroyed record.
  delete std::exchange(h->graphAttributes, nullptr);
  delete std::exchange(h->specificationText, nullptr);
}

// Starts the object afresh, so its old records are freed before zeroing would lose the pointers to
// them. They are gone even if the allocation then fails and null is returned. The size is widened
// to 64 bits before the header is added, so a payload near the 32-bit limit cannot overflow.
void* nobject::allocateBuffer(int32_t payloadBytes) {
  if (header() != nullptr) deleteHeaderRecords();
  if (allocateZeroed(static_cast<int64_t>(kObjectHeaderBytes) + payloadBytes) == nullptr) return nullptr;
  header()->listed = 1;
  touch();
  return data();
}

// Unlike allocateBuffer, neither resize frees the records or calls touch; a caller whose resize
// counts as a change has to stamp it.
bool nobject::resizeBuffer(int32_t payloadBytes) {
  return resizeZeroFill(static_cast<int64_t>(kObjectHeaderBytes) + payloadBytes);
}

bool nobject::resizeBufferForOverwrite(int32_t payloadBytes, int32_t zeroedTail) {
  return resizeForOverwrite(static_cast<int64_t>(kObjectHeaderBytes) + payloadBytes, zeroedTail);
}

void nobject::swapStorage(nobject& other) { swapBlocks(other); }

// Exchanges the raw bytes, so each record still has exactly one owner afterwards. The names,
// windows and stamps change hands too, and no page is told of it here.
void nobject::swapHeader(nobject& other) {
  ObjectHeader* a = header();
  ObjectHeader* b = other.header();
  if (a == nullptr || b == nullptr) return;
  ObjectHeader kept;
  std::memcpy(&kept, a, sizeof(ObjectHeader));
  std::memcpy(a, b, sizeof(ObjectHeader));
  std::memcpy(b, &kept, sizeof(ObjectHeader));
}

const char* nobject::name() const { return header() == nullptr ? "" : header()->name; }

vstring& nobject::nameTempString() const { return nextTempString().assignChars(name()); }

bool nobject::isListed() const { return header() != nullptr && header()->listed != 0; }

int32_t nobject::refreshFromDependency() {
  dependencySpec* spec = dependencySpecification();
  return spec == nullptr ? 0 : spec->refreshSources();
}

ObjectWindow* nobject::window() const { return header() == nullptr ? nullptr : header()->window; }

bool nobject::closeWindow() {
  ObjectWindow* w = window();
  if (w == nullptr) return false;
  w->closeWindow();
  header()->window = nullptr;
  return true;
}

void nobject::setWindow(ObjectWindow* window) {
  if (header() != nullptr) header()->window = window;
}

int32_t nobject::lastViewCode() const { return header() == nullptr ? 0 : header()->lastViewCode; }

const ChangeStamp& nobject::stamp() const {
  ObjectHeader* h = header();
  if (h == nullptr) return kNoStamp;
  // An owed stamp is taken when it is first read, so callers get a settled one. This writes to the
  // header even though the method is const.
  if (h->stamp.isOwed()) h->stamp.stampNow();
  return h->stamp;
}

int32_t nobject::creationTime() const { return header() == nullptr ? 0 : header()->creationTime; }

// Inline in touch, which every change of an object calls.
inline void nobject::passStampToPage() {
  Page* page = currentPage();
  if (page == nullptr) return;
  // The current sample counts even without a name, and its change also marks the page modified.
  // Other named objects pass on only their stamp, and unnamed temporaries leave the page alone.
  if (page->currentSample() == this) {
    page->takeStamp(stamp());
    page->setModified(true);
  } else if (hasName()) {
    page->takeStamp(stamp());
  }
}

void nobject::touch() {
  ObjectHeader* h = header();
  if (h == nullptr) return;
  // Objects whose values come from a database link keep their source's stamp.
  if (!isDatabaseLinked() && !hasLinkSpecification()) h->stamp.stampNow();
  passStampToPage();
}

void nobject::setChangeTime(int64_t seconds) {
  ObjectHeader* h = header();
  if (h == nullptr) return;
  // With the clock at 1000, a time of 0 or 1001 is replaced by the present through touch, while
  // 900 or 1000 is stored as given.
  if (seconds == 0 || seconds > currentUnixSeconds()) {
    touch();
    return;
  }
  // Set directly, so a linked object takes this time as well, which touch would not give it.
  h->stamp = ChangeStamp{static_cast<int32_t>(seconds), 0};
  passStampToPage();
}

int32_t nobject::stateFlags() const {
  const ObjectHeader* h = header();
  // The page's built-in objects are made named; an unnamed object (a
  // program's variable, a temporary) is none of them.
  if (h != nullptr && h->name[0] == 0) return h->state;
  if (const Page* page = currentPage()) {
    // The page's answer overrides the state byte of a named object, and protected is asked before
    // fixed, so an object that is both reports the protected flags.
    if (page->isProtectedBuiltIn(this)) return kProtectedBuiltInFlags;
    if (page->isFixedBuiltIn(this)) return kFixedBuiltInFlags;
  }
  return h == nullptr ? 0 : h->state;
}

void nobject::setStateByte(uint8_t state) {
  if (header() != nullptr) header()->state = state;
}

uint8_t nobject::displayCodeAt(int32_t i) const {
  if (header() == nullptr || i < 0 || i > 3) return 0;
  return header()->displayCodes[i];
}

void nobject::setDisplayCode(int32_t i, uint8_t value) {
  // An unchanged code returns early, which spares the page's list window a refresh. Indexes
  // outside 0 to 3 are ignored.
  if (header() == nullptr || i < 0 || i > 3 || header()->displayCodes[i] == value) return;
  header()->displayCodes[i] = value;
  if (Page* page = currentPage()) page->setListWindowRefresh(true);
}

vstring& nobject::headerSpecText() const {
  const vstring* text = header() == nullptr ? nullptr : header()->specificationText;
  // The caller gets a temporary copy; editing it does not change the header.
  return text == nullptr ? nextTempString().clear() : nextTempString().assign(*text);
}

void nobject::setHeaderSpecText(const vstring& text) {
  ObjectHeader* h = header();
  if (h == nullptr) return;
  if (text.isEmpty()) {
    // An empty text is kept as null, not as an empty string, because headerSettingsMatch takes any
    // pointer here as a record.
    delete std::exchange(h->specificationText, nullptr);
    return;
  }
  if (h->specificationText == nullptr) h->specificationText = new vstring();
  h->specificationText->assign(text);
}

GraphAttributes* nobject::graphAttributes() const {
  return header() == nullptr ? nullptr : header()->graphAttributes;
}

// Takes ownership in every case: without a header the attributes are deleted at once, so the
// caller must not free them. Setting the pointer already held keeps it alive.
void nobject::setGraphAttributes(GraphAttributes* attributes) {
  ObjectHeader* h = header();
  if (h == nullptr) {
    delete attributes;
    return;
  }
  if (h->graphAttributes != attributes) delete h->graphAttributes;
  h->graphAttributes = attributes;
}

dependencySpec* nobject::dependencySpecification() const {
  return header() == nullptr ? nullptr : header()->dependencies;
}

// Owns the specification on the same terms as setGraphAttributes, including deleting it when there
// is no header to hold it.
void nobject::setDependencySpecification(dependencySpec* spec) {
  ObjectHeader* h = header();
  if (h == nullptr) {
    delete spec;
    return;
  }
  if (h->dependencies != spec) delete h->dependencies;
  h->dependencies = spec;
}

bool nobject::releaseOrDelete() {
  // A named object is its page's: deleting it here would leave the page
  // holding a freed object.
  if (hasName()) {
    (void)release();
    return false;
  }
  // With two holders the first call leaves one and returns false; the second leaves none and
  // deletes. True means the object is gone and must not be touched again.
  if (isOwnedByHolders() && dropHolder() > 0) return false;
  delete this;
  return true;
}

// Asks all open pages, whereas stateFlags asks only the current one.
bool nobject::isWorkfileOwnObject() const {
  for (const Page* page : openPages()) {
    if (page->isFixedBuiltIn(this)) return true;
  }
  return false;
}

nobject* nobject::copy(const vstring& /*name*/) const {
  showStatusMessage(vstring("This object can not be copied"));
  return nullptr;
}

// This and the next few are the plain answers for classes with nothing of their own to do:
// success, a missing value, the name unchanged.
int32_t nobject::conformToPageSize(int32_t /*oldSize*/, int32_t /*newSize*/) { return 1; }

double nobject::estimationValue() const { return NA; }

vstring& nobject::mapStoreName(const vstring& name) const { return nextTempString().assign(name); }

void nobject::dropDependents() { dependencyHooks().dropDependents(*this); }

void nobject::copyLabelsIf(const nobject& source, bool flag) {
  if (flag) copyLabelsFrom(source.labelRecord());
}

// The estimation defaults from here on set the internal error and return a filler value, so a
// caller must check the pending error before using the result.
nobject* nobject::estimationResultObject() const {
  threadErrorSet(errorcode::kInternal);
  return nullptr;
}

void nobject::describeEstimationResults() const { threadErrorSet(errorcode::kInternal); }

int32_t nobject::estimationResultCode() const {
  threadErrorSet(errorcode::kInternal);
  return 0;
}

void nobject::countEstimationResults() const { threadErrorSet(errorcode::kInternal); }

double nobject::estimationObsCount() const {
  threadErrorSet(errorcode::kInternal);
  return 0.0;
}

double nobject::estimationCoefCount() const {
  threadErrorSet(errorcode::kInternal);
  return 0.0;
}

int32_t nobject::estimationResultFlag() const {
  threadErrorSet(errorcode::kInternal);
  return 1;
}

// 100 observations and 3 coefficients give 97. With the two defaults above, the result is 0 and
// the error is pending.
double nobject::estimationDegreesOfFreedom() const { return estimationObsCount() - estimationCoefCount(); }

void nobject::finishEstimationResults() const { threadErrorSet(errorcode::kInternal); }

void nobject::copyNameIntoHeader(const char* text) {
  ObjectHeader* h = header();
  if (h == nullptr) return;
  // Runs before the name is written, so an object being named for the first time still counts as
  // unnamed and passes no stamp to the page, unless it is the current sample.
  touch();
  // Callers check names before; the copy still never passes the field.
  std::strncpy(h->name, text, kMaxNameLength);
  // strncpy writes no terminator when the text fills the whole length, so it is set here.
  h->name[kMaxNameLength] = '\0';
}

void nobject::clearName() {
  // Clearing the first character is enough, since a name is taken as empty by that character
  // alone.
  if (header() != nullptr) header()->name[0] = '\0';
}

// Without a current page the name stays. Otherwise the name is cleared even if neither list held
// the object, and the result tells whether one did. The local list is searched only when the
// page's main list did not have it.
bool nobject::removeFromActivePage() {
  Page* page = currentPage();
  if (page == nullptr || !hasName()) return false;
  interpreterHooks().forgetObject(*this);
  bool found = page->objects().remove(this, false);
  if (!found && page->localObjects() != nullptr) found = page->localObjects()->remove(this, false);
  clearName();
  return found;
}

}  // namespace tamrix
