#pragma once
// The order of a set of entries (observations of a page, elements of a
// vector, positions of a code array) by up to eight keys added one after
// another, with the structure of its ties: ranks and tie corrections,
// statistics by group, tabulation, unique rows, panel indexes, match merges
// and the sort-based functions of series and vectors are built on it.
//
// The first key added is the most significant; each later key only reorders
// entries inside the runs of ties the earlier keys left. Key values are read
// through the entry number (value = key[entry]) while a key is added and are
// never stored: only the order and the break levels remain (sorted_runs.h
// describes break levels and runs). runCounts[b], for b = 0 .. keyCount, is
// the number of runs at level b, the number of positions whose break level
// exceeds b: runCounts[0] counts the distinct key combinations and
// runCounts[keyCount] is 1 for a non-empty sort.
//
// Empty values sort below every other value: NaN for numbers (infinities are
// values), the empty text for texts. Ascending keys put them first, as one
// run of ties; descending keys put them last. Texts compare in the user's
// collation (case and accents count), each ending at its first NUL or after
// its width.
//
// Tie rules, applied after a key's runs are formed: 0 keeps the order the
// sort left (not fixed), 1 orders the entries of each tie run ascending, 2
// shuffles them with the calling thread's generator; other values act as 0.
//
// Failures go to the thread's error record. While an error is pending the
// constructors give an empty sort and the key, tie and run operations do
// nothing. A ninth key is error 1605 and changes nothing; a null key array is
// error 503 (502 for texts); a key view or weight vector too short for the
// entries is error 16. A sort belongs to the thread that builds it.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/text/ptr_list.h"

namespace tamrix {

class CellMapHolder;
class DblVector;
class ObsIndexMap;
class SampleObservations;
class StrnVector;
class TextColumnSource;
class vmatrix;

inline constexpr int32_t kMaxSortKeys = 8;
inline constexpr int32_t kTooManySortKeysError = 1605;
inline constexpr int32_t kNullSortTextsError = 502;
inline constexpr int32_t kNullSortKeysError = 503;
inline constexpr int32_t kSortSizeMismatchError = errorcode::kMatrixSizeMismatch;

// Tie rules of the key operations.
inline constexpr int32_t kTiesAsSorted = 0;
inline constexpr int32_t kTiesByEntry = 1;
inline constexpr int32_t kTiesShuffled = 2;

// Tie rules of assignRanks.
inline constexpr int32_t kRankByPosition = 0;
inline constexpr int32_t kRankLowest = 1;
inline constexpr int32_t kRankHighest = 2;
inline constexpr int32_t kRankAverage = 3;
inline constexpr int32_t kRankShuffled = 4;

class MultiKeySort {
 public:
  // The empty sort.
  MultiKeySort();
  // A deep copy: its own order and break levels.
  MultiKeySort(const MultiKeySort& other);
  MultiKeySort& operator=(const MultiKeySort& other);
  MultiKeySort(MultiKeySort&& other) noexcept;
  MultiKeySort& operator=(MultiKeySort&& other) noexcept;
  ~MultiKeySort();

