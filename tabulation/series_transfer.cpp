/*
 * Carries values from a source series into a destination series group by group, contracting each
 * source group to one value and spreading it over the matching destination rows. Each transfer
 * function wraps its source in a GroupValues object that makes a value on demand, converting
 * between numbers and text where the two sides differ. One templated walk, place, then steps
 * through both sides, following a plan of step codes or pairing groups in order when there is
 * none. The transfer functions run that walk on a working copy and commit it only on success, so a
 * numeric destination keeps its old values when the walk fails.
 */
#include "tabulation/series_transfer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"
#include "runtime/missing_value.h"
#include "tabulation/conversion_methods.h"
#include "tabulation/text_cells.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The cells of a numeric destination.
struct NumberCells {
  DblVector& cells;
  // Goes into destination rows that have no match. It is separate from NA, which setMissing writes
  // to the rows of a matched group that don't receive the value.
  double unmatched;
  using Value = double;

  int32_t length() const { return cells.length; }
  bool isMissing(int32_t row) const { return std::isnan(cells[row]); }
  void clear(int32_t row) const { cells[row] = unmatched; }
  void setMissing(int32_t row) const { cells[row] = NA; }
  void write(int32_t row, double v) const { cells[row] = v; }
  static bool isMissingValue(double v) { return std::isnan(v); }
  static double divided(double v, int32_t n) { return v / n; }
  static double make(GroupValues& g, int32_t d, int32_t s, int32_t n, bool inc) {
    return g.number(d, s, n, inc);
  }
};

// The cells of a text destination; a value is a view that stays valid while
// it is written.
struct TextCells {
  StrnVector& cells;
  using Value = std::string_view;

  int32_t length() const { return cells.count; }
  // Widening to size_t before multiplying keeps the byte offset of a large text vector from
  // overflowing int32_t.
  StrnRef at(int32_t row) const { return {cells.data + static_cast<size_t>(row) * cells.width, cells.width}; }
  bool isMissing(int32_t row) const { return cells.isEmptyAt(row); }
  void clear(int32_t row) const { setMissing(row); }
  void setMissing(int32_t row) const {
    // A zero-width cell has no byte to hold the terminator, so there is nothing to write.
    if (cells.width > 0) at(row).text[0] = '\0';
  }
  void write(int32_t row, std::string_view v) const { at(row).copyText(v); }
  static bool isMissingValue(std::string_view v) { return v.empty(); }
  // Text can't be shared out among rows, so each would get the whole value.
  static std::string_view divided(std::string_view v, int32_t) { return v; }
  static std::string_view make(GroupValues& g, int32_t d, int32_t s, int32_t n, bool inc) {
    return g.text(d, s, n, inc);
  }
};

// Overwrite clears unmatched destination groups and update leaves them alone. Merge also skips
// source values that are missing, and fill writes only into destination cells that are missing.
// None still walks both sides but writes nothing.
enum class Branch { kNone, kOverwrite, kUpdate, kMerge, kFill };

Branch branchOf(int32_t mode, bool hasPlan) {
  using namespace transfermode;
  // Several mode bits may be set at once, and the first test that matches wins. Update needs a
  // plan and acts as overwrite without one.
  if ((mode & (kOverwrite | kReplace | kReplace2)) != 0) return Branch::kOverwrite;
  if ((mode & kUpdate) != 0) return hasPlan ? Branch::kUpdate : Branch::kOverwrite;
  if ((mode & kMerge) != 0) return Branch::kMerge;
  if ((mode & kFill) != 0) return Branch::kFill;
  return Branch::kNone;
}

// One side of the walk over index-list entries.
struct Side {
  int32_t entries;
  const IntVector* index;
  const ByteVector* markers;
  // Counts entries, not rows; row() turns an entry into a row. The walk moves it one whole group
  // at a time.
  int32_t pos = 0;

