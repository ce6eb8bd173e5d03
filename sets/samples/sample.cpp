/*
 * Keeps a selection of observations as one flag byte each, plus a summary: first and last
 * position, included count and gap count. Editing methods write the flags and then call recompute
 * to bring the summary back in line, because queries take shortcuts through it; a gap count of
 * zero lets them skip the flags altogether. Dates and cross sections come from a structure that is
 * either borrowed from a page or owned by the sample. The text that describes the selection is
 * stored separately, and refreshToPage uses it to rebuild the selection when the page's calendar
 * changes.
 */
#include "sets/samples/sample.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "data/scalar/scalar.h"
#include "objects/date_structure.h"
#include "objects/dependency_spec.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

struct RunCounts {
  int32_t included = 0;
  int32_t gaps = 0;
};

// The bytes of a word whose high bit alone may be set that have it: the
// bits moved to the bottom of their bytes and summed into the top byte by
// one multiplication (no byte sum passes 8).
int32_t markedBytes(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  return static_cast<int32_t>(((word >> 7) * kOnes) >> 56);
}

// The set flags from `first` to `last` and the gaps between their runs (a
// set flag after a clear one starts a gap; the first flag starts none). A
// page of millions of observations is gone through eight flags at a time:
// the clear ones of a word are marked by the high bit of their byte.
RunCounts countRuns(const uint8_t* flags, int32_t first, int32_t last) {
  // Example: flags 1 0 1 1 0 0 0 1 give four included and two gaps, at positions 2 and 7. The
  // leading flag is no gap because nothing clear was seen before it.
  RunCounts counts;
  bool previousClear = false;
  int32_t obs = first;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t kHigh = ~kLow7;
    uint64_t before = 0;  // the high bit of the byte below the word's first when that flag is clear
    for (; obs + 7 <= last; obs += 8) {
      uint64_t word = 0;
      std::memcpy(&word, flags + obs, sizeof word);
      // Adding 0x7F to the low seven bits raises the high bit of a byte whenever one of them is
      // set, and cannot carry into the next byte (0x7F + 0x7F = 0xFE). Or-ing the word catches a
      // byte with only its high bit set, so after the complement 0x80 remains exactly in the zero
      // bytes.
      const uint64_t clear = ~(((word & kLow7) + kLow7) | word | kLow7);
      const uint64_t set = ~clear & kHigh;
      counts.included += markedBytes(set);
      // In little-endian order a shift by 8 moves each clear mark onto the flag that follows it,
      // so the overlap with the set marks is where a run starts after a gap.
      counts.gaps += markedBytes(set & ((clear << 8) | before));
      before = clear >> 56;
    }
    // Carries the state of the last whole word into the loop over the remaining flags, so a gap
    // that ends right at the boundary is still counted once.
    previousClear = before != 0;
  }
  for (; obs <= last; ++obs) {
    const bool set = flags[obs] != 0;
    if (set) {
      ++counts.included;
      if (previousClear) ++counts.gaps;
    }
    previousClear = !set;
  }
  return counts;
}

constexpr const char* kAllText = "@ALL";

const sample* asSample(const object* o) {
  // Null and objects of another type both give null, which lets the list operations skip them with
  // one test.
  return o != nullptr && o->typeCode() == typecode::kSample ? dynamic_cast<const sample*>(o) : nullptr;
}

// The frame of a page: its current sample's when it has one, else its range.
const vsample& pageFrame(const Page& page) {
  if (const sample* current = asSample(page.currentSample())) return *current;
  return page.range();
}

}  // namespace

// Construction.

void sample::initFrame(Page* page, int32_t count) {
  // An empty range (0 to -1) and zero counts hold until the frame is sized, so a failed allocation
  // leaves a sample that selects nothing.
  first_ = 0;
  last_ = -1;
  gapCount_ = 0;
  includedCount_ = 0;
  obsCount_ = 0;
  (void)resizeFrame(std::max(count, 0));
  // Must follow the resize: without a page the structure is built from obsCount_.
  chooseStructure(page);
}

void sample::chooseStructure(Page* page) {
  dropStructure();
  page_ = page;
  if (page != nullptr) {
    // The page's structure is only borrowed, so ownsStructure_ stays false and dropStructure will
    // not delete it.
    structure_ = &page->structure();
    return;
  }
  structure_ = makeRangeStructure(*this, obsCount_);
  ownsStructure_ = true;
}

void sample::dropStructure() {
  if (ownsStructure_) delete structure_;
  structure_ = nullptr;
  ownsStructure_ = false;
}

