// The panel index built from identifier series of real pages: the cells and
// cross-sections against the groups an ordered map of the key tuples gives,
// the bounds a date identifier gives, and the order, nesting and date
// questions asked before a page is structured.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "matrix/ordering/lag_window.h"
#include "matrix/tests/index_list_support.h"
#include "matrix/tests/object_fakes.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/lag_context.h"
#include "matrix/views/object_views.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "tabulation/multi_key_sort.h"
#include "tabulation/object_dispatch.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/identifier_order.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"
#include "workfile/tests/page_dates.h"

namespace tamrix {
namespace {

using testing::k20010101;

// Day numbers (0001-01-01 = 0) from Python's date.toordinal() - 1.
constexpr int32_t k20020101 = 730850;
constexpr int32_t k20030101 = 731215;
constexpr int32_t k20040101 = 731580;
constexpr int32_t k20050101 = 731946;
constexpr int32_t k20031231 = 731579;
constexpr int32_t k20051231 = 732310;
constexpr int32_t kLastMsOfDay = kMsPerDay - 1;

// Opens pages for a test and closes them again, restoring the current page.
class PanelIndexTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = activePage();
    openBefore_ = openWorkbooks().size();
  }
  void TearDown() override {
    while (openWorkbooks().size() > openBefore_) closeWorkbook(openWorkbooks().back());
    (void)setActivePage(previous_);
    ThreadErrorFixture::TearDown();
  }
  static workfile& page(const char* spec) {
    workbook* book = createPageFromSpec(nullptr, vstring(spec), vstring(), vstring(), false, 0, nullptr);
    EXPECT_NE(book, nullptr);
    return *book->currentPage();
  }
  static workfile& undated(int32_t n) {
    workbook* book = createUndatedPage(nullptr, n, 0, vstring(), vstring());
    EXPECT_NE(book, nullptr);
    return *book->currentPage();
  }
  static series* numeric(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) (void)s->setValueAt(static_cast<int32_t>(i), values[i]);
    return s;
  }
  static seriesAlpha* alpha(const char* name, const std::vector<std::string>& texts) {
    seriesAlpha* s = seriesAlpha::constructNamed(12, vstring(name), true, true);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) (void)s->setTextAt(static_cast<int32_t>(i), texts[i], true);
    return s;
  }
  // Structures the page by the list (outermost first).
  static WFIrregular& structure(workfile& p, std::vector<nobject*> list, int32_t dateSlot) {
    WFStructure& st = p.structure();
    WFIrregular& ids = st.ensureIrregular();
    EXPECT_TRUE(ids.setIdentifiers(list, dateSlot));
    EXPECT_TRUE(ids.buildPanelIndex());
    st.setIndexed(true);
    return ids;
  }

  // An undated page of `sections` cross-sections of `size` observations,
  // structured by a cross-section and a period identifier.
  static workfile& panelOf(int32_t sections, int32_t size) {
    workfile& p = undated(sections * size);
    std::vector<double> cross, period;
    for (int32_t i = 0; i < sections * size; ++i) {
      cross.push_back(i / size + 1);
      period.push_back(i % size + 1);
    }
    structure(p, {numeric("CROSS", cross), numeric("PERIOD", period)}, -1);
    return p;
  }

  workfile* previous_ = nullptr;
  size_t openBefore_ = 0;
};