  bool done() const { return pos >= entries; }
  // The last entry of the group that starts at pos.
  int32_t groupEnd() const {
    // A nonzero marker closes a group, and without markers each entry is its own group. Markers 0,
    // 0, 1, 1 give the groups 0 to 2 and 3; the last entry ends its group whatever its marker.
    int32_t end = pos;
    if (markers != nullptr) {
      while (end < entries - 1 && (*markers)[end] == 0) ++end;
    }
    return end;
  }
  int32_t row(int32_t entry) const { return index != nullptr ? (*index)[entry] : entry; }
};

// Both cell types share this walk, and Cells supplies the meaning of missing, clearing and
// dividing. It writes directly into out, so a false return can leave some groups already written;
// callers that need all or nothing pass a copy.
template <typename Cells>
bool place(const Cells& out, const TransferLayout& layout, int32_t expansion, int32_t sourceEntries,
           GroupValues& values, int32_t* matchedSteps) {
  using Value = typename Cells::Value;
  const int32_t n = out.length();
  Side dest{layout.destinationIndex != nullptr ? layout.destinationIndex->length : n, layout.destinationIndex,
            layout.destinationMarkers};
  Side src{sourceEntries, layout.sourceIndex, layout.sourceMarkers};
  const Branch branch = branchOf(layout.mode, layout.plan != nullptr);
  const bool missingKeysMatch = (layout.mode & transfermode::kMissingKeysMatch) != 0;
  int32_t appendAt = layout.appendAt;
  int32_t matched = 0;
  // A row outside the destination is never written.
  auto inside = [n](int32_t row) { return row >= 0 && row < n; };
  // The range is inclusive, so d1 = d0 - 1 clears nothing.
  auto clearGroup = [&](int32_t d0, int32_t d1) {
    for (int32_t e = d0; e <= d1; ++e) {
      if (inside(dest.row(e))) out.clear(dest.row(e));
    }
  };

  // -1 marks the absence of a plan. A plan of length 0 is different: it ends the walk before any
  // step.
  const int32_t planSteps = layout.plan != nullptr ? layout.plan->length : -1;
  for (int32_t step = 0;; ++step) {
    uint8_t code = 0;
    if (planSteps >= 0) {
      if (step >= planSteps) break;
      code = (*layout.plan)[step];
    } else {
      if (dest.done() && src.done()) break;
      // Without a plan, groups pair up by position until one side runs out, and what remains on
      // the other side is unmatched. With 3 destination and 5 source groups that makes 3 matched
      // steps and 2 source-only steps.
      code = !dest.done() && !src.done() ? transferstep::kMatched
             : !dest.done()              ? transferstep::kDestinationOnly
                                         : transferstep::kSourceOnly;
    }
    // The two low bits say which sides the step uses, 1 for the destination and 2 for the source.
    // The higher bits only qualify the match.
    const int32_t kind = code & 3;
    const bool excluded = (code & transferstep::kExcluded) != 0 ||
                          ((code & transferstep::kMissingKey) != 0 && !missingKeysMatch);
    if (kind == 0) continue;
    // A plan that asks for a group from an exhausted side ends the walk here, before any entry
    // past the end is read.
    if ((kind & 1) != 0 && dest.done()) break;
    if ((kind & 2) != 0 && src.done()) break;
    const int32_t d0 = dest.pos;
    // A side that takes no part gets an empty range ending at pos - 1, so its loops do nothing.
    const int32_t d1 = (kind & 1) != 0 ? dest.groupEnd() : d0 - 1;
    const int32_t s0 = src.pos;
    const int32_t s1 = (kind & 2) != 0 ? src.groupEnd() : s0 - 1;
    // The incomplete flag sits on the marker of the group's last source entry. The range test must
    // come first, because s1 can be -1 when the step uses no source group.
    const bool incomplete =
        src.markers != nullptr && s1 >= s0 && ((*src.markers)[s1] & transferstep::kIncompleteGroup) != 0;

    if (kind == transferstep::kMatched) {
      if (excluded) {
        // An excluded pair counts as unmatched: overwrite clears its destination rows, the other
        // branches keep them, and both sides still move on below.
        if (branch == Branch::kOverwrite) clearGroup(d0, d1);
      } else if (branch != Branch::kNone) {
        // Counts matched steps, not cells written, so a pair counts even if a merge or fill ends
        // up leaving its rows alone.
        ++matched;
        const int32_t rows = d1 - d0 + 1;
        const bool spread = expansion == kExpandRepeat || expansion == kExpandDistribute;
        // Without spreading, a single row of the group receives the value: the last one for
        // kExpandLast, otherwise the first. Fill with kExpandNotAllowed also uses the last.
        int32_t target = expansion == kExpandLast ? d1 : d0;
        if (branch == Branch::kFill && expansion == kExpandNotAllowed) target = d1;
        if (branch == Branch::kFill) {
          if (!spread) {
            const int32_t row = dest.row(target);
            if (inside(row) && out.isMissing(row)) {
              const Value v = Cells::make(values, d0, s0, s1 - s0 + 1, false);
              if (threadErrorPending()) return false;
              out.write(row, v);
            }
          } else {
            // The group value is made at the first missing cell and reused for the rest, so a
            // destination group that is already full costs no contraction and can't raise an error
            // from one.
            bool made = false;
            Value v{};
            for (int32_t e = d0; e <= d1; ++e) {
              const int32_t row = dest.row(e);
              if (!inside(row) || !out.isMissing(row)) continue;
              if (!made) {
                v = Cells::make(values, d0, s0, s1 - s0 + 1, incomplete);
                if (threadErrorPending()) return false;
                // The share is based on all rows of the group, not just the missing ones. A value
                // of 10 over 4 rows, 2 of them missing, puts 2.5 into each of those 2.
                if (expansion == kExpandDistribute) v = Cells::divided(v, rows);
                made = true;
              }
              out.write(row, v);
            }
          }
        } else {
          Value v = Cells::make(values, d0, s0, s1 - s0 + 1, incomplete);
          if (threadErrorPending()) return false;
          // A merge with a missing source value must leave the whole group as it was, including
          // the rows that would otherwise be set to missing below.
          if (!(branch == Branch::kMerge && Cells::isMissingValue(v))) {
            if (expansion == kExpandDistribute) v = Cells::divided(v, rows);
            for (int32_t e = d0; e <= d1; ++e) {
              const int32_t row = dest.row(e);
              if (!inside(row)) continue;
              // Distributing 12 over 3 rows writes 4 to each and repeating writes 12 to each.
              // Otherwise the target row gets 12 and the other two become missing, so the group's
              // value appears once.
              if (spread || e == target) {
                out.write(row, v);
              } else {
                out.setMissing(row);
              }
            }
          }
        }
      }
    } else if (kind == transferstep::kDestinationOnly) {
      if (branch == Branch::kOverwrite) clearGroup(d0, d1);
    } else if (kind == transferstep::kSourceOnly) {
      // An appendAt of -1 turns appending off, and the source group is then skipped. There is no
      // destination group here, so the value is requested with -1 in its place.
      if (!excluded && appendAt != -1 && branch != Branch::kNone) {
        const Value v = Cells::make(values, -1, s0, s1 - s0 + 1, incomplete);
        if (threadErrorPending()) return false;
        if (inside(appendAt)) out.write(appendAt, v);
        // Advances even when the row lies outside the destination, so a group that doesn't fit is
        // dropped without moving the ones after it.
        ++appendAt;
      }
    }
    // The positions move only after the group has been handled, and for excluded steps too;
    // otherwise the next step would pair the wrong groups.
    if ((kind & 1) != 0) dest.pos = d1 + 1;
    if ((kind & 2) != 0) src.pos = s1 + 1;
  }
  if (matchedSteps != nullptr) *matchedSteps = matched;
  return !threadErrorPending();
}