  // Entries 0 .. n - 1 in that order: no key and one run, or with
  // eachOwnRun one key under which every entry is its own run.
  static MultiKeySort fromCount(int32_t n, bool eachOwnRun);
  // The page positions of the observations the sample includes, ascending;
  // no key, one run.
  static MultiKeySort fromSample(SampleObservations& sample);
  // The values of v in v's order; no key, one run.
  static MultiKeySort fromIntVector(const IntVector& v);
  // The positions of codes whose code is 0 or more. With sortByCode one key,
  // the code: by counting when there are at least as many entries as codes
  // (positions ascending within a code), else by comparison.
  static MultiKeySort fromGroupCodes(const IntVector& codes, int32_t codeCount, bool sortByCode);
  // The base sort's entries that lie in the sample's range and are
  // included in it, in the base sort's order, with its keys and the tie
  // structure that remains.
  static MultiKeySort subsetBySample(const MultiKeySort& base, SampleObservations& sample);
  // The base sort's entries listed in `wanted`, which names them in the
  // base sort's relative order; entries of `wanted` found nowhere in that
  // order are left out.
  static MultiKeySort subsetByIndices(const MultiKeySort& base, const IntVector& wanted);
  // The observations a cell map includes (cell >= 0), one key: digit d of
  // their cell, ascending by digit and by observation within a digit.
  static MultiKeySort fromCellMapDimension(const ObsIndexMap& map, int32_t d);
  // Keys = the digits of the listed dimensions, the first listed most
  // significant (fromCellMapDimension, then addCellMapDimension).
  static MultiKeySort fromCellMapDimensions(const ObsIndexMap& map, std::span<const int32_t> dims);
  // With no dims every observation of the holder's page, no key; otherwise
  // fromCellMapDimensions over the holder's cell map.
  static MultiKeySort fromPageDimensions(const CellMapHolder& structure, std::span<const int32_t> dims);
  // Every entry of a map whose cells already ascend, in identity order, with
  // the map's last k dimensions as keys (the last most significant). Nothing
  // is moved: the breaks are read off neighbouring cells.
  static MultiKeySort fromOrderedCellMap(const ObsIndexMap& map, int32_t k);
  // One order by a key across the runs of `base` at level keyCount - level
  // (the groups), each of which ascends in the key: a sub-run of equal key
  // values ends at a break of that level or above. Groups are merged by a
  // heap on (value, group). Numeric NaN heads come first, group by group.
  // One key, or with twoLevels two: the value, then the group.
  static MultiKeySort fromMergedGroups(const MultiKeySort& base, int32_t level, const DblVector& key,
                                       bool twoLevels);
  static MultiKeySort fromMergedGroups(const MultiKeySort& base, int32_t level, const StrnVector& key,
                                       bool twoLevels);
  // An alpha series (TextColumnSource) by its texts, anything else by its
  // numbers.
  static MultiKeySort fromMergedGroups(const MultiKeySort& base, int32_t level, const vmatrix& key,
                                       bool twoLevels);
  // fromCount applied to this sort.
  void reset(int32_t n, bool eachOwnRun);

  int32_t entryCount() const { return entryCount_; }
  int32_t keyCount() const { return keyCount_; }
  // The number of runs at a level (0 .. keyCount); 0 for other levels.
  int32_t runCount(int32_t level) const;
  const std::array<int32_t, kMaxSortKeys + 1>& runCounts() const { return runCounts_; }
  const IntVector& order() const { return order_; }
  int32_t entryAt(int32_t position) const { return order_.data[position]; }
  int8_t breakLevel(int32_t position) const { return levels()[position]; }
  const int8_t* breakLevels() const { return levels(); }

  // Keys. Each sorts inside the current tie runs and marks the new breaks.
  // The array forms do nothing for an empty sort; the view and run forms
  // then only count the key.
  void addKeyArray(const double* values, bool descending, int32_t tieRule);
  void addKey(const DblVector& values, bool descending, int32_t tieRule);
  // The text of entry e is the `width` bytes at texts + e*width.
  void addTextKey(const char* texts, int32_t width, bool descending, int32_t tieRule);
  void addIntKey(const int32_t* values, bool descending, int32_t tieRule);
  void addIntArrayKey(const IntVector& values, bool descending, int32_t tieRule);
  // The texts of an alpha series (its cells and width), empty texts as the
  // empty values.
  void addAlphaKey(const TextColumnSource& alpha, bool descending, int32_t tieRule);
  // An object's first column: its text cells when it is a TextColumnSource
  // (text_column_source.h), else its numbers through its matrix interface.
  void addVector(const vmatrix& vector, bool descending, int32_t tieRule);
  // Digit d of the cells of a map as a further key, distributed by counting
  // inside every tie run (stable). Every entry must be an included
  // observation of the map (error 16 otherwise; error 500 for a dimension
  // the map lacks); nothing changes on failure.
  void addCellMapDimension(const ObsIndexMap& map, int32_t d);
  // The same with the cell map a page structure holds.
  void addPageCellMapDimension(const CellMapHolder& holder, int32_t d);
  // The vector as a key grouped by its coded values (value_coding.h) so that
  // equal values are adjacent, runs in order of first appearance. False, and
  // the sort unchanged, when coding is not asked for, no coder is installed
  // or the coder fails; callers then add the vector with addVector. Error
  // 1605 at a ninth key and 16 for a vector shorter than the entries (false).
  bool addCodedKey(const vmatrix& vector, bool useCoding);
  // A key given as the lengths of consecutive runs of the current order,
  // which must refine the current runs (internal error 500 otherwise, and
  // nothing changes); without lengths, every entry its own run, ties broken
  // by entry.
  void addRunKey(const IntVector* runLengths);

