#pragma once
// The statistics connector interface through which the R link drives R, and
// the program's own server of it. No such server exists on this platform,
// so the program serves the class itself, registered in process under the
// ProgID "StatConnectorSrv.StatConnector": it runs R as a child process with
// the link script and talks to it over two named pipes (r_frames.h).

#include <cstdint>
#include <string_view>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace tamrix {

inline constexpr std::string_view kStatConnectorProgId = "StatConnectorSrv.StatConnector";
inline constexpr platform::Guid kIidStatConnector = platform::guidOf("{18C8B660-81A2-11D3-9254-00E09812F727}");
inline constexpr platform::Guid kLibidStatConnector = platform::guidOf("{18C8B661-81A2-11D3-9254-00E09812F727}");
inline constexpr platform::Guid kIidStatConnectorCharacterDevice =
    platform::guidOf("{18C8B664-81A2-11D3-9254-00E09812F727}");
// The program's own class of the server.
inline constexpr platform::Guid kClsidRStatConnector = platform::guidOf("{2ABB4E78-B4F6-4166-B2A3-684236F00440}");

// R's console output, as the server hands it on.
class IStatConnectorCharacterDevice : public platform::Dispatch {
 public:
  virtual platform::ComResult writeString(const char16_t* text) = 0;
  virtual platform::ComResult writeStringLevel(const char16_t* text, int32_t level) = 0;
  virtual platform::ComResult clear() = 0;

 protected:
  ~IStatConnectorCharacterDevice() = default;
};

// The slots after Dispatch's, in order. The link calls 1, 2, 5, 6, 7, 9, 13
// and 16; the others keep those at the positions peers expect.
class IStatConnector : public platform::Dispatch {
 public:
  virtual platform::ComResult init(const char16_t* connectorName) = 0;                       // 1
  virtual platform::ComResult close() = 0;                                                   // 2
  virtual platform::ComResult getServerInformationCount(int32_t* count) = 0;                 // 3
  virtual platform::ComResult getConnectorName(platform::Bstr* name) = 0;                    // 4
  virtual platform::ComResult setSymbol(const char16_t* name, platform::Variant value) = 0;  // 5
  virtual platform::ComResult evaluate(const char16_t* expression, platform::Variant* result) = 0;  // 6
  virtual platform::ComResult evaluateNoReturn(const char16_t* expression) = 0;              // 7
  virtual platform::ComResult getSymbol(const char16_t* name, platform::Variant* value) = 0;  // 8
  virtual platform::ComResult getErrorText(platform::Bstr* text) = 0;                        // 9
  virtual platform::ComResult getErrorId(int32_t* id) = 0;                                   // 10
  virtual platform::ComResult getSupportedTypes(int32_t* types) = 0;                         // 11
  virtual platform::ComResult removeCharacterOutputDevice() = 0;                             // 12
  virtual platform::ComResult addCharacterOutputDevice(IStatConnectorCharacterDevice* device) = 0;  // 13
  virtual platform::ComResult getInterpreterName(platform::Bstr* name) = 0;                  // 14
  virtual platform::ComResult isBusy(int32_t* busy) = 0;                                     // 15
  virtual platform::ComResult getServerInformation(int32_t item, platform::Bstr* text) = 0;  // 16

 protected:
  ~IStatConnector() = default;
};

// Registers the program's server class and its ProgID in this process;
// once, at start-up.
void registerStatConnectorServer();

}  // namespace tamrix
