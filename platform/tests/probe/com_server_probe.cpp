// A server library of the object layer, loaded by the tests through the
// class registry file: one class, its factory and its error information.
#include <atomic>

#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/testing/com_probe_library.h"
#include "platform/tests/probe/com_probe.h"

namespace {

using namespace tamrix::platform;
using tamrix::probe::IComProbe;

std::atomic<int32_t> liveObjects{0};

class Probe final : public IComProbe, public SupportErrorInfo {
 public:
  Probe() { ++liveObjects; }
  ComResult queryInterface(const Guid& iid, void** object) override {
    return tamrix::testing::probeQueryInterface<IComProbe>(this, iid, {tamrix::probe::kIidComProbe}, object);
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ComResult interfaceSupportsErrorInfo(const Guid& iid) override {
    return iid == tamrix::probe::kIidComProbe ? kComOk : kComFailed;
  }
  ComResult Add(int32_t a, int32_t b, int32_t* sum) override {
    *sum = a + b;
    return kComOk;
  }
  ComResult Fail(Bstr description) override {
    comSetErrorInfo(bstrToText(description), "ComProbe", tamrix::probe::kIidComProbe);
    return kComFailed;
  }
  ComResult LiveObjects(int32_t* count) override {
    *count = liveObjects.load();
    return kComOk;
  }

 private:
  ~Probe() { --liveObjects; }
  std::atomic<uint32_t> references_{0};
};

// The factory is static: it lives as long as the library.
tamrix::testing::ProbeFactory<Probe> factory;

}  // namespace

TAMRIX_PROBE_LIBRARY_EXPORTS(factory, tamrix::probe::kClsidComProbe)
