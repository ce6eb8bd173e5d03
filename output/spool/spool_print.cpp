// Printing a spool: one print job in which the members follow each other
// down the pages, titles and comment lines first when the settings ask,
// child spools in place; and the PRINT command, which prints members as
// jobs of their own.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "objects/label_record.h"
#include "output/spool/print_destination.h"
#include "output/spool/print_job_printer.h"
#include "output/sinks/spool.h"
#include "output/spool/spool_object.h"
#include "output/table/table.h"
#include "output/table/table_print.h"
#include "output/sinks/output_filter.h"
#include "platform/print/print_job.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

constexpr int32_t kGraphType = 4;
constexpr int32_t kNoPrintObject = 2004;
constexpr int32_t kDpi = platform::PrintJob::kUnitsPerInch;

// The walk down the pages of one job.
struct PagePen {
  platform::PrintJob& job;
  const SpoolPrintSettings& settings;
  int32_t y = 0;
  bool topOfPage = true;
  double scale = 1;

  platform::PageRect page() const { return job.pageMargins(); }
  void newPage() {
    job.newPage();
    y = page().top;
    topOfPage = true;
  }
  int32_t line() const { return static_cast<int32_t>(printTextLineHeight(scale)); }
};

int32_t linesIn(const std::string& text) {
  int32_t n = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    ++n;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return n;
}

bool printMembers(SpoolViewObject& spool, PagePen& pen, bool applyMode);

// The scale a member prints at: under "Screen Proportional" its scale on
// screen without the root's zoom, else its natural size; both times the
// spool size.
double memberPrintScale(SpoolViewObject& spool, int32_t i, const PagePen& pen) {
  if (pen.settings.childSize != 1) return pen.scale;
  const double zoom = spool.rootSpool()->zoom();
  const double s = spool.memberScale(i, 0) / (zoom > 0 ? zoom : 1);
  return s > 0 ? s * pen.scale : pen.scale;
}

bool printsAsGraph(const nobject& m) { return m.typeCode() == kGraphType && viewPrintRoutine(kGraphType) != nullptr; }

// The printed height of member i in device units: its text lines, a whole
// page for a graph, and for a child spool that of its first member.
int32_t printedHeightOf(SpoolViewObject& spool, int32_t i, const PagePen& pen) {
  nobject* m = spool.member(i);
  if (auto* child = dynamic_cast<SpoolViewObject*>(m)) {
    return child->memberCount() > 0 ? printedHeightOf(*child, 0, pen) : 0;
  }
  if (printsAsGraph(*m)) return pen.page().bottom - pen.page().top;
  auto* view = dynamic_cast<viewObject*>(m);
  if (view == nullptr) return 0;
  return static_cast<int32_t>(linesIn(viewOutputText(*view)) * printTextLineHeight(memberPrintScale(spool, i, pen)));
}

bool printMember(SpoolViewObject& spool, int32_t i, PagePen& pen, bool applyMode, bool first) {
  nobject* m = spool.member(i);
  const WinInfo* e = spool.entry(i);
  const int32_t mode = applyMode ? pen.settings.mode : 0;
  const bool fixedAbove = spool.isFixedAbove();
  auto* child = dynamic_cast<SpoolViewObject*>(m);
  auto* view = dynamic_cast<viewObject*>(m);
  const platform::PageRect page = pen.page();
  const bool graph = printsAsGraph(*m);
  const std::string text = child == nullptr && view != nullptr && !graph ? viewOutputText(*view) : std::string();
  const int32_t labelLines = (pen.settings.titles ? 1 : 0) + (pen.settings.comments ? linesIn(spool.memberComment(i)) : 0);

  if (mode == 2 && !first && (spool.options() & spooloption::kFixed) == 0 && !pen.topOfPage) pen.newPage();
  if (mode == 1 || fixedAbove) {
    // Print to fit: the member starts a page of its own when it does not
    // fit below what is there.
    const int32_t height = printedHeightOf(spool, i, pen) + labelLines * pen.line();
    if ((pen.y + height > page.bottom && !pen.topOfPage) || pen.y > page.bottom) pen.newPage();
  }
  if ((pen.settings.titles || pen.settings.comments) && !fixedAbove) {
    pen.y = std::max(pen.y, page.top) + kDpi / 20;
    if (pen.y + pen.line() > page.bottom) pen.newPage();
    if (pen.settings.titles) {
      pen.y = printTextLines(spool.memberLabel(i, true), pen.job, page.left, pen.y, pen.scale) + kDpi / 20;
    }
    if (pen.settings.comments) {
      const std::string comment = spool.memberComment(i);
      if (!comment.empty()) pen.y = printTextLines(comment, pen.job, page.left, pen.y, pen.scale);
    }
  }
  const int32_t gap = pen.topOfPage ? 0 : spool.verticalSpacing() / 2;
  const int32_t x = page.left + e->horizontalIndent * kDpi / 10;
  pen.y += (e->verticalIndent + gap) * kDpi / 10;
  bool ok = true;
  if (child != nullptr) {
    ok = printMembers(*child, pen, pen.settings.applyToChildSpools && applyMode);
  } else if (graph) {
    // A graph fills a page of its own.
    if (!pen.topOfPage) pen.newPage();
    ok = viewPrintRoutine(kGraphType)(*view, vstring(), pen.job);
    pen.newPage();
  } else if (auto* table = dynamic_cast<Table*>(m)) {
    // A table continues on the page where the member above it ended.
    TableSpoolPlacement placement;
    placement.top = pen.y;
    placement.left = x;
    placement.scale = memberPrintScale(spool, i, pen);
    ok = printTablePages(*table, vstring(), pen.job, TablePrintRange{}, &placement);
    pen.y = placement.bottom;
  } else if (!text.empty()) {
    pen.y = printTextLines(text, pen.job, x, pen.y, memberPrintScale(spool, i, pen));
  }
  pen.topOfPage = false;
  pen.y += spool.verticalSpacing() * kDpi / 20;
  return ok && !threadErrorPending();
}

