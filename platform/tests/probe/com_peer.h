#pragma once
// The late-bound object that the peer process of the cross-process tests
// serves (com_peer_server.cpp), by its member numbers.

#include <cstdint>

#include "platform/com/guid.h"

namespace tamrix::probe {

inline constexpr int32_t kPeerAdd = 1;      // Add(a, b): a + b as a double
inline constexpr int32_t kPeerEcho = 2;     // Echo(x): x
inline constexpr int32_t kPeerFail = 3;     // Fail(text): fails, text as description
inline constexpr int32_t kPeerFill = 4;     // Fill(ref): sets the variant to "filled", returns nothing
inline constexpr int32_t kPeerOnMain = 5;   // OnMain(): true when called on the serving thread
inline constexpr int32_t kPeerChild = 6;    // Child(): a new object of the same kind
inline constexpr int32_t kPeerAlive = 7;    // Alive(): the objects of this kind alive
inline constexpr int32_t kPeerQuit = 8;     // Quit(): the server ends after this call
inline constexpr uint32_t kPeerFailCode = 0x80020009u;
// The class the peer serves as a local server.
inline constexpr platform::Guid kPeerClass = platform::guidOf("{5E2D8A41-7C09-4B3F-A6E1-0F9D2C4B7A83}");

}  // namespace tamrix::probe
