/*
 * Holds the fixed table of message-box styles and finds a style by name. Each entry joins a title
 * and a sign to one of the button lists, and several entries can share a list. Lists and table
 * live as long as the program, so the pointers and spans given out stay good. The order within a
 * list matters, because the first button supplies the default answer.
 */
#include "platform/ui/message_styles.h"

#include <array>

namespace tamrix::ui {
namespace {

// The one list with a single button: styles that use it are plain notices, for which asksQuestion
// is false.
constexpr MessageButton kOk[] = {{kAnswerOk, "&OK"}};
constexpr MessageButton kOkCancel[] = {{kAnswerOk, "&OK"}, {kAnswerCancel, "&Cancel"}};
constexpr MessageButton kYesNo[] = {{kAnswerYes, "&Yes"}, {kAnswerNo, "&No"}};
constexpr MessageButton kYesNoCancel[] = {
    {kAnswerYes, "&Yes"}, {kAnswerNo, "&No"}, {kAnswerCancel, "&Cancel"}};
constexpr MessageButton kYesAllNo[] = {
    {kAnswerYes, "&Yes"}, {kAnswerYesToAll, "Yes to &All"}, {kAnswerNo, "&No"}};
constexpr MessageButton kYesAllNoCancel[] = {
    {kAnswerYes, "&Yes"}, {kAnswerYesToAll, "Yes to &All"}, {kAnswerNo, "&No"}, {kAnswerCancel, "&Cancel"}};

// The button labelled Cancel answers kAnswerNo (7) here, not kAnswerCancel (2), so callers must go
// by the id and not by the label.
constexpr MessageButton kOverwriteMerge[] = {
    {6, "&Overwrite Object"}, {165, "&Merge if possible otherwise Overwrite"}, {kAnswerNo, "&Cancel"}};
// Read in pairs, a choice and then its "All": 6 and 160 overwrite, 7 and 2 cancel. kAnswerCancel
// therefore comes from the last "All" and stands for the rest as well.
constexpr MessageButton kOverwriteAll[] = {
    {6, "&Overwrite Object"}, {160, "All"}, {kAnswerNo, "&Cancel"}, {kAnswerCancel, "All"}};
// Three such pairs: 6 and 160, 165 and 161, 7 and 2.
constexpr MessageButton kOverwriteMergeAll[] = {{6, "&Overwrite Object"},
                                                {160, "All"},
                                                {165, "&Merge if possible otherwise Overwrite"},
                                                {161, "All"},
                                                {kAnswerNo, "&Cancel"},
                                                {kAnswerCancel, "All"}};

constexpr std::string_view kErrorTitle = "Error Message";
constexpr std::string_view kProgramTitle = "Tamrix";

// The count must match the entries: a larger one would add styles without buttons, on which
// defaultAnswer would read the front of an empty span. Values left out at the end of an entry keep
// their defaults, so rows is true only for the last three, which give a seventh value.
const std::array<MessageStyle, 16> kStyles = {{
    {"MSG_ERROR", kErrorTitle, kOk, MessageSign::Exclamation, false, false},
    {"MSG_ERROR_BIG", kErrorTitle, kOk, MessageSign::Exclamation, true, false},
    // An error a running program counted and went on past: shown only where
    // no window could show it, so that it leaves a trace besides the count.
    {"MSG_ERROR_COUNTED", kErrorTitle, kOk, MessageSign::Exclamation, false, false},
    {"MSG_EXCLAMATION", kProgramTitle, kOk, MessageSign::Exclamation, false, false},
    // Notices about the desktop's registrations.
    {"REG_MSG_OK", kProgramTitle, kOk, MessageSign::Exclamation, false, false},
    {"MSG_EXCLAMATIONBIG", kProgramTitle, kOk, MessageSign::Exclamation, true, false},
    {"MSG_EXCLAMATION_OC", kProgramTitle, kOkCancel, MessageSign::Exclamation, false, false},
    {"MSG_EXCLAMATION_YNC", kProgramTitle, kYesNoCancel, MessageSign::Exclamation, false, false},
    {"MSG_QUESTION_YN", kProgramTitle, kYesNo, MessageSign::Question, false, false},
    {"MSG_QUESTION_YNC", kProgramTitle, kYesNoCancel, MessageSign::Question, false, false},
    {"MSG_QUESTION_YAN", kProgramTitle, kYesAllNo, MessageSign::Question, false, false},
    {"MSG_QUESTION_YANC", kProgramTitle, kYesAllNoCancel, MessageSign::Question, false, false},
    {"MSG_SAVEWFAS_YN", kProgramTitle, kYesNo, MessageSign::Question, false, true},
    {"DB_OverwriteMerge", kProgramTitle, kOverwriteMerge, MessageSign::Question, false, false, true},
    {"DB_OverwriteMergeAll", kProgramTitle, kOverwriteMergeAll, MessageSign::Question, false, false, true},
    {"DB_OverwriteAll", kProgramTitle, kOverwriteAll, MessageSign::Question, false, false, true},
}};

}  // namespace

const MessageStyle* findMessageStyle(std::string_view name) {
  for (const MessageStyle& style : kStyles) {
    // The whole name must match, case included: "MSG_ERROR" does not find "MSG_ERROR_BIG".
    if (style.name == name) return &style;
  }
  return nullptr;
}

std::span<const MessageStyle> messageStyles() { return kStyles; }

}  // namespace tamrix::ui