  // Runs. Positions are 0-based; -1 means none.
  // The start of run k at the level: 0 for k = 0, the entry count for k
  // equal to the number of runs, -1 beyond that and for an empty sort.
  int32_t nthRunStart(int32_t level, int32_t k) const;
  // The start of the run after the one holding `position`, `skip` runs
  // further on.
  int32_t nextRunStart(int32_t position, int32_t level, int32_t skip) const;
  // The last position of run k at the level.
  int32_t nthRunEnd(int32_t level, int32_t k) const;
  // The end of the run that starts at position + 1, `skip` runs further on.
  int32_t nthRunEndAfter(int32_t position, int32_t level, int32_t skip) const;
  // Every entry equals its predecessor + 1 (true for 0 or 1 entries).
  bool isIdentityOrder() const;
  // The entry at the start (end) of each run at the level into out, with
  // out's stride: runCount(level) values.
  void firstOfEachRun(IntVector& out, int32_t level) const;
  void lastOfEachRun(IntVector& out, int32_t level) const;
  // A new vector of the last entry of each run at the level.
  IntVector runEnds(int32_t level) const;
  // One representative entry per distinct key combination: the entry at
  // the end of every tie run, into buffer (room for runCount(0)).
  void gatherFlagged(int32_t* buffer) const;

  // Keeps only the first m keys (nothing for m outside 0 .. keyCount - 1).
  void truncateKeys(int32_t m);
  void orderTiesByIndex();
  void reverseTies();
  void shuffleTies();
  // The Siegel-Tukey order into out (reset to this entry count when its own
  // differs): position 0, then alternately two positions from the top end
  // and two from the bottom; every entry of out is its own run, so that
  // ranking out by position gives the Siegel-Tukey ranks.
  void siegelTukeyOrder(MultiKeySort& out) const;
  // The sum of t^3 - t over the tie runs, t the run's size or, with weights
  // (indexed by entry), the sum of its weights each rounded down.
  double tieCorrection(const DblVector* weights) const;
  // The rank of every entry into out[entry]: by position (0), the lowest
  // (1), highest (2) or average (3) rank of its tie run, or by position after
  // shuffling the ties of a copy (4). With weights (indexed by entry) a run
  // counts the sum of its weights each rounded down, and rules 0 and 4 are
  // refused (error 500), as is any rule outside 0 .. 4.
  void assignRanks(DblVector& out, int32_t tieRule, const DblVector* weights) const;

  // Ranks and empirical distribution (rank_distribution.cpp). Outputs
  // indexed by entry need one element per entry (error 16 otherwise, nothing
  // written); per-run outputs get one element per tie run, in run order.
  // Frequency weights are indexed by entry and count each entry their value
  // rounded down. Methods are the plotting positions of quantiles.h. Every
  // operation does nothing while an error is pending.
  //
  // The run number of every entry's tie run, from 0 (from 1 with startAtOne).
  void assignRunNumbers(DblVector& out, bool startAtOne) const;
  // The size of every run at the level: members, or their weights.
  void runSizes(DblVector& out, int32_t level, const DblVector* weights) const;
  // For each tie run, (C - a) / (N + b0) with C the cumulative size through
  // the run, N the total size and (a, b0) the method's constants at N = 0; a
  // divisor not above 0 is error 29 with NA output.
  void runDistribution(DblVector& out, int32_t method, const DblVector* weights) const;
  // The same through probabilityTransform.
  void runDistributionTransformed(DblVector& out, int32_t method, int32_t transform,
                                  const DblVector* weights) const;
  // (highest rank - a) / b(N) for every entry, N the total (NA: the weights'
  // floored sum, or the entry count); b(N) not above 0 fills NA silently.
  void assignDistribution(DblVector& out, int32_t method, const DblVector* weights, double total) const;
  // ceil(k (rank - a) / b(N)) for every entry, ranks by the tie rule; k
  // below 2 or above the entry count does nothing; b(N) not above 0 is
  // error 29 with NA output.
  void assignNtiles(DblVector& out, int32_t k, int32_t method, int32_t tieRule, const DblVector* weights,
                    double total) const;
  // Siegel-Tukey ranks (1 to the smallest, 2 and 3 to the two largest, ...),
  // averaged over each tie run; a run of no weight is error 29 "in one or
  // more tie groups" and NA.
  void assignSiegelTukeyRanks(DblVector& out, const DblVector* weights) const;