bool sample::resizeFrame(int32_t count) {
  // One spare byte behind the flags.
  if (!resizeBuffer(count + 1)) return false;
  // Reached only when the buffer was resized; on failure obsCount_ keeps its old value.
  obsCount_ = count;
  return true;
}

sample::sample(Page* page, int32_t count, const basedate* dateBase) {
  Page* current = currentPage();
  // The current page stands in for the date base only when the caller gave none. A caller that
  // passes dates but no page therefore gets a sample with its own range structure, which
  // sampleFrom relies on.
  if (dateBase == nullptr && current != nullptr) {
    dateBase = &current->range();
    if (page == nullptr) page = current;
  }
  // Tested before count is replaced below, since the marker would otherwise be lost. An unfilled
  // sample gets its frame but neither flags nor text, so the caller has to select something before
  // using it.
  const bool unfilled = count == kUnfilledPageCount;
  if (count < 0) count = current != nullptr ? current->range().obsCount() : 0;
  if (dateBase != nullptr) copyDateBase(*dateBase);
  initFrame(page, count);
  if (!unfilled) setAllText();
}

sample::sample(Page* page, int32_t frequency, const char* baseDateText, const WeekdayTimeWindow* window,
               int32_t count) {
  (void)setFrequency(frequency, baseDateText, window);
  initFrame(page, count);
  setAllText();
}

sample::sample(Page* page, int32_t frequency, DatePair startDate, const WeekdayTimeWindow* window,
               int32_t count) {
  int32_t units = 1;
  // Splits the code into a calendar unit and a multiple; units is filled by the call.
  const int32_t unit = splitFrequencyCode(frequency, units);
  (void)configureCalendar(unit, units, startDate, window);
  initFrame(page, count);
  setAllText();
}

sample::sample(Page* page, const FrequencyCalendar& calendar) {
  WeekdayTimeWindow window;
  const int32_t frequency = calendar.frequencyCode(&window);
  setDateBase(frequency, calendar);
  const Page* frame = page != nullptr ? page : currentPage();
  // The page supplies only the number of observations. Passing null here gives the sample a
  // structure built on the calendar it was handed instead of the page's.
  initFrame(nullptr, frame != nullptr ? frame->range().obsCount() : 0);
  setAllText();
}

sample::sample(const vsample& range) {
  if (const sample* source = range.isSampleObject() ? dynamic_cast<const sample*>(&range) : nullptr) {
    assign(*source);
    return;
  }
  copyDateBase(range);
  Page* current = currentPage();
  // The page's structure is used only when it has as many observations as the range; otherwise
  // positions in the two would not correspond.
  const bool pageFrameFits = current != nullptr && current->structure().obsCount() == range.obsCount();
  initFrame(pageFrameFits ? current : nullptr, range.obsCount());
  setAllText();
  // A range narrower than its frame, such as 10 to 19 of 100, is applied on top of the full
  // selection and described by its two end labels. If clamping leaves nothing, setEmpty has
  // already written a text, hence the count test.
  if (range.first() != 0 || range.last() != obsCount_ - 1) {
    setRange(range.first(), range.last());
    if (includedCount_ > 0) setText(vstring(obsLabel(first_)).concatChar(' ').concat(obsLabel(last_)));
  }
}

sample::sample(const sample& other) : nobject(), vsample(), SampleObservations() { assign(other); }

sample::sample(Page* page, const IntVector& positions) {
  ActivePageScope scope(page);
  if (page != nullptr) {
    const vsample& frame = pageFrame(*page);
    copyDateBase(frame);
    initFrame(page, frame.obsCount());
  } else {
    // With no page the frame has no observations, so any position in the vector is out of range
    // and raises the range error.
    initFrame(nullptr, 0);
  }
  setFromIndexVectorWithPageText(positions);
}

sample::~sample() {
  dropCaches();
  dropStructure();
}

// Flags and range.

void sample::dropCaches() {
  // Both caches are derived from the selection, so a change to the flags must come through here or
  // they go stale. Pointers handed out by obsIndexView end here too.
  indexCache_.reset();
  displayText_.reset();
}

void sample::setText(const vstring& text) {
  text_.assign(text);
  text_.rewind();
  displayText_.reset();
  // The page keeps its current sample's text (SAMPLE copies it, @PAGESMPL
  // and histories show it): it follows the sample.
  if (page_ != nullptr && page_->currentSample() == this) page_->setCurrentSample(this, vstring(text_));
}

void sample::setDisplayText(const vstring& text) { displayText_ = std::make_unique<vstring>(text); }

