/*
 * Keeps the matrix type and rank of each term by kind and turns them into one flat list in a fixed
 * order. The setters fill the per-kind lists; flatten copies those into the term lists that
 * kindAt, sameKindAsPrevious and ranksValid read, so these three see a later setter only after
 * another flatten. checkVarianceTarget judges the per-kind lists but patches the flattened copy as
 * well. Problems are recorded as thread errors, not thrown.
 */
#include "estimation/system/arch/vech_term_set.h"

#include <algorithm>

#include "estimation/system/arch/mv_arch_var_spec.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Only the length of types is tested, so the two lists have to grow together; flatten indexes both
// with one counter. Lag 3 set on empty lists gives types {0, 0, type}.
void setLag(std::vector<int32_t>& types, std::vector<int32_t>& ranks, int32_t lag, int32_t type,
            int32_t rank) {
  if (lag < 1) return;
  if (static_cast<int32_t>(types.size()) < lag) {
    types.resize(static_cast<size_t>(lag), 0);
    ranks.resize(static_cast<size_t>(lag), 0);
  }
  types[lag - 1] = type;
  ranks[lag - 1] = rank;
}

int32_t nonZero(const std::vector<int32_t>& types) {
  return static_cast<int32_t>(std::count_if(types.begin(), types.end(), [](int32_t t) { return t != 0; }));
}

}  // namespace

void VechTermSet::setArch(int32_t lag, int32_t type, int32_t rank) {
  setLag(archType, archRank, lag, type, rank);
}
void VechTermSet::setGarch(int32_t lag, int32_t type, int32_t rank) {
  setLag(garchType, garchRank, lag, type, rank);
}
void VechTermSet::setTarch(int32_t lag, int32_t type, int32_t rank) {
  setLag(tarchType, tarchRank, lag, type, rank);
}

void VechTermSet::setConstant(int32_t type, int32_t rank) {
  constType[0] = type;
  constRank[0] = rank;
}

void VechTermSet::addExog(int32_t type, int32_t rank) {
  exogType.push_back(type);
  exogRank.push_back(rank);
}

const std::vector<int32_t>& VechTermSet::typesOf(int32_t kind) const {
  switch (kind) {
    case kArchTermConstant: return constType;
    case kArchTermArch: return archType;
    case kArchTermTarch: return tarchType;
    case kArchTermGarch: return garchType;
    default: return exogType;
  }
}

// For types {1, 0, 2} the flag gives 3 and its absence gives 2, because the gap at lag 2 is
// counted only in the length.
int32_t VechTermSet::highestLag(int32_t kind, bool flag) const {
  const std::vector<int32_t>& types = typesOf(kind);
  return flag ? static_cast<int32_t>(types.size()) : nonZero(types);
}

int32_t VechTermSet::countTerms(bool lags, bool constant, bool exog) const {
  int32_t count = 0;
  if (lags) count += nonZero(archType) + nonZero(garchType) + nonZero(tarchType);
  if (exog) count += nonZero(exogType);
  if (constant && varianceTarget == 0 && constType[0] != 0) ++count;
  return count;
}

void VechTermSet::flatten(int32_t n) {
  termTypes.clear();
  termRanks.clear();
  termKinds.clear();
  const std::vector<int32_t>* types[] = {&constType, &archType, &tarchType, &garchType, &exogType};
  const std::vector<int32_t>* ranks[] = {&constRank, &archRank, &tarchRank, &garchRank, &exogRank};
  // The loop index is stored as the term's kind and later compared with kArchTermConstant, so the
  // order of the two arrays must stay in step with the kind codes.
  for (int32_t kind = 0; kind < 5; ++kind) {
    for (size_t i = 0; i < types[kind]->size(); ++i) {
      int32_t rank = (*ranks[kind])[i];
      // Replaced before the bound is tested, so a full-rank request ends as n and raises no error.
      if (rank == -2) rank = n;
      if (rank > n) {
        rank = n;
        threadErrorSet(kArchInternalError);
      }
      termTypes.push_back((*types[kind])[i]);
      termRanks.push_back(rank);
      termKinds.push_back(kind);
    }
  }
  termCount = static_cast<int32_t>(termTypes.size());
  termCursor = -1;
}

bool VechTermSet::checkVarianceTarget() {
  if (varianceTarget == 0) return true;
  if (nonZero(exogType) > 0) threadErrorSet(kArchTargetWithExog);
  if (nonZero(tarchType) > 0) threadErrorSet(errorcode::kTargetWithThreshold);
  int32_t archKind = 0;
  if (nonZero(archType) == 0) {
    threadErrorSet(errorcode::kArchTermRequired);
  } else {
    // The first non-zero ARCH type becomes the reference for the remaining ARCH lags and, further
    // down, for the GARCH lags. ARCH types {0, 2} with GARCH {2} agree; GARCH {1} would record the
    // mixed-types error.
    for (int32_t t : archType) {
      if (t == 0) continue;
      if (archKind == 0) {
        archKind = t;
      } else if (t != archKind) {
        threadErrorSet(kArchTargetMixedTypes);
      }
    }
  }
  if (threadErrorPending()) return false;
  bool garchFailed = false;
  if (nonZero(garchType) == 0) {
    threadErrorSet(kArchTargetNeedsGarch);
    garchFailed = true;
  } else {
    for (int32_t t : garchType) {
      if (t != 0 && t != archKind) {
        threadErrorSet(kArchTargetMixedTypes);
        garchFailed = true;
      }
    }
  }
  constType[0] = kVechTypeRank;
  // flatten copied the type by value, so the flattened constant has to be changed along with
  // constType.
  for (int32_t i = 0; i < termCount; ++i) {
    if (termKinds[i] == kArchTermConstant) termTypes[i] = kVechTypeRank;
  }
  return !garchFailed;
}

int32_t VechTermSet::kindAt(int32_t index) const {
  if (index < 0 || index >= termCount) return 5;
  return termKinds[index];
}

bool VechTermSet::sameKindAsPrevious() const {
  // A cursor of -1 (set by flatten) or 0 has no term before it.
  if (termCursor <= 0) return false;
  return kindAt(termCursor) == kindAt(termCursor - 1);
}

bool VechTermSet::ranksValid(int32_t n) const {
  for (int32_t i = 0; i < termCount; ++i) {
    if (termTypes[i] == kVechTypeNone) continue;
    if (termRanks[i] != 1 && termRanks[i] != n) return false;
  }
  return true;
}

}  // namespace tamrix