  // Group statistics (contraction codes of contraction.h, run-time rules).
  // For every tie run in order, out[r] = the contraction of values over the
  // run's entries: runCount(0) values. scratch holds the longest run.
  void contractRuns(std::span<double> out, const double* values, int32_t code, bool strict,
                    double probability, int32_t* scratch) const;
  // This sort is the destination, `source` a sort of a subset of its entries
  // by the same keys. For every run of source, its contraction of data is
  // written to out at every entry of the destination run that holds the
  // source run's first entry; destination runs without source keep out's
  // values.
  void fillGroupStatistic(std::span<double> out, const double* data, const MultiKeySort& source, int32_t code,
                          bool strict, double probability, int32_t* scratch) const;
  // The same walk over fixed-width texts: with code 11 or 12 the count of
  // each source group goes to `counts`; with any other code the chosen text
  // is copied into `texts` (cut at the shorter width, at its NUL). The
  // output not chosen may be empty.
  void fillGroupTextStatistic(std::span<double> counts, const StrnVector& texts, const StrnVector& data,
                              const MultiKeySort& source, int32_t code, bool strict) const;
  // The same walk writing the number of each source group (from 0, or 1).
  void writeGroupNumbers(std::span<double> out, const MultiKeySort& source, bool startAtOne) const;

  // Copies the key count and the run table.
  void copyKeyTable(const MultiKeySort& source);
  // Frees the order and the break levels: the empty sort.
  void releaseData();

 private:
  int8_t* levels() const { return breakLevels_.slots(); }
  // Takes storage for n entries; false (and the empty sort) when none was had.
  bool allocate(int32_t n);
  void setEmpty();
  // The checks every key operation makes: false when it must stop.
  bool mayAddKey();
  // Sorts every tie run with sortRun (first entry, count), marks the
  // breaks where differ (entry, entry) holds, shifts the run table and
  // applies the tie rule. With `sideBySide`, where the entries are many,
  // the runs are sorted on the process's pool, a share of the runs a part:
  // sortRun and differ then touch nothing but the run, read only what no
  // part writes and raise no thread error.
  template <class SortRun, class Differ>
  void addSortedKey(int32_t tieRule, SortRun sortRun, Differ differ, bool sideBySide = false);
  // The same with sortAndMark (first entry, count, the run's levels), which
  // sorts one run, marks its new breaks and returns their number.
  template <class SortAndMark>
  void addKeyByRuns(int32_t tieRule, SortAndMark sortAndMark, bool sideBySide = false);
  void shiftRunTable(int32_t newBreaks);
  void applyTieRule(int32_t tieRule);
  template <class Head, class Same, class Less>
  static MultiKeySort mergeGroups(const MultiKeySort& base, int32_t level, bool twoLevels, Head isNaNHead,
                                  Same same, Less less);
  // Walks the runs of source and the matching destination runs:
  // write(sourceStart, sourceCount, destStart, destCount, group).
  template <class Write>
  void walkSourceGroups(const MultiKeySort& source, Write write) const;
  // Whether every entry indexes a vector of `length` elements.
  bool entriesBelow(int32_t length) const;
  // The subset of base taken where take(position) holds.
  template <class Take>
  static MultiKeySort subsetWhere(const MultiKeySort& base, Take take);

  int32_t entryCount_ = 0;
  int32_t keyCount_ = 0;
  std::array<int32_t, kMaxSortKeys + 1> runCounts_{};
  IntVector order_;
  Array<int8_t> breakLevels_;
};

// A page structure that holds a cell map over its observations.
class CellMapHolder {
 public:
  virtual ~CellMapHolder() = default;
  // The map, null when the structure has none.
  virtual const ObsIndexMap* cellMap() const = 0;
  virtual int32_t observationCount() const = 0;
};

// The holder of a page whose structure is given by a cell map over its
// observations (a page structure keeps one).
class PageCellMap final : public CellMapHolder {
 public:
  PageCellMap(ObsIndexMap* map, int32_t observations) : map_(map), observations_(observations) {}
  const ObsIndexMap* cellMap() const override { return map_; }
  int32_t observationCount() const override { return observations_; }

 private:
  ObsIndexMap* map_;
  int32_t observations_;
};

// The observations of a sample (of every observation of the series without
// one) that stand for each distinct combination of values of the series in
// `list`: the last observation (in page order) of each combination, in the
// order of the combinations, into
// buffer (resized to their number). The first series is grouped by coding
// when it can be, the others by value.
void uniqueRowEntries(std::vector<int32_t>& buffer, std::span<const vmatrix* const> list,
                      SampleObservations* sample);

}  // namespace tamrix
