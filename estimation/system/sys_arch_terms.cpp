/*
 * Keeps the terms of a multivariate ARCH variance specification as rows and turns them into
 * labels, menu choices and specification text. A row is one index into four parallel vectors:
 * typeCodes, kinds, rankFlags and lags. Rows enter through addTerm, which updates the orders and
 * counts and re-sorts; fillMissingLags then gives absent lags a row, which setExogText relies on
 * when it computes where the exogenous rows start. Regressor names live in exogText and are
 * matched to exogenous rows by position, so both must stay in the same order. From addTerm on,
 * each method does nothing, or returns 0 or empty text, while a thread error is pending.
 */
#include "estimation/system/sys_arch_terms.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <string>

#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// The one thread error that tokenAt and tokensOf clear after reading; a different error stays
// pending for the caller to see.
constexpr int32_t kUnbalancedParenthesis = 23;

struct TypeWord {
  const char* word;
  int32_t code;
  // Sign flag that splits words sharing a code: RANK1 and FULLRANK are both kRankMatrix, with 1
  // and -1.
  int32_t rank;
};

// Tried in this order; anything else is a scalar.
constexpr TypeWord kTypeWords[] = {
    {"SCALAR", archterm::kScalar, 1},     {"COMMON", archterm::kScalar, 1},
    {"DIAG", archterm::kDiag, 1},         {"INDIV", archterm::kDiag, 1},
    {"RANK1", archterm::kRankMatrix, 1},  {"FULLRANK", archterm::kRankMatrix, -1},
    {"INDEF", archterm::kIndefinite, -1}, {"MATRIX", archterm::kRankMatrix, 1},
    {"NONE", archterm::kNone, 1},         {"VT", archterm::kTarget, 1},
};

// Ignores case, so "diag" and "DIAG" match. An unknown or empty word is not an error: it yields
// kScalar with rank 1.
TypeWord typeOfWord(const vstring& word) {
  for (const TypeWord& t : kTypeWords)
    if (word.equalsIgnoreCase(t.word)) return t;
  return {"", archterm::kScalar, 1};
}

// Token n of the text, with a parenthesis error of the reader cleared.
std::string tokenAt(const vstring& text, int32_t n) {
  // The text is read from its start on each call, so token n costs n + 1 reads. Past the last
  // token the reader gives an empty one, which ends the loop and becomes the result.
  command reader(text);
  std::string token;
  for (int32_t i = 0; i <= n; ++i) {
    token = std::string(reader.nextToken().view());
    if (token.empty()) break;
  }
  if (currentThreadErrorCode() == kUnbalancedParenthesis) threadErrorClear();
  return token;
}

std::vector<std::string> tokensOf(const vstring& text) {
  command reader(text);
  std::vector<std::string> tokens;
  for (;;) {
    std::string token(reader.nextToken().view());
    if (token.empty()) break;
    tokens.push_back(std::move(token));
  }
  if (currentThreadErrorCode() == kUnbalancedParenthesis) threadErrorClear();
  return tokens;
}

}  // namespace

// Splits the text into names and raises kIllegalSpecification for one that would not read back as
// a single token. The list is returned even then, so callers must test for a pending error before
// using it, as setExogText does.
std::vector<std::string> SysArchTerms::exogNamesOf(const vstring& text) {
  std::vector<std::string> names = tokensOf(text);
  for (const std::string& name : names) {
    // Stops at the first error, so the message names the first bad regressor and a later one
    // cannot replace it.
    if (threadErrorPending()) break;
    if (!readsBackAsToken(name))
      threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(),
                              vstring(("for the variance regressor " + name).c_str()));
  }
  return names;
}

namespace {

bool sameNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal takes no end for b and would read
  // past a shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return textchars::asciiUpper(x) == textchars::asciiUpper(y);
         });
}

// Gives the methods below a string that outlives their locals, since they return a reference.
vstring& temp(const std::string& text) { return nextTempString().assignView(text); }

}  // namespace

int32_t SysArchTerms::orderOf(int32_t kind) const {
  if (kind == archterm::kArch) return archOrder;
  if (kind == archterm::kTarch) return tarchOrder;
  if (kind == archterm::kGarch) return garchOrder;
  return 0;
}

