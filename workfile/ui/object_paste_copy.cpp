#include "workfile/ui/object_paste_copy.h"

#include <array>
#include <cctype>
#include <string>

#include "data/series/link_spec.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/series/ui/link_dialog.h"
#include "database/object_paste.h"
#include "database/transfer_state.h"
#include "lang/command/command_processor.h"
#include "objects/nobject.h"
#include "objects/sample_range.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/links/series_link.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "runtime/settings/settings.h"
#include "workfile/links/link_paste_spec.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

constexpr std::array<const char*, 17> kContractionWords{"MEAN", "MED",   "MAX", "MIN",  "SUM",   "SUMSQ",
                                                       "VAR",  "SD",    "SKEW", "KURT", "QUANT", "OBS",
                                                       "NAS",  "FIRST", "LAST", "UNIQUE", "NONE"};

workbook* bookOf(workfile& page) {
  if (auto* book = dynamic_cast<workbook*>(&page)) return book;
  return page.workbookOf();
}

// The page itself behind a workbook, which shows its active page.
workfile* storageOf(workfile& page) {
  workfile* own = page.pageOf();
  return own != nullptr ? own : &page;
}

// "WF::PAGE\NAME" for an object of the page.
std::string objectSpec(workfile& page, const std::string& name) {
  workbook* book = bookOf(page);
  const vstring bookName = book != nullptr ? book->bookName() : vstring();
  return std::string(makePageSpec(bookName, vstring(storageOf(page)->name())).view()) + name;
}

bool isSeries(const nobject& o) {
  return dynamic_cast<const series*>(&o) != nullptr || dynamic_cast<const seriesAlpha*>(&o) != nullptr;
}

// Whether the pages' observations meet other than one to one.
bool needsMatching(workfile& from, workfile& into) {
  const vsample& a = from.range();
  const vsample& b = into.range();
  return a.frequency() != b.frequency() || from.structure().isIndexed() || into.structure().isIndexed() ||
         a.obsLabel(0).view() != b.obsLabel(0).view() || a.obsCount() != b.obsCount();
}

std::string copyText(const LinkPasteSpec& spec, const std::string& source, const std::string& destination) {
  std::string options;
  std::string ids;
  if (spec.mergeBy == 0) {
    const std::string letters = conversionLetters(spec.conversionCode());
    if (!letters.empty()) options = "(c=" + letters + ")";
  } else {
    const int32_t code = spec.contractionMethod;
    if (code >= 0 && code < static_cast<int32_t>(kContractionWords.size()))
      options = std::string("(c=") + kContractionWords[static_cast<size_t>(code)];
    if (code == kContractQuantile) options += ", quant=" + spec.quantileText;
    if (spec.naAsCategory != 0) options += ", nacat";
    options += ")";
    if (!spec.sourceIds.empty() && !spec.destinationIds.empty())
      ids =
          " " + asciiUpperOutsideQuotes(spec.sourceIds) + " " + asciiUpperOutsideQuotes(spec.destinationIds);
  }
  return "copy" + options + " " + source + " " + destination + ids;
}

// A paste as link: the replace rules of the transfer state for an object of
// the name (no merge: a link replaces it whole), then the link, computed
// once. False when nothing was placed, with the error pending unless it
// was shown already.
bool pasteAsLink(const LinkPasteSpec& spec, const vstring& name, workfile& into) {
  TransferState& state = transferState();
  workfile& page = *storageOf(into);
  if (nobject* existing = page.findObject(name, 0, false)) {
    if (state.mode == transfer::kProtect) return false;
    if (state.isUpdate() && existing->typeCode() != typecode::kLink) return false;
    if (!state.confirmReplace(*existing, name, false)) return false;
    (void)existing->closeWindow();
    (void)page.deleteObjectByName(name, 0, false);
    threadErrorClear();
  }
  // The link belongs to the page itself, not to the workbook showing it.
  const ActivePageScope scope(&page);
  return makeLinkFromPage(spec, name) != nullptr;
}

class CopyObjectPaste final : public ObjectPaste {
 public:
  int32_t pasteObjects(std::span<nobject* const> objects, workfile* from, workfile& into) override {
    if (from == nullptr) return 0;
    int32_t placed = 0;
    // The run's own replace answers: asked afresh, "All" holds for the rest.
    TransferState& state = transferState();
    state.mode = transfer::kOrdinary;
    struct EndOfRun {
      TransferState& state;
      ~EndOfRun() { state.mode = transfer::kOrdinary; }
    } endOfRun{state};
    bool askAgain = true;
    LinkPasteSpec kept;
    for (nobject* o : objects) {
      if (o == nullptr || !o->hasName()) continue;
      const std::string name(o->name());
      // Within one page the copy takes a free name made from its own.
      const std::string copyName =
          storageOf(*from) == storageOf(into)
              ? std::string(storageOf(into)->uniqueNameFor(vstring(name.c_str()), false).view())
              : name;
      std::string text = "copy " + objectSpec(*from, name) + " " + objectSpec(into, copyName);
      if (isSeries(*o) && needsMatching(*from, into)) {
        LinkPasteSpec spec = askAgain ? LinkPasteSpec{} : kept;
        spec.sourceSeries = name;
        spec.sourcePage = storageOf(*from)->name();
        if (askAgain) {
          spec.namePattern = "*";
          spec.alphaSource = dynamic_cast<const seriesAlpha*>(o) != nullptr ? 1 : 0;
          spec.frequencyConversionApplies = from->range().frequency() != into.range().frequency() ? 1 : 0;
          // A copy between frequencies starts on the default conversion of
          // the options, as COPY does.
          if (spec.frequencyConversionApplies != 0) spec.setConversionCode(globalSettings().frequencyConversion);
          spec.lowToHighAllowed = from->range().frequency() < into.range().frequency() ? 1 : 0;
          // A link reads a page of its own workfile.
          spec.linkAllowed = bookOf(*from) != nullptr && bookOf(*from) == bookOf(into) ? 1 : 0;
          const bool bothDated = from->hasDatedStructure() && into.hasDatedStructure();
          spec.mergeBy = bothDated && !from->structure().isIndexed() && !into.structure().isIndexed() ? 0 : 1;
          const std::string_view templateName = spec.alphaSource != 0 ? linkdlg::kPasteAlpha
                                                : spec.frequencyConversionApplies != 0 ? linkdlg::kPasteFrequency
                                                                                       : linkdlg::kPaste;
          const int32_t answer = runLinkDialog(spec, templateName);
          if (answer == linkdlg::kCancelAll) break;
          if (answer == linkdlg::kSkip) continue;
          if (answer == linkdlg::kOkToAll) {
            askAgain = false;
            kept = spec;
          }
        }
        const std::string target = spec.expandName().empty() ? name : spec.expandedName;
        if (spec.pasteAs != 0 && spec.linkAllowed != 0) {
          if (pasteAsLink(spec, vstring(asciiUpperCopy(target).c_str()), into)) {
            ++placed;
          } else {
            if (threadErrorPending()) showThreadError();
            if (state.mode == transfer::kCancelled) break;
          }
          continue;
        }
        text = copyText(spec, objectSpec(*from, name), objectSpec(into, target));
      }
      const ActivePageScope scope(&into);
      theCommandProcessor().executeTextForWindow(text.c_str(), nullptr, true);
      // One object's failure is shown and the rest still go.
      if (threadErrorPending()) {
        showThreadError();
        continue;
      }
      ++placed;
    }
    return placed;
  }
};

}  // namespace

void installCopyObjectPaste() {
  static CopyObjectPaste paste;
  (void)installObjectPaste(&paste);
}

}  // namespace tamrix
