#pragma once
// Helper workfiles: hidden pages that hold objects read from a database
// record, a ".DB" single-series text file, an open workfile or a workfile
// file until each object is brought into the user's page by its fetch
// operation (database/database_fetch.h). Also the name a fetched object
// takes when its own name cannot be used, with the dialog that asks for it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "objects/databases/database_links.h"
#include "objects/sample_range.h"
#include "runtime/dates/date_pair.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"

namespace tamrix {

class HeldBytesSpec;
class IOSpecification;
class series;
class workIOFile;

// Errors of fetching.
inline constexpr int32_t kWrongFrequencyError = errorcode::kWrongFrequency;
inline constexpr int32_t kNotADatabankError = 491;

class HelperWF : public workfile {
 public:
  // A helper over the range with that many observations.
  HelperWF(const vsample& range, int32_t observations, int32_t listCapacity);
  // A single-object helper that takes over object `index` of the source
  // (which no longer holds it), with the source's range and database.
  HelperWF(HelperWF& source, int32_t index);
  ~HelperWF() override;

  // The calendar unit of the helper's frequency; 17 for undated.
  int32_t calendarKind() const;
  bool isDated() const { return calendarKind() != 17; }
  // The date of observation i: from the range's date base, or, with a date
  // series, its value inside the series and calendar steps from its last
  // value past the end (the calendar position i before the start).
  DatePair observationDate(int32_t i) const;
  // A series (not owned) whose values are the observations' date numbers.
  void setDateSeries(const series* dates) { dateSeries_ = dates; }

  int32_t databaseHandle() const { return databaseHandle_; }
  const vstring& databaseName() const { return databaseName_; }
  void setDatabase(int32_t handle, const vstring& name) {
    databaseHandle_ = handle;
    if (!databaseName_.equals(name)) databaseName_ = name;
  }

  // Loads the object of that exact name from the first page of a workfile
  // file into the helper: for a group, its members first. Error 182 with
  // the name when the page has none; 51 or 412 for a file that is no
  // workfile. The helper takes the page's range. Null on failure.
  nobject* loadNamedObject(const vstring& path, const vstring& name);

  // Brings every object into the active page through its fetch operation:
  // data objects (series, alphas, links, matrices, vectors, strings) one by
  // one from single-object helpers, then the rest (groups, samples,
  // equations ...) from the whole helper. A "Cancel All" answer stops it.
  // The caller deletes the helper afterwards.
  void transferToActivePage(int32_t handle, const vstring& name);

  // Whether each object placed from the helper is thrown away once placed
  // (the holder of a batch of images): the placing may take its parts.
  bool discardsPlacedObjects() const { return discardsPlaced_; }
  void setDiscardsPlacedObjects(bool discards) { discardsPlaced_ = discards; }

  // The object a batch loaded for the helper without a place in its lists
  // (its name in its header alone, directory_entries.h): the helper owns it
  // until a placing takes it, and deletes it when another is held, when
  // it is dropped, or with the helper. Null when none is held. Its name is
  // one that its naming found a legal object name.
  void holdUnlisted(nobject* loaded);
  nobject* unlistedObject() const { return unlisted_.get(); }
  // The held object, unnamed, no longer the helper's; null when none.
  std::unique_ptr<nobject> takeUnlisted();
  void dropUnlisted() { unlisted_.reset(); }
  // Places the held object into the active page as transferToActivePage
  // places a helper's one data object, from the helper's database; the
  // helper keeps it unless the placing took it.
  void transferUnlistedToActivePage();
  // A new numeric series of the page as its constructor makes it, which a
  // placing compares a held series with; kept while the helper serves the
  // page.
  const series& madeSeriesFor(workfile& page);

 private:
  struct UnlistedDelete {
    void operator()(nobject* o) const;
  };
  // Data objects (series, alphas, links, matrices, vectors, strings) but
  // the page's own are placed one by one, each from a helper of its own.
  bool isPlacedAlone(const nobject* object) const;
  // The one data object placed from a helper of its own, as the transfer
  // places it; false when the object is not placed alone.
  bool placeAlone(nobject* only, int32_t handle, const vstring& name);