// The settled inputs of a transfer.
ContractionSpec numberSpec(const ContractionSpec& spec) {
  ContractionSpec out = spec;
  // Asking for the default method resets the whole specification, so other settings given with it
  // are discarded: the mean with missing values skipped. An explicit method passes through
  // unchanged.
  if (out.method == kContractDefault) {
    out = ContractionSpec{};
    out.method = kContractMean;
    out.naMode = kNaSkip;
    out.quantile = NA;
    out.quantileMethod = 0;
  }
  return out;
}
int32_t numberExpansion(int32_t expansion) { return expansion == 0 ? kExpandRepeat : expansion; }

ContractionSpec textSpec(const ContractionSpec& spec) {
  ContractionSpec out = spec;
  // A method that works only on numbers can't contract text, so it falls back to the unique value
  // just as the default does.
  if (out.method == kContractDefault || out.isNumericOnly()) {
    out = ContractionSpec{};
    out.method = kContractUnique;
    out.naMode = kNaSkip;
    out.quantile = NA;
  }
  return out;
}
int32_t textExpansion(int32_t expansion) {
  // Text has no equivalent of distributing, so that and any other expansion outside these three
  // becomes repeat.
  return (expansion == kExpandFirst || expansion == kExpandLast || expansion == kExpandRepeat)
             ? expansion
             : kExpandRepeat;
}

