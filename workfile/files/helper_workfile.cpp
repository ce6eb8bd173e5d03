// Helper workfiles, the ways they are filled, the transfer of their objects
// into the active page, and the names fetched objects take.

#include "workfile/files/helper_workfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "objects/databases/database_links.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "platform/sys/file_access.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/records/workfile_header.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/win_file_specification.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/directory_entries.h"
#include "workfile/files/databank_files.h"
#include "workfile/files/database_fetch.h"
#include "workfile/files/group_options.h"
#include "workfile/files/series_text_file.h"
#include "workfile/object_image.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

constexpr int32_t kUndatedUnit = 17;
constexpr int32_t kGroupRecordType = recordtype::kSeriesList;
constexpr int32_t kGroupType = 38;
constexpr int64_t kMillisecondsPerDay = 86400000;
using fetchnamedlg::kAliasCheck;
using fetchnamedlg::kCancelAll;
using fetchnamedlg::kMessageText;
using fetchnamedlg::kNameEdit;
using fetchnamedlg::kOkToAll;
constexpr size_t kNameEditLength = fetchnamedlg::kNameLength;

// Data objects are fetched one by one: every type above 40 and alpha series.
bool isDataObject(int32_t type) { return type > 40 || type == 15; }

// The part of a fetch name after its last '\' (a folder), where the object's
// own name is.
std::string_view objectNamePart(std::string_view name) {
  const size_t cut = name.rfind('\\');
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// The part after the last '\' and the part before it.
void splitAtBackslash(const std::string& name, std::string& directory, std::string& object) {
  const std::string_view part = objectNamePart(name);
  directory = part.size() == name.size() ? std::string() : name.substr(0, name.size() - part.size() - 1);
  object = std::string(part);
}

// The file's name without folder and extension.
std::string baseFileName(const vstring& path) {
  vstring base(path);
  (void)base.toBaseFileName();
  return std::string(base.view());
}

// Moves the object from its page into the target page under its name.
bool moveObject(nobject& object, workfile& from, workfile& to) {
  const vstring name(object.name());
  {
    ActivePageScope scope(&from);
    if (!object.removeFromActivePage()) return false;
  }
  ActivePageScope scope(&to);
  if (!object.assignName(name, false, true)) {
    delete &object;
    return false;
  }
  return true;
}

// The source read last: its text, or the image that holds the record read
// last, whose source and record name make the text when it is asked for.
struct LastSource {
  vstring text;
  const OpenedImage* holder = nullptr;
};

// Made before any code runs (it holds no text then), so that each record
// an image opens names itself without a guard's test.
constinit LastSource lastSourceRecord;

LastSource& lastSource() { return lastSourceRecord; }

void noteSource(const vstring& path) {
  LastSource& last = lastSource();
  last.text = path;
  last.holder = nullptr;
}

// "1990.1" as the page parser reads it at the frequency; other texts stay.
std::string dateTextFor(int32_t frequency, const std::string& text) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos) return text;
  const std::string year = text.substr(0, dot);
  const std::string period = text.substr(dot + 1);
  switch (frequency) {
    case 10: return year;
    case 11: return year + "S" + period;
    case 12: return year + "Q" + period;
    case 13: return year + "M" + period;
    default: return text;
  }
}

// One line without its '\n' (a '\r' before it stays); false at the end of the file.
bool readLineKeepingReturn(std::FILE* file, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  return any;
}

