#pragma once
// The object layer's result codes, its per-thread initialisation and the
// exception in which conversions of its values report failure. Result codes
// are the 32-bit values that peers of the first platform exchanged:
// negative for failures, 0 for success, 1 for "succeeded, nothing to do".

#include <cstdint>
#include <exception>

namespace tamrix::platform {

using ComResult = int32_t;

inline constexpr ComResult kComOk = 0;
inline constexpr ComResult kComAlready = 1;
inline constexpr ComResult kComUnexpected = static_cast<int32_t>(0x8000FFFFu);
inline constexpr ComResult kComOutOfMemory = static_cast<int32_t>(0x8007000Eu);
inline constexpr ComResult kComInvalidArgument = static_cast<int32_t>(0x80070057u);
inline constexpr ComResult kComTypeMismatch = static_cast<int32_t>(0x80020005u);
inline constexpr ComResult kComBadVariantType = static_cast<int32_t>(0x80020008u);
inline constexpr ComResult kComOverflow = static_cast<int32_t>(0x8002000Au);
inline constexpr ComResult kComBadIndex = static_cast<int32_t>(0x8002000Bu);
inline constexpr ComResult kComArrayLocked = static_cast<int32_t>(0x8002000Du);
inline constexpr ComResult kComNotImplemented = static_cast<int32_t>(0x80004001u);
inline constexpr ComResult kComNoInterface = static_cast<int32_t>(0x80004002u);
inline constexpr ComResult kComNullPointer = static_cast<int32_t>(0x80004003u);
inline constexpr ComResult kComFailed = static_cast<int32_t>(0x80004005u);
inline constexpr ComResult kComAccessDenied = static_cast<int32_t>(0x80070005u);
inline constexpr ComResult kComMemberNotFound = static_cast<int32_t>(0x80020003u);
inline constexpr ComResult kComUnknownName = static_cast<int32_t>(0x80020006u);
inline constexpr ComResult kComBadParameterCount = static_cast<int32_t>(0x8002000Eu);
inline constexpr ComResult kComNoAggregation = static_cast<int32_t>(0x80040110u);
inline constexpr ComResult kComClassNotRegistered = static_cast<int32_t>(0x80040154u);
inline constexpr ComResult kComNotInitialised = static_cast<int32_t>(0x800401F0u);
inline constexpr ComResult kComInvalidClassString = static_cast<int32_t>(0x800401F3u);
inline constexpr ComResult kComLibraryNotRegistered = static_cast<int32_t>(0x8002801Du);
inline constexpr ComResult kComCannotLoadLibrary = static_cast<int32_t>(0x80029C4Au);

constexpr bool comFailed(ComResult result) { return result < 0; }

// Initialises the object layer for the calling thread: kComOk the first
// time, kComAlready when the thread is initialised already (each call, also
// that one, is undone by one comUninitialise).
ComResult comInitialise();
// Undoes one comInitialise of the calling thread; nothing when none is left.
void comUninitialise();
// True while the calling thread is initialised.
bool comInitialised();

// A failed operation on the layer's values, with its result code.
class ComError : public std::exception {
 public:
  explicit ComError(ComResult code) : code_(code) {}
  ComResult code() const noexcept { return code_; }
  const char* what() const noexcept override;

 private:
  ComResult code_;
  mutable char text_[40] = {};
};

}  // namespace tamrix::platform
