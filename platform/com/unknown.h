#pragma once
// The interfaces every object of the object layer builds on. An object is
// reached through interface pointers; each interface starts with the three
// operations of Unknown: asking for another interface by its identifier and
// counting references. Objects free themselves when the last reference goes.
//
// The order of the virtual operations is the interface's slot layout, which
// peers built separately rely on: interfaces have no virtual destructor
// (objects are released, never deleted through an interface) and add their
// operations strictly after those of their base.

#include <cstdint>

#include "platform/com/com_runtime.h"
#include "platform/com/guid.h"

namespace tamrix::platform {

struct Variant;
struct InterfaceDescription;

class Unknown {
 public:
  // Sets *object to the interface `iid` with one reference added, or to null
  // with kComNoInterface.
  virtual ComResult queryInterface(const Guid& iid, void** object) = 0;
  virtual uint32_t addRef() = 0;
  virtual uint32_t release() = 0;

 protected:
  ~Unknown() = default;
};

// Arguments of a late-bound call, in the order of the method's parameters.
// Parameters that return a value are passed as variants held by reference.
struct DispatchArguments {
  Variant* values = nullptr;
  uint32_t count = 0;
};

// Flags of Dispatch::invoke.
inline constexpr uint16_t kDispatchMethod = 1;

// The late-bound side of a dual interface: its description and calls by
// member number (dispatch id). Early-bound callers use the slots after these.
class Dispatch : public Unknown {
 public:
  // 1 when the object describes itself, else 0.
  virtual ComResult getTypeInfoCount(uint32_t* count) = 0;
  virtual ComResult getTypeInfo(uint32_t index, uint32_t locale, const InterfaceDescription** info) = 0;
  // The dispatch ids of member names; kComUnknownName, with -1 for each name
  // it does not know.
  virtual ComResult getIdsOfNames(const Guid& iid, const char16_t* const* names, uint32_t count,
                                  uint32_t locale, int32_t* dispids) = 0;
  virtual ComResult invoke(int32_t dispid, const Guid& iid, uint32_t locale, uint16_t flags,
                           DispatchArguments& arguments, Variant* result) = 0;

 protected:
  ~Dispatch() = default;
};

// Makes the objects of one class.
class ClassFactory : public Unknown {
 public:
  // kComNoAggregation when `outer` is not null and the class cannot be
  // aggregated.
  virtual ComResult createInstance(Unknown* outer, const Guid& iid, void** object) = 0;
  // Keeps the server loaded while locked.
  virtual ComResult lockServer(bool lock) = 0;

 protected:
  ~ClassFactory() = default;
};

// Tells callers that an object leaves a description of its failures in the
// thread's error information (error_info.h).
class SupportErrorInfo : public Unknown {
 public:
  // kComOk when failures of the interface leave error information.
  virtual ComResult interfaceSupportsErrorInfo(const Guid& iid) = 0;

 protected:
  ~SupportErrorInfo() = default;
};

// The identifiers peers of the first platform used for these interfaces.
inline constexpr Guid kIidUnknown = guidOf("{00000000-0000-0000-C000-000000000046}");
inline constexpr Guid kIidDispatch = guidOf("{00020400-0000-0000-C000-000000000046}");
inline constexpr Guid kIidClassFactory = guidOf("{00000001-0000-0000-C000-000000000046}");
inline constexpr Guid kIidSupportErrorInfo = guidOf("{DF0B3D60-548F-101B-8E65-08002B2BC6C9}");

// Operations before an interface's own: three of Unknown, seven of Dispatch.
inline constexpr int32_t kUnknownSlots = 3;
inline constexpr int32_t kDispatchSlots = 7;

// One reference to an interface, released when the holder goes.
template <class T>
class ObjectPtr {
 public:
  ObjectPtr() = default;
  // Takes over a reference the caller holds.
  static ObjectPtr adopt(T* object) {
    ObjectPtr p;
    p.object_ = object;
    return p;
  }
  // Adds a reference of its own.
  static ObjectPtr share(T* object) {
    if (object != nullptr) object->addRef();
    return adopt(object);
  }
  ObjectPtr(const ObjectPtr& other) : object_(other.object_) {
    if (object_ != nullptr) object_->addRef();
  }
  ObjectPtr(ObjectPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  ObjectPtr& operator=(ObjectPtr other) noexcept {
    T* old = object_;
    object_ = other.object_;
    other.object_ = old;
    return *this;
  }
  ~ObjectPtr() { reset(); }

  void reset() {
    if (object_ != nullptr) object_->release();
    object_ = nullptr;
  }
  // The slot an out parameter fills; what was held is released first.
  T** put() {
    reset();
    return &object_;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }
  // Hands the reference to the caller.
  T* detach() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // The object's interface `iid` as U, or an empty pointer.
  template <class U>
  ObjectPtr<U> query(const Guid& iid) const {
    ObjectPtr<U> other;
    if (object_ != nullptr) (void)object_->queryInterface(iid, other.putVoid());
    return other;
  }

 private:
  T* object_ = nullptr;
};

}  // namespace tamrix::platform