  std::unique_ptr<nobject, UnlistedDelete> unlisted_;
  std::unique_ptr<series> madeSeries_;
  const workfile* madeSeriesPage_ = nullptr;
  bool discardsPlaced_ = false;
  const series* dateSeries_ = nullptr;
  int32_t databaseHandle_ = 0;
  vstring databaseName_;
};

// The page as a holder page, or null: told by its exact type where it is one
// of the page classes, without a cast.
const HelperWF* asHelperPage(const workfile& page);
HelperWF* asHelperPage(workfile& page);

// A workfile-format object image at the path (a database record saved to a
// file) read into a new helper. The object takes the object name when one
// is given, else the file's base name, upper-cased; a name that cannot be
// used goes through resolveFetchName. A file that is not an image is error
// 491 naming it. Null on failure or cancel. Only file sources are read
// here; a database handle other than 0 is refused naming the path.
std::unique_ptr<HelperWF> loadHelperWorkfile(const vstring& path, int32_t databaseHandle,
                                             const vstring& objectName);
// The same over a source the caller made and named (a database record):
// the path is the text errors name.
std::unique_ptr<HelperWF> loadHelperImage(std::unique_ptr<IOSpecification> source, const vstring& path,
                                          int32_t databaseHandle, const vstring& objectName);
// A single-object image opened for reading from a source the caller made
// and named (a database record; the path is the text errors name), with the
// errors loadHelperImage gives for it. Its page range and its object's
// record type are read from the header, before the object is loaded or in
// place of loading it.
class OpenedImage {
 public:
  // The path must outlive the image.
  OpenedImage(std::unique_ptr<IOSpecification> source, const vstring& path);
  // An image that holds nothing until openHeld opens one: the records it
  // opens are those of the source (a database's text, which must outlive
  // the image), each named "source::NAME" by its record's name.
  explicit OpenedImage(const vstring& source);
  ~OpenedImage();
  OpenedImage(const OpenedImage&) = delete;
  OpenedImage& operator=(const OpenedImage&) = delete;

  // Opens the image in the bytes (a database record read whole, which the
  // caller keeps until the image is closed) under the record's name, as an
  // image made over a source of those bytes and that name opens it. The
  // image open before is closed first; the source and the reader made for
  // the first bytes read each later ones (a fetch of many records reads
  // them one after the other). False with the error pending as isOpen.
  bool openHeld(const uint8_t* bytes, int64_t size, std::string_view name);
  // The name openHeld gave the bytes, kept until the next openHeld.
  const vstring& heldName() const;
  // The text errors name: the path, or for held bytes the source and the
  // name they were given.
  vstring path() const;
  // Closes the image as its destructor does.
  void close();

  // False with the error pending when the source holds no image.
  bool isOpen() const { return open_; }
  // The range of the page the image was written from.
  vsample pageRange() const;
  // The type of the record that holds the image's object.
  int16_t objectRecordType() const;
  // The page's observations as the header gives them.
  int32_t observationCount() const;
  // The header's bytes that fix the page range (its range record, its
  // observations, its date descriptor and the file's version words): two images
  // of equal bytes have the same page range.
  using RangeBytes = std::array<uint8_t, 58>;
  RangeBytes rangeBytes() const;
  // Whether rangeBytes() would give these, asked without making them.
  bool hasRangeBytes(const RangeBytes& bytes) const;
  // Whether the image holds one object (not a group with its series).
  bool isSingleObject() const;
  // The object loaded into a new helper, as loadHelperImage does.
  std::unique_ptr<HelperWF> load(int32_t databaseHandle, const vstring& objectName);
  // The same into a helper the caller made over the image's range: the
  // object loaded, or null (the error pending, or the name's question
  // cancelled).
  nobject* loadInto(HelperWF& helper, int32_t databaseHandle, const vstring& objectName);

 private:
  // Error 491 naming the path when the file read holds no image.
  void checkOpened();

