#pragma once
// The uniform random generators behind every random draw of the system: one
// abstract class over the published algorithms, each chosen by a kind code.
// The algorithms live with the statistics (stats/random), which installs the
// factory that makes them at start-up; the thread state, the pool's generator
// table and the matrix engine hold and draw from generators through this
// class alone. A generator is used by one thread at a time and never sets an
// error.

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

// The kind codes: Knuth's lagged-Fibonacci generator with his first seeding
// (0) and with his 2002 seeding (3), the Mersenne Twister with the seeding of
// its 1998 code (1) and of its 2002 code (4), L'Ecuyer's MRG32k5a (2).
inline constexpr int32_t kRndGenKinds = 5;

// Makes a generator of a kind in its default state; null for a kind outside
// 0 to 4 and when memory runs out.
using RndGenFactory = std::unique_ptr<RndGen> (*)(int32_t kind);

// Installs the factory and returns the one it replaces.
RndGenFactory installRndGenFactory(RndGenFactory factory);

// A generator through the installed factory; null without one.
[[nodiscard]] std::unique_ptr<RndGen> makeRndGen(int32_t kind);

// A generator an object keeps for its own draws.
class RndGenHolder {
 public:
  // Makes a generator of the kind, keeps it (the one kept before goes) and
  // seeds it; false, keeping none, for a kind the factory cannot make.
  bool init(int32_t kind, int32_t seed);
  [[nodiscard]] RndGen* generator() const { return generator_.get(); }

 private:
  std::unique_ptr<RndGen> generator_;
};

}  // namespace tamrix
