#pragma once
// The member numbers of a text's lines: the slot of each such @-member word
// in the member tables of texts and of the objects whose specification is a
// text (systems, state spaces, likelihood objects), and the code their
// member evaluation receives. Those objects hand these members to their
// text; the tables name the words by these, and the dispatchers tell a
// member by them.

#include <cstdint>

namespace tamrix::textmember {

inline constexpr int32_t kLineCount = 100001;             // @LINECOUNT, @COUNT
inline constexpr int32_t kLine = 100002;                  // @LINE
inline constexpr int32_t kStringVector = 100003;          // @SVECTOR
inline constexpr int32_t kStringVectorNoBlanks = 100004;  // @SVECTORNB

}  // namespace tamrix::textmember