class FileCloser {
 public:
  explicit FileCloser(std::FILE* file) : file_(file) {}
  ~FileCloser() {
    if (file_ != nullptr) std::fclose(file_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  std::FILE* file_;
};

// Whether an object's own name is one a fetch never gives: the names of
// the page's coefficients and residuals.
bool isFitResultName(std::string_view name) {
  // Told by the length first: most names are of neither.
  constexpr std::string_view coefficients(kCoefficientsName);
  constexpr std::string_view residuals(kResidualsName);
  return (name.size() == coefficients.size() && asciiEqualsNoCase(name, coefficients)) ||
         (name.size() == residuals.size() && asciiEqualsNoCase(name, residuals));
}

}  // namespace

// The helper.

HelperWF::HelperWF(const vsample& range, int32_t observations, int32_t /*listCapacity*/) {
  vsample own(range);
  if (own.obsCount() != observations) (void)own.setCount(std::max(observations, 0));
  own.setRange(0, own.obsCount() - 1);
  setRange(own);
}

HelperWF::HelperWF(HelperWF& source, int32_t index) : HelperWF(source.range(), source.obsCount(), 1) {
  databaseHandle_ = source.databaseHandle_;
  databaseName_ = source.databaseName_;
  if (index < 0 || index >= source.objects().count()) return;
  if (auto* object = dynamic_cast<nobject*>(source.objects().at(index)))
    (void)moveObject(*object, source, *this);
}

HelperWF::~HelperWF() = default;

const HelperWF* asHelperPage(const workfile& page) {
  const std::type_info& type = typeid(page);
  if (&type == &typeid(HelperWF)) return static_cast<const HelperWF*>(&page);
  if (&type == &typeid(workfile) || &type == &typeid(workbook)) return nullptr;
  return dynamic_cast<const HelperWF*>(&page);
}

HelperWF* asHelperPage(workfile& page) {
  return const_cast<HelperWF*>(asHelperPage(static_cast<const workfile&>(page)));
}

void HelperWF::UnlistedDelete::operator()(nobject* o) const {
  // Its name is in no list: the page it would look for it in holds
  // another object of that name, if any.
  o->clearName();
  nobject::deleteUnlisted(o);
}

void HelperWF::holdUnlisted(nobject* loaded) { unlisted_.reset(loaded); }

std::unique_ptr<nobject> HelperWF::takeUnlisted() {
  nobject* taken = unlisted_.release();
  if (taken != nullptr) taken->clearName();
  return std::unique_ptr<nobject>(taken);
}

const series& HelperWF::madeSeriesFor(workfile& page) {
  if (madeSeries_ == nullptr || madeSeriesPage_ != &page) {
    ActivePageScope scope(&page);
    madeSeries_ = std::make_unique<series>(serieskind::kNumeric);
    madeSeriesPage_ = &page;
  }
  return *madeSeries_;
}

int32_t HelperWF::calendarKind() const {
  const int32_t frequency = range().frequency();
  if (frequency == kUndatedCode || frequency == kNoFrequency) return kUndatedUnit;
  int32_t perObservation = 1;
  return splitFrequencyCode(frequency, perObservation);
}

DatePair HelperWF::observationDate(int32_t i) const {
  if (dateSeries_ == nullptr) return range().obsToDate(i);
  const int32_t count = dateSeries_->obsCount();
  const auto dateOf = [](double value) {
    if (isNA(value)) return DatePair{};
    const double day = std::floor(value);
    return DatePair{static_cast<int32_t>(day),
                    static_cast<int32_t>(std::llround((value - day) * kMillisecondsPerDay))};
  };
  const FrequencyCalendar& calendar = range().calendar();
  if (i >= 0 && i < count) return dateOf(dateSeries_->valueAt(i));
  if (i >= count && count > 0) {
    const DatePair last = dateOf(dateSeries_->valueAt(count - 1));
    if (last.isNA()) return last;
    return calendar.indexToDate(calendar.dateToIndex(last, false) + (i - count + 1), false);
  }
  return calendar.indexToDate(i, false);
}

nobject* HelperWF::loadNamedObject(const vstring& path, const vstring& name) {
  if (threadErrorPending()) return nullptr;
  const vstring full(getFileExtension(path).isEmpty() ? applyDefaultExtension(path, vstring(".wf1")) : path);
  const WorkfileReading reading(false);
  workIOFile file(full, workIOFile::kRead, 100, nullptr, 0, nullptr, false);
  const DirEntry pageEntry = file.pageRecordEntry();
  if (threadErrorPending()) return nullptr;
  diskBuffer record(file);
  record.openRecord(pageEntry.ref);
  const int32_t n = record.readInt32();
  if (threadErrorPending()) return nullptr;
  if (n < 0 || int64_t{n} * 4 + 4 > pageEntry.ref.fixedSize()) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return nullptr;
  }
  std::vector<int32_t> indexes(static_cast<size_t>(n));
  for (int32_t& index : indexes) index = record.readInt32();
  if (threadErrorPending()) return nullptr;

  int32_t found = -1;
  DirEntry foundEntry;
  for (const int32_t index : indexes) {
    const DirEntry entry = file.getEntry(index);
    if (threadErrorPending()) return nullptr;
    if (entry.name() == name.view()) {
      found = index;
      foundEntry = entry;
      break;
    }
  }
  if (found < 0) {
    threadErrorSetWithTexts(errorcode::kNotFound, name, vstring());
    return nullptr;
  }

