#include "workfile/directory_entries.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/object_header.h"
#include "objects/object_names.h"
#include "objects/status_message.h"
#include "runtime/error_codes.h"
#include "runtime/records/object_directory.h"
#include "runtime/records/record_objects.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

thread_local bool unlistedNames = false;

// Whether loaded objects take their names in their headers alone: under
// UnlistedEntryNames, while the active page lists no object.
bool namesInHeadersAlone() {
  if (!unlistedNames) return false;
  const workfile* page = activePage();
  return page != nullptr && page->objects().count() == 0;
}

// Marks the header of an object about to take its name there alone as
// listed; false (out of memory) without a header.
bool headerTakesName(nobject& o) {
  ObjectHeader* h = o.header();
  if (h == nullptr) {
    threadErrorSet(errorcode::kOutOfMemory);
    return false;
  }
  h->listed = 1;
  return true;
}

// Tries the name; true when the object took it. A refusal for an illegal
// or reserved name is cleared so that the next name can be tried.
bool tryName(nobject& o, const vstring& name) {
  if (nameLoadedObject(o, name, true)) return true;
  if (currentThreadErrorCode() == errorcode::kIllegalName) threadErrorClear();
  return false;
}

void nameFromEntry(nobject& o, const vstring& name) {
  if (tryName(o, name)) return;
  if (threadErrorPending()) return;
  vstring taken(name.concatChar('X'));
  if (!tryName(o, taken)) {
    if (threadErrorPending()) return;
    const workfile* page = activePage();
    int32_t counter = 1;
    taken = page == nullptr ? vstring() : page->objects().nextFreeName(vstring(), &counter);
    if (!tryName(o, taken)) {
      if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kIllegalName, name, vstring());
      return;
    }
  }
  showStatusMessage(name.concatChars(" is reserved - renamed to ").concat(taken));
}

// Names the object by its entry's name, held in a text each thread keeps
// for it, so that a load of many objects takes no block for each name. A
// naming that loads an entry itself gives the inner name a text of its own.
void nameFromEntryText(nobject& o, std::string_view name) {
  // A legal name taken in the header alone is taken as the entry holds it,
  // as nameLoadedObject takes it, without a text of its own.
  if (namesInHeadersAlone() && !threadErrorPending() && isLegalObjectName(name)) {
    if (headerTakesName(o)) o.setNameUnstamped(name);
    return;
  }
  static thread_local vstring text;
  static thread_local bool inUse = false;
  if (inUse) {
    vstring own;
    own.assignView(name);
    nameFromEntry(o, own);
    return;
  }
  inUse = true;
  text.assignView(name);
  nameFromEntry(o, text);
  inUse = false;
}

// Label texts are taken where the file holds them, or else read into a
// buffer each thread keeps for them; the labels copy them (nothing between
// the read and the copy reads another entry), so that a load of many
// objects grows no text for each; a buffer grown past a few pages by a long
// text is given back.
constexpr size_t kKeptLabelBuffer = 4096;

void readEntryLabels(workIOFile& file, const DirEntry& entry, nobject& o) {
  static thread_local std::string buffer;
  const std::string_view text = file.readLabelText(entry, buffer);
  if (!text.empty()) o.setLabelsFromAttributeText(text);
  if (buffer.capacity() > kKeptLabelBuffer) std::string().swap(buffer);
}

class WorkfileRecordObjects final : public RecordObjects {
 public:
  object* buildObject(workIOFile& file, const ObjRef& ref, object* owner) override {
    return buildRecordObject(file, ref, owner);
  }
  void fillEntry(workIOFile& file, DirEntry& entry, object& o) override {
    fillDirectoryEntry(file, entry, o);
  }
  void applyEntry(workIOFile& file, const DirEntry& entry, object& o) override {
    applyDirectoryEntry(file, entry, o);
  }
  object* loadEntry(workIOFile& file, int32_t index) override { return loadDirectoryEntry(file, index); }
  int32_t changeTime(const object& o) const override {
    const auto* named = dynamic_cast<const nobject*>(&o);
    return named == nullptr ? 0 : named->stamp().seconds;
  }
};

}  // namespace