// Random tables of an alpha and a numeric identifier (ties, NA, sometimes a
// constant outermost one), sorted as a page structured by them would be:
// every observation's cross-section and the cross-section ends must follow
// the groups of the outer key pairs.
TEST_F(PanelIndexTest, CrossSectionsFollowTheGroupsOfTheOuterKeys) {
  std::mt19937 rng(20261218);
  const char* words[] = {"ant", "bee", "beetle", "cat", "dog"};
  for (int round = 0; round < 12; ++round) {
    const bool constantOuter = round % 4 == 3;
    const int32_t n = 20 + static_cast<int32_t>(rng() % 60);
    // (outer text, middle number, inner number); NA numbers sort first.
    using Key = std::tuple<std::string, double, double>;
    std::vector<Key> rows;
    for (int32_t i = 0; i < n; ++i) {
      const std::string outer = constantOuter ? "same" : words[rng() % 5];
      const double middle = rng() % 7 == 0 ? -1e300 : static_cast<double>(rng() % 4);
      rows.emplace_back(outer, middle, static_cast<double>(rng() % 1000));
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const auto m = static_cast<int32_t>(rows.size());

    workfile& p = undated(m);
    std::vector<std::string> outer;
    std::vector<double> middle, inner;
    std::map<std::pair<std::string, double>, int32_t> groupOf;
    for (const Key& k : rows) {
      outer.push_back(std::get<0>(k));
      middle.push_back(std::get<1>(k) == -1e300 ? NA : std::get<1>(k));
      inner.push_back(std::get<2>(k));
      groupOf.emplace(std::make_pair(std::get<0>(k), std::get<1>(k)), 0);
    }
    int32_t g = 0;
    for (auto& [key, number] : groupOf) number = g++;
    std::vector<int32_t> wantEnds;
    for (int32_t i = 0; i < m; ++i) {
      const auto key = [&](int32_t j) { return std::make_pair(std::get<0>(rows[j]), std::get<1>(rows[j])); };
      if (i + 1 == m || key(i) != key(i + 1)) wantEnds.push_back(i);
    }

    WFIrregular& ids = structure(p, {alpha("NAME", outer), numeric("CODE", middle), numeric("T", inner)}, -1);
    ASSERT_NE(ids.panelIndex(), nullptr) << round;
    EXPECT_EQ(ids.sectionEnds(), wantEnds) << round;
    EXPECT_EQ(ids.sectionCount(), static_cast<int32_t>(groupOf.size()));
    EXPECT_EQ(ids.sortedByOuterId(), !constantOuter && groupOf.begin()->first.first != outer.back());
    int32_t previousSection = -1, previousGroup = -1;
    for (int32_t i = 0; i < m; ++i) {
      const int32_t group = groupOf.at({std::get<0>(rows[i]), std::get<1>(rows[i])});
      const int32_t section = ids.crossSectionOf(i);
      if (group == previousGroup) {
        EXPECT_EQ(section, previousSection) << round << " obs " << i;
        EXPECT_NE(ids.periodOf(i), ids.periodOf(i - 1));
      } else {
        EXPECT_GT(section, previousSection) << round << " obs " << i;
      }
      EXPECT_EQ(p.structure().sameCrossSection(i, -1), group == previousGroup);
      previousSection = section;
      previousGroup = group;
    }
    // Levels: distinct inner values, (middle incl. NA) and outer texts.
    std::set<double> inners(inner.begin(), inner.end());
    std::set<std::string> outers(outer.begin(), outer.end());
    EXPECT_EQ(ids.idLevel(0), static_cast<int32_t>(inners.size()));
    EXPECT_EQ(ids.idLevel(2), static_cast<int32_t>(outers.size()));
    closeWorkbook(openWorkbooks().back());
  }
}

// Day number (0001-01-01 = 0) of 1 January of a year, by the civil calendar.
int32_t firstDayOf(int32_t year) {
  const std::chrono::sys_days day =
      std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{1}, std::chrono::day{1}};
  return static_cast<int32_t>(day.time_since_epoch().count()) + 719162;
}