  // The page's range, so that the series come with their dates.
  const vsample pageRange = pageRangeFromHeader(file);
  setRange(pageRange);
  ActivePageScope scope(this);
  if (foundEntry.ref.type == kGroupRecordType || foundEntry.objectType == kGroupType) {
    // A group's members come first, each the first entry of its name.
    diskBuffer group(file);
    group.openRecord(foundEntry.ref);
    const vstring members = group.readString();
    if (threadErrorPending()) return nullptr;
    const int32_t count = members.countWords();
    for (int32_t w = 1; w <= count; ++w) {
      // A member may carry a lag: "Y(-1)" names Y.
      std::string member(trimmedText(members.words(w, 1).view(), BlankSet::kCSpace));
      member = member.substr(0, member.find('('));
      for (const int32_t index : indexes) {
        const DirEntry entry = file.getEntry(index);
        if (asciiUpperCopy(std::string(entry.name())) != asciiUpperCopy(member)) continue;
        if (findObject(vstring(std::string(entry.name()).c_str()), 0, false) == nullptr)
          (void)file.loadEntry(index);
        break;
      }
      if (threadErrorPending()) return nullptr;
    }
  }
  object* loaded = file.loadEntry(found);
  if (threadErrorPending()) return nullptr;
  resolvePlaceholders();
  return dynamic_cast<nobject*>(loaded);
}

bool HelperWF::isPlacedAlone(const nobject* object) const {
  return object != nullptr && isDataObject(object->typeCode()) && !isFixedBuiltIn(object) &&
         !isConstantSeries(object);
}

bool HelperWF::placeAlone(nobject* only, int32_t handle, const vstring& name) {
  if (!isPlacedAlone(only)) return false;
  ActivePageScope scope(activePage());
  (void)databaseFetch().fetchObject(*only, *this, handle, name);
  return true;
}

void HelperWF::transferUnlistedToActivePage() {
  if (activePage() == nullptr || threadErrorPending() || dateSeries_ != nullptr) return;
  (void)placeAlone(unlistedObject(), databaseHandle_, databaseName_);
}

void HelperWF::transferToActivePage(int32_t handle, const vstring& name) {
  setDatabase(handle, name);
  workfile* target = activePage();
  if (target == nullptr || threadErrorPending()) return;
  const auto stopped = [] { return fetchNameAnswer() == kCancelAll || threadErrorPending(); };
  // A helper that holds one data object alone is already the helper of its
  // own that the object is placed from (a fetch of many stored objects
  // loads each into a helper of this kind).
  if (objects().count() == 1 && dateSeries_ == nullptr &&
      placeAlone(asNamedObject(objects().at(0)), handle, name))
    return;
  // Data objects one at a time, each from a helper of its own.
  for (int32_t i = 0; i < objects().count() && !stopped();) {
    auto* object = dynamic_cast<nobject*>(objects().at(i));
    if (!isPlacedAlone(object)) {
      ++i;
      continue;
    }
    HelperWF single(*this, i);
    if (single.objects().count() == 0) break;
    auto* moved = dynamic_cast<nobject*>(single.objects().at(0));
    ActivePageScope scope(target);
    if (moved != nullptr) (void)databaseFetch().fetchObject(*moved, single, handle, name);
  }
  // Then the objects that refer to them, from the whole helper.
  std::vector<nobject*> rest;
  for (int32_t i = 0; i < objects().count(); ++i) {
    auto* object = dynamic_cast<nobject*>(objects().at(i));
    if (object != nullptr && !isFixedBuiltIn(object) && !isConstantSeries(object)) rest.push_back(object);
  }
  for (nobject* object : rest) {
    if (stopped()) break;
    ActivePageScope scope(target);
    (void)databaseFetch().fetchObject(*object, *this, handle, name);
  }
}

// Filling helpers.

const vstring& lastFetchedSource() {
  LastSource& last = lastSource();
  if (last.holder != nullptr) last.text = last.holder->path();
  return last.text;
}