bool printMembers(SpoolViewObject& spool, PagePen& pen, bool applyMode) {
  for (int32_t i = 0; i < spool.memberCount(); ++i) {
    if (!printMember(spool, i, pen, applyMode, i == 0)) return false;
  }
  return true;
}

bool printSpoolView(viewObject& view, const vstring& /*title*/, platform::PrintJob& job) {
  auto* spool = dynamic_cast<SpoolViewObject*>(&view);
  if (spool == nullptr) return printViewAsText(view, vstring(), job);
  const SpoolPrintSettings& settings = spoolPrintSettings();
  PagePen pen{job, settings, job.pageMargins().top, true, settings.customSize ? settings.spoolScaleFactor() : 1.0};
  return printMembers(*spool, pen, true);
}

}  // namespace

double SpoolPrintSettings::spoolScaleFactor() const {
  // The percent is read as an integer: leading digits, nothing else.
  int32_t percent = 0;
  for (const char c : spoolPercent) {
    if (c < '0' || c > '9' || percent > 100000) break;
    percent = percent * 10 + (c - '0');
  }
  return percent > 0 ? percent / 100.0 : 1.0;
}

void applySpoolPrintOptions(const platform::PrintOptions& options) {
  SpoolPrintSettings& s = spoolPrintSettings();
  s.mode = options.spoolPrintMode;
  s.applyToChildSpools = options.spoolApplyMode != 0;
  s.titles = options.spoolIncludeTitles != 0;
  s.comments = options.spoolIncludeComments != 0;
  s.customSize = options.spoolSize == 1;
  s.spoolPercent = options.spoolPercent;
  s.childSize = options.spoolChildSize;
}

SpoolPrintSettings& spoolPrintSettings() {
  static SpoolPrintSettings settings;
  return settings;
}

void registerSpoolPrinting() { (void)registerViewPrintRoutine(typecode::kSpool, printSpoolView); }

void SpoolViewObject::print() {
  if (memberCount() == 0) return;
  if (!askPrintOptions("PRINTOPT_SPOOL")) return;
  // A spool is never redirected into itself: it prints on the printer.
  PrintSettings& settings = printSettings();
  const bool intoItself =
      !settings.toPrinter && settings.destination == printdestination::kSpoolObject &&
      asciiUpperCopy(settings.spoolName) == asciiUpperCopy(hasName() ? std::string(name()) : std::string());
  if (!intoItself && printToDestination(*this, nameTempString(), -1, -1, -1, -1) != 0) return;
  printOnPrinter(*this, nameTempString());
}

bool SpoolViewObject::writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& /*range*/) {
  const SpoolPrintSettings& settings = spoolPrintSettings();
  if (filter.formatCode() == outputformat::kRtf) {
    writeRtf(filter, spool, settings.titles, settings.comments);
  } else {
    writeThroughFilter(filter, spool, settings.titles, settings.comments);
  }
  return !threadErrorPending();
}

void SpoolViewObject::printMembers(const std::vector<std::string>& refs) {
  if (refs.empty()) {
    threadErrorSet(kNoPrintObject);
    return;
  }
  for (const std::string& ref : refs) {
    int32_t index = -1;
    SpoolViewObject* owner = nullptr;
    if (!findMemberPath(ref, index, owner)) {
      const vstring r(ref.c_str());
      const std::string subject = r.isDigitString() ? "Object #" + ref : "The object \"" + ref + "\"";
      threadErrorSetWithTexts(spoolerror::kNotFound, vstring(subject.c_str()), vstring());
      return;
    }
    if (auto* view = dynamic_cast<viewObject*>(owner->member(index))) view->print();
    if (threadErrorPending()) return;
  }
}

}  // namespace tamrix