int32_t entriesOf(const IntVector* index, int32_t length) {
  // The walk counts entries of the index list, which may name fewer rows than the source has.
  return index != nullptr ? index->length : length;
}

// Overwrite with a destination index list shorter than the destination
// clears every row first.
bool clearsFirst(const TransferLayout& layout, int32_t length) {
  // The walk never visits rows absent from the index list, so in overwrite mode they would keep
  // old values unless cleared beforehand.
  return branchOf(layout.mode, layout.plan != nullptr) == Branch::kOverwrite &&
         layout.destinationIndex != nullptr && layout.destinationIndex->length < length;
}

// Group values of the plain transfers.
class NumberGroups final : public GroupValues {
 public:
  // The source is held by reference and the index by pointer, so both must outlive this object.
  // The specification is copied, which lets callers pass a temporary.
  NumberGroups(const DblVector& source, const IntVector* index, const ContractionSpec& spec)
      : source_(source), index_(index), spec_(spec) {}
  double number(int32_t, int32_t s0, int32_t count, bool incomplete) override {
    if (index_ != nullptr) {
      // s0 is a position in the index list when there is one, otherwise a row of the source. The
      // walk passes entries, so no translation is needed here.
      return contractGroup(count, source_.data, index_->data, spec_, s0, nullptr, incomplete);
    }
    return contractGroup(count, source_.data, nullptr, spec_, s0, nullptr, incomplete);
  }
  std::string_view text(int32_t, int32_t, int32_t, bool) override { return {}; }

 private:
  const DblVector& source_;
  const IntVector* index_;
  ContractionSpec spec_;
};

class TextGroups final : public GroupValues {
 public:
  TextGroups(const StrnVector& source, const IntVector* index, const ContractionSpec& spec)
      : source_(source), index_(index), spec_(spec) {}
  double number(int32_t, int32_t, int32_t, bool) override { return NA; }
  std::string_view text(int32_t, int32_t s0, int32_t count, bool incomplete) override {
    const StrnRef r =
        contractTextGroup(count, source_, index_ != nullptr ? index_->data : nullptr, spec_, s0, incomplete);
    // A null result becomes an empty view, which TextCells treats as missing, so a merge skips it.
    return r.text == nullptr ? std::string_view{} : r.view();
  }

 private:
  const StrnVector& source_;
  const IntVector* index_;
  ContractionSpec spec_;
};