std::unique_ptr<HelperWF> loadHelperWorkfile(const vstring& path, int32_t databaseHandle,
                                             const vstring& objectName) {
  if (threadErrorPending()) return nullptr;
  noteSource(path);
  if (databaseHandle != 0) {
    // Database records are read through the database's record target.
    threadErrorSetWithTexts(
        errorcode::kReadingFile, vstring(),
        vstring((std::string(path.view()) + " - database records cannot be read here").c_str()));
    return nullptr;
  }
  auto source = std::make_unique<WinFileSpecification>();
  source->setName(path);
  return loadHelperImage(std::move(source), path, 0, objectName);
}

OpenedImage::OpenedImage(std::unique_ptr<IOSpecification> source, const vstring& path) : path_(path) {
  if (threadErrorPending() || source == nullptr) return;
  noteSource(path_);
  reading_.emplace(false);
  file_ = std::make_unique<workIOFile>(std::move(source), workIOFile::kRead, 100, nullptr, false);
  checkOpened();
  if (!open_) file_.reset();
}

OpenedImage::OpenedImage(const vstring& path) : path_(path) {}

void OpenedImage::checkOpened() {
  const bool pending = threadErrorPending();
  if ((pending && currentThreadErrorCode() == errorcode::kNotAWorkfile) ||
      (!pending && !file_->isSingleObject() && !isObjectImage(*file_))) {
    threadErrorClear();
    threadErrorSetWithTexts(kNotADatabankError, path(), vstring());
    open_ = false;
    return;
  }
  open_ = !pending;
}

bool OpenedImage::openHeld(const uint8_t* bytes, int64_t size, std::string_view name) {
  // A fetch closes each image once it is placed: one closed holds nothing
  // to close again.
  if (open_ || reading_) close();
  if (threadErrorPending()) return false;
  // The source read last is this image's record from now on: its text is
  // made from the source and the name only when it is asked for.
  lastSource().holder = this;
  reading_.emplace(false);
  if (held_ == nullptr || file_ == nullptr) {
    vstring kept;
    kept.assignView(name);
    auto source = std::make_unique<HeldBytesSpec>(bytes, size, std::move(kept), true);
    held_ = source.get();
    file_ = std::make_unique<workIOFile>(std::move(source), workIOFile::kRead, 100, nullptr, false);
  } else {
    held_->hold(bytes, size, name);
    file_->restartReading();
  }
  checkOpened();
  if (!open_) file_->close();
  return open_;
}

namespace {

// The held name of an image that holds no bytes.
const vstring kNoHeldName;

}  // namespace

const vstring& OpenedImage::heldName() const { return held_ == nullptr ? kNoHeldName : held_->pathString(); }

// The file closes before the reading's mark is taken down.
void OpenedImage::close() {
  open_ = false;
  if (file_ != nullptr) file_->close();
  reading_.reset();
}

vstring OpenedImage::path() const {
  if (held_ == nullptr) return path_;
  std::string joined(path_.view());
  joined.append("::").append(held_->pathString().view());
  return vstring(joined.c_str());
}

OpenedImage::~OpenedImage() {
  close();
  // The record read last outlives the image as its text.
  LastSource& last = lastSource();
  if (last.holder == this) noteSource(path());
}

vsample OpenedImage::pageRange() const { return open_ ? pageRangeFromHeader(*file_) : vsample(); }

namespace {

// What fixes an image's page range, where its header keeps it: the range
// record and the observations (bytes 122-143), the date descriptor
// (148-179) and the file's version words (34-37, which give its version);
// the range bytes hold them in turn.
constexpr int32_t kRangeRecordAt = 122;
constexpr int32_t kRangeRecordBytes = 22;
constexpr int32_t kDescriptorAt = 148;
constexpr int32_t kDescriptorBytes = 32;
constexpr int32_t kVersionWordsAt = 34;
constexpr int32_t kVersionWordsBytes = 4;
constexpr int32_t kRangeVersionAt = kRangeRecordBytes + kDescriptorBytes;
static_assert(kRangeVersionAt + kVersionWordsBytes == std::tuple_size_v<OpenedImage::RangeBytes>);

}  // namespace

OpenedImage::RangeBytes OpenedImage::rangeBytes() const {
  RangeBytes bytes{};
  if (!open_) return bytes;
  const uint8_t* header = file_->header().bytes();
  std::copy_n(header + kRangeRecordAt, kRangeRecordBytes, bytes.begin());
  std::copy_n(header + kDescriptorAt, kDescriptorBytes, bytes.begin() + kRangeRecordBytes);
  std::copy_n(header + kVersionWordsAt, kVersionWordsBytes, bytes.begin() + kRangeVersionAt);
  return bytes;
}