// Random identifier tables of an alpha name, a numeric code and an inner
// identifier (a date or a number), outermost first, with ties, NA in every
// kind and sometimes a constant outermost identifier; the page in random
// order or sorted by the keys. The index must give every observation the
// cross-section of its (name, code) group as an ordered map of the tuples
// ranks them (NA first), the period of its inner value among the distinct
// inner values, and cross-section ends where the group changes between
// neighbouring observations.
TEST_F(PanelIndexTest, PanelIndexAgreesWithAnOrderedMapOfTheKeyTuples) {
  std::mt19937 rng(75);
  const char* words[] = {"ant", "bee", "beetle", "cat", "dog", "eel"};
  constexpr double kNaKey = -std::numeric_limits<double>::infinity();  // NA sorts first
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const bool constantOuter = round % 5 == 4;
    const bool byDate = round % 2 == 0;
    const bool sortedPage = round % 4 < 2;
    const bool naNames = round % 3 == 0;
    const int32_t n = 40 + static_cast<int32_t>(rng() % 160);
    using Outer = std::pair<std::string, double>;  // (name, code); "" and kNaKey for NA
    struct Row {
      Outer outer;
      double inner;  // the year of a date, or the number; kNaKey for NA
      double value;  // what the inner identifier series holds
    };
    std::vector<Row> rows;
    for (int32_t i = 0; i < n; ++i) {
      Row r;
      r.outer.first = constantOuter ? "same" : (naNames && rng() % 11 == 0 ? "" : words[rng() % 6]);
      r.outer.second = rng() % 9 == 0 ? kNaKey : static_cast<double>(rng() % 4);
      if (rng() % 13 == 0) {
        r.inner = kNaKey;
        r.value = NA;
      } else if (byDate) {
        const int32_t year = 1995 + static_cast<int32_t>(rng() % 9);
        r.inner = year;
        r.value = firstDayOf(year) + static_cast<double>(rng() % 365);  // any day of that year
      } else {
        r.inner = static_cast<double>(rng() % 12);
        r.value = r.inner;
      }
      rows.push_back(r);
    }
    if (sortedPage) {
      std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::tie(a.outer, a.inner) < std::tie(b.outer, b.inner);
      });
    }

    std::map<Outer, int32_t> sectionRank;
    std::map<double, int32_t> periodRank;
    for (const Row& r : rows) {
      sectionRank.emplace(r.outer, 0);
      periodRank.emplace(r.inner, 0);
    }
    int32_t k = 0;
    for (auto& entry : sectionRank) entry.second = k++;
    k = 0;
    for (auto& entry : periodRank) entry.second = k++;
    std::vector<int32_t> wantEnds;
    for (int32_t i = 0; i < n; ++i) {
      if (i + 1 == n || rows[static_cast<size_t>(i)].outer != rows[static_cast<size_t>(i + 1)].outer) {
        wantEnds.push_back(i);
      }
    }

    const std::string spec = "a 1990 " + std::to_string(1989 + n);
    workfile& p = page(spec.c_str());
    std::vector<std::string> names;
    std::vector<double> codes, inner;
    for (const Row& r : rows) {
      names.push_back(r.outer.first);
      codes.push_back(r.outer.second == kNaKey ? NA : r.outer.second);
      inner.push_back(r.value);
    }
    WFIrregular& ids =
        structure(p, {alpha("NAME", names), numeric("CODE", codes), numeric(byDate ? "DATEID" : "T", inner)},
                  byDate ? 0 : -1);
    ASSERT_NE(ids.panelIndex(), nullptr);
    EXPECT_EQ(ids.idLevel(0), static_cast<int32_t>(periodRank.size()));
    EXPECT_EQ(ids.sectionEnds(), wantEnds);
    EXPECT_EQ(ids.sectionCount(), static_cast<int32_t>(wantEnds.size()));
    // The outer ranks as mixed-radix numbers of the name and code levels.
    std::set<std::string> nameLevels;
    std::set<double> codeLevels;
    for (const Row& r : rows) {
      nameLevels.insert(r.outer.first);
      codeLevels.insert(r.outer.second);
    }
    EXPECT_EQ(ids.idLevel(1), static_cast<int32_t>(codeLevels.size()));
    EXPECT_EQ(ids.idLevel(2), static_cast<int32_t>(nameLevels.size()));
    for (int32_t i = 0; i < n; ++i) {
      const Row& r = rows[static_cast<size_t>(i)];
      const auto nameLevel =
          static_cast<int32_t>(std::distance(nameLevels.begin(), nameLevels.find(r.outer.first)));
      const auto codeLevel =
          static_cast<int32_t>(std::distance(codeLevels.begin(), codeLevels.find(r.outer.second)));
      EXPECT_EQ(ids.crossSectionOf(i), nameLevel * static_cast<int32_t>(codeLevels.size()) + codeLevel) << i;
      EXPECT_EQ(ids.periodOf(i), periodRank.at(r.inner)) << i;
      for (int32_t j = std::max(0, i - 3); j < i; ++j) {
        const Row& q = rows[static_cast<size_t>(j)];
        const bool sameGroup = q.outer == r.outer;
        EXPECT_EQ(ids.crossSectionOf(j) == ids.crossSectionOf(i), sameGroup) << j << " " << i;
        EXPECT_EQ(ids.crossSectionOf(j) < ids.crossSectionOf(i),
                  sectionRank.at(q.outer) < sectionRank.at(r.outer))
            << j << " " << i;
      }
    }
    // The outermost identifier ascends in observation order only on sorted
    // pages of more than one name and no NA name.
    const bool outerHasNA = nameLevels.count("") != 0;
    EXPECT_EQ(ids.sortedByOuterId(), sortedPage && nameLevels.size() > 1 && !outerHasNA);
    closeWorkbook(openWorkbooks().back());
  }
}

// Two annual cross-sections 2001-2003 and 2002-2005 by a date identifier.
TEST_F(PanelIndexTest, DateIdentifierGivesBoundsAndRegularSections) {
  workfile& p = page("a 2001 2007");
  const double d[] = {k20010101, k20020101, k20030101, k20020101, k20030101, k20040101, k20050101};
  series* cross = numeric("CROSS", {1, 1, 1, 2, 2, 2, 2});
  series* date = numeric("DATEID", std::vector<double>(std::begin(d), std::end(d)));
  WFIrregular& ids = structure(p, {cross, date}, 0);
  WFStructure& st = p.structure();
  EXPECT_EQ(st.dateIdSeries(), date);
  EXPECT_EQ(ids.idLevel(0), 5) << "five distinct years";
  EXPECT_EQ(ids.idLevel(1), 2);
  EXPECT_EQ(ids.sectionEnds(), (std::vector<int32_t>{2, 6}));
  EXPECT_EQ(date->stateFlags(), 135);
  st.computeBounds();
  EXPECT_EQ(st.firstDate(), (DatePair{k20010101, 0}));
  EXPECT_EQ(st.latestStart(), (DatePair{k20020101, 0}));
  EXPECT_EQ(st.earliestEnd(), (DatePair{k20031231, kLastMsOfDay}));
  EXPECT_EQ(st.lastDate(), (DatePair{k20051231, kLastMsOfDay}));
  EXPECT_EQ(ids.checkRegularSections(), 1);
  // Identifier series are the page's now: they refuse new values.
  EXPECT_EQ(date->setValueAt(5, k20050101), 0);
  EXPECT_EQ(currentThreadErrorCode(), 481);
  threadErrorClear();
}