// Converts only the cells of the group being asked for and then contracts them as numbers, so
// groups that the walk skips are never converted.
class ConvertedNumberGroups final : public GroupValues {
 public:
  ConvertedNumberGroups(const StrnVector& source, const IntVector* index, const ContractionSpec& spec,
                        TextToNumberConverter& converter)
      : source_(source), index_(index), spec_(spec), converter_(converter) {}
  double number(int32_t, int32_t s0, int32_t count, bool incomplete) override {
    // At least one element is kept so that data() points to real storage even for an empty group.
    // Starting from NA makes any cell the conversion leaves unset count as missing.
    scratch_.assign(static_cast<size_t>(std::max(count, 1)), NA);
    double* target = scratch_.data();
    convertRun<double*, StrnVector>(count, target, nullptr, source_,
                                    index_ != nullptr ? index_->data : nullptr, converter_, s0);
    // The scratch cells are already in group order starting at 0, so neither the index nor s0 may
    // be applied a second time.
    return contractGroup(count, scratch_.data(), nullptr, spec_, 0, nullptr, incomplete);
  }
  std::string_view text(int32_t, int32_t, int32_t, bool) override { return {}; }

 private:
  const StrnVector& source_;
  const IntVector* index_;
  ContractionSpec spec_;
  TextToNumberConverter& converter_;
  std::vector<double> scratch_;
};

inline constexpr int32_t kNumberTextWidth = 24;

class ConvertedTextGroups final : public GroupValues {
 public:
  ConvertedTextGroups(const DblVector& source, const IntVector* index, const ContractionSpec& spec,
                      NumberToTextConverter& converter)
      : source_(source), index_(index), spec_(spec), converter_(converter) {}
  double number(int32_t, int32_t, int32_t, bool) override { return NA; }
  std::string_view text(int32_t, int32_t s0, int32_t count, bool incomplete) override {
    // Kept in a member so that a view into these cells outlives the call. The next call refills
    // the storage, so a returned view must be used before then.
    storage_.assign(static_cast<size_t>(std::max(count, 1)) * kNumberTextWidth, '\0');
    StrnVector cells = StrnVector::overData(storage_.data(), kNumberTextWidth, count);
    convertRun<StrnVector, DblVector>(count, cells, nullptr, source_,
                                      index_ != nullptr ? index_->data : nullptr, converter_, s0);
    // Contraction happens after conversion and so compares the converted texts: two numbers that
    // convert to the same text count as equal.
    const StrnRef r = contractTextGroup(count, cells, nullptr, spec_, 0, incomplete);
    return r.text == nullptr ? std::string_view{} : r.view();
  }

 private:
  const DblVector& source_;
  const IntVector* index_;
  ContractionSpec spec_;
  NumberToTextConverter& converter_;
  std::vector<char> storage_;
};

bool numbersThroughCopy(DblVector& destination, const TransferLayout& layout, int32_t expansion,
                        int32_t sourceEntries, GroupValues& values) {
  if (threadErrorPending()) return false;
  // The group values still read the original source while the walk writes to the copy, so a
  // destination that is also the source isn't read half updated.
  std::vector<double> copy(static_cast<size_t>(destination.length));
  for (int32_t i = 0; i < destination.length; ++i) copy[i] = destination[i];
  // This must come before the walk, which would otherwise have its results wiped.
  if (clearsFirst(layout, destination.length)) std::fill(copy.begin(), copy.end(), NA);
  DblVector working = DblVector::overData(copy.data(), destination.length);
  if (!placeGroupNumbers(working, layout, numberExpansion(expansion), sourceEntries, values, NA, nullptr)) {
    return false;
  }
  // Reached only when the whole walk succeeded; on an error the caller's cells haven't been
  // touched.
  for (int32_t i = 0; i < destination.length; ++i) destination[i] = copy[i];
  return true;
}

