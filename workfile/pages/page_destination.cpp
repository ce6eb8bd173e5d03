/*
 * Looks up both destination options by name in the line's option slots, and refuses an overlong
 * workfile name before the page name is read.
 */
#include "workfile/pages/page_destination.h"

#include "objects/keywords/option_words.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/pages/page_create.h"

namespace tamrix {

bool readDestinationOptions(const vstring* options, std::string& workfileName, std::string& pageName) {
  workfileName = optionValue("WF"_option, options, kCommandOptionSlots).text();
  if (static_cast<int32_t>(workfileName.size()) >= kWorkfileNameLimit) {
    threadErrorSet(kWorkfileNameTooLongError);
    return false;
  }
  const std::string page = optionValue("PAGE"_option, options, kCommandOptionSlots).text();
  // The cut comes before the trim, so blanks among the first 31 characters use up room in the
  // name.
  pageName = trimmedText(page.substr(0, 31), BlankSet::kCSpace);
  return true;
}

}  // namespace tamrix
