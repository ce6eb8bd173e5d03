#pragma once
// The link series: a series of one page whose values come from a series of
// another page of the same workfile. It stores only the definition (which
// page and series, how observations meet, how values convert or contract)
// and computes its values while something holds it: every hold and release
// brings the values up to date, and the last release drops them. A change of
// the source series, of a key series or of either page's structure makes
// the next use compute them again; without one the values are reused.
//
// While it has values the link answers like a numeric or an alpha series
// (its kind follows the source); without them its views show the
// description of what keeps it from being computed. A failed computation
// raises no error: its message is kept as the last failure text, shown on
// the status line and in a running program's log.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/series/link_spec.h"
#include "data/series/series_alpha.h"
#include "objects/change_stamp.h"
#include "runtime/error_codes.h"
#include "workfile/links/link_resolution.h"

namespace tamrix {

class diskBuffer;

// Command codes of the link's own words.
namespace linkcode {
inline constexpr int32_t kProperties = 17;
inline constexpr int32_t kUnlink = 34;
inline constexpr int32_t kNoView = 199;
inline constexpr int32_t kLinkTo = 300;
}  // namespace linkcode

// The record of a link and its version.
inline constexpr int16_t kLinkRecordType = 67;
inline constexpr int16_t kLinkRecordVersion = 110;

// While one of these lives, links neither compute nor drop values and keep
// their kind: the workfile layer suspends link updates while it reads or
// restructures pages. A page being read suspends its own links too.
class LinkUpdateSuspension {
 public:
  LinkUpdateSuspension();
  ~LinkUpdateSuspension();
  LinkUpdateSuspension(const LinkUpdateSuspension&) = delete;
  LinkUpdateSuspension& operator=(const LinkUpdateSuspension&) = delete;
  static bool active();
};

// Raised while a link invalidates itself; dependency updates stay quiet
// while it is above 0.
int32_t linkRefreshDepth();

// The LINKTO options from a command's option texts ("C=SUM", "NACAT",
// "SMPL=...", "QUANT=0.1"); unknown options are left alone.
LinkOptions linkOptionsFrom(std::span<const vstring> options);

// The link series: values from a series of another page.
class seriesLink : public seriesAlpha {
 public:
  // The defaults on the active page: a date link with nothing named yet,
  // kind undetermined, no values.
  seriesLink();
  // Drops the values; the definition goes with the object.
  ~seriesLink() override;

  // A new link named into the active page; null (the link deleted) when the
  // name is refused or an error is pending.
  static seriesLink* constructNamed(const vstring& name);
  // A link read from a record of type 67; null with the format error pending
  // when the record cannot be read.
  static seriesLink* constructFromRecord(diskBuffer& record);

  int32_t typeCode() const override;
  // The materialized series' kind while there are values; else 44, 15 or
  // 199 for the link kinds 45, 208 and 209.
  int32_t valueKind() const override;
  bool isNAAt(int32_t i) const override;
  int32_t iconCode() const override { return 102; }
  void describeForList(ObjectListLine& line) const override;

  // The definition and the working state.
  const LinkDefinition& definition() const { return definition_; }
  // Replaces the definition (the caller drops the values).
  void setDefinition(const LinkDefinition& definition) { definition_ = definition; }
  int32_t linkKind() const { return linkKind_; }
  bool firstMaterializationPending() const { return firstPending_; }
  // The next values take the source's labels and conversion defaults anew,
  // as after the link was first defined.
  void restartFirstMaterialization() { firstPending_ = true; }
  bool hasValues() const { return materialized_ != nullptr; }
  // The series holding the current values; null when there are none.
  const series* materializedSeries() const { return materialized_.get(); }
  const std::string& lastFailure() const { return lastFailure_; }
  workfile* destinationPage() const { return destination_; }
  // Makes the page the link's own: a link read into a holder page (a fetch)
  // takes the page it is placed into, its observation count and its scratch
  // values, and computes anew there.
  void moveToPage(workfile& page);

  // Holding: every hold and release brings the values up to date; the last
  // release drops them (and deletes an object owned by its holders).
  int32_t hold() override;
  bool release() override;