bool OpenedImage::hasRangeBytes(const RangeBytes& bytes) const {
  if (!open_) return bytes == RangeBytes{};
  const uint8_t* header = file_->header().bytes();
  return std::memcmp(bytes.data(), header + kRangeRecordAt, kRangeRecordBytes) == 0 &&
         std::memcmp(bytes.data() + kRangeRecordBytes, header + kDescriptorAt, kDescriptorBytes) == 0 &&
         std::memcmp(bytes.data() + kRangeVersionAt, header + kVersionWordsAt, kVersionWordsBytes) == 0;
}

bool OpenedImage::isSingleObject() const { return open_ && file_->isSingleObject(); }

int16_t OpenedImage::objectRecordType() const {
  return open_ ? file_->header().objectRef().type : recordtype::kNone;
}

int32_t OpenedImage::observationCount() const { return open_ ? file_->header().observationCount() : 0; }

std::unique_ptr<HelperWF> OpenedImage::load(int32_t databaseHandle, const vstring& objectName) {
  if (threadErrorPending() || !open_) return nullptr;
  auto helper = std::make_unique<HelperWF>(pageRange(), observationCount(), 1);
  if (loadInto(*helper, databaseHandle, objectName) == nullptr) return nullptr;
  return helper;
}

nobject* OpenedImage::loadInto(HelperWF& helper, int32_t databaseHandle, const vstring& objectName) {
  if (threadErrorPending() || !open_) return nullptr;
  workIOFile& file = *file_;
  // The object's name in capitals; a name given in capitals (as a fetch of
  // stored names gives each) is taken as it stands, without a copy.
  const std::string_view given = objectName.view();
  const bool upper = !given.empty() && std::none_of(given.begin(), given.end(), textchars::isAsciiLower);
  bool copied = !upper;
  vstring changed;
  if (copied)
    changed =
        vstring(asciiUpperCopy(objectName.isEmpty() ? baseFileName(path()) : std::string(given)).c_str());

  Page* const destination = currentPage();
  ActivePageScope scope(&helper);
  // A group comes as its definition: its members are not in the helper.
  const HeldGroupReading definitionsOnly;
  nobject* object = asNamedObject(loadObjectImage(file));
  if (object == nullptr || threadErrorPending()) return nullptr;
  // One loaded without a place in the helper's lists is the helper's.
  if (UnlistedEntryNames::isOpen() && object->hasName() &&
      (helper.objects().count() == 0 || !helper.objects().contains(object)))
    helper.holdUnlisted(object);
  // A group stored with its series brings them along when the fetch asks
  // for them; they are placed before the group that refers to them.
  if (const auto* held = !object->isSeriesLike() && (groupStoreFetchOptions() & groupopt::kFetchSeries) != 0
                             ? dynamic_cast<const group_spec*>(object)
                             : nullptr) {
    for (const int32_t index : held->memberDirectoryIndexes()) {
      (void)file.loadEntry(index);
      if (threadErrorPending()) return nullptr;
    }
  }
  // The name is judged once the object is read: one the object took from
  // its entry passed the object name check there, and is only asked whether
  // a fetch may give it. Any other is made usable in the page the fetch
  // goes to.
  const std::string_view asked = objectNamePart((copied ? changed : objectName).view());
  bool asRead = !asked.empty() && asked == std::string_view(object->name());
  if (asRead ? isFitResultName(asked) : !isUsableFetchName(copied ? changed : objectName)) {
    if (!copied) changed = objectName;
    copied = true;
    asRead = false;
    bool addAlias = false;
    const ActivePageScope callers(destination);
    if (!resolveFetchName(changed, databaseHandle, addAlias)) return nullptr;
  }
  if (asRead) return object;
  const vstring& wanted = copied ? changed : objectName;
  // The name's folder part, if any, stays behind.
  const std::string_view part = objectNamePart(wanted.view());
  const bool whole = part.size() == wanted.view().size();
  const vstring split = whole ? vstring() : vstring(std::string(part).c_str());
  const vstring& newName = whole ? wanted : split;
  if (!newName.equalsChars(object->name())) {
    const bool named = helper.unlistedObject() == object ? nameLoadedObject(*object, newName)
                                                         : object->assignName(newName, true, true);
    if (!named) return nullptr;
    if (!objectName.isEmpty() && !newName.equals(objectName)) {
      object->appendHistoryText(vstring(("DB name: " + std::string(objectName.view())).c_str()), false);
    }
  }
  return object;
}