void sample::assign(const sample& source) {
  if (&source == this) return;
  // The resize comes first so that a failure returns before the calendar, structure or range has
  // been touched. A fresh object has no buffer yet and needs one even if the counts agree.
  if (obsCount_ != source.obsCount_ || data() == nullptr) {
    if (!resizeFrame(source.obsCount_)) return;
  }
  frequency_ = source.frequency_;
  calendar_ = source.calendar_;
  // Releases an owned structure before the pointer is overwritten, which would otherwise leak it.
  dropStructure();
  page_ = source.page_;
  if (source.ownsStructure_ && source.structure_ != nullptr) {
    // An owned structure is copied, since both samples would delete a shared one; a page's
    // structure is simply shared.
    structure_ = source.structure_->copy();
    ownsStructure_ = true;
  } else {
    structure_ = source.structure_;
  }
  first_ = source.first_;
  last_ = source.last_;
  includedCount_ = source.includedCount_;
  gapCount_ = source.gapCount_;
  if (obsCount_ > 0) std::memcpy(flagBytes(), source.flagBytes(), static_cast<size_t>(obsCount_));
  dropCaches();
  touch();
  setText(source.text_);
}

void sample::setAll(bool included) {
  dropCaches();
  if (obsCount_ > 0) std::memset(flagBytes(), included ? 1 : 0, static_cast<size_t>(obsCount_));
  first_ = 0;
  // When everything is excluded the range is a provisional 0 to 0 with a count of zero. Callers
  // settle it afterwards, through setEmpty or recompute(true).
  last_ = included ? obsCount_ - 1 : 0;
  includedCount_ = included ? obsCount_ : 0;
  gapCount_ = 0;
  touch();
}

void sample::setAllText() {
  setAll(true);
  setText(vstring(kAllText));
  first_ = 0;
  last_ = obsCount_ - 1;
  recompute(false);
}

void sample::setEmpty(int32_t n) {
  setAll(false);
  // An empty selection is stored as a last position one below the first, with first at least 1 so
  // that last never goes negative: n = 0 gives 1 to 0, n = 5 gives 5 to 4. The text becomes the
  // frame's first date written twice.
  first_ = n > 1 ? n : 1;
  last_ = first_ - 1;
  const vstring date = pageDatesText(false);
  setText(vstring(date).concatChar(' ').concat(date));
}

void sample::setRange(int32_t a, int32_t b) {
  displayText_.reset();
  // Bounds are clamped to the frame: in 100 observations, -5 to 250 becomes 0 to 99. A range
  // wholly behind the frame, such as 120 to 130, turns into 120 to 99 and so into an empty
  // selection. For a non-empty range the text is left for the caller to set.
  a = std::max(a, 0);
  b = std::min(b, obsCount_ - 1);
  if (b < a) {
    setEmpty(b);
    return;
  }
  uint8_t* flags = flagBytes();
  std::memset(flags, 0, static_cast<size_t>(obsCount_));
  std::memset(flags + a, 1, static_cast<size_t>(b - a + 1));
  first_ = a;
  last_ = b;
  recompute(false);
  touch();
}

void sample::recompute(bool trim) {
  dropCaches();
  // Without trimming, first_ and last_ are taken as they stand and everything between them as
  // included, so the flags must already form one solid run.
  if (!trim) {
    gapCount_ = 0;
    includedCount_ = last_ - first_ + 1;
    return;
  }
  const uint8_t* flags = flagBytes();
  // With trimming the summary is rebuilt from the flags alone: 0 1 1 0 1 0 gives first 1, last 4,
  // three included and one gap. If no flag is set, last_ ends one below first_.
  first_ = 0;
  last_ = obsCount_ - 1;
  while (first_ < obsCount_ - 1 && flags[first_] == 0) ++first_;
  // The zero test must come first, because an empty frame has no last flag to read.
  if (obsCount_ == 0 || flags[obsCount_ - 1] == 0) {
    while (last_ >= first_ && flags[last_] == 0) --last_;
  }
  // Happens for an empty frame, or a single excluded observation: 0 to -1 is moved to 1 to 0, the
  // same form setEmpty uses.
  if (last_ < 0) {
    ++first_;
    ++last_;
  }
  const RunCounts counts = countRuns(flags, first_, last_);
  includedCount_ = counts.included;
  gapCount_ = counts.gaps;
}

