#pragma once
// The common frame of the server libraries that tests load through the
// class registry file: the answer of a probe object to queryInterface, the
// static class factory that makes the library's one class, and the two
// exports a server library has. Header only: a probe library links the
// common library and nothing else.

#include <initializer_list>

#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"

namespace tamrix::testing {

// queryInterface of an object whose own interface answers IUnknown and the
// iids given, beside its error information; the answer is counted.
template <class Own, class Object>
platform::ComResult probeQueryInterface(Object* self, const platform::Guid& iid,
                                        std::initializer_list<platform::Guid> own, void** object) {
  bool isOwn = iid == platform::kIidUnknown;
  for (const platform::Guid& candidate : own) isOwn = isOwn || iid == candidate;
  if (isOwn) {
    *object = static_cast<Own*>(self);
  } else if (iid == platform::kIidSupportErrorInfo) {
    *object = static_cast<platform::SupportErrorInfo*>(self);
  } else {
    *object = nullptr;
    return platform::kComNoInterface;
  }
  self->addRef();
  return platform::kComOk;
}

// The factory of a library's one class; a static instance that lives as
// long as the library.
template <class Object>
class ProbeFactory final : public platform::ClassFactory {
 public:
  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override {
    if (iid == platform::kIidUnknown || iid == platform::kIidClassFactory) {
      *object = static_cast<platform::ClassFactory*>(this);
      return platform::kComOk;
    }
    *object = nullptr;
    return platform::kComNoInterface;
  }
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  platform::ComResult createInstance(platform::Unknown* outer, const platform::Guid& iid,
                                     void** object) override {
    *object = nullptr;
    if (outer != nullptr) return platform::kComNoAggregation;
    auto* made = new Object;
    made->addRef();
    const platform::ComResult result = made->queryInterface(iid, object);
    made->release();
    return result;
  }
  platform::ComResult lockServer(bool) override { return platform::kComOk; }
};

// com_get_class_object's answer for a library serving one class.
template <class Object>
platform::ComResult probeClassObject(ProbeFactory<Object>& factory, const platform::Guid& served,
                                     const platform::Guid* clsid, const platform::Guid* iid, void** object) {
  if (*clsid != served) {
    *object = nullptr;
    return platform::kComClassNotRegistered;
  }
  return factory.queryInterface(*iid, object);
}

}  // namespace tamrix::testing

// The two exports of a server library whose one class `clsid` the static
// `factory` makes.
#define TAMRIX_PROBE_LIBRARY_EXPORTS(factory, clsid)                                                  \
  extern "C" __attribute__((visibility("default"))) tamrix::platform::ComResult com_get_class_object( \
      const tamrix::platform::Guid* requested, const tamrix::platform::Guid* iid, void** object) {    \
    return tamrix::testing::probeClassObject(factory, clsid, requested, iid, object);                 \
  }                                                                                                   \
  extern "C" __attribute__((visibility("default"))) void com_bind_host_runtime(                       \
      const tamrix::platform::ComHostRuntime* host) {                                                 \
    tamrix::platform::comBindHostRuntime(host);                                                       \
  }