bool textsThroughCopy(TextCellTarget& destination, const TransferLayout& layout, int32_t expansion,
                      int32_t sourceEntries, int32_t minWidth, GroupValues& values) {
  if (threadErrorPending()) return false;
  std::vector<char> storage;
  StrnVector working;
  // minWidth lets the caller ask for working cells wide enough for the incoming text, whatever the
  // destination's present width.
  if (!makeWorkingCells(destination.cells(), minWidth, storage, working)) return false;
  if (clearsFirst(layout, working.count)) working.clearAll();
  if (!placeGroupTexts(working, layout, textExpansion(expansion), sourceEntries, values, nullptr))
    return false;
  // The destination changes only here, after every group has been placed in the working cells.
  return commitWorkingCells(destination, working);
}

}  // namespace

int32_t parseExpansionMethod(std::string_view text) {
  // Only leading blanks are skipped. " r" is looked up as "r", but "r " keeps its trailing blank
  // and, having two characters, can't match as a letter.
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  const std::string_view word = text.substr(start);
  // The word lookup goes first, and the letter lookup is tried only when it fails. Text that
  // neither recognises gives kExpandUnrecognised rather than a default.
  const ConversionMethod* m = conversionMethodOfWord(word);
  // A letter counts in lower case only.
  if (m == nullptr && word.size() == 1 && word[0] >= 'a' && word[0] <= 'z')
    m = conversionMethodOfLetter(word[0]);
  return m != nullptr ? m->expansion : kExpandUnrecognised;
}

bool placeGroupNumbers(DblVector& cells, const TransferLayout& layout, int32_t expansion,
                       int32_t sourceEntries, GroupValues& values, double unmatchedNumber,
                       int32_t* matchedSteps) {
  // Writes straight into the caller's cells and takes the expansion as given, without the defaults
  // that the transfer functions apply.
  return place(NumberCells{cells, unmatchedNumber}, layout, expansion, sourceEntries, values, matchedSteps);
}

bool placeGroupTexts(StrnVector& cells, const TransferLayout& layout, int32_t expansion,
                     int32_t sourceEntries, GroupValues& values, int32_t* matchedSteps) {
  return place(TextCells{cells}, layout, expansion, sourceEntries, values, matchedSteps);
}

bool transferNumbers(DblVector& destination, const TransferLayout& layout, int32_t expansion,
                     const DblVector& source, const ContractionSpec& spec) {
  // The specification is settled here and the expansion in numbersThroughCopy, so the walk sees
  // neither default code.
  NumberGroups groups(source, layout.sourceIndex, numberSpec(spec));
  return numbersThroughCopy(destination, layout, expansion, entriesOf(layout.sourceIndex, source.length),
                            groups);
}

bool transferTexts(TextCellTarget& destination, const TransferLayout& layout, int32_t expansion,
                   const StrnVector& source, const ContractionSpec& spec) {
  TextGroups groups(source, layout.sourceIndex, textSpec(spec));
  // The source width is passed as the minimum, so a source text isn't limited by a narrower
  // destination during the walk.
  return textsThroughCopy(destination, layout, expansion, entriesOf(layout.sourceIndex, source.count),
                          source.width, groups);
}

bool transferTextsToNumbers(DblVector& destination, const TransferLayout& layout, int32_t expansion,
                            const StrnVector& source, const ContractionSpec& spec,
                            TextToNumberConverter& converter) {
  // Number rules apply although the source is text, because the cells are converted before they
  // are contracted.
  ConvertedNumberGroups groups(source, layout.sourceIndex, numberSpec(spec), converter);
  return numbersThroughCopy(destination, layout, expansion, entriesOf(layout.sourceIndex, source.count),
                            groups);
}

bool transferNumbersToTexts(TextCellTarget& destination, const TransferLayout& layout, int32_t expansion,
                            const DblVector& source, const ContractionSpec& spec,
                            NumberToTextConverter& converter) {
  // Text rules apply although the source is numeric, so a numeric-only method becomes unique here.
  // To contract numerically, the caller must do so before the transfer.
  ConvertedTextGroups groups(source, layout.sourceIndex, textSpec(spec), converter);
  return textsThroughCopy(destination, layout, expansion, entriesOf(layout.sourceIndex, source.length),
                          kNumberTextWidth, groups);
}

}  // namespace tamrix
