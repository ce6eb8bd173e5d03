#pragma once
// The uniform random generators behind every random draw of the system, one
// abstract class over the published algorithms, each chosen by a kind code.
// A generator is used by one thread at a time and never sets an error.

#include <cstdint>
#include <memory>

namespace tamrix {

class RndGen {
 public:
  // A generator of the same class with an exact copy of the whole state, the
  // cached normal deviate included; null when memory runs out.
  [[nodiscard]] virtual std::unique_ptr<RndGen> clone() const = 0;
  virtual ~RndGen() = default;
  // 0 to 4.
  virtual int32_t kind() const = 0;
  // Seeds the state and empties the normal cache.
  virtual void seed(int32_t seed) = 0;
  // The next value of [0, 1) (the open interval for some kinds).
  virtual double nextUniform() = 0;

  // A standard normal deviate by the polar method: two uniforms per pair of
  // deviates, the second kept for the next call.
  double nextNormal();

 protected:
  RndGen() = default;
  RndGen(const RndGen&) = default;
  RndGen& operator=(const RndGen&) = default;
  void emptyNormalCache() { noCachedNormal_ = true; }

 private:
  bool noCachedNormal_ = true;
  double cachedNormal_ = 0.0;
};

}  // namespace tamrix
