#pragma once
// Private to the long-run option records: option words behind a caller's
// prefix, the slots they are written back to, and the two ways a
// validation failure is reported.

#include <cstdint>
#include <span>

#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"

namespace tamrix::longrun_words {

// The value of prefix+name=..., a copy; empty when no option sets it.
vstring value(std::span<const vstring> options, const vstring& prefix, const char* name);
// Whether prefix+word is one of the options.
bool present(std::span<const vstring> options, const vstring& prefix, const char* word);
// A text trimmed and in the case names are written in.
vstring nameCased(const vstring& text);
// Writes prefix+text into slots[at] (upper-cased outside quotes with
// upperCase) and answers the next slot; a slot past the end is dropped.
int32_t put(std::span<vstring> slots, int32_t at, const vstring& prefix, const vstring& text, bool upperCase);
// The same for prefix+name=value, the value quoted as option text needs it
// to read back as it is (optionValueText).
int32_t putSetting(std::span<vstring> slots, int32_t at, const vstring& prefix, const char* name,
                   const vstring& value, bool upperCase);
// The integer of a number text's value (floored): -2 when it has none or
// lies outside 32 bits, the error cleared unless it is a break.
int32_t integerOfText(const TextNumber& text);
// The text cut to n characters.
vstring cut(const vstring& text, int32_t n);
// A failed check: the error and its detail when reporting as an error,
// otherwise a message box of the lead and the detail. Answers 0.
int32_t refuse(bool reportAsError, int32_t code, const char* detail, const char* lead);

}  // namespace tamrix::longrun_words