UnlistedEntryNames::UnlistedEntryNames() : outer_(std::exchange(unlistedNames, true)) {}

UnlistedEntryNames::~UnlistedEntryNames() { unlistedNames = outer_; }

bool UnlistedEntryNames::isOpen() { return unlistedNames; }

bool nameLoadedObject(nobject& o, const vstring& name, bool changeTimeFollows) {
  if (!namesInHeadersAlone()) return o.rename(name, true, true);
  // The name itself, as the rename checks it. A name in the header alone
  // binds none of the page's placeholders (nothing is told of it): the
  // page the object is placed into asks its own when it lists the name.
  if (threadErrorPending() || name.isEmpty() || isValidObjectName(name, true) != 0) return false;
  if (!headerTakesName(o)) return false;
  if (changeTimeFollows)
    o.setNameUnstamped(name);
  else
    (void)o.setName(name, false);
  return true;
}

void fillDirectoryEntry(workIOFile& file, DirEntry& entry, object& o) {
  if (threadErrorPending()) return;
  if (!entry.setName(o.name())) return;
  entry.objectType = static_cast<int16_t>(o.typeCode());
  entry.entryConstant = DirEntry::kEntryConstant;
  auto* named = dynamic_cast<nobject*>(&o);
  const ObjectHeader* header = named == nullptr ? nullptr : named->header();
  if (header == nullptr) return;
  entry.codeWord = header->seriesSetting;
  const LabelRecord* labels = named->labelRecord();
  entry.labelRef = file.writeLabelText(labels == nullptr ? vstring() : labels->attributeText(true));
  entry.changeTime = named->stamp().seconds;
  entry.createdFlag = header->listed;
  entry.oldFlag35Copy = header->lastViewCode <= 1 ? header->lastViewCode : 0;
  std::copy_n(header->displayCodes, 4, entry.displayCodes.begin());
  entry.displayCodes[4] = header->state;
  entry.oldFlag35Place = 0;
  entry.flag35 = header->lastViewCode;
  entry.reserved.fill(0);
}

void applyDirectoryEntry(workIOFile& file, const DirEntry& entry, object& o) {
  if (threadErrorPending()) return;
  nobject* named = asNamedObject(&o);
  if (named == nullptr) return;
  const std::string_view name = entry.name();
  if (!name.empty()) nameFromEntryText(*named, name);
  if (threadErrorPending()) return;
  if (ObjectHeader* header = named->header()) {
    const IOSpecification* target = file.target();
    const auto code = static_cast<uint16_t>(entry.codeWord);
    header->seriesSetting = static_cast<int16_t>(target == nullptr ? code : target->mapRecordType(code));
    header->listed = entry.createdFlag;
    header->lastViewCode = file.flag35Of(entry);
    std::copy_n(entry.displayCodes.begin(), 4, header->displayCodes);
    header->state = entry.displayCodes[4];
  }
  readEntryLabels(file, entry, *named);
  if (threadErrorPending()) return;
  const int32_t current = named->header() == nullptr ? 0 : named->stamp().seconds;
  named->setChangeTime(std::min(entry.changeTime, current));
}

// The record's object and the entry's settings come from this layer's own
// factory and entries, which the file's buildObject and applyEntry reach
// through the installed record objects.
object* loadDirectoryEntry(workIOFile& file, int32_t index) {
  const DirEntry entry = file.getEntry(index);
  if (threadErrorPending()) return nullptr;
  object* built = buildRecordObject(file, entry.ref, nullptr);
  nobject* named = asNamedObject(built);
  object* loaded = named == nullptr ? built : named->self();
  if (threadErrorPending()) {
    delete built;
    return nullptr;
  }
  if (loaded == nullptr) return nullptr;
  applyDirectoryEntry(file, entry, *loaded);
  if (nobject* target = asNamedObject(loaded)) target->readAttributeChain(file, entry.attributeRecordRef);
  if (threadErrorPending()) {
    delete loaded;
    return nullptr;
  }
  return loaded;
}

RecordObjects& workfileRecordObjects() {
  static WorkfileRecordObjects objects;
  return objects;
}

}  // namespace tamrix
