// A server library of the object layer, loaded by the tests through the
// class registry file: one class, its factory and its error information.
#include <atomic>

#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/tests/probe/com_probe.h"

namespace {

using namespace tamrix::platform;
using tamrix::probe::IComProbe;

std::atomic<int32_t> liveObjects{0};

class Probe final : public IComProbe, public SupportErrorInfo {
 public:
  Probe() { ++liveObjects; }
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid == kIidUnknown || iid == tamrix::probe::kIidComProbe) {
      *object = static_cast<IComProbe*>(this);
    } else if (iid == kIidSupportErrorInfo) {
      *object = static_cast<SupportErrorInfo*>(this);
    } else {
      *object = nullptr;
      return kComNoInterface;
    }
    addRef();
    return kComOk;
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

class Factory final : public ClassFactory {
 public:
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid == kIidUnknown || iid == kIidClassFactory) {
      *object = static_cast<ClassFactory*>(this);
      return kComOk;
    }
    *object = nullptr;
    return kComNoInterface;
  }
  // The factory is static: it lives as long as the library.
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  ComResult createInstance(Unknown* outer, const Guid& iid, void** object) override {
    *object = nullptr;
    if (outer != nullptr) return kComNoAggregation;
    auto* probe = new Probe;
    probe->addRef();
    const ComResult result = probe->queryInterface(iid, object);
    probe->release();
    return result;
  }
  ComResult lockServer(bool) override { return kComOk; }
};

Factory factory;

}  // namespace

extern "C" __attribute__((visibility("default"))) ComResult com_get_class_object(const Guid* clsid,
                                                                                 const Guid* iid,
                                                                                 void** object) {
  if (*clsid != tamrix::probe::kClsidComProbe) {
    *object = nullptr;
    return kComClassNotRegistered;
  }
  return factory.queryInterface(*iid, object);
}

extern "C" __attribute__((visibility("default"))) void com_bind_host_runtime(const ComHostRuntime* host) {
  comBindHostRuntime(host);
}
