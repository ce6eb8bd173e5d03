#pragma once
// The interface of the server library that the object-layer tests load
// through the class registry file.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

namespace tamrix::probe {

inline constexpr platform::Guid kClsidComProbe = platform::guidOf("{6A1F3C52-8E0B-4D7A-9C21-5B3E7F09A4D6}");
inline constexpr platform::Guid kIidComProbe = platform::guidOf("{0D9E2B71-4C35-4F88-A1E6-93B2C5D7E048}");

class IComProbe : public platform::Unknown {
 public:
  virtual platform::ComResult Add(int32_t a, int32_t b, int32_t* sum) = 0;
  // Fails with kComFailed, leaving the description as error information.
  virtual platform::ComResult Fail(platform::Bstr description) = 0;
  // Objects of the library alive now.
  virtual platform::ComResult LiveObjects(int32_t* count) = 0;

 protected:
  ~IComProbe() = default;
};

}  // namespace tamrix::probe