// SMPL on a dated panel whose cross-sections start and end at different
// dates (2001-2003 and 2002-2005): every pair is resolved in each
// cross-section by its own dates.
TEST_F(PanelIndexTest, SamplePairsResolvePerCrossSection) {
  workfile& p = page("a 2001 2007");
  const double d[] = {k20010101, k20020101, k20030101, k20020101, k20030101, k20040101, k20050101};
  series* cross = numeric("CROSS", {1, 1, 1, 2, 2, 2, 2});
  series* date = numeric("DATEID", std::vector<double>(std::begin(d), std::end(d)));
  (void)structure(p, {cross, date}, 0);
  p.structure().computeBounds();
  ActivePageScope scope(&p);
  struct Case {
    const char* text;
    std::vector<int32_t> included;  // empty: a range error inside 1054
  };
  const Case cases[] = {
      {"2002 2003", {0, 1, 1, 1, 1, 0, 0}},
      {"@FIRST @FIRST+1", {1, 1, 0, 1, 1, 0, 0}},
      {"@LAST-1 @LAST", {0, 1, 1, 0, 0, 1, 1}},
      {"@ALL", {1, 1, 1, 1, 1, 1, 1}},
      // The first cross-section ends before 2004.
      {"2004 2005", {0, 0, 0, 0, 0, 1, 1}},
      // 2001 lies before the second cross-section, 2005 after the first.
      {"2001 2001 2005 2005", {1, 0, 0, 0, 0, 0, 1}},
      {"2006 2007", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sample smpl(p.range());
    smpl.setFromText(vstring(c.text), 0, false);
    if (c.included.empty()) {
      EXPECT_EQ(currentThreadErrorCode(), 1054) << "a failed sample text";
      EXPECT_NE(std::string(threadErrorRecord().detail.view()).find("Range Error"), std::string::npos)
          << threadErrorRecord().detail.view();
      threadErrorClear();
      continue;
    }
    ASSERT_EQ(currentThreadErrorCode(), 0);
    std::vector<int32_t> included;
    for (int32_t i = 0; i < 7; ++i) included.push_back(smpl.isIncluded(i) ? 1 : 0);
    EXPECT_EQ(included, c.included);
  }
}

TEST_F(PanelIndexTest, RegularSectionsNeedConsecutiveDatesInTwoOrMoreSections) {
  struct Case {
    const char* what;
    std::vector<double> cross, dates;
    int32_t sections, regular;
  };
  const Case cases[] = {
      {"a gap in the second cross-section", {1, 1, 2, 2}, {k20010101, k20020101, k20010101, k20030101}, 2, 0},
      {"one cross-section of consecutive years", {1, 1, 1}, {k20010101, k20020101, k20030101}, 1, 0},
      {"two consecutive cross-sections", {1, 1, 2}, {k20010101, k20020101, k20040101}, 2, 1},
  };
  for (const Case& c : cases) {
    const std::string spec = "a 2001 " + std::to_string(2000 + c.cross.size());
    workfile& p = page(spec.c_str());
    WFIrregular& ids = structure(p, {numeric("CROSS", c.cross), numeric("DATEID", c.dates)}, 0);
    EXPECT_EQ(ids.sectionCount(), c.sections) << c.what;
    EXPECT_EQ(ids.checkRegularSections(), c.regular) << c.what;
    closeWorkbook(openWorkbooks().back());
  }
}

TEST_F(PanelIndexTest, BalancedPanelFromDateAndCrossIdentifiers) {
  workfile& p = page("a 2001 2006");
  for (const int32_t n : {0, 4, -1}) {
    EXPECT_FALSE(p.structure().createDateAndCrossIds(n)) << n;
    EXPECT_EQ(currentThreadErrorCode(), 500) << n;
    threadErrorClear();
    EXPECT_EQ(p.findObject(vstring("DATEID"), 0, false), nullptr);
    EXPECT_EQ(p.findObject(vstring("CROSSID"), 0, false), nullptr);
    EXPECT_FALSE(p.structure().isIndexed());
  }
  ASSERT_TRUE(p.structure().createDateAndCrossIds(2));
  const WFStructure& st = p.structure();
  const auto* date = dynamic_cast<const series*>(p.findObject(vstring("DATEID"), 0, false));
  const auto* cross = dynamic_cast<const series*>(p.findObject(vstring("CROSSID"), 0, false));
  ASSERT_NE(date, nullptr);
  ASSERT_NE(cross, nullptr);
  const double years[] = {k20010101, k20020101, k20030101};
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(date->valueAt(i), years[i % 3]) << i;
    EXPECT_EQ(cross->valueAt(i), i / 3 + 1) << i;
  }
  EXPECT_TRUE(st.isIndexed());
  EXPECT_TRUE(st.isDatedById());
  EXPECT_EQ(st.dateIdSeries(), date);
  EXPECT_EQ(st.crossSectionCount(), 2);
  EXPECT_TRUE(st.irregular()->regularSections());
  EXPECT_FALSE(st.sameCrossSection(2, 1));
  EXPECT_EQ(st.latestStart(), (DatePair{k20010101, 0}));
  EXPECT_EQ(st.earliestEnd(), (DatePair{k20031231, kLastMsOfDay}));
}

