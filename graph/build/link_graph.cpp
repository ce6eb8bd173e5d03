/*
 * Draws links over the calendar of the page they come from, one graph layer for each run of
 * neighbouring members of the same page. Members are gathered into a run, and a change of page or
 * the end of the list turns that run into a layer. For a page other than the graph's, the graph's
 * sample is first translated by date into that page's own periods. Failures travel as the thread's
 * pending error, which stops the collecting and leaves the graph type unset.
 */
#include "graph/build/link_graph.h"

#include <memory>
#include <string>
#include <vector>

#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "objects/nobject.h"
#include "objects/sample_range.h"
#include "runtime/dates/date_pair.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace {

// Milliseconds of a day count from 0, so the last one is 24 * 60 * 60 * 1000 - 1.
constexpr int32_t kLastMillisecond = 86399999;

bool before(DatePair a, DatePair b) { return a.day < b.day || (a.day == b.day && a.ms < b.ms); }

// The source page and series of a link; false when they are not found, or
// when the source page has frequency 39 or more than one identifier series
// (no calendar of its own to draw on).
bool linkSource(const nobject& o, nobject*& source, workfile*& page) {
  if (o.typeCode() != typecode::kLink) return false;
  auto* link = const_cast<seriesLink*>(dynamic_cast<const seriesLink*>(&o));
  source = nullptr;
  page = nullptr;
  return link != nullptr && link->resolveSource(source, page, true) && source != nullptr && page != nullptr;
}

// The members of one page waiting for their layer.
struct Collection {
  // Null until the first member arrives, so that member always counts as a change of page.
  workfile* page = nullptr;
  std::unique_ptr<series_list> members = std::make_unique<series_list>(8);
  std::vector<vstring> texts;
};

}  // namespace

bool objectHasLinks(const nobject& list) {
  nobject* source = nullptr;
  workfile* page = nullptr;
  if (linkSource(list, source, page)) return true;
  const auto* group = dynamic_cast<const var_list*>(&list);
  if (group == nullptr) return false;
  for (int32_t i = 0; i < group->count(); ++i)
    if (const nobject* m = group->memberAt(i); m != nullptr && linkSource(*m, source, page)) return true;
  return false;
}

vsample* linkPageSample(workfile& home, const vsample& graphSample, workfile& page) {
  const WFStructure& from = home.structure();
  const WFStructure& to = page.structure();
  const int32_t first = graphSample.first();
  const int32_t last = graphSample.last();
  auto* made = new sample(&page, -1, nullptr);
  // The range 0 to -1 stands for an empty sample here and below.
  if (first < 0 || last < first) {
    made->setRange(0, -1);
    return made;
  }
  DatePair start = from.obsDate(first, false);
  DatePair end = from.obsDate(last, true);
  // Intraday periods: the whole day when the neighbouring observation lies
  // on another day.
  if (first == 0 || from.obsDate(first - 1, false).day != start.day) start.ms = 0;
  if (last + 1 >= from.obsCount() || from.obsDate(last + 1, false).day != end.day) end.ms = kLastMillisecond;
  int32_t begin = -1;
  int32_t finish = -1;
  // begin is the first period ending at or after start, finish the last one starting at or before
  // end. For a monthly February to March sample on a quarterly page, the first quarter ends after
  // 1 February and the second starts after 31 March, so both are the first quarter.
  for (int32_t t = 0; t < to.obsCount(); ++t) {
    if (begin < 0 && !before(to.obsDate(t, true), start)) begin = t;
    if (!before(end, to.obsDate(t, false))) finish = t;
  }
  // Dates that fall wholly in a gap between periods 4 and 5 give begin 5 and finish 4, which means
  // nothing is covered.
  if (begin < 0 || finish < begin) {
    made->setRange(0, -1);
    return made;
  }
  const std::string text = std::string(to.obsDateText(begin).view()) + " " + std::string(to.obsDateText(finish).view());
  made->setFromText(vstring(text.c_str()), 0, false);
  // Only an error in the sample text is turned into an empty sample; another error stays pending
  // for the caller to test.
  if (currentThreadErrorCode() == kSampleTextError) {
    threadErrorClear();
    made->setRange(0, -1);
  }
  return made;
}

void buildNativeFrequencyLinks(Graph& g, const nobject& list, vsample* graphSample) {
  workfile* home = activePage();
  if (threadErrorPending() || home == nullptr || graphSample == nullptr) return;
  Collection run;
  const auto addLayer = [&]() {
    if (run.members->count() == 0 || threadErrorPending()) return;
    // linkPageSample needs the source page to be current, so the switch comes before it and lasts
    // until the layer is built.
    const ActivePageScope scope(run.page);
    std::unique_ptr<vsample> own;
    vsample* layerSample = graphSample;
    if (run.page != home) {
      own.reset(linkPageSample(*home, *graphSample, *run.page));
      if (auto* s = dynamic_cast<sample*>(own.get()); s != nullptr && s->includedCount() > 0)
        s->adjustForLagWindow(run.members->minLag(), run.members->maxLag());
      layerSample = own.get();
    }
    (void)g.buildLayers(0x10, 0, run.members.get(), layerSample, nullptr, run.texts.data(), -1);
    // A fresh run is started even if the same page returns later: members of pages A, A, B, A give
    // three layers, in list order.
    run = Collection{};
  };
  const auto collect = [&](workfile* page, nobject* o, const vstring& text) {
    if (run.page != page) {
      addLayer();
      run.page = page;
    }
    (void)run.members->addMember(o, 0, false, -1, true, nullptr);
    run.texts.push_back(text);
  };
  nobject* source = nullptr;
  workfile* page = nullptr;
  if (linkSource(list, source, page)) {
    collect(page, source, source->nameTempString());
  } else if (const auto* group = dynamic_cast<const var_list*>(&list)) {
    for (int32_t i = 0; i < group->count() && !threadErrorPending(); ++i) {
      nobject* m = group->memberAt(i);
      if (m == nullptr) continue;
      if (linkSource(*m, source, page)) {
        collect(page, source, source->nameTempString());
      } else if (m->typeCode() == typecode::kSeries) {
        collect(home, m, group->labelOrText(i));
      }
    }
  }
  // No change of page follows the last run, so it has to be turned into a layer here.
  addLayer();
  if (threadErrorPending()) return;
  g.setGraphType(0x2000010, 0, 0);
}

}  // namespace tamrix