void sample::extendRange(int32_t a, int32_t b) {
  // Widens the range over excluded observations without setting their flags. Flags 0 1 1 0
  // extended to 0 to 3 keep two included, while gapCount_ goes from 0 to 2; a non-zero value makes
  // readers such as obsIndexView and longestRun consult the flags. Pass a b inside the frame, as
  // it is not clamped.
  recompute(true);
  if (obsCount_ == 0) return;
  if (a >= 0 && a < first_) {
    first_ = a;
    ++gapCount_;
  }
  if (last_ < b && last_ < obsCount_) {
    last_ = b;
    ++gapCount_;
  }
}

void sample::rebuildFlagsFromRange() {
  uint8_t* flags = flagBytes();
  if (structureHasCrossSections()) {
    for (int32_t k = 0; k < structure_->crossSectionCount(); ++k) {
      int32_t f = 0, l = -1;
      // Sections that select nothing stay empty. In the others the holes between the first and
      // last set flag are filled, so 0 1 0 1 0 becomes 0 1 1 1 0.
      if (!firstLast(k, f, l) || l < f || flags[f] == 0) continue;
      std::memset(flags + f, 1, static_cast<size_t>(l - f + 1));
    }
  } else {
    first_ = std::max(first_, 0);
    last_ = std::min(last_, obsCount_ - 1);
    if (obsCount_ > 0) std::memset(flags, 0, static_cast<size_t>(obsCount_));
    if (last_ >= first_) std::memset(flags + first_, 1, static_cast<size_t>(last_ - first_ + 1));
  }
  recompute(true);
}

void sample::setFromIndexVector(const IntVector& positions) {
  if (threadErrorPending()) return;
  // Kept because positions are checked while they are being applied; a bad one found late must
  // undo the flags already set.
  const std::vector<uint8_t> before(flagBytes(), flagBytes() + obsCount_);
  const int32_t keptFirst = first_, keptLast = last_, keptIncluded = includedCount_, keptGaps = gapCount_;
  setAll(false);
  uint8_t* flags = flagBytes();
  for (int32_t i = 0; i < positions.length; ++i) {
    const int32_t at = positions[i];
    if (at < 0 || at >= obsCount_) {
      // Back to the selection the sample had.
      if (!before.empty()) std::memcpy(flags, before.data(), before.size());
      first_ = keptFirst;
      last_ = keptLast;
      includedCount_ = keptIncluded;
      gapCount_ = keptGaps;
      threadErrorSet(errorcode::kRange);
      return;
    }
    // Order and duplicates in the vector do not matter, since a repeated position sets the same
    // flag again.
    flags[at] = 1;
  }
  recompute(true);
  touch();
}

void sample::setFromIndexVectorWithPageText(const IntVector& positions) {
  setFromIndexVector(positions);
  // After a failure the old selection is back in place, so its old text must stay as well.
  if (!threadErrorPending()) setText(pageDatesText(true));
}

void sample::unionOf(const objectList& samples) {
  uint8_t* flags = flagBytes();
  if (obsCount_ > 0) std::memset(flags, 0, static_cast<size_t>(obsCount_));
  first_ = 0;
  last_ = obsCount_ - 1;
  for (int32_t i = 0; i < samples.count(); ++i) {
    const sample* s = asSample(samples.at(i));
    if (s == nullptr) continue;
    // Samples may have different frames; a longer one contributes only the positions that exist
    // here. With no samples in the list the result is empty.
    const int32_t n = std::min(obsCount_, s->obsCount_);
    for (int32_t obs = 0; obs < n; ++obs) flags[obs] |= s->flagBytes()[obs];
  }
  recompute(true);
}

void sample::intersectionOf(const objectList& samples) {
  uint8_t* flags = flagBytes();
  // Starts from everything and removes, so a list without samples leaves the whole frame selected.
  if (obsCount_ > 0) std::memset(flags, 1, static_cast<size_t>(obsCount_));
  first_ = 0;
  last_ = obsCount_ - 1;
  for (int32_t i = 0; i < samples.count(); ++i) {
    const sample* s = asSample(samples.at(i));
    if (s == nullptr) continue;
    for (int32_t obs = 0; obs < obsCount_; ++obs) {
      // Positions past the end of a shorter sample count as excluded by it.
      if (obs >= s->obsCount_ || s->flagBytes()[obs] == 0) flags[obs] = 0;
    }
  }
  recompute(true);
}

