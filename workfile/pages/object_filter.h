#pragma once
// The selection of objects a holder's window lists (every page owns one):
// object types by their type codes and name patterns ("*" any run, "?" one
// character, letters without case, only the first word taking part). A new
// filter lets everything through. The one-line description of an active
// filter reads, for example, `name matches "x*" "y*" and type=series`.
//
// Also here: @WLOOKUP, the names of the objects that patterns name over pages
// and databases.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "runtime/text/vstring.h"

namespace tamrix {

class object;

// Type codes that have a flag of their own (0 .. 45); code 0's flag also
// marks that every type is included.
inline constexpr int32_t kFilterTypeFlags = 46;
inline constexpr int32_t kFilterOptionFlags = 6;
inline constexpr int32_t kFilterBoxes = 8;
// The longest first name pattern kept.
inline constexpr int32_t kFirstPatternLength = 24;

// The check boxes of the filter dialog, in order, with their control ids,
// texts and the type codes each stands for.
struct FilterBox {
  int32_t control;
  const char* text;
  std::span<const int32_t> typeCodes;
};
std::span<const FilterBox> filterBoxes();

// What the filter dialog exchanges: the eight boxes, the six hidden option
// flags and the two pattern texts (lower case when shown).
struct FilterDialogValues {
  std::array<bool, kFilterBoxes> boxes{};
  std::array<int32_t, kFilterOptionFlags> options{};
  std::string namePatterns;
  std::string descriptionPattern;
};

// The dialog on the template ("OBJ_FILTER" by default): true for OK. The
// window layer installs it; without one nothing is edited.
using ObjectFilterDialog = std::function<bool(const char* templateName, FilterDialogValues& values)>;
ObjectFilterDialog installObjectFilterDialog(ObjectFilterDialog dialog);

class ObjectFilter {
 public:
  ObjectFilter();

  bool matches(const object& o) const;
  // Runs the dialog and takes its answer; false (nothing changed) unless OK.
  bool edit(const char* templateName);
  // The dialog's values for this filter, and the filter from edited values.
  FilterDialogValues dialogValues() const;
  void applyDialogValues(const FilterDialogValues& values);
  // The one-line text of an active filter; empty when it passes everything.
  std::string describe(bool withTypes) const;

  bool passAll() const { return passAll_ != 0; }
  bool includesType(int32_t code) const;
  bool includesEveryType() const { return typeFlags_[0] != 0; }
  const std::string& namePatterns() const { return namePatterns_; }
  const std::string& firstPattern() const { return firstPattern_; }
  int32_t patternCount() const { return patternCount_; }
  const std::string& descriptionPattern() const { return descriptionPattern_; }
  const std::array<int32_t, kFilterOptionFlags>& options() const { return options_; }

 private:
  std::array<int32_t, kFilterTypeFlags> typeFlags_{};
  std::array<int32_t, kFilterOptionFlags> options_{};
  std::string firstPattern_;
  int32_t passAll_ = 1;
  int32_t patternCount_ = 0;
  std::string namePatterns_;
  std::string descriptionPattern_;
};

// @WLOOKUP: the names of the objects the blank-separated patterns name,
// joined by blanks. An element "page\pattern" (or "workfile::page\pattern")
// looks in that page, "database::pattern" in that database, a plain pattern
// in the current page; "C" and "RESID" only when named. The type list holds
// object type words. A failed element leaves the result empty with the error
// pending (20 without a page, 866 for an unknown page).
vstring& wildcardLookup(const vstring& patterns, const vstring& typeList);

// @WQUERY: the names of the database's objects the condition selects, with
// the attributes asked for; empty with the error pending when it fails.
vstring& databaseQuery(const vstring& database, const vstring& condition, const vstring& attributes);

}  // namespace tamrix
