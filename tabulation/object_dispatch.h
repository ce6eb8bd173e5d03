#pragma once
// The lag-window and grouping kernels applied to the data of workfile
// objects, and to every member of a variable list. An object that keeps its
// values as text cells (an alpha series, text_column_source.h) goes through
// the text forms of the kernels; every other object is read as numbers
// through its matrix interface (its first column). Both are read at an
// observation offset (the lag of a series in a list) and carry the active
// page's lag rules when a page is active.
//
// Index lists are ascending observation indices, changed in place; the
// exclusions compact them.

#include <cstdint>

#include "matrix/views/index_lists.h"

namespace tamrix {

class ByteVector;
class IntVector;
class VarListLags;
class vmatrix;

// Drops the indices whose window (moved by the offset) reaches outside the
// object's observations, then those with a missing value (numbers: exponent
// bits all set; texts: empty) in the window. Returns the number dropped.
int32_t excludeObjectNAInWindow(IntVector& indices, LagRange window, const vmatrix& object, int32_t offset);
// Refines the groups of indices (their byte marks, index_sorts.h) by the
// object's values at the offset; returns the number of groups.
int32_t refineObjectGroups(IntVector& indices, ByteVector& marks, const vmatrix& object, int32_t offset,
                           int32_t sortFlags);
// Refines the runs of indices (ranking.h) by the object's values at the
// offset; returns the number of runs, and the number of missing entries in
// missingCount when given.
int32_t refineObjectIndexRuns(IntVector& indices, ByteVector& bounds, const vmatrix& object, int32_t offset,
                              int32_t sortFlags, int32_t* missingCount);

// The same for every member of a list, each at its own lag. The first member
// reads `in`, later members refine `out` (out may be in). Returns the total
// number dropped; an empty list copies in to out.
int32_t excludeNAForListMembers(IntVector& out, const IntVector& in, const VarListLags& list);
// Member by member, later members refining the groups of the earlier ones
// (flag 0x80 added). An empty list marks one group (every mark 0, the last
// 1) unless flags has 0x80 set, when the marks are kept. Returns the number
// of groups.
int32_t refineGroupsForListMembers(IntVector& indices, ByteVector& marks, const VarListLags& list,
                                   int32_t flags);
// Member by member (flag 0x80 added after the first); returns the number of
// runs after the last member and adds the members' missing counts into
// missingCount when given.
int32_t refineRunsForListMembers(IntVector& indices, ByteVector& bounds, const VarListLags& list, int32_t flags,
                                 int32_t* missingCount);

// Drops the indices whose window, widened by the lags of the object's
// columns, reaches outside the page (or the object's rows without a page),
// then those with a missing value in the window of any column. Mode 0
// compacts out, any other marks (index_lists.h). Returns the number dropped.
int32_t excludeWindowNAForObject(IntVector& out, const IntVector& in, vmatrix& object, LagRange window,
                                 int32_t mode);

}  // namespace tamrix
