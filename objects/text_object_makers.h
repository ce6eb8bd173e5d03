#pragma once
// Makers of objects that are built from a specification text, by type code:
// the subsystem that owns the type installs its maker at start-up, so that
// other objects can make one (a VAR makes a System from its equations)
// without depending on that subsystem. A type without a maker is error 178
// ("can not be created with the invalid type") naming the type.

#include <cstdint>
#include <string>

namespace tamrix {

class nobject;

// A new unnamed object holding the text as its specification; null with an
// error pending when the text is refused.
using TextObjectMaker = nobject* (*)(const std::string& specification);

// Installs the maker of a type and returns the one it replaces.
TextObjectMaker installTextObjectMaker(int32_t type, TextObjectMaker maker);
// The new object, or null with error 178 (the type word as its subject)
// when no maker is installed, or with the maker's error.
nobject* makeObjectFromText(int32_t type, const char* typeWord, const std::string& specification);

}  // namespace tamrix