ImageBatchPlacing::ImageBatchPlacing(const vstring& databaseName) : databaseName_(databaseName) {}

ImageBatchPlacing::~ImageBatchPlacing() = default;

bool ImageBatchPlacing::takes(const OpenedImage& image) {
  if (!image.isOpen() || !image.isSingleObject()) return false;
  switch (image.objectRecordType()) {
    case recordtype::kSeriesSingle:
    case recordtype::kSeriesDouble:
    case recordtype::kSeriesCompressed:
    case recordtype::kAlphaSeries:
    case recordtype::kAlphaSeriesCompressed: return true;
    default: return false;
  }
}

bool ImageBatchPlacing::place(OpenedImage& image, const vstring& objectName) {
  if (threadErrorPending()) return false;
  workfile* target = activePage();
  if (target != nullptr && (!pageTouches_ || !pageTouches_->holds(*target))) {
    pageTouches_.reset();
    pageTouches_.emplace(*target);
  }
  // The images of one fetch mostly share their page's range: the holder
  // made for one serves the next of the same range.
  if (holder_ == nullptr || !image.hasRangeBytes(holderRange_)) {
    holder_ = std::make_unique<HelperWF>(image.pageRange(), image.observationCount(), 1);
    holder_->setDiscardsPlacedObjects(true);
    holder_->setDatabase(0, databaseName_);
    holderRange_ = image.rangeBytes();
  }
  // The holder lists nothing: the object is loaded without a place in its
  // lists, as its own, and placed from there.
  nobject* loaded = nullptr;
  {
    const UnlistedEntryNames unlisted;
    loaded = image.loadInto(*holder_, 0, objectName);
  }
  if (loaded == nullptr || threadErrorPending()) {
    holder_.reset();
    return false;
  }
  {
    ActivePageScope scope(target);
    if (holder_->unlistedObject() == loaded)
      holder_->transferUnlistedToActivePage();
    else
      holder_->transferToActivePage(0, databaseName_);
  }
  if (threadErrorPending()) {
    holder_.reset();
    return false;
  }
  // The series read goes before the next image comes, unless the page took
  // it as its own (nothing in the holder depends on it). Anything else left
  // makes the next image a holder of its own.
  // A holder left empty (the page took the series) is not made the active
  // page for it.
  holder_->dropUnlisted();
  if (holder_->objects().count() != 0) {
    ActivePageScope scope(holder_.get());
    if (holder_->objects().count() == 1 && holder_->objects().at(0) == loaded && loaded->removeFromActivePage())
      delete loaded;
  }
  // What failed in the going of the series read is not the fetch's failure.
  if (threadErrorPending()) threadErrorClear();
  if (holder_->objects().count() != 0) holder_.reset();
  return true;
}

std::unique_ptr<HelperWF> loadHelperImage(std::unique_ptr<IOSpecification> source, const vstring& path,
                                          int32_t databaseHandle, const vstring& objectName) {
  if (threadErrorPending() || source == nullptr) return nullptr;
  OpenedImage image(std::move(source), path);
  return image.load(databaseHandle, objectName);
}

