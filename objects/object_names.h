#pragma once
// What a legal object name is, and the naming of objects that commands
// produce. A name is upper case, 1 to 24 characters: a letter or "_", then
// letters, digits, "_" or "$", and no reserved word.

#include <cstdint>
#include <string_view>

namespace tamrix {

class nobject;
class vstring;

// 0 when the name is legal, nonzero when not. With report, an illegal name
// is error 17 with the name, or with "An empty string" when it holds nothing
// but blanks and control characters.
int32_t isValidObjectName(const vstring& name, bool report);
// Whether the text is a legal object name, as isValidObjectName tells it,
// without a report.
bool isLegalObjectName(std::string_view text);

// True when the object-name part of a fetch is illegal or names one of the
// page's built-in series ("C", "RESID").
bool isUnusableFetchName(const vstring& name);

// Finishes an object a command produced: adds the remark, names it (asking
// before it replaces another object), deletes it when an error is pending
// (null then), and under automation control deletes it unnamed when asked.
nobject* placeNewObject(nobject* object, const vstring& name, bool showError, bool discardUnnamed,
                        const vstring& remark, const nobject* source, bool show);

// A placed object (null passes through) left untitled lives in a window of
// its own and is destroyed (null then) when no window takes it, as in a run
// without windows; a named one is returned as it is.
nobject* keepUntitledInWindow(nobject* placed);

// A declared object placed as above and kept as keepUntitledInWindow keeps it.
nobject* placeDeclaredObject(nobject* object, const vstring& name);

// Names an object, and when the name is illegal tries it once more with "X"
// appended, saying so in the status line. Returns the name the object took
// (a temporary); error 17 with the first name when neither is legal.
vstring& nameWithFallback(nobject& object, const vstring& name);

}  // namespace tamrix