bool sample::makeContinuous(bool report) {
  // False means the selection was already one run and nothing was changed.
  if (gapCount_ == 0) return false;
  if (report) showStatusMessage(vstring("Procedure requires continuous Sample - Adjusting"));
  uint8_t* flags = flagBytes();
  // Clears everything from `from` up to the start of the run that ends at `end`.
  const auto keepLastRun = [flags](int32_t from, int32_t end) {
    // Walks back from a set flag to the start of its run: 1 1 0 1 1 1 becomes 0 0 0 1 1 1, keeping
    // the latest observations.
    int32_t start = end;
    while (start > from && flags[start - 1] != 0) --start;
    for (int32_t obs = from; obs < start; ++obs) flags[obs] = 0;
  };
  if (structureHasCrossSections()) {
    for (int32_t k = 0; k < structure_->crossSectionCount(); ++k) {
      int32_t sectionFirst = 0, sectionLast = -1, f = 0, l = -1;
      // Clearing starts at the section's own first position, not at its first set flag, and never
      // reaches into a neighbouring section. Each section keeps its own last run, so gaps between
      // sections can remain.
      if (!crossSectionRange(k, sectionFirst, sectionLast) || !firstLast(k, f, l) || l < f || flags[l] == 0)
        continue;
      keepLastRun(sectionFirst, l);
    }
  } else {
    keepLastRun(0, last_);
  }
  recompute(true);
  if (includedCount_ > 0) setText(vstring(obsLabel(first_)).concatChar(' ').concat(obsLabel(last_)));
  return true;
}

void sample::randomSubsample(bool countMode, double x) {
  if (threadErrorPending()) return;
  // Written as a negated comparison so that a NaN is rejected along with zero and negative values.
  if (isNA(x) || !(x > 0.0)) {
    setEmpty(0);
    recompute(true);
    threadErrorSet(kRandomSubsampleError);
    return;
  }
  // Asking for at least as many as are included, or for a share of 1 or more, keeps everything and
  // uses no random numbers.
  if (countMode ? x >= includedCount_ : x >= 1.0) return;
  RndGen& generator = currentRandomGenerator();
  uint8_t* flags = flagBytes();
  int32_t remaining = includedCount_;
  for (int32_t obs = first_; obs <= last_; ++obs) {
    if (flags[obs] == 0) continue;
    const double u = generator.nextUniform();
    if (!countMode) {
      // In share mode each included observation is decided on its own, so the number kept varies
      // around the share.
      if (u > x) flags[obs] = 0;
      continue;
    }
    // Each observation stays with probability wanted over remaining. For 2 out of 5 the first has
    // a chance of 2/5; the next has 1/4 if the first stayed and 2/4 if it did not. The chance
    // reaches 1 when as many are wanted as remain, which is what makes the count come out.
    if (u > x / remaining) {
      flags[obs] = 0;
    } else if (x - 1.0 < 1.0) {
      // The last one wanted: nothing after it stays.
      for (int32_t later = obs + 1; later <= last_; ++later) flags[later] = 0;
      break;
    } else {
      x -= 1.0;
    }
    // Excluded observations skipped above are not counted here, so remaining stays the number of
    // included ones not yet decided.
    --remaining;
  }
  recompute(true);
  touch();
}

bool sample::refreshToPage() {
  // A sample of a page follows that page, whichever page is active.
  Page* page = page_ != nullptr ? page_ : currentPage();
  const ActivePageScope scope(page);
  // A page whose calendar changed (structured by its identifiers, say): the
  // text is read again over the new dates, and one that no longer applies
  // becomes "@ALL", as on loading.
  if (page != nullptr && (page->range().frequency() != frequency_ ||
                          (frequency_ != kNoFrequency && !(page->range().calendar() == calendar_)))) {
    // The new dates must be in place before the text is read again, because the text is
    // interpreted against them.
    copyDateBase(page->range());
    if (resizeFrame(page->range().obsCount())) {
      const vstring text(text_);
      if (text.equalsChars(kAllText)) {
        setAllText();
      } else {
        setFromText(text, 0, false);
        if (threadErrorPending()) {
          threadErrorClear();
          setAllText();
        }
      }
    }
  } else if (page != nullptr && page->range().obsCount() != obsCount_) {
    const int32_t count = page->range().obsCount();
    if (resizeFrame(count)) {
      // Observations the frame gained are excluded until the text selects them.
      if (text_.equalsChars(kAllText)) {
        setAllText();
      } else {
        recompute(true);
      }
    }
  }
  // Clears whatever error is pending, so a refresh does not stop the caller; the result is true in
  // every case.
  threadErrorClear();
  return true;
}

// Queries.

