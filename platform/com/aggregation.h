#pragma once
// Aggregation: an object that an outer object takes in as part of itself,
// so that a client sees one object with the interfaces of both. The inner
// object's own identity is its inner (non-delegating) unknown, which counts
// its references and answers its interfaces; the outer object holds that
// unknown and is the only one that may ask for it. Every other interface of
// the inner object passes the three Unknown calls to the controlling
// unknown: the outer object when there is one, else the inner unknown, so
// that a client's references and questions always reach the whole.
//
// An object derives from Aggregatable, lists its interfaces in
// findInterface, and answers queryInterface, addRef and release of each of
// its interfaces with the controlling* calls.

#include <atomic>
#include <cstdint>

#include "platform/com/unknown.h"

namespace tamrix::platform {

class Aggregatable {
 public:
  Aggregatable(const Aggregatable&) = delete;
  Aggregatable& operator=(const Aggregatable&) = delete;

  // The object's own identity: what an outer object holds.
  Unknown* innerUnknown() { return &inner_; }
  bool isAggregated() const { return controlling_ != &inner_; }

  ComResult controllingQueryInterface(const Guid& iid, void** object) {
    return controlling_->queryInterface(iid, object);
  }
  uint32_t controllingAddRef() { return controlling_->addRef(); }
  uint32_t controllingRelease() { return controlling_->release(); }

  // Hands a newly made object, which nobody holds yet, to its maker's
  // caller as interface `iid`; the object goes again when it lacks `iid`.
  // An aggregated object is asked only for IUnknown, which gives its inner
  // unknown.
  [[nodiscard]] ComResult handOut(const Guid& iid, void** object) {
    inner_.addRef();
    const ComResult result = inner_.queryInterface(iid, object);
    inner_.release();
    return result;
  }

 protected:
  // `outer`: the object that aggregates this one, or null. The outer object
  // is not held: it holds this one.
  explicit Aggregatable(Unknown* outer) : inner_(*this), controlling_(outer != nullptr ? outer : &inner_) {}
  virtual ~Aggregatable() = default;

  // The object's interface `iid` (any but IUnknown) without a reference
  // added; null when it has none.
  virtual void* findInterface(const Guid& iid) = 0;

 private:
  class Inner final : public Unknown {
   public:
    explicit Inner(Aggregatable& owner) : owner_(owner) {}
    ComResult queryInterface(const Guid& iid, void** object) override {
      if (object == nullptr) return kComNullPointer;
      if (iid == kIidUnknown) {
        *object = static_cast<Unknown*>(this);
        addRef();
        return kComOk;
      }
      *object = owner_.findInterface(iid);
      if (*object == nullptr) return kComNoInterface;
      // The interface counts on the controlling unknown, as all its calls do.
      (void)owner_.controllingAddRef();
      return kComOk;
    }
    uint32_t addRef() override { return ++references_; }
    uint32_t release() override {
      const uint32_t left = --references_;
      if (left == 0) delete &owner_;
      return left;
    }

   private:
    Aggregatable& owner_;
    std::atomic<uint32_t> references_{0};
  };

  Inner inner_;
  Unknown* controlling_;
};

}  // namespace tamrix::platform
