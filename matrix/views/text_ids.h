#pragma once
// Whether the texts of an alpha series read as identifiers (names, codes,
// short labels) rather than as free text.

#include <cstdint>
#include <span>

namespace tamrix {

class StrnVector;

// True when every selected text (entries obs[i], or all without a list)
// has at most 50 characters and one to five blank-separated words, and the
// texts hold on average at most 30 characters and 3 words. Empty texts are
// missing values and are not counted; a vector of only empty texts fails.
[[nodiscard]] bool textsLookLikeIds(const StrnVector& texts, std::span<const int32_t> obs);

}  // namespace tamrix