bool sample::sameSelection(const sample& other) const {
  if (frequency_ != other.frequency_ || obsCount_ != other.obsCount_) return false;
  // Equal frequency and size do not make frames equal, so the first dates are compared too. A
  // missing first date counts as different.
  const DatePair mine = obsToDate(0);
  const DatePair theirs = other.obsToDate(0);
  if (mine.isNA() || theirs.isNA() || !(mine == theirs)) return false;
  // Only the union of the two ranges needs comparing: for 10 to 20 and 15 to 30 that is 10 to 30.
  const int32_t from = std::max(std::min(first_, other.first_), 0);
  const int32_t to = std::min(std::max(last_, other.last_), obsCount_ - 1);
  for (int32_t obs = from; obs <= to; ++obs) {
    if (flagBytes()[obs] != other.flagBytes()[obs]) return false;
  }
  return true;
}

bool sample::firstLast(int32_t crossSection, int32_t& first, int32_t& last) const {
  if (!crossSectionRange(crossSection, first, last)) return false;
  const uint8_t* flags = flagBytes();
  // Trims the section to its set flags: a section 10 to 19 with 12 to 15 selected gives 12 and 15.
  // With nothing selected it gives 10 and 9 and still returns true, so callers must test for last
  // below first; false means there is no such section.
  last = std::min(last, obsCount_ - 1);
  while (last >= first && flags[last] == 0) --last;
  while (first < last && flags[first] == 0) ++first;
  return true;
}

bool sample::crossSectionRange(int32_t crossSection, int32_t& first, int32_t& last) const {
  if (structure_ == nullptr) {
    first = 0;
    last = obsCount_ - 1;
    // Without a structure the frame acts as a single section, reachable as 0 or as -1.
    return crossSection == -1 || crossSection == 0;
  }
  return structure_->crossSectionRange(crossSection, first, last) != 0;
}

int32_t sample::crossSectionCount() const {
  return structureHasCrossSections() ? structure_->crossSectionCount() : 1;
}

bool sample::structureHasCrossSections() const {
  // An indexed structure with just one section is not treated as a panel; sampleFrom handles that
  // case separately.
  return structure_ != nullptr && structure_->isIndexed() && structure_->crossSectionCount() > 1;
}

bool sample::obsInRange(int32_t obs, int32_t offset) const {
  // In a panel a lag or lead must stay in its own section, or it would read another section's
  // data. The flags play no part in this test.
  if (structureHasCrossSections()) return structure_->sameCrossSection(obs, offset);
  // Computed in 64 bits so that a large offset cannot wrap around into the valid range.
  const int64_t at = int64_t{obs} + offset;
  const int32_t frame = structure_ != nullptr ? structure_->obsCount() : obsCount_;
  return at >= 0 && at < frame;
}

