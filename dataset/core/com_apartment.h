#pragma once
// The library's use of the object layer on the calling thread, counted:
// the first user initialises the thread (unless it was already), the last
// one undoes what the library did. Count and flag are process-wide and not
// locked: the library is used by one caller at a time.

namespace tamrix::dataset {

void comApartmentEnter();
void comApartmentLeave();

// One use for the lifetime of an object.
class ComApartmentUse {
 public:
  ComApartmentUse() { comApartmentEnter(); }
  ~ComApartmentUse() { comApartmentLeave(); }
  ComApartmentUse(const ComApartmentUse&) = delete;
  ComApartmentUse& operator=(const ComApartmentUse&) = delete;
};

}  // namespace tamrix::dataset
