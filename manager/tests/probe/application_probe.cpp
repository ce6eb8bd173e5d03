// A stand-in Application for the manager tests, served by a library through
// the class registry file: it answers ShowLog by name, as the program's
// does, and counts the calls (probe_show_log_calls), so that a test sees
// whether the manager asked for the log.
#include <atomic>
#include <cstdint>
#include <string_view>

#include "app/automation/tamrix_type_library.h"
#include "platform/com/class_registry.h"
#include "platform/testing/com_probe_library.h"
#include "platform/testing/dispatch_fakes.h"

namespace {

using namespace tamrix::platform;

std::atomic<int32_t> showLogCalls{0};

class ApplicationProbe final : public tamrix::testing::WithoutTypeInfo<Dispatch>, public SupportErrorInfo {
 public:
  ComResult queryInterface(const Guid& iid, void** object) override {
    return tamrix::testing::probeQueryInterface<Dispatch>(this, iid, {kIidDispatch, tamrix::kIidApplication},
                                                          object);
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ComResult interfaceSupportsErrorInfo(const Guid&) override { return kComFailed; }
  ComResult getIdsOfNames(const Guid&, const char16_t* const* names, uint32_t count, uint32_t,
                          int32_t* dispids) override {
    if (count != 1 || std::u16string_view(names[0]) != u"ShowLog") {
      for (uint32_t i = 0; i < count; ++i) dispids[i] = -1;
      return kComUnknownName;
    }
    dispids[0] = tamrix::kDispidShowLog;
    return kComOk;
  }
  ComResult invoke(int32_t dispid, const Guid&, uint32_t, uint16_t, DispatchArguments&, Variant*) override {
    if (dispid != tamrix::kDispidShowLog) return kComMemberNotFound;
    ++showLogCalls;
    return kComOk;
  }

 private:
  ~ApplicationProbe() = default;
  std::atomic<uint32_t> references_{0};
};

tamrix::testing::ProbeFactory<ApplicationProbe> factory;

}  // namespace

TAMRIX_PROBE_LIBRARY_EXPORTS(factory, tamrix::kApplicationClassId)

extern "C" __attribute__((visibility("default"))) int32_t probe_show_log_calls() { return showLogCalls.load(); }
