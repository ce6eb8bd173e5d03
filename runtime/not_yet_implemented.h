#pragma once
// The one refusal of a word that the keyword tables list but this version
// does not carry out yet: error 400 "Not yet implemented in this version",
// with the word in front of the message. Command words without a handler,
// declaration words without a creator, object views and procedures that
// their class does not build, and @-functions whose family is not built all
// refuse this way, so a user meets one message whichever list the word is in.

#include <cstdint>
#include <string_view>

namespace tamrix {

// Raises error 400 with the word (upper case as the tables hold it) as its subject.
void refuseNotYetImplemented(std::string_view word);
// When the pending error is a 400 that names no word, it gets this one; any
// other pending error, or a 400 that names its word already, stays as it is.
void nameNotYetImplemented(std::string_view word);

}  // namespace tamrix