int32_t sample::longestRun() const {
  if (gapCount_ == 0) return includedCount_;
  int32_t longest = 0, run = 0;
  for (int32_t obs = first_; obs <= last_; ++obs) {
    // An excluded observation resets the run, so 1 1 0 1 1 1 gives 3. Section borders do not
    // interrupt it.
    run = flagBytes()[obs] != 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

int32_t sample::maxIncludedPerCrossSection() const {
  if (!structureHasCrossSections()) return includedCount_;
  int32_t most = 0, inSection = 0;
  for (int32_t obs = 0; obs < obsCount_; ++obs) {
    // The counter restarts where the previous observation belongs to another section. It counts
    // included observations, whether or not they are adjacent.
    if (obs == 0 || !structure_->sameCrossSection(obs, -1)) inSection = 0;
    if (flagBytes()[obs] != 0) most = std::max(most, ++inSection);
  }
  return most;
}

const IntVector* sample::obsIndexView() {
  // The vector belongs to the sample and stays valid until dropCaches runs; do not keep the
  // pointer across a change of the selection.
  if (indexCache_ != nullptr) return indexCache_.get();
  if (includedCount_ < 0) return nullptr;
  auto index = std::make_unique<IntVector>();
  index->allocate(includedCount_);
  if (index->length != includedCount_) return nullptr;
  int32_t written = 0;
  const uint8_t* flags = flagBytes();
  for (int32_t obs = first_; obs <= last_ && written < includedCount_; ++obs) {
    // Without gaps every position in the range is included and the flags need not be read. Flags 0
    // 1 0 1 1 give the index 1, 3, 4.
    if (gapCount_ == 0 || flags[obs] != 0) (*index)[written++] = obs;
  }
  // A mismatch means the summary and the flags disagree; nothing is cached, so a later call builds
  // the index afresh.
  if (written != includedCount_) return nullptr;
  indexCache_ = std::move(index);
  return indexCache_.get();
}

const int32_t* sample::observationIndex() {
  const IntVector* index = obsIndexView();
  return index == nullptr ? nullptr : index->data;
}

vsample* sample::sampleAt(int32_t crossSection) const {
  // Returns a new object that the caller must dispose of. Without cross sections, or with a
  // negative section, it is a full copy; a section that does not exist gives one with nothing
  // selected.
  auto* copy = new sample(*this);
  if (structureHasCrossSections() && crossSection >= 0) {
    int32_t f = 0, l = -1;
    const bool exists = firstLast(crossSection, f, l);
    uint8_t* flags = copy->flagBytes();
    for (int32_t obs = 0; obs < obsCount_; ++obs) {
      if (!exists || obs < f || obs > l) flags[obs] = 0;
    }
    copy->recompute(true);
  }
  return copy;
}

vsample* sample::sampleFrom(int32_t crossSection, bool allCrossSections) const {
  const bool panel = structureHasCrossSections();
  const bool singleIndexed = structure_ != nullptr && structure_->isIndexed() && !panel;
  const uint8_t* flags = flagBytes();
  basedate dates;
  dates.setDateBase(frequency_, calendar_);
  DatePair spanFirst = obsToDate(0), spanLast = spanFirst;
  bool copyFlags = false;
  int32_t count = 0;
  std::vector<int32_t> sections;
  if (crossSection == -1) {
    // A date can occur in several sections, so the whole range of a panel cannot be laid out on
    // one calendar and gets an undated frame.
    if (panel) {
      FrequencyCalendar undated;
      undated.setPlain(dateunit::kUndated, 1, DatePair{-1, first_ + 1}, 0, false);
      dates.setDateBase(kUndatedCode, undated);
    } else {
      spanFirst = obsToDate(first_);
      spanLast = obsToDate(last_);
    }
    // Flags can be copied by position unless the frame is indexed with a single section. Its rows
    // may skip dates, so they are matched by date further down.
    copyFlags = !singleIndexed;
    count = std::max(last_ - first_ + 1, 0);
    sections.push_back(-1);
  } else if (allCrossSections) {
    bool any = false;
    for (int32_t k = 0; k < crossSectionCount(); ++k) {
      int32_t f = 0, l = -1;
      if (!firstLast(k, f, l) || l < f || flags[f] == 0) continue;
      const DatePair a = obsToDate(f), b = obsToDate(l);
      // Collects the earliest start and latest end over the sections that select something: 1990
      // to 2000 and 1995 to 2010 give 1990 to 2010.
      if (!any || pairLess(a, spanFirst)) spanFirst = a;
      if (!any || pairLess(spanLast, b)) spanLast = b;
      any = true;
      sections.push_back(k);
    }
  } else {
    int32_t f = 0, l = -1;
    if (firstLast(crossSection, f, l) && l >= f) {
      spanFirst = obsToDate(f);
      spanLast = obsToDate(l);
      sections.push_back(crossSection);
    }
  }
  if (!(crossSection == -1 && panel)) {
    WeekdayTimeWindow window;
    (void)calendar_.writeWindowToDescriptor(window, false);
    int32_t units = 1;
    // Basing the new calendar on the span's first date puts that date at position 0, so a last
    // date at position 11 means 12 observations.
    const int32_t unit = splitFrequencyCode(frequency_, units);
    (void)dates.configureCalendar(unit, units, spanFirst, &window);
    if (!copyFlags) {
      const int32_t lastPosition = dates.calendar().dateToIndex(spanLast, false);
      count = spanFirst.isNA() || spanLast.isNA() ? 0 : std::max(lastPosition + 1, 0);
    }
  }
  sample* result = nullptr;
  {
    ThreadErrorScope keepError;
    result = new sample(nullptr, count, &dates);
    if (threadErrorPending() || result->obsCount_ != count) {
      delete result;
      // If the full frame cannot be built, the caller still gets a valid object with one
      // observation. The count test below returns it as it is when its size differs from the one
      // wanted.
      result = new sample(nullptr, 1, &dates);
    }
  }
  if (result->obsCount_ != count) return result;
  if (copyFlags) {
    for (int32_t i = 0; i < count; ++i) result->flagBytes()[i] = flags[first_ + i];
    result->recompute(true);
    return result;
  }
  result->setEmpty(0);
  for (const int32_t k : sections) {
    int32_t f = 0, l = -1;
    if (!firstLast(k, f, l)) continue;
    int32_t next = f;
    for (int32_t j = 0; j < count && next <= l; ++j) {
      // Walks the section and the new frame together, moving to the next source row only on a date
      // match; this needs the section's dates in ascending order. Rows dated 2001 and 2003 land on
      // positions 0 and 2 of a 2001 to 2003 frame, and 2002 stays excluded. With several sections
      // a date is included if any of them includes it.
      if (!(obsToDate(next) == result->obsToDate(j))) continue;
      if (flags[next] != 0) result->flagBytes()[j] = 1;
      ++next;
    }
  }
  // Rebuilds the summary after the direct flag writes and makes the range cover the whole span,
  // even where its ends are excluded.
  result->extendRange(0, count - 1);
  return result;
}

// Range operations.

DatePair sample::obsToDateWithOption(int32_t obs, bool endOfPeriod) const {
  // The qualified call runs the base class version, which works from the calendar alone; a
  // structure supplies its own dates instead.
  if (structure_ == nullptr) return basedate::obsToDateWithOption(obs, endOfPeriod);
  return structure_->obsDate(obs, endOfPeriod);
}

DatePair sample::obsToDate(int32_t obs) const { return obsToDateWithOption(obs, false); }

bool sample::isIncluded(int32_t obs) const { return obs >= 0 && obs < obsCount_ && flagBytes()[obs] != 0; }

// No bounds check: obs must lie inside the frame, and the pointer must not be kept across a
// resize.
const uint8_t* sample::includedFlagPointer(int32_t obs) const { return flagBytes() + obs; }

// The requested size is ignored and the last position of the existing frame is returned.
int32_t sample::setCount(int32_t /*n*/) { return obsCount_ - 1; }

bool sample::hasStructuredFrame() const {
  return structure_ != nullptr && (structureHasCrossSections() || structure_->isDatedById());
}

vstring sample::pageDatesText(bool toLast) const {
  if (structure_ == nullptr) return vstring();
  // These are the structure's dates, not those of the selection, so the text spans the frame even
  // when only part of it is included.
  vstring text(formatDateInCalendar(structure_->firstDate(), structure_->calendar()));
  if (toLast)
    text = text.concatChar(' ').concat(formatDateInCalendar(structure_->lastDate(), structure_->calendar()));
  return text;
}

// Named-object operations.

void sample::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                int32_t code) {
  if (code == kObsMember || word.equalsChars("@OBS")) {
    // Reset before the error test, so a pending error leaves an empty result and not a stale
    // value.
    result.reset();
    if (threadErrorPending()) return;
    result.value = std::make_unique<Scalar>(static_cast<double>(includedCount_));
    result.valid = result.value != nullptr;
    return;
  }
  nobject::evaluateDataMember(result, word, arguments, code);
}

viewObject* sample::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code != kSetProcedure) return nobject::runProc(code, options, arguments);
  // Outside programs a sample that selects nothing or reaches past the page is
  // warned about, as SMPL warns; inside a program a bound outside the page is
  // clamped without a word.
  setFromTypedText(arguments, commandProcessorState().programRunning ? 0 : 1, true);
  return nullptr;
}