std::unique_ptr<HelperWF> readDbSeriesFile(const vstring& path) {
  if (threadErrorPending()) return nullptr;
  const vstring full(getFileExtension(path).isEmpty() ? applyDefaultExtension(path, vstring(".DB")) : path);
  std::FILE* file = platform::openFile(full.view(), "rb");
  if (file == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, full, vstring());
    return nullptr;
  }
  const FileCloser closer(file);
  SeriesTextHeader header;
  if (!readSeriesTextHeader(header, file)) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), full);
    return nullptr;
  }

  workfile* previous = activePage();
  auto helper = std::make_unique<HelperWF>(vsample(), 0, 1);
  int32_t firstPosition = 0;
  {
    ActivePageScope scope(helper.get());
    if (header.frequencyNumber > 0) {
      // Undated: observations 1 to the last, the values from the first on.
      char* end = nullptr;
      const long last = std::strtol(header.end.c_str(), &end, 10);
      if (end == header.end.c_str() || *end != 0 || last < header.frequencyNumber || last > INT32_MAX) {
        threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), full);
        return nullptr;
      }
      firstPosition = header.frequencyNumber - 1;
      (void)initRegularPage(*helper, kUndatedCode, vstring("1"), vstring(header.end.c_str()), nullptr,
                            1, true);
    } else {
      const int32_t frequency = frequencyOfSeriesTextNumber(header.frequencyNumber);
      if (frequency == 0) {
        threadErrorSetWithTexts(kWrongFrequencyError, vstring(), full);
        return nullptr;
      }
      (void)initRegularPage(*helper, frequency, vstring(dateTextFor(frequency, header.start).c_str()),
                            vstring(dateTextFor(frequency, header.end).c_str()), nullptr, 1, false);
    }
    if (threadErrorPending()) return nullptr;

    // Named by the file; by the header's name when the file's is no object name.
    vstring name(asciiUpperCopy(baseFileName(full)).c_str());
    if (isValidObjectName(name, false) != 0 && !header.name.empty())
      name = vstring(asciiUpperCopy(header.name).c_str());
    threadErrorClear();
    series* values = series::constructNamed(name, true, true, serieskind::kNumeric);
    if (values == nullptr || threadErrorPending()) return nullptr;
    for (int32_t i = 0; i < helper->obsCount(); ++i) (void)values->setValueAt(i, NA);
    if (!header.label.empty()) values->setLabelsFromAttributeText(vstring(header.label.c_str()));
    std::string line;
    for (int32_t position = firstPosition;
         position < helper->obsCount() && readLineKeepingReturn(file, line);) {
      const std::string text = trimmedText(line, BlankSet::kCSpace);
      if (text.empty()) continue;
      const char* end = nullptr;
      const double value = scanCNumber(text.c_str(), &end);
      const bool missing = asciiUpperCopy(text) == "NA";
      if (!missing && (end == text.c_str() || *end != 0)) {
        threadErrorSetWithTexts(
            errorcode::kReadingFile, vstring(),
            vstring((std::string(full.view()) + " - '" + text + "' is not a number").c_str()));
        return nullptr;
      }
      (void)values->setValueAt(position++, missing ? NA : value);
    }
    if (header.changeTime != 0) values->setChangeTime(header.changeTime);
  }
  (void)setActivePage(previous);
  if (threadErrorPending()) return nullptr;
  return helper;
}

std::unique_ptr<HelperWF> loadObjectIntoHelper(const vstring& objectName, const vstring& newName,
                                               const vstring& workfileName) {
  if (threadErrorPending()) return nullptr;
  std::string base(objectName.view());
  const size_t cut = base.find_last_of("\\/");
  if (cut != std::string::npos) base = base.substr(cut + 1);
  base = asciiUpperCopy(base);
  const vstring name(base.c_str());
  const vstring target(newName.isEmpty() ? name
                                         : vstring(asciiUpperCopy(std::string(newName.view())).c_str()));

  workbook* open = nullptr;
  for (workbook* book : openWorkbooks()) {
    if (asciiUpperCopy(std::string(book->bookName().view())) ==
        asciiUpperCopy(std::string(workfileName.view())))
      open = book;
  }
  if (open != nullptr && open->currentPage() != nullptr) {
    workfile& source = *open->currentPage();
    nobject* object = source.findObject(name, 0, false);
    threadErrorClear();
    if (object == nullptr) {
      threadErrorSetWithTexts(errorcode::kNotFound, name, vstring());
      return nullptr;
    }
    auto helper = std::make_unique<HelperWF>(source.range(), source.obsCount(), 1);
    if (object->typeCode() == kGroupType) {
      // The plain series members come along under their own names.
      const vstring members(source.groupMemberText(name));
      for (int32_t w = 1; w <= members.countWords(); ++w) {
        const vstring member(members.words(w, 1));
        auto* s = dynamic_cast<series*>(source.findObject(member, 44, false));
        threadErrorClear();
        if (s == nullptr) continue;
        ActivePageScope scope(helper.get());
        (void)s->copy(member);
      }
    }
    ActivePageScope scope(helper.get());
    nobject* copied = nullptr;
    if (auto* list = dynamic_cast<series_list*>(object)) {
      // A new group over the helper's copies of the members.
      auto* rebuilt = new series_list(0);
      if (!rebuilt->assignName(target, true, true)) {
        delete rebuilt;
        return nullptr;
      }
      (void)rebuilt->addSpecList(list->toText(true, false), false, true, 1, false, false);
      copied = rebuilt;
    } else {
      copied = object->copy(target);
    }
    if (copied == nullptr || threadErrorPending()) {
      if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kReadingFile, name, vstring());
      return nullptr;
    }
    helper->resolvePlaceholders();
    return helper;
  }

  auto helper = std::make_unique<HelperWF>(vsample(1), 1, 1);
  nobject* loaded = helper->loadNamedObject(workfileName, name);
  if (loaded == nullptr || threadErrorPending()) return nullptr;
  if (!target.equals(name)) {
    ActivePageScope scope(helper.get());
    if (!loaded->assignName(target, true, true)) return nullptr;
  }
  return helper;
}