// Orders rows by kind, then by lag. The key 100 * kind + lag keeps kinds apart for lags 0 to 99;
// lag 100 would tie with lag 0 of the next kind.
void SysArchTerms::sortTerms() {
  // order[i] is the old index of the row that moves to place i: keys 203, 101, 102 give order 1,
  // 2, 0. The same permutation must go through all four vectors, or a row's type would end up
  // beside another row's lag.
  std::vector<size_t> order(kinds.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stable, so that the exogenous rows (all with one key) keep the order of
  // exogText.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return 100 * kinds[a] + lags[a] < 100 * kinds[b] + lags[b]; });
  auto permute = [&](std::vector<int32_t>& v) {
    std::vector<int32_t> out(v.size());
    for (size_t i = 0; i < order.size(); ++i) out[i] = v[order[i]];
    v = std::move(out);
  };
  permute(typeCodes);
  permute(kinds);
  permute(rankFlags);
  permute(lags);
}

// Drops rows from the end without touching the orders, exogCount or exogText; the caller must
// bring those into line.
void SysArchTerms::truncateTerms(size_t count) {
  // Without this limit a larger count would make resize add zero-filled rows.
  count = std::min(count, kinds.size());
  typeCodes.resize(count);
  kinds.resize(count);
  rankFlags.resize(count);
  lags.resize(count);
}

void SysArchTerms::addTerm(int32_t kind, const vstring& word, int32_t lag, int32_t /*unused*/,
                           const vstring* exog) {
  if (threadErrorPending()) return;
  const TypeWord type = typeOfWord(word);
  if (exog != nullptr) {
    // With neither a constant nor a regressor so far, the name replaces whatever text is there;
    // otherwise it is appended after a space, so "x" followed by "y" becomes "x y".
    if (hasConstant + exogCount == 0) {
      exogText = *exog;
    } else {
      if (!exogText.isEmpty()) exogText.appendChar(' ');
      exogText.append(*exog);
    }
  }
  switch (kind) {
    case archterm::kConstant: hasConstant = 1; break;
    // An order is the highest lag seen, not the number of rows: adding ARCH(3) alone sets
    // archOrder to 3.
    case archterm::kArch: archOrder = std::max(archOrder, lag); break;
    case archterm::kTarch: tarchOrder = std::max(tarchOrder, lag); break;
    case archterm::kGarch: garchOrder = std::max(garchOrder, lag); break;
    case archterm::kExog: ++exogCount; break;
    default: break;
  }
  typeCodes.push_back(type.code);
  kinds.push_back(kind);
  rankFlags.push_back(type.rank);
  lags.push_back(lag);
  // By the number of rows: a term of lag 0 (ARCH(0)) raises no order, and
  // counting orders would leave it unsorted before the constant.
  if (kinds.size() > 1) sortTerms();
}

// Adds a NONE row for each lag below an order that has no row. With ARCH(3) alone, lags 1 and 2
// are added and sorted in before it. The orders do not change, as no added lag exceeds them.
void SysArchTerms::fillMissingLags() {
  if (threadErrorPending()) return;
  for (const int32_t kind : {archterm::kArch, archterm::kGarch, archterm::kTarch}) {
    const int32_t order = orderOf(kind);
    // One slot more than the order, so that a lag indexes directly and slot 0 stays unused.
    std::vector<bool> present(static_cast<size_t>(std::max(order, 0)) + 1, false);
    for (size_t i = 0; i < kinds.size(); ++i)
      if (kinds[i] == kind && lags[i] >= 1 && lags[i] <= order) present[static_cast<size_t>(lags[i])] = true;
    for (int32_t lag = 1; lag <= order; ++lag)
      if (!present[static_cast<size_t>(lag)]) addTerm(kind, vstring("NONE"), lag, 0, nullptr);
  }
}

// Adds one row per step until the order is reached: going from 1 to 3 adds lags 2 and 3, both with
// the type of word. An order already high enough is left alone.
void SysArchTerms::raiseOrder(int32_t kind, int32_t order, const vstring& word) {
  // Other kinds must be turned away, because orderOf gives 0 for them however many rows are added
  // and the loop would not end. The loop tests for errors for the same reason: addTerm adds
  // nothing while one is pending.
  if (threadErrorPending() ||
      (kind != archterm::kArch && kind != archterm::kTarch && kind != archterm::kGarch))
    return;
  while (orderOf(kind) < order && !threadErrorPending()) addTerm(kind, word, orderOf(kind) + 1, 0, nullptr);
}

// Removes the rows of one kind whose lag is above order, closing the gaps in place. Each removed
// row lowers its count by one, which counts on one row per lag: from order 3 to 1, lags 2 and 3 go
// and 3 - 2 = 1 remains. Rows with lag 0, such as those setExogText adds, go only for a negative
// order.
void SysArchTerms::lowerOrder(int32_t kind, int32_t order) {
  if (threadErrorPending() || kinds.empty()) return;
  size_t kept = 0;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == kind && lags[i] > order) {
      switch (kind) {
        case archterm::kConstant: hasConstant = 0; break;
        case archterm::kArch: --archOrder; break;
        case archterm::kTarch: --tarchOrder; break;
        case archterm::kGarch: --garchOrder; break;
        case archterm::kExog: --exogCount; break;
        default: break;
      }
      continue;
    }
    // kept never runs ahead of i, so a row is copied down before its old place can be overwritten.
    typeCodes[kept] = typeCodes[i];
    kinds[kept] = kinds[i];
    rankFlags[kept] = rankFlags[i];
    lags[kept] = lags[i];
    ++kept;
  }
  truncateTerms(kept);
}

