#pragma once
// The terms of a diagonal VECH or BEKK specification: per kind a list of
// coefficient-matrix type codes and ranks (ARCH, TARCH and GARCH indexed by
// lag - 1, type 0 for a lag left out; one entry per exogenous term; one for
// the constant), and the flattened list of every term in the order constant,
// ARCH lags, TARCH lags, GARCH lags, exogenous terms, one coefficient block
// each in the full coefficient vector.
//
// Type codes: 0 none, 1 scalar, 2 diagonal, 5 rank-restricted (rank 1 or n),
// 6 indefinite.

#include <cstdint>
#include <vector>

namespace tamrix {

inline constexpr int32_t kVechTypeNone = 0;
inline constexpr int32_t kVechTypeScalar = 1;
inline constexpr int32_t kVechTypeDiagonal = 2;
inline constexpr int32_t kVechTypeRank = 5;
inline constexpr int32_t kVechTypeIndefinite = 6;

struct VechTermSet {
  double backcastParameter = 0.7;
  std::vector<int32_t> archType, archRank;
  std::vector<int32_t> garchType, garchRank;
  std::vector<int32_t> tarchType, tarchRank;
  std::vector<int32_t> exogType, exogRank;
  std::vector<int32_t> constType{0}, constRank{1};
  std::vector<int32_t> termTypes, termRanks, termKinds;
  int32_t termCount = 0;
  int32_t termCursor = -1;
  int32_t varianceTarget = 0;
  int32_t studentT = 0;
  // Always 0 here: NOPSD writes it and no operation depends on it.
  int32_t psdRestricted = 0;

  // Grows the kind's lists to at least lag entries (new entries 0) and sets
  // entry lag-1; lag 0 does nothing.
  void setArch(int32_t lag, int32_t type, int32_t rank);
  void setGarch(int32_t lag, int32_t type, int32_t rank);
  void setTarch(int32_t lag, int32_t type, int32_t rank);
  void setConstant(int32_t type, int32_t rank);
  void addExog(int32_t type, int32_t rank);
  // With flag the list length (the highest lag, or the number of exogenous
  // entries), without the number of non-zero entries.
  [[nodiscard]] int32_t highestLag(int32_t kind, bool flag) const;
  // Non-zero ARCH, GARCH and TARCH entries (first flag), plus non-zero
  // exogenous entries (third), plus one for a non-zero constant (second,
  // only without variance targeting).
  [[nodiscard]] int32_t countTerms(bool lags, bool constant, bool exog) const;
  // Rebuilds the flattened list; a rank of -2 becomes n, a rank above n
  // becomes n with internal error 500.
  void flatten(int32_t n);
  // The checks of variance targeting (true without it). On success the
  // constant becomes type 5.
  [[nodiscard]] bool checkVarianceTarget();
  // Kind of a flattened term; 5 outside the list.
  [[nodiscard]] int32_t kindAt(int32_t index) const;
  [[nodiscard]] bool sameKindAsPrevious() const;
  // Every flattened term of non-zero type has rank 1 or n.
  [[nodiscard]] bool ranksValid(int32_t n) const;

 private:
  [[nodiscard]] const std::vector<int32_t>& typesOf(int32_t kind) const;
};

}  // namespace tamrix
