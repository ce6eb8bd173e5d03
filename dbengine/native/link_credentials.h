#pragma once
// How a native database keeps the user name and password of its link (the
// remote service a link database reads from): sealed under the key of the
// user who stored them (platform/crypto/user_seal.h), written as lower-case
// hexadecimal, so the file never holds them in clear and other users cannot
// open them. Values that older files hold scrambled with a five-letter key
// per field are still read when the product settings "LinkUserScrambleKey"
// and "LinkPasswordScrambleKey" hold those keys; without them such a value
// reads as empty. Nothing is ever written in the scrambled form.

#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix {

// The product settings that hold the keys of the older scrambled form.
inline constexpr std::string_view kLinkUserKeySetting = "LinkUserScrambleKey";
inline constexpr std::string_view kLinkPasswordKeySetting = "LinkPasswordScrambleKey";

// The stored form of a link user name or password; an empty text stays
// empty. Raises 908 when no sealing key can be had, rather than store the
// text in clear.
counted_string seal_link_text(const counted_string& plain);
// The text of a stored value: a sealed one opened (empty when it does not
// open: changed, or sealed by another user), an older scrambled one
// unscrambled with the key of its setting (empty without the key).
// `key_setting` is one of the two settings above.
counted_string open_link_text(const counted_string& stored, std::string_view key_setting);

}  // namespace tamrix
