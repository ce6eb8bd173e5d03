#pragma once

#include "runtime/error_codes.h"
// The stacked list of pool series that estimation, statistics and the
// stacked matrix work on: one member group per cross-section member, in
// identifier order, member group i holding the series of member i, one
// column per pool series. AR terms of the list are kept as orders, not as
// columns.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tamrix {

class Pool;
class PoolHandler;
class series_list;

class PoolList {
 public:
  explicit PoolList(const Pool& pool);
  ~PoolList();
  PoolList(const PoolList&) = delete;
  PoolList& operator=(const PoolList&) = delete;

  // Fills the member groups from a list of pool series; AR(n) terms become
  // orders unless skipTerms is set. Error 446 without identifiers, 85 for MA,
  // SAR or SMA terms, 30 past 24 AR terms, 430 for an order below 1.
  bool fill(const std::string& names, bool add, bool skipTerms);
  // One item (with "?" and @INGRP substituted per member) into every member
  // group; a group or wildcard item adds several columns.
  bool addItem(const std::string& item, const std::string& label, bool add);

  // An estimation list: its @EXPAND items are expanded after its other
  // items, over the observations where the handler's variables have values.
  void setHandler(const PoolHandler* handler) { handler_ = handler; }
  // The dummy items of one @EXPAND item: one per distinct combination of
  // the key series across the members, narrowed by the variables and
  // instruments given (either may be null); errors 1063, 1064, 1065, 500.
  bool addExpandDummies(const std::string& item, const std::string& sampleText, const PoolList* variables,
                        const PoolList* instruments);
  // The @EXPAND items an estimation list collected, over the handler's texts.
  bool expandItems(const std::string& items);

  int32_t memberCount() const { return static_cast<int32_t>(members_.size()); }
  int32_t columnCount() const { return columnCount_; }
  series_list& memberGroup(int32_t i) const { return *members_[static_cast<size_t>(i)]; }
  const std::string& names() const { return names_; }
  const std::string& labels() const { return labels_; }
  // The n-th name of `names` (from 0); empty past the end.
  std::string nameAt(int32_t n) const;
  const std::vector<int32_t>& arOrders() const { return arOrders_; }
  bool filled() const { return filled_; }
  // The value of column c of member i at a page observation, its lag
  // applied; NA outside the page.
  double valueAt(int32_t member, int32_t column, int32_t observation) const;
  // Row r of the stack is observation r mod the page count of member r div it.
  int32_t stackedRowCount() const { return pageObsCount_ * memberCount(); }
  const double* elementAddress(int32_t column, int32_t row) const;
  bool allNumeric(bool report) const;

 private:
  const Pool& pool_;
  const PoolHandler* handler_ = nullptr;
  std::vector<std::unique_ptr<series_list>> members_;
  int32_t columnCount_ = 0;
  int32_t pageObsCount_ = 0;
  std::string names_;
  std::string labels_;
  std::vector<int32_t> arOrders_;
  bool filled_ = false;
};

}  // namespace tamrix