// The index cache is kept, because it depends only on the selection, which does not change here.
void sample::dropCachedState() { displayText_.reset(); }

vstring& sample::contextName(const vstring& /*context*/) const { return nameTempString(); }

nobject* sample::copy(const vstring& name) const {
  return placeNewObject(new sample(*this), name, false, false, vstring(), this, false);
}

int32_t sample::conformToPageSize(int32_t /*oldSize*/, int32_t /*newSize*/) {
  // The sizes passed in are not needed; refreshToPage compares the frame with the page itself.
  return refreshToPage() ? 1 : 0;
}

int32_t sample::addToList(objectList& list, bool exclude, bool withPlaceholders) {
  const dependencySpec* spec = dependencySpecification();
  // Without a condition, or with one that reads no series, the sample is listed itself.
  if (spec == nullptr || spec->sources().count() == 0) return list.insert(this) ? 1 : 0;
  // A live condition stands for the series it reads.
  int32_t added = 0;
  for (int32_t i = 0; i < spec->sources().count(); ++i) {
    object* source = spec->sources().at(i);
    if (source != nullptr && source->isNamedObject()) {
      // Sources may in turn add their own sources; the results are or-ed, so it is non-zero as
      // soon as one of them added something.
      added |= static_cast<nobject*>(source)->addToList(list, exclude, withPlaceholders);
    }
  }
  return added;
}

void sample::refresh(bool /*force*/) { (void)refreshToPage(); }

}  // namespace tamrix
