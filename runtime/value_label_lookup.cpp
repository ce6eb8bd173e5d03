#include "runtime/value_label_lookup.h"

#include <mutex>

namespace tamrix {

namespace {

// Never destroyed: a series freed during the exit still lets go of its map.
std::mutex& pointingLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

}  // namespace

ValueLabelLookup::~ValueLabelLookup() {
  const std::lock_guard guard(pointingLock());
  while (firstPointing_ != nullptr) firstPointing_->unlink();
}

std::vector<void*> ValueLabelLookup::pointingHolders() const {
  std::vector<void*> holders;
  const std::lock_guard guard(pointingLock());
  for (const ValueLabelPointer* p = firstPointing_; p != nullptr; p = p->next_) holders.push_back(p->holder_);
  return holders;
}

void* ValueLabelLookup::anyPointingHolder() const {
  const std::lock_guard guard(pointingLock());
  return firstPointing_ == nullptr ? nullptr : firstPointing_->holder_;
}

void ValueLabelPointer::aim(const ValueLabelLookup* lookup) {
  // Read without the lock, so that a series made or freed without a map
  // never takes it: only the thread working in the series' page aims the
  // pointer or frees the map it is aimed at.
  if (target_ == lookup) return;
  const std::lock_guard guard(pointingLock());
  if (target_ != nullptr) unlink();
  if (lookup == nullptr) return;
  target_ = lookup;
  next_ = lookup->firstPointing_;
  if (next_ != nullptr) next_->previous_ = this;
  lookup->firstPointing_ = this;
}

void ValueLabelPointer::unlink() {
  if (previous_ != nullptr) {
    previous_->next_ = next_;
  } else {
    target_->firstPointing_ = next_;
  }
  if (next_ != nullptr) next_->previous_ = previous_;
  previous_ = next_ = nullptr;
  target_ = nullptr;
}

}  // namespace tamrix
