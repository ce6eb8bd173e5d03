/*
 * Connects command words to the page operations of the workfile. The command processor calls a
 * handler with the parsed command, and the handler passes on the option slots and the form of the
 * argument text its operation takes. The handlers keep no state and make no error checks of their
 * own. registerPageOperationCommands ties the words to them.
 */
#include "lang/command/page_operation_commands.h"

#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "runtime/text/command_options.h"
#include "workfile/pages/link_refresh.h"
#include "workfile/pages/page_append.h"
#include "workfile/pages/page_contract.h"
#include "workfile/pages/page_copy.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_create_by_id.h"
#include "workfile/pages/page_stack.h"
#include "workfile/pages/page_unstack.h"
#include "workfile/pages/page_struct.h"

namespace tamrix {
namespace {

// PAGECREATE builds from identifier values when an identifier option names
// the method and a page is there to take them from.
void pageCreateWord(CommandProcessor& processor) {
  const vstring* options = processor.options.data();
  // Without a page the identifier options are not looked at, so PAGECREATE(ID) then goes to
  // pageCreateCommand. The loop returns at the first match, so a command with two such options
  // still creates once.
  if (currentPage() != nullptr) {
    for (const char* word : {"I", "ID", "BYID", "IDCROSS", "IDUNION", "IDINTERSECT"}) {
      if (hasOptionWord(options, kCommandOptionSlots, word)) {
        pageCreateById(options, processor.rawOptions.data(), processor.arguments);
        return;
      }
    }
  }
  pageCreateCommand(options, processor.rawOptions.data(), processor.rawArguments);
}

void workfileCreateWord(CommandProcessor& processor) {
  workfileCreateCommand(processor.options.data(), processor.rawOptions.data(), processor.rawArguments);
}

// RANGE and EXPAND also come here, through the handler of PAGESTRUCT, with both argument texts
// cleared, when a bound is missing and the user can be asked.
void pageStructWord(CommandProcessor& processor) {
  pageStructCommand(processor.options.data(), processor.rawArguments);
}

void pageAppendWord(CommandProcessor& processor) {
  pageAppendCommand(processor.options.data(), processor.rawArguments);
}

void pageStackWord(CommandProcessor& processor) {
  pageStackCommand(processor.options.data(), processor.rawArguments);
}

void pageUnstackWord(CommandProcessor& processor) {
  pageUnstackCommand(processor.options.data(), processor.rawArguments);
}

void pageCopyWord(CommandProcessor& processor) {
  pageCopyCommand(processor.options.data(), processor.rawArguments);
}

// Options typed with PAGECONTRACT are not passed on, only its argument text.
void pageContractWord(CommandProcessor& processor) { pageContractCommand(processor.rawArguments); }

// The leading 1 or 0 is all that tells the page word from the workfile word, here and in the
// unlink pair.
void pageRefreshWord(CommandProcessor& processor) { refreshLinksCommand(1, processor.rawArguments); }
void workfileRefreshWord(CommandProcessor& processor) { refreshLinksCommand(0, processor.rawArguments); }
void pageUnlinkWord(CommandProcessor& /*processor*/) { unlinkLinksCommand(1); }
void workfileUnlinkWord(CommandProcessor& /*processor*/) { unlinkLinksCommand(0); }
void unlinkWord(CommandProcessor& processor) { unlinkCommand(processor.rawArguments, {}); }

}  // namespace

// Other commands look handlers up by these words: WORKFILE and WF run CREATE, or WFCREATE when
// that has none, and RANGE uses PAGESTRUCT, so a renamed word must be changed there too. No
// handler here reads the word it was called by, so words sharing one act alike.
void registerPageOperationCommands() {
  (void)registerCommandHandler("PAGEAPPEND", pageAppendWord);
  (void)registerCommandHandler("PAGECONTRACT", pageContractWord);
  (void)registerCommandHandler("PAGECOPY", pageCopyWord);
  (void)registerCommandHandler("WFEXTRACT", pageCopyWord);
  (void)registerCommandHandler("PAGESTACK", pageStackWord);
  (void)registerCommandHandler("PAGEREFRESH", pageRefreshWord);
  (void)registerCommandHandler("WFREFRESH", workfileRefreshWord);
  (void)registerCommandHandler("PAGEUNLINK", pageUnlinkWord);
  (void)registerCommandHandler("WFUNLINK", workfileUnlinkWord);
  (void)registerCommandHandler("UNLINK", unlinkWord);
  (void)registerCommandHandler("PAGEUNSTACK", pageUnstackWord);
  (void)registerCommandHandler("PAGECREATE", pageCreateWord);
  (void)registerCommandHandler("CREATEPAGE", pageCreateWord);
  (void)registerCommandHandler("WFCREATE", workfileCreateWord);
  (void)registerCommandHandler("CREATE", workfileCreateWord);
  (void)registerCommandHandler("PAGESTRUCT", pageStructWord);
  (void)registerCommandHandler("WFSTRUCTURE", pageStructWord);
}

}  // namespace tamrix
