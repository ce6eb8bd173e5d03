/*
 * Builds the columns of a pool list and reads them back as one stack. fill empties the list, makes
 * one series group per identifier, then sends each token to the AR orders, to an error, to the
 * dummy expansion or to addItem. addItem puts the same item, with the member's identifier filled
 * in, into each group, so that a column number means the same pool series in all of them. valueAt
 * and elementAddress read through those groups and apply each column's lag within the page's
 * observation count, which the constructor takes and fill refreshes.
 */
#include "estimation/pool/pool_list.h"

#include <string>

#include "data/series/series.h"
#include "estimation/pool/pool.h"
#include "objects/page.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kMaxArTerms = 24;
constexpr int32_t kGroupRoom = 30;

// names_ and labels_ are blank-separated lists, so a text with a blank of its own is bracketed to
// mark it as one entry: "X Y" becomes "(X Y)".
std::string bracketed(const std::string& text) {
  return text.find(' ') != std::string::npos ? "(" + text + ")" : text;
}

}  // namespace

PoolList::PoolList(const Pool& pool) : pool_(pool) {
  if (const Page* page = currentPage()) pageObsCount_ = page->obsCount();
}

PoolList::~PoolList() = default;

bool PoolList::fill(const std::string& names, bool add, bool skipTerms) {
  if (threadErrorPending()) return false;
  if (const Page* page = currentPage()) pageObsCount_ = page->obsCount();
  members_.clear();
  arOrders_.clear();
  names_.clear();
  labels_.clear();
  columnCount_ = 0;
  // The groups must exist before the tokens are read, because addItem fails on a list without
  // members.
  for (const std::string& id : pool_.identifiers()) {
    if (pumpMessagesAndCheckBreak() != 0) return false;
    (void)id;
    members_.push_back(std::make_unique<series_list>(kGroupRoom));
  }
  if (members_.empty()) {
    threadErrorSet(errorcode::kNoIdentifiers);
    return false;
  }
  std::string expandText;
  for (const std::string& token : poolTokens(names)) {
    const size_t open = token.find('(');
    const std::string word = asciiUpperCopy(token.substr(0, open));
    if (word == "AR") {
      // Skipped before the checks below, so a skipped AR term is tested neither for its order nor
      // against the limit.
      if (skipTerms) continue;
      if (static_cast<int32_t>(arOrders_.size()) >= kMaxArTerms) {
        threadErrorSet(errorcode::kTooManyArma);
        return false;
      }
      const std::string argument = open == std::string::npos ? std::string() : token.substr(open + 1);
      const int32_t order = vstring(argument.c_str()).toInt();
      if (order <= 0) {
        threadErrorSet(errorcode::kNonPositiveArmaTerm);
        return false;
      }
      arOrders_.push_back(order);
      continue;
    }
    if (word == "MA" || word == "SAR" || word == "SMA") {
      threadErrorSet(errorcode::kArmaInSystem);
      return false;
    }
    if (asciiUpperCopy(token).rfind("@EXPAND(", 0) == 0) {
      // With a handler the item waits until all other tokens have their columns; without one its
      // dummies are added here, in token order.
      if (handler_ != nullptr) {
        expandText += token + " ";
      } else if (!addExpandDummies(token, std::string(), nullptr, nullptr)) {
        return false;
      }
      continue;
    }
    if (!addItem(token, token, add)) return false;
  }
  if (!expandText.empty() && !expandItems(expandText)) return false;
  filled_ = true;
  return true;
}

bool PoolList::addItem(const std::string& item, const std::string& label, bool add) {
  if (threadErrorPending() || members_.empty()) return false;
  const int32_t before = columnCount_;
  const std::vector<std::string> ids = pool_.identifiers();
  for (size_t i = 0; i < members_.size() && i < ids.size(); ++i) {
    if (pumpMessagesAndCheckBreak() != 0) return false;
    std::string text = item;
    if (!pool_.substituteId(text, ids[i], true, true)) return false;
    (void)members_[i]->addSpecItem(vstring(text.c_str()), add, true, -1, true, 1, false, false, true, false);
    if (threadErrorPending()) return false;
  }
  columnCount_ = members_.front()->count();
  // One new column keeps the item as typed, with its "?" mark. Several are named from the first
  // member's group: going from 2 to 5 columns names columns 2, 3 and 4.
  if (columnCount_ - before == 1) {
    names_ += bracketed(item) + " ";
    labels_ += bracketed(label) + " ";
  } else {
    for (int32_t c = before; c < columnCount_; ++c) {
      const std::string text(members_.front()->memberText(c).view());
      names_ += text + " ";
      labels_ += text + " ";
    }
  }
  return true;
}

std::string PoolList::nameAt(int32_t n) const {
  const std::vector<std::string> tokens = poolTokens(names_);
  return n >= 0 && n < static_cast<int32_t>(tokens.size()) ? tokens[static_cast<size_t>(n)] : std::string();
}

double PoolList::valueAt(int32_t member, int32_t column, int32_t observation) const {
  const series_list& group = memberGroup(member);
  const auto* s = dynamic_cast<const series*>(group.memberAt(column));
  if (s == nullptr) return NA;
  // A lag of -1 at observation 5 reads observation 4; at observation 0 it gives -1, which is off
  // the page, so the result is NA.
  const int32_t at = observation + group.memberLag(column);
  if (at < 0 || at >= pageObsCount_) return NA;
  return s->valueAt(at);
}

const double* PoolList::elementAddress(int32_t column, int32_t row) const {
  if (pageObsCount_ <= 0 || row < 0 || row >= stackedRowCount()) return nullptr;
  // With 10 observations per page, row 23 is observation 3 of member 2. The lag moves only within
  // that member's block, so it cannot reach a neighbour's values; off the page the result is null.
  const int32_t member = row / pageObsCount_;
  const series_list& group = memberGroup(member);
  const auto* s = dynamic_cast<const series*>(group.memberAt(column));
  const int32_t at = row % pageObsCount_ + group.memberLag(column);
  if (s == nullptr || at < 0 || at >= pageObsCount_) return nullptr;
  return s->elementSpan().data() + at;
}

// Stops at the first group that fails; a list without members passes.
bool PoolList::allNumeric(bool report) const {
  for (const auto& m : members_)
    if (!m->checkAllNumeric(report, false)) return false;
  return true;
}

}  // namespace tamrix
