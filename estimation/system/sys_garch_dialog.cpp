/*
 * Moves the options of the conditional covariance procedure into dialog controls and back. Writing
 * folds several flags into the index of one radio button; reading unfolds the index, so the flags
 * of a group stay exclusive. Numbers are taken over before texts, so a text that is too long fails
 * after the numeric options have already changed.
 */
#include "estimation/system/sys_garch_dialog.h"

#include <string>

#include "estimation/system/sys_make_options.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A control without a text keeps the old value. The limit includes a terminator, so a limit of 25
// accepts 24 characters.
bool takeText(const ui::DialogValues& v, int32_t id, size_t limit, const char* option, std::string& out) {
  if (!v.hasText(id)) return true;
  std::string text = v.text(id);
  if (text.size() + 1 > limit) {
    threadErrorSetWithTexts(errorcode::kIllegalSpecification, vstring(), vstring(option));
    return false;
  }
  out = std::move(text);
  return true;
}

}  // namespace

void setGarchDisplayKind(MakeGarchOptions& o, int32_t kind) {
  static constexpr int32_t kElements[] = {0, 1, 2, 2};
  static constexpr int32_t kScale[] = {0, 2, 0, 1};
  // An index outside the four kinds leaves all three fields as they were.
  if (kind < 0 || kind > 3) return;
  o.displayKind = kind;
  o.elements = kElements[kind];
  o.scale = kScale[kind];
}

void writeGarchDialogValues(const MakeGarchOptions& o, ui::DialogValues& v) {
  v.setNumber(sysgarchdlg::kGenerateMode, o.generate);
  v.setNumber(sysgarchdlg::kDisplay, o.displayKind);
  // Matrix form wins over list form; with neither set the graph button is checked.
  v.setNumber(sysgarchdlg::kFormGroup, o.matrixForm != 0 ? 1 : o.listForm != 0 ? 2 : 0);
  v.setNumber(sysgarchdlg::kGroupVariances, o.groupVariances);
  v.setNumber(sysgarchdlg::kDateGroup, o.presampleChoice != 0 ? 1 : 0);
  v.setNumber(sysgarchdlg::kIncludePresample, o.includePresample);
  v.setText(sysgarchdlg::kVariables, o.variablesText);
  v.setText(sysgarchdlg::kSample, o.sampleText);
  v.setText(sysgarchdlg::kDateText, o.dateText);
  v.setText(sysgarchdlg::kBaseName, o.baseName);
}

bool readGarchDialogValues(const ui::DialogValues& v, MakeGarchOptions& o) {
  if (threadErrorPending()) return false;
  setGarchDisplayKind(o, v.number(sysgarchdlg::kDisplay, o.displayKind));
  const int32_t form = v.number(sysgarchdlg::kFormGroup, 0);
  o.graphForm = form == 0 ? 1 : 0;
  o.matrixForm = form == 1 ? 1 : 0;
  o.listForm = form == 2 ? 1 : 0;
  o.groupVariances = v.number(sysgarchdlg::kGroupVariances, o.groupVariances) != 0 ? 1 : 0;
  const int32_t date = v.number(sysgarchdlg::kDateGroup, o.presampleChoice != 0 ? 1 : 0);
  o.presampleChoice = date == 1 ? 1 : 0;
  // The two date flags are written as opposites.
  o.dateChoice = date == 1 ? 0 : 1;
  o.includePresample = v.number(sysgarchdlg::kIncludePresample, o.includePresample) != 0 ? 1 : 0;
  // The chain stops at the first text that does not fit; texts before it are already stored.
  return takeText(v, sysgarchdlg::kVariables, MakeGarchOptions::kVariablesTextBytes, "VARIABLES",
                  o.variablesText) &&
         takeText(v, sysgarchdlg::kSample, MakeGarchOptions::kSampleTextBytes, "SAMPLE", o.sampleText) &&
         takeText(v, sysgarchdlg::kDateText, MakeGarchOptions::kDateTextBytes, "DATE", o.dateText) &&
         takeText(v, sysgarchdlg::kBaseName, MakeGarchOptions::kBaseNameBytes, "NAME", o.baseName);
}

}  // namespace tamrix