  // The path, or the source of held bytes.
  const vstring& path_;
  std::optional<WorkfileReading> reading_;
  std::unique_ptr<workIOFile> file_;
  // The file's source when openHeld made it.
  HeldBytesSpec* held_ = nullptr;
  bool open_ = false;
};

// The placing of the images a fetch of many stored objects reads, each as
// a helper of its own would place it (the placing fetch's rules: its name,
// the replace question, the conversion from the image's calendar), through
// one holder page that serves every image of the same page range in turn.
class ImageBatchPlacing {
 public:
  explicit ImageBatchPlacing(const vstring& databaseName);
  ~ImageBatchPlacing();
  ImageBatchPlacing(const ImageBatchPlacing&) = delete;
  ImageBatchPlacing& operator=(const ImageBatchPlacing&) = delete;

  // Whether the batch takes the opened image: a single series, numeric or
  // alpha. Every other image goes through a helper of its own.
  static bool takes(const OpenedImage& image);
  // Loads the image's object under the name and places it into the active
  // page; false when it failed (the error pending) or its name's question
  // was cancelled.
  bool place(OpenedImage& image, const vstring& objectName);

 private:
  vstring databaseName_;
  std::unique_ptr<HelperWF> holder_;
  OpenedImage::RangeBytes holderRange_{};
  // The page the batch places into takes its stamp once for the batch.
  std::optional<PageTouchesHeld> pageTouches_;
};

// The source read last: the path loadHelperWorkfile or an image over a
// source read, or "source::NAME" of the record an image held last.
const vstring& lastFetchedSource();

// The earlier product's single-series text file (default extension ".DB";
// the path keeps its case) as a helper holding one series: undated from the
// first to the last observation number, or annual, quarterly, monthly,
// weekly, five- or seven-day daily by the frequency numbers -1, -4, -12,
// -52, -5 and -7 (error 43 for others). Error 47 for a value line that is no
// number. Null on failure.
std::unique_ptr<HelperWF> readDbSeriesFile(const vstring& path);

// An object of an open workfile (named by workfileName) copied into a new
// helper under the new name (default: its own), a group with its plain
// series members; without such an open workfile, loaded by name from the
// workfile file. Error 182 when the object is missing. Null on failure.
std::unique_ptr<HelperWF> loadObjectIntoHelper(const vstring& objectName, const vstring& newName,
                                               const vstring& workfileName);

// Whether a fetched object may take the name: a legal object name other
// than "C" and "RESID" (the part after the last '\' is tested).
bool isUsableFetchName(const vstring& name);
// The database's proposal for a name it cannot store.
vstring proposeDatabaseName(int32_t databaseHandle, const vstring& name, const vstring& dateText);
// Makes an unusable name usable: the database's proposal, shown in the
// fetch-name dialog ("DB_BadFetchName") unless an earlier "Ok to All" or
// the switch below lets it through. False when the user cancels (the name
// unchanged) or chooses "Cancel All" (error 999). Where nobody can answer
// the proposal is taken. addAlias tells whether the alias box was ticked.
bool resolveFetchName(vstring& name, int32_t databaseHandle, bool& addAlias);

// The fetch-name dialog: its template, message, name field (of so many
// characters) and alias box, and its two buttons besides OK and Cancel.
namespace fetchnamedlg {
inline constexpr const char* kTemplate = "DB_BadFetchName";
inline constexpr int32_t kNameEdit = 1810;
inline constexpr int32_t kMessageText = 1811;
inline constexpr int32_t kAliasCheck = 1812;
inline constexpr int32_t kOkToAll = 6;
inline constexpr int32_t kCancelAll = 7;
inline constexpr size_t kNameLength = 24;
}  // namespace fetchnamedlg

// The last button of the fetch-name dialog (0 none yet, 1 OK, 2 Cancel, 6
// "Ok to All", 7 "Cancel All"), which fetch drivers reset and read, and the
// switch that turns the dialog off.
int32_t& fetchNameAnswer();
bool& fetchNamePromptsOff();

}  // namespace tamrix