// Replaces the regressor list and returns the change in their number. A name already present keeps
// its type, whatever its case: replacing "x y" by "Y z" keeps the type of y, gives z the default
// and returns 0. An error also returns 0.
int32_t SysArchTerms::setExogText(const command& text) {
  if (threadErrorPending()) return 0;
  // Index of the first exogenous row, assuming one row per lag up to each order and exogenous rows
  // sorted last: a constant, ARCH(1) and GARCH(1) give 3.
  const size_t k = static_cast<size_t>(hasConstant + archOrder + garchOrder + tarchOrder);
  const int32_t oldCount = exogCount;
  // The names are checked before any row changes, so an illegal name leaves the terms as they
  // were.
  const std::vector<std::string> fresh = exogNamesOf(text);
  if (threadErrorPending()) return 0;
  if (fresh.empty()) {
    truncateTerms(k);
    exogCount = 0;
    exogText.clear();
    return -oldCount;
  }
  // The old rows' types by name, so that a name kept keeps its type.
  const std::vector<std::string> old = tokensOf(exogText);
  struct Kept {
    // Stays -1 for a name with no old row; the rebuild below restores only codes above 0.
    int32_t code = -1;
    int32_t rank = 1;
  };
  // The types must be copied out here, since truncateTerms then discards the rows that hold them.
  std::vector<Kept> kept(fresh.size());
  for (size_t j = 0; j < fresh.size(); ++j) {
    for (size_t i = 0; i < old.size(); ++i) {
      const size_t row = k + i;
      if (!sameNoCase(fresh[j], old[i]) || row >= kinds.size()) continue;
      kept[j] = {typeCodes[row], rankFlags[row]};
      break;
    }
  }
  truncateTerms(k);
  exogCount = 0;
  // Default type for names that bring none with them: one of their own under CCC, indefinite
  // otherwise.
  const vstring word(model == archterm::kCcc ? "INDIV" : "INDEF");
  for (size_t j = 0; j < fresh.size(); ++j) {
    const vstring name(fresh[j].c_str());
    addTerm(archterm::kExog, word, 0, 0, &name);
    if (kept[j].code > 0) {
      // back() is the row just added, because exogenous rows sort last and the stable sort keeps
      // the newest at the end.
      typeCodes.back() = kept[j].code;
      rankFlags.back() = kept[j].rank;
    }
  }
  // Overwrites what addTerm gathered: with a constant present it appended the new names to the old
  // text.
  exogText = text;
  return static_cast<int32_t>(fresh.size()) - oldCount;
}

// Writes one label per row, separated by spaces, so that rowLabel can fetch row n as token n. The
// labels do not follow later edits; call this again after rows change.
void SysArchTerms::buildRowLabels() {
  if (threadErrorPending()) return;
  std::string labels;
  const std::vector<std::string> names = tokensOf(exogText);
  size_t nextName = 0;
  for (size_t i = 0; i < kinds.size(); ++i) {
    const std::string lag = std::to_string(lags[i]);
    switch (kinds[i]) {
      case archterm::kConstant: labels += " CONSTANT"; break;
      case archterm::kArch: labels += " ARCH(" + lag + ")"; break;
      case archterm::kTarch: labels += " TARCH(" + lag + ")"; break;
      case archterm::kGarch: labels += " GARCH(" + lag + ")"; break;
      case archterm::kExog:
        labels += " ";
        if (nextName < names.size()) labels += asciiUpperCopy(names[nextName++]);
        break;
      default: break;
    }
  }
  rowLabels.setText(vstring(labels.c_str()));
}