// Names of fetched objects.

int32_t& fetchNameAnswer() {
  static int32_t answer = 0;
  return answer;
}

bool& fetchNamePromptsOff() {
  static bool off = false;
  return off;
}

bool isUsableFetchName(const vstring& name) {
  const std::string_view object = objectNamePart(name.view());
  if (isFitResultName(object)) return false;
  // Checked without a report, which leaves the thread's error as it was; a
  // name without a folder part as it stands, without a copy.
  return object.size() == name.view().size()
             ? isValidObjectName(name, false) == 0
             : isValidObjectName(vstring(std::string(object).c_str()), false) == 0;
}

vstring proposeDatabaseName(int32_t databaseHandle, const vstring& name, const vstring& dateText) {
  return vstring(databankFiles()
                     .proposeName(databaseHandle, std::string(name.view()), std::string(dateText.view()))
                     .c_str());
}

bool resolveFetchName(vstring& name, int32_t databaseHandle, bool& addAlias) {
  threadErrorClear();
  addAlias = false;
  if (isUsableFetchName(name)) return true;
  std::string directory, object;
  splitAtBackslash(std::string(name.view()), directory, object);

  workfile* page = activePage();
  const std::string dateText =
      page != nullptr && page->currentRange() != nullptr ? std::to_string(page->range().frequency()) : "";
  std::string proposal(
      proposeDatabaseName(databaseHandle, vstring(object.c_str()), vstring(dateText.c_str())).view());
  if (proposal != object || !isUsableFetchName(vstring(proposal.c_str())))
    proposal = asciiUpperCopy(proposeRecordName(proposal));

  if (!fetchNamePromptsOff()) {
    bool first = true;
    while (first || !isUsableFetchName(vstring(proposal.c_str()))) {
      first = false;
      const int32_t remembered = fetchNameAnswer();
      // After "Ok to All" a usable proposal is taken without asking.
      if (remembered == kOkToAll && isUsableFetchName(vstring(proposal.c_str()))) break;
      int32_t button = ui::kAnswerOk;
      std::string entered = proposal;
      if (ui::canAskUser()) {
        ui::DialogRequest request;
        request.templateName = fetchnamedlg::kTemplate;
        request.caption = "Tamrix Name";
        request.values.setText(
            kMessageText,
            object + " is an illegal or reserved object name.  Enter a name to be used in Tamrix.");
        request.values.setText(kNameEdit, asciiLowerCopy(proposal).substr(0, kNameEditLength));
        request.values.setNumber(kAliasCheck, 0);
        const ui::DialogAnswer answer = ui::runModalDialog(request);
        button = answer.button;
        entered = answer.values.text(kNameEdit);
        addAlias = answer.values.number(kAliasCheck) != 0;
      } else if (!isUsableFetchName(vstring(proposal.c_str()))) {
        // Nobody can answer and the proposal cannot be used either.
        (void)isValidObjectName(vstring(proposal.c_str()), true);
        if (!threadErrorPending())
          threadErrorSetWithTexts(errorcode::kNotFound, vstring(proposal.c_str()), vstring());
        return false;
      }
      fetchNameAnswer() = button;
      if (button == ui::kAnswerCancel) return false;
      if (button == kCancelAll) {
        threadErrorSet(errorcode::kSilentStop);
        return false;
      }
      proposal = asciiUpperCopy(trimmedText(entered, BlankSet::kCSpace));
      if (button == kOkToAll && !isUsableFetchName(vstring(proposal.c_str())))
        fetchNameAnswer() = ui::kAnswerOk;
    }
  }
  name = vstring((directory.empty() ? proposal : directory + "\\" + proposal).c_str());
  return true;
}

}  // namespace tamrix
