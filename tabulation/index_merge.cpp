/*
 * Pairs two sorted lists in one forward pass and writes a code for each step. MergeSide walks one
 * list from run end to run end. mergeAlignment compares the current keys of both sides, advances
 * the lower one or, on a match, both, and then drains whichever side is left.
 */
#include "tabulation/index_merge.h"

#include "matrix/ordering/indexed_comparator.h"

namespace tamrix {
namespace {

// One side of the walk: its position moves from run end to run end.
struct MergeSide {
  int32_t n;
  const int32_t* idx;
  const int8_t* breaks;
  int32_t pos = 0;

  // Moves pos from a run's first entry to the entry that closes the run.
  void toRunEnd() {
    if (breaks == nullptr) return;
    while (pos < n - 1 && breaks[pos] == 0) ++pos;
  }
  bool done() const { return pos >= n; }
  int32_t key() const { return idx != nullptr ? idx[pos] : pos; }
  bool closesWithTopBit() const { return breaks != nullptr && breaks[pos] < 0; }
  void advance() {
    ++pos;
    if (!done()) toRunEnd();
  }
};

}  // namespace

int32_t mergeAlignment(uint8_t* codes, IIndexedComparator& comparator, int32_t nL, const int32_t* leftIdx,
                       const int8_t* leftBreaks, int32_t nR, const int32_t* rightIdx,
                       const int8_t* rightBreaks, int32_t flags) {
  MergeSide left{nL, leftIdx, leftBreaks};
  MergeSide right{nR, rightIdx, rightBreaks};
  // advance() finds a run's end only after a step, so the first run must be closed before the loop
  // compares anything.
  if (!left.done()) left.toRunEnd();
  if (!right.done()) right.toRunEnd();
  int32_t written = 0;
  while (!left.done() && !right.done()) {
    bool outLeft = false;
    bool outRight = false;
    const int32_t order = comparator.compare(left.key(), right.key(), flags, outLeft, outRight);
    uint8_t code = 0;
    if (order == 0) {
      code = kAlignBoth;
      if (left.closesWithTopBit() || right.closesWithTopBit()) code |= kAlignTopBreak;
      if (outLeft) code |= kAlignFlagged;
      left.advance();
      right.advance();
    } else if (order < 0) {
      code = kAlignLeft;
      if (left.closesWithTopBit()) code |= kAlignTopBreak;
      if (outLeft) code |= kAlignFlagged;
      left.advance();
    } else {
      code = kAlignRight;
      if (right.closesWithTopBit()) code |= kAlignTopBreak;
      if (outRight) code |= kAlignFlagged;
      right.advance();
    }
    // Each step moves at least one side past a run, so nL + nR codes suffice. Left keys ranking 1,
    // 3 against right keys 3, 5 give the codes 1, 3, 2.
    codes[written++] = code;
  }
  // The comparator is no longer called here, so these codes never carry kAlignFlagged.
  for (; !left.done(); left.advance()) {
    codes[written++] = static_cast<uint8_t>(kAlignLeft | (left.closesWithTopBit() ? kAlignTopBreak : 0));
  }
  for (; !right.done(); right.advance()) {
    codes[written++] = static_cast<uint8_t>(kAlignRight | (right.closesWithTopBit() ? kAlignTopBreak : 0));
  }
  return written;
}

}  // namespace tamrix
