#pragma once
// The classification of a sample's observations by one or more series, as
// the tests and statistics by classification and the tabulations build it:
// one dimension per classifier in list order, named by its upper-cased
// text; a numeric classifier without a value map or date format grouped
// into interval bins when it has too many distinct values or too few
// observations per value; empty categories removed. The caller makes the
// map over its sample (with the NA narrowing it wants) and confirms the
// map's size afterwards (confirmTabulationSize).

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class CategoryMoments;
class TabulationMap;
class sample;
class series;
class series_list;
class var_list;
struct EqualityTestOptions;

// The classification settings with their limits evaluated.
struct ClassificationSettings {
  bool distinctCheck = true;
  int32_t maxDistinct = 100;
  bool avgCheck = true;
  double minAverage = 2;
  int32_t binCount = 5;
  // Observations in the NA category of any dimension leave the map, and the
  // NA categories go (the cross tabulation, when NA is not a category).
  bool dropNACategories = false;
};

ClassificationSettings classificationSettingsOf(const EqualityTestOptions& options);

// Adds the classifiers' dimensions to the map and builds the title (the
// upper-cased texts joined with " and "). Errors: a member that is not a
// series (805), 628, 29 when dropping the NA categories leaves no
// observation, a break between dimensions. False with the error pending.
[[nodiscard]] bool classifyByMembers(TabulationMap& map, series_list& classifiers,
                                     const ClassificationSettings& settings, int32_t observationCount,
                                     std::string& title);

// The series' name, upper-cased; a member's text (name or expression),
// upper-cased.
std::string seriesUpperName(const series& s);
std::string memberUpperText(const var_list& list, int32_t i);

// One category per member series of the group over the sample's
// observations, each member's values at its own lag, with the optional
// weights and the column kind of CategoryMoments::accumulateColumns; the
// members' texts become the labels.
void fillFromGroupMembers(CategoryMoments& record, series_list& group, sample& smpl,
                          std::span<const double> weights, int32_t kind);

}  // namespace tamrix