TEST_F(PanelIndexTest, DateSeriesFromIdentifierTexts) {
  workfile& p = undated(3);
  const series* texts = alpha("WHEN", {"15/03/2001", "20/04/2001", "31/12/2002"});
  const series* words = alpha("WORDS", {"red", "green", "blue"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const series* one[] = {texts};
  series* dates = dateSeriesFromList(one, vstring("WHENDATE"), 0.9, false);
  ASSERT_NE(dates, nullptr) << currentThreadErrorCode();
  EXPECT_EQ(std::string(dates->name()), "WHENDATE");
  EXPECT_EQ(dates->valueAt(0), 730558) << "15 March 2001";
  EXPECT_EQ(dates->valueAt(1), 730594) << "20 April 2001";
  EXPECT_EQ(dates->valueAt(2), 731214) << "31 December 2002";
  const series* none[] = {words};
  EXPECT_EQ(dateSeriesFromList(none, vstring("NODATE"), 0.9, false), nullptr);
  EXPECT_EQ(p.findObject(vstring("NODATE"), 0, false), nullptr);
  threadErrorClear();
}

// Labels of a page indexed by an alpha country, a value-mapped region code
// and a plain year number (outermost first).
TEST_F(PanelIndexTest, LabelsOfAlphaMappedAndNumericIdentifiers) {
  workfile& p = undated(4);
  seriesAlpha* country = alpha("COUNTRY", {"Norway", "Norway", "Zimbabwe", "Zimbabwe"});
  series* region = numeric("REGION", {1, 1, 2, 2});
  series* year = numeric("YEAR", {1990, 1991, 1990, 1991});
  ValMap* names = ValMap::constructNamed(vstring("REGIONS"), true, true);
  ASSERT_NE(names, nullptr);
  ASSERT_TRUE(names->addEntry(vstring("1"), vstring("North"), false, false));
  ASSERT_TRUE(names->addEntry(vstring("2"), vstring("Southern Africa"), false, false));
  names->rebuildIndexes();
  region->setValMap(names);
  structure(p, {country, region, year}, -1);
  const WFStructure& st = p.structure();
  EXPECT_EQ(testing::str(st.idValueLabel(2, 0)), "Norway");
  EXPECT_EQ(testing::str(st.idValueLabel(1, 2)), "Southern Africa");
  EXPECT_EQ(testing::str(st.idValueLabel(0, 3)), "1991");
  EXPECT_EQ(testing::str(st.obsLabel(1, false)), "Norway - North - 1991");
  EXPECT_EQ(testing::str(st.obsLabel(1, true)), "Norway - North");
  EXPECT_EQ(testing::str(st.crossSectionLabel(1)), "Zimbabwe - Southern Africa");
  EXPECT_EQ(testing::str(st.crossSectionLabel(2)), "");
  vstring widest;
  st.widestLabel(widest);
  EXPECT_EQ(testing::str(widest), "Zimbabwe - Southern Africa - 1990");
  region->setValMap(nullptr);
}

TEST_F(PanelIndexTest, WithoutDateIdentifierBoundsAreObservationNumbers) {
  workfile& p = undated(4);
  structure(p, {numeric("ID", {1, 2, 3, 4})}, -1);
  WFStructure& st = p.structure();
  st.computeBounds();
  EXPECT_EQ(st.dateIdSeries(), nullptr);
  EXPECT_EQ(st.firstDate(), dateOfCalendarParts(kUndatedCode, 1, 0, 0));
  EXPECT_EQ(st.lastDate(), dateOfCalendarParts(kUndatedCode, 4, 0, 0));
  EXPECT_TRUE(p.structure().irregular()->sortedByOuterId());
}

TEST_F(PanelIndexTest, FailedBuildLeavesNoIndex) {
  workfile& p = undated(3);
  WFIrregular& ids = structure(p, {numeric("ID", {1, 2, 3})}, -1);
  ASSERT_NE(ids.panelIndex(), nullptr);
  threadErrorSet(628);
  EXPECT_FALSE(ids.buildPanelIndex()) << "nothing happens while an error is pending";
  threadErrorClear();
  std::vector<nobject*> tooMany(9, numeric("OTHER", {1, 2, 3}));
  EXPECT_FALSE(ids.setIdentifiers(tooMany, -1));
  EXPECT_EQ(ids.idCount(), 1);
}

TEST_F(PanelIndexTest, OrderOfAlphaAndNumericIdentifiers) {
  undated(5);
  struct Case {
    std::vector<std::string> texts;
    int32_t flags, ties, place;
  };
  const Case cases[] = {
      {{"a", "b", "b", "c", "d"}, runorder::kAscending, 1, missingplace::kNone},
      {{"", "", "d", "c", "a"}, runorder::kDescending, 1, missingplace::kAtStart},
      {{"a", "", "c", "d", "e"}, 0, 0, missingplace::kInside},
      {{"x", "x", "x", "x", "x"}, runorder::kAscending | runorder::kDescending, 4, missingplace::kNone},
  };
  int32_t k = 0;
  for (const Case& c : cases) {
    seriesAlpha* s = alpha(("A" + std::to_string(k++)).c_str(), c.texts);
    int32_t ties = -1, place = -1;
    EXPECT_EQ(checkIdentifierOrder(*s, {}, &ties, &place, nullptr), c.flags) << c.texts[0];
    EXPECT_EQ(place, c.place);
    if (c.flags != 0) {
      EXPECT_EQ(ties, c.ties);
    }
  }
  series* x = numeric("X", {1, 2, 2, 3, NA});
  int32_t ties = 0, place = 0;
  std::vector<int32_t> runs;
  EXPECT_EQ(checkIdentifierOrder(*x, {}, &ties, &place, &runs), runorder::kAscending);
  EXPECT_EQ(place, missingplace::kAtEnd);
  EXPECT_EQ(runs, (std::vector<int32_t>{1, 2, 1, 1}));
}

TEST_F(PanelIndexTest, NestedIdentifiersAndDuplicateDates) {
  workfile& p = undated(6);
  series* region = numeric("REGION", {1, 1, 1, 2, 2, 2});
  series* state = numeric("STATE", {10, 10, 11, 20, 20, 21});  // repeats REGION's groups and more
  series* year = numeric("YEAR", {k20010101, k20020101, k20010101, k20010101, k20030101, k20010101});
  MultiKeySort sort = MultiKeySort::fromCount(6, false);
  bool later = false, earlier = false;
  int32_t which = -1;
  series* list[] = {region, state, year};
  EXPECT_TRUE(findNestedIdentifiers(list, sort, later, earlier, which));
  EXPECT_TRUE(later) << "REGION adds no group once STATE is a key";
  EXPECT_EQ(which, 0);
  EXPECT_FALSE(earlier);

  series* pair[] = {region, state};
  EXPECT_FALSE(findNestedIdentifiers(pair, sort, later, earlier, which)) << "STATE 10 twice in REGION 1";

  // Sorted by STATE and YEAR: STATE 20 has 2001 and 2003 (one gap).
  MultiKeySort byStateYear = MultiKeySort::fromCount(6, false);
  byStateYear.addVector(*state, false, 0);
  byStateYear.addVector(*year, false, 0);
  std::vector<double> dates(6);
  for (int32_t i = 0; i < 6; ++i) dates[static_cast<size_t>(i)] = year->valueAt(i);
  int32_t duplicates = -1;
  int64_t gaps = -1;
  bool starts = false;
  const FrequencyCalendar& annual = page("a 2000 2010").structure().calendar();
  EXPECT_TRUE(countDateDuplicatesAndGaps(duplicates, gaps, starts, dates, byStateYear, annual));
  EXPECT_EQ(duplicates, 0);
  EXPECT_EQ(gaps, 1);
  EXPECT_TRUE(starts);
  // By REGION alone 2001 occurs twice in each region; a mid-year date is not a period start.
  dates[1] = k20010101 + 100;
  MultiKeySort byRegion = MultiKeySort::fromCount(6, false);
  byRegion.addVector(*region, false, 0);
  byRegion.addVector(*year, false, 0);
  EXPECT_FALSE(countDateDuplicatesAndGaps(duplicates, gaps, starts, dates, byRegion, annual));
  EXPECT_EQ(duplicates, 3);
  EXPECT_FALSE(starts);
  (void)p;
}

// The matrix engine's kernels take the page's lag rule as ILagContext: on a
// page structured by identifiers lags stop at the ends of cross-sections.

using testing::List;
using testing::seriesOver;

TEST_F(PanelIndexTest, LagWindowDropsTheFirstObservationOfEachCrossSection) {
  const ILagContext& page = panelOf(3, 5).structure();
  List list = List::upTo(15);
  EXPECT_EQ(excludeIndicesByLagContext(list.view, list.view, page, LagRange{0, -1}, 0), 3);
  EXPECT_EQ(list.entries(), (std::vector<int32_t>{1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14}));

  // The same rules through a lagged series: offset -1 moves the window.
  std::vector<double> data(15, 1.0);
  ObjectDblVector lagged = seriesOver(data);
  lagged.observationOffset = -1;
  lagged.lagContext = &page;
  List viaSeries = List::upTo(15);
  EXPECT_EQ(lagged.excludeIndicesOutsideLagRange(viaSeries.view, viaSeries.view, LagRange{0, 0}, 0), 3);
  EXPECT_EQ(viaSeries.entries(), list.entries());
  lagged.lagContext = nullptr;
  List byLength = List::upTo(15);
  EXPECT_EQ(lagged.excludeIndicesOutsideLagRange(byLength.view, byLength.view, LagRange{0, 0}, 0), 1);
  EXPECT_EQ(byLength.store[0], 1);
}

TEST_F(PanelIndexTest, TheActivePagesLagRulesDecideTheObjectWindowStep) {
  // Two cross-sections of five: the window of lag 1 drops the first
  // observation of each.
  workfile& panel = panelOf(2, 5);
  ActivePageScope scope(&panel);
  ASSERT_EQ(activePageLagContext(), static_cast<const ILagContext*>(&panel));
  testing::FakeDataObject ones(testing::ObjectKind::kSeries, {std::vector<double>(10, 1.0)});
  List idx = List::upTo(10);
  EXPECT_EQ(excludeObjectNAInWindow(idx.view, LagRange{0, -1}, ones, 0), 2);
  EXPECT_EQ(idx.entries(), (std::vector<int32_t>{1, 2, 3, 4, 6, 7, 8, 9}))
      << "each cross-section loses its first";
}

TEST_F(PanelIndexTest, ObjectViewsAskThePageWhetherALagIsValid) {
  const ILagContext& panel = panelOf(2, 5).structure();
  ObjectColumnList list;
  list.row = 10;
  list.lagContext = &panel;
  EXPECT_FALSE(list.isValidLag(4, 1)) << "the next observation lies in another cross-section";
  EXPECT_TRUE(list.isValidLag(3, 1));

  ObjectDblVector series;
  series.length = 10;
  series.observationOffset = -2;
  EXPECT_FALSE(series.isValidObservation(1));
  EXPECT_TRUE(series.isValidObservation(2));
  series.lagContext = &panel;
  EXPECT_FALSE(series.isValidObservation(6));
}

// Columns read at their lags, padded with NA on both sides.
struct LaggedColumns {
  static constexpr int32_t kPad = 4;
  std::vector<std::vector<double>> series;
  ObjectColumnList list;

  LaggedColumns(const std::vector<std::vector<double>>& data, const std::vector<int32_t>& lags) {
    const auto count = static_cast<int32_t>(data.size());
    const auto rows = static_cast<int32_t>(data[0].size());
    static_cast<ColumnList&>(list) = ColumnList(rows, count);
    list.lags.allocate(count);
    list.maxLag = INT32_MIN;
    list.minLag = INT32_MAX;
    for (int32_t j = 0; j < count; ++j) {
      std::vector<double> padded(static_cast<size_t>(rows + 2 * kPad), NA);
      std::copy(data[static_cast<size_t>(j)].begin(), data[static_cast<size_t>(j)].end(),
                padded.begin() + kPad);
      series.push_back(std::move(padded));
    }
    for (int32_t j = 0; j < count; ++j) {
      const int32_t lag = lags[static_cast<size_t>(j)];
      list.columns[j] = series[static_cast<size_t>(j)].data() + kPad + lag;
      list.lags[j] = lag;
      list.maxLag = std::max(list.maxLag, lag);
      list.minLag = std::min(list.minLag, lag);
    }
  }
};

// Usable-run codes counted directly: 1 for an unusable observation, else
// minus the number of usable observations just before it (up to -limit).
std::vector<int32_t> directCodes(const ObjectColumnList& list, const std::vector<int32_t>& obs,
                                 int32_t limit) {
  auto usable = [&](int32_t d, int32_t k) {
    if (!list.isValidLag(d, list.minLag + k) || !list.isValidLag(d, list.maxLag + k)) return false;
    for (int32_t j = 0; j < list.count; ++j) {
      if (std::isnan(list.columns[j][d + k])) return false;
    }
    return true;
  };
  std::vector<int32_t> codes;
  for (const int32_t d : obs) {
    if (!usable(d, 0)) {
      codes.push_back(1);
      continue;
    }
    int32_t m = 0;
    while (m < -limit && usable(d, -(m + 1))) ++m;
    codes.push_back(-m);
  }
  return codes;
}

TEST_F(PanelIndexTest, UsableRunLengthsStopAtCrossSectionEnds) {
  const ILagContext& panel = panelOf(3, 6).structure();
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int32_t trial = 0; trial < 64; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<std::vector<double>> data(2, std::vector<double>(18, 1.0));
    for (auto& column : data) {
      for (double& e : column) {
        if (unit(rng) < 0.12) e = NA;
      }
    }
    const std::vector<std::vector<int32_t>> lagChoices = {{-2, 1}, {0, -1}, {1, 2}, {0, 0}};
    const std::vector<int32_t>& lags = lagChoices[static_cast<size_t>(trial % 4)];
    LaggedColumns lagged(data, lags);
    lagged.list.lagContext = &panel;
    std::vector<int32_t> obs;
    for (int32_t d = 0; d < 18; ++d) {
      if (unit(rng) < 0.8) obs.push_back(d);
    }
    if (trial % 5 == 0 && obs.size() > 3) std::swap(obs[1], obs[3]);
    const int32_t limit = -static_cast<int32_t>(trial % 7);
    std::vector<int32_t> codes(obs.size(), 99);
    IntVector cv = IntVector::overData(codes.data(), static_cast<int32_t>(codes.size()));
    const IntVector listed = IntVector::overData(obs.data(), static_cast<int32_t>(obs.size()));
    lagged.list.usableRunLengths(cv, &listed, limit);
    EXPECT_EQ(codes, directCodes(lagged.list, obs, limit));
    // Observation 6 starts a cross-section: a lag of one is never usable there.
    if (lags == std::vector<int32_t>{0, -1}) {
      const auto at = std::find(obs.begin(), obs.end(), 6);
      if (at != obs.end()) {
        EXPECT_EQ(codes[static_cast<size_t>(at - obs.begin())], 1);
      }
    }
  }
}

// Column lists and vectors over object data carry the page's lag rule along:
// a real page of cross-sections of 5 observations.

using testing::FakeDataObject;
using testing::ObjectKind;

std::vector<int32_t> lagsOf(const ObjectColumnList& list) {
  std::vector<int32_t> out;
  for (int32_t j = 0; j < list.count; ++j) out.push_back(list.lags[j]);
  return out;
}

TEST_F(PanelIndexTest, ColumnListsFollowTheirObjectsLagsAndContexts) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6};
  const ILagContext& panel = panelOf(2, 5).structure();

  // A group X, X(-1), X(-2).
  FakeDataObject group(ObjectKind::kGroup, {x, x, x}, {0, -1, -2});
  ObjectColumnList list;
  EXPECT_EQ(list.maxLag, INT_MIN) << "an empty list";
  EXPECT_EQ(list.minLag, INT_MAX);
  list.initFromObject(group, &panel);
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(lagsOf(list), (std::vector<int32_t>{0, -1, -2}));
  EXPECT_EQ(list.maxLag, 0);
  EXPECT_EQ(list.minLag, -2);
  EXPECT_EQ(list.columns[2], group.base(2) - 2) << "row t of X(-2) is X at t - 2";
  EXPECT_EQ(list.columns[2][3], 2.0);
  EXPECT_EQ(list.lagContext, &panel);

  // A matrix object at row offset 3: every lag 3, the context dropped.
  FakeDataObject matrix(ObjectKind::kMatrix, {x, x});
  ObjectColumnList shifted;
  shifted.initFromMatrixObject(matrix, 3, &panel);
  EXPECT_EQ(lagsOf(shifted), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(shifted.maxLag, 3);
  EXPECT_EQ(shifted.minLag, 3);
  EXPECT_EQ(shifted.lagContext, nullptr);
  EXPECT_EQ(shifted.columns[1][0], 4.0);
  // A group keeps it, and adds the offset to its member lags.
  shifted.initFromMatrixObject(group, 3, &panel);
  EXPECT_EQ(lagsOf(shifted), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(shifted.lagContext, &panel);
  FakeDataObject series(ObjectKind::kSeries, {x});
  shifted.initFromMatrixObject(series, -1, &panel);
  EXPECT_EQ(shifted.lagContext, &panel) << "a series is tied to the page's observations";

  // Copies moved by an offset.
  ObjectColumnList copy;
  copy.initShiftedCopy(list, 2);
  EXPECT_EQ(lagsOf(copy), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(copy.maxLag, 2);
  EXPECT_EQ(copy.minLag, 0);
  EXPECT_EQ(copy.columns[0], list.columns[0] + 2);
  ObjectColumnList empty;
  copy.initShiftedCopy(empty, 2);
  EXPECT_EQ(copy.maxLag, INT_MIN) << "an empty list keeps its start values";
  EXPECT_EQ(copy.minLag, INT_MAX);

  ObjectColumnList pair;
  pair.initPair(list, 2, 0, 1);
  EXPECT_EQ(lagsOf(pair), (std::vector<int32_t>{-1, 1}));
  EXPECT_EQ(pair.columns[0], list.columns[2] + 1);

  int32_t pick[2] = {1, 1};
  ObjectColumnList selected;
  selected.initSelected(list, IntVector::overData(pick, 2), -1);
  EXPECT_EQ(lagsOf(selected), (std::vector<int32_t>{-2, -2}));
  EXPECT_EQ(selected.columns[1], list.columns[1] - 1);
}

TEST_F(PanelIndexTest, VectorLagsRunFromHighToLow) {
  const std::vector<double> x = {1, 2, 3, 4, 5};
  FakeDataObject series(ObjectKind::kSeries, {x});
  const ILagContext& panel = panelOf(2, 5).structure();
  const ObjectDblVector v = ObjectDblVector::viewOfObject(series, 1, &panel);
  ObjectColumnList list;
  list.initFromVectorLags(v, LagRange{1, -1});
  EXPECT_EQ(lagsOf(list), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(list.columns[0], series.base(0) + 2);
  EXPECT_EQ(list.columns[2], series.base(0));
  EXPECT_EQ(list.lagContext, &panel);
  list.initFromVectorLags(v, LagRange{-1, 0});
  EXPECT_EQ(list.count, 0) << "high below low";
  EXPECT_EQ(list.maxLag, INT_MIN);
  EXPECT_EQ(list.minLag, INT_MAX);
}

TEST_F(PanelIndexTest, ToVectorLeadsStopAtTheCrossSectionEnd) {
  const std::vector<double> x = {10, 20, 30, 40, 50};
  FakeDataObject series(ObjectKind::kSeries, {x});
  const ILagContext& panel = panelOf(2, 5).structure();  // observations 0..4 form one cross-section
  DblVector out;
  ObjectDblVector::viewOfObject(series, 2, &panel).toVector(out, true);
  ASSERT_EQ(out.length, 5);
  const double expected[] = {30, 40, 50};
  for (int32_t i = 0; i < 5; ++i) {
    if (i < 3) {
      EXPECT_EQ(out[i], expected[i]) << i;
    } else {
      EXPECT_TRUE(isNA(out[i])) << i;
    }
  }
  // A matrix object is read without the page's rules.
  FakeDataObject matrix(ObjectKind::kMatrix, {x});
  EXPECT_EQ(ObjectDblVector::viewOfObject(matrix, 1, &panel).lagContext, nullptr);
}

}  // namespace
}  // namespace tamrix