vstring& SysArchTerms::rowLabel(int32_t n) {
  if (threadErrorPending() || n < 0) return nextTempString().clear();
  return temp(tokenAt(rowLabels, n));
}

// Gives the menu text for a choice number, not for a type code. The row matters only under CCC,
// where exogenous rows offer Common or Individual and the constant row has a variance target at
// choice 2.
vstring& SysArchTerms::choiceLabel(int32_t choice, int32_t row) const {
  if (threadErrorPending()) return nextTempString().clear();
  if (model == archterm::kDiagVech || model == archterm::kDiagBekk) {
    static constexpr const char* kLabels[] = {"None",          "Scalar",           "Diagonal",
                                              "Rank 1 Matrix", "Full Rank Matrix", "Indefinite Matrix"};
    if (choice >= 0 && choice <= 5) return temp(kLabels[choice]);
    if (choice == 6) return temp(model == archterm::kDiagVech ? "Variance Target" : "Rank 1 Matrix");
    return nextTempString().clear();
  }
  if (model == archterm::kCcc) {
    if (isExogRow(row)) return temp(choice <= 1 ? "Common" : "Individual");
    if (isConstantRow(row) && choice == 2) return temp("Variance Target");
    return temp(choice == 0 ? "None" : "Scalar");
  }
  return nextTempString().clear();
}

// Counts include choice 0. Under kDiagVech a row has choices 0 to 5, and a constant row has 7 in
// all when a target is allowed, the last being choice 6.
int32_t SysArchTerms::choiceCount(int32_t row, bool withTarget) const {
  if (threadErrorPending()) return 0;
  const bool target = hasConstant == 1 && withTarget;
  const int32_t c = isConstantRow(row) && target ? 1 : 0;
  switch (model) {
    case archterm::kDiagVech: return 6 + c;
    case archterm::kDiagBekk: return isLagRow(row) ? 5 : 5 + (target ? 1 : 0);
    case archterm::kCcc: return isExogRow(row) ? 3 : 2 + c;
    default: return 2 + c;
  }
}

int32_t SysArchTerms::choiceOf(int32_t row) const {
  if (threadErrorPending() || !hasRow(row)) return 0;
  const int32_t code = typeCodes[static_cast<size_t>(row)];
  if (model == archterm::kCcc) {
    // Code 2 from the grid and a parsed VT, code 8, both come out as choice 2.
    if (isConstantRow(row)) return code <= 2 ? std::max(code, 0) : 2;
    if (isExogRow(row)) return code >= 2 ? 2 : std::max(code, 0);
    return code > 0 ? 1 : 0;
  }
  if (model == archterm::kDiagBekk && isLagRow(row)) return 2;
  int32_t choice = code;
  switch (code) {
    // Both rank choices share one code, so the flag decides: negative is full rank, 4, otherwise
    // rank 1, 3. setChoice writes the matching pairs.
    case archterm::kRankMatrix: choice = rankFlags[static_cast<size_t>(row)] < 0 ? 4 : 3; break;
    case archterm::kIndefinite: choice = 5; break;
    case archterm::kTarget: choice = model == archterm::kDiagVech ? 6 : 4; break;
    default: break;
  }
  return std::max(choice, 0);
}

// Choices 0 to 2 leave the rank flag as it was, and choiceOf consults it only for kRankMatrix. A
// number outside 0 to 6 changes nothing.
void SysArchTerms::setChoice(int32_t row, int32_t choice) {
  if (threadErrorPending() || !hasRow(row)) return;
  int32_t& code = typeCodes[static_cast<size_t>(row)];
  int32_t& rank = rankFlags[static_cast<size_t>(row)];
  switch (choice) {
    case 0: code = archterm::kNone; break;
    case 1: code = archterm::kScalar; break;
    case 2: code = archterm::kDiag; break;
    case 3: code = archterm::kRankMatrix, rank = 1; break;
    case 4: code = archterm::kRankMatrix, rank = -1; break;
    case 5: code = archterm::kIndefinite, rank = -1; break;
    case 6: code = archterm::kTarget, rank = -1; break;
    default: break;
  }
}

