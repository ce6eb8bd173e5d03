#pragma once
// The contract that automation clients see: the Application and Manager
// classes, their dual interfaces with every method's dispatch id,
// parameters, defaults and help string, and the enumerations the methods
// take. The program and the manager library both compile this source, so
// the two carry the same library; it includes nothing but the object layer.

#include <string_view>

#include "platform/com/guid.h"
#include "platform/com/type_library.h"

namespace tamrix {

inline constexpr platform::Guid kApplicationClassId = platform::guidOf("{D1D58162-191F-400B-8697-B7414B01FFCB}");
inline constexpr platform::Guid kManagerClassId = platform::guidOf("{E14429E9-7F12-4785-9B58-F1F461F8ABE6}");
inline constexpr platform::Guid kTypeLibraryId = platform::guidOf("{976092BA-719D-4A0F-B088-075933FFA852}");
inline constexpr platform::Guid kIidApplication = platform::guidOf("{6C6D8FC7-907E-44A8-BE67-E0CF963C2427}");
inline constexpr platform::Guid kIidManager = platform::guidOf("{3AE114B5-932A-4C2D-8B5F-6496A2BB1430}");
// The one marshaller of Dispatch-based interfaces between processes.
inline constexpr platform::Guid kDispatchMarshallerClassId =
    platform::guidOf("{00020424-0000-0000-C000-000000000046}");

inline constexpr std::string_view kApplicationProgId = "Tamrix.Application";
inline constexpr std::string_view kManagerProgId = "Tamrix.Manager";
// The resource id under which a module carries the library.
inline constexpr int32_t kTypeLibraryResource = 1;

// The members of IApplication and IManager by dispatch id.
enum ApplicationDispid : int32_t {
  kDispidShow = 1,
  kDispidHide = 2,
  kDispidLookup = 3,
  kDispidRun = 4,
  kDispidListToArray = 5,
  kDispidArrayToList = 6,
  kDispidGet = 7,
  kDispidPut = 8,
  kDispidGetSeries = 9,
  kDispidPutSeries = 10,
  kDispidGetGroup = 11,
  kDispidPutGroup = 12,
  kDispidShowLog = 13,
  kDispidHideLog = 14,
  kDispidGetGroupEx = 15,
};
enum ManagerDispid : int32_t { kDispidGetApplication = 1, kDispidGetApplicationByProcess = 2 };

const platform::TypeLibraryDescription& tamrixTypeLibrary();

}  // namespace tamrix