  // Recomputes or drops the values after the hold count changed; 1 when the
  // values changed (dependents were told), else 0.
  int32_t refreshValues();
  // For a reader that does not hold the link (an expression that names it):
  // computes the values when there are none or an input changed, and keeps
  // them until the next hold or release. 1 when the values changed.
  int32_t refreshFromDependency() override;
  // Drops the values and computes them again when held.
  void invalidate();
  // Finds the source page, series and keys by name and sets the link kind;
  // true when the link can be computed. Never raises an error.
  bool resolve();
  // The source page and series by name, for callers that show the source
  // itself; with requireSimplePage false also for a source page of
  // frequency 39 or indexed by more than one identifier series.
  bool resolveSource(nobject*& source, workfile*& page, bool requireSimplePage);
  // True when no input changed since the values were computed.
  bool isUpToDate();
  // The newest change stamp seen among the inputs and the pages' structures.
  const ChangeStamp& newestStamp() const { return newest_; }
  // True when following the sources (and key series) that are links leads
  // back to this link.
  bool dependsOnItself() const;
  // Computes a new materialized series; null after a failure, which is kept
  // as the last failure text (no error stays pending).
  std::unique_ptr<series> materialize();
  void installValues(std::unique_ptr<series> values);
  void dropValues();

  // Replaces the link by an ordinary series of its name holding its values,
  // or with keepNothing deletes it. The link is gone afterwards either way;
  // the new series (null with keepNothing or after an error).
  nobject* unlink(bool keepNothing);
  // Asks whether to unlink ("MSG_QUESTION_YN"); any answer but No unlinks.
  nobject* confirmUnlink();
  // An independent link with the same definition and kind, no values,
  // placed in the active page under the name.
  nobject* copy(const vstring& name) const override;
  // The history holds the single line "Page Link: " + page\series in lower case.
  void recordSourceHistory();
  // The lines of the description view.
  std::vector<std::string> describeLines();
  // The description as a new text object (the caller owns it).
  viewObject* describe();

  // The LINKTO procedure: defines the link from the arguments and options,
  // then holds and releases it once. 1 when defined; 0 with the error
  // pending and the stored definition unchanged.
  int32_t defineFromCommand(const vstring& arguments, const LinkOptions& options);

  // The series' view and procedure words, with LINKTO (300) in front.
  ButtonBarBinding* barDescriptor() const override;
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;

  // The alpha cell operations answer the materialized alpha series' cells.
  const char* cellBuffer() const override;
  int32_t cellWidth() const override;
  vstring& identifierLabel(int32_t obs) const override;
  // The text of an observation (empty without alpha values).
  std::string linkTextAt(int32_t obs) const;

  // Workfile records (data/records/link_records.cpp): type 67 version 110.
  void write(workIOFile& file, ObjRef& ref) override;
  // Reads the record's fields; fields 9 to 12 only from files above version
  // 800459. False with the format error pending when the record is short or
  // malformed.
  [[nodiscard]] bool readLinkRecord(diskBuffer& record);
  // The stored link kind as read from a file of that version.
  static int32_t linkKindFromFile(int32_t stored, int32_t version);

 private:
  bool linkUpdatesSuspended() const;
  void clearWorkingState();
  void holdInputs();
  void releaseInputs();
  // Stamps the inputs as they are now (after a computation).
  void recordInputStamps();
  // The inputs in stamp order: source series, key pairs, a lone date series.
  std::vector<nobject*> inputs() const;
  void reportFailure();
  // A byte per source observation, set for those of the contraction sample
  // (read in the source page); empty for all of them. failed with the
  // sample text's error pending.
  std::vector<uint8_t> contractionSampleMask(bool& failed) const;
  // The workbook cache's orders of both pages by the plain keys; none when
  // the link has a date series or no keys (or a sort failed).
  void cachedKeyOrders(std::shared_ptr<MultiKeySort>& source,
                       std::shared_ptr<MultiKeySort>& destination) const;
  workfile* pageForLookups() const;

  LinkDefinition definition_;
  int32_t linkKind_ = kUnresolvedLinkKind;
  bool firstPending_ = true;

  workfile* destination_ = nullptr;
  LinkResolution resolution_;
  std::array<ChangeStamp, 17> inputStamps_{};
  ChangeStamp newest_{};
  std::unique_ptr<series> materialized_;
  bool busy_ = false;
  bool resolving_ = false;
  bool valid_ = false;
  bool refreshGuard_ = false;
  bool inputsHeld_ = false;
  std::string lastFailure_;
};

// The series whose values an object shows, for writers that read them: a
// link's materialized series (null while it has no values; a holder brings
// them), a series itself; null for anything else.
const series* seriesShownBy(const nobject* o);

// Holds objects while their values are read (a link series computes them
// only while something holds it) and releases them when it goes.
class HeldForReading {
 public:
  HeldForReading() = default;
  ~HeldForReading();
  HeldForReading(const HeldForReading&) = delete;
  HeldForReading& operator=(const HeldForReading&) = delete;
  void hold(nobject* o);

 private:
  std::vector<nobject*> held_;
};

// The reading constructor of record type 67; start-up calls it. The LINK
// declaration that makes links is the command language's
// (lang/command/link_declaration.h).
void registerLinkRecordReader();

}  // namespace tamrix