// Returns the stored code for the two diagonal models, but reduces it under CCC: a constant row
// with code 2 or 8 gives kTarget, an exogenous row above 1 gives kDiag, and the rest give 1. A
// missing row gives 0.
int32_t SysArchTerms::effectiveType(int32_t row) const {
  if (threadErrorPending() || !hasRow(row)) return 0;
  const int32_t code = typeCodes[static_cast<size_t>(row)];
  if (model == archterm::kDiagVech || model == archterm::kDiagBekk) return code;
  if (model != archterm::kCcc) return 1;
  if (isConstantRow(row) && code > 1) return archterm::kTarget;
  if (isExogRow(row) && code > 1) return archterm::kDiag;
  return 1;
}

// Takes a type code, not a menu choice, and leaves the rank flag alone.
void SysArchTerms::setType(int32_t row, int32_t code) {
  if (threadErrorPending() || !hasRow(row)) return;
  typeCodes[static_cast<size_t>(row)] = code;
}

// Rebuilds the specification from the rows, leaving out those of type kNone. Under CCC a constant,
// ARCH(1), GARCH(1) and a common regressor x give "@CCC C ARCH(1) GARCH(1) Exog(x,COMMON)". A
// model other than the three handled gives empty text.
vstring& SysArchTerms::specText() const {
  if (threadErrorPending()) return nextTempString().clear();
  const std::vector<std::string> names = tokensOf(exogText);
  size_t nextName = 0;
  auto takeName = [&]() { return nextName < names.size() ? names[nextName++] : std::string(); };
  std::string text;
  if (model == archterm::kCcc) {
    text = "@CCC";
    for (size_t i = 0; i < kinds.size(); ++i) {
      const int32_t code = typeCodes[i];
      const std::string lag = std::to_string(lags[i]);
      // The name is taken even for an absent row, so later rows keep theirs.
      const std::string name = kinds[i] == archterm::kExog ? takeName() : std::string();
      if (code == archterm::kNone) continue;
      switch (kinds[i]) {
        // The CCC grid stores its variance-target choice as 2, a parsed VT as 8.
        case archterm::kConstant: text += code >= 2 ? " C(VT)" : " C"; break;
        case archterm::kArch: text += " ARCH(" + lag + ")"; break;
        case archterm::kTarch: text += " TARCH(" + lag + ")"; break;
        case archterm::kGarch: text += " GARCH(" + lag + ")"; break;
        case archterm::kExog:
          text += " Exog(" + name + "," + (code == archterm::kScalar ? "COMMON)" : "INDIV)");
          break;
        default: break;
      }
    }
    return temp(text);
  }
  if (model != archterm::kDiagVech && model != archterm::kDiagBekk) return nextTempString().clear();
  const bool bekk = model == archterm::kDiagBekk;
  text = bekk ? "@DIAGBEKK" : "@DIAGVECH";
  // BEKK lag terms are written as RANK1 whatever type they hold, so their parenthesis closes here;
  // the others end in a comma and await the type word.
  const std::string lagClose = bekk ? ",RANK1)" : ",";
  for (size_t i = 0; i < kinds.size(); ++i) {
    const int32_t code = typeCodes[i];
    const std::string lag = std::to_string(lags[i]);
    const std::string name = kinds[i] == archterm::kExog ? takeName() : std::string();
    if (code == archterm::kNone) continue;
    std::string piece;
    switch (kinds[i]) {
      case archterm::kConstant: piece = " C("; break;
      case archterm::kArch: piece = " ARCH(" + lag + lagClose; break;
      case archterm::kTarch: piece = " TARCH(" + lag + lagClose; break;
      case archterm::kGarch: piece = " GARCH(" + lag + lagClose; break;
      case archterm::kExog: piece = " Exog(" + name + ","; break;
      default: continue;
    }
    // Marks the pieces already complete, which would otherwise get a second type word and
    // parenthesis.
    const bool closed =
        bekk && (kinds[i] == archterm::kArch || kinds[i] == archterm::kTarch || kinds[i] == archterm::kGarch);
    if (!closed) {
      switch (code) {
        case archterm::kScalar: piece += "Scalar)"; break;
        case archterm::kDiag: piece += "Diag)"; break;
        case archterm::kIndefinite: piece += "INDEF) "; break;
        case archterm::kTarget: piece += "VT)"; break;
        default: piece += rankFlags[i] < 0 ? "FULLRANK)" : "RANK1)"; break;
      }
    }
    // Each piece already starts with a space, so terms are two spaces apart: "@DIAGVECH  C(Scalar)
    // ARCH(1,Scalar)".
    text += " " + piece;
  }
  return temp(text);
}

}  // namespace tamrix
