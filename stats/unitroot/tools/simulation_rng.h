#pragma once
// The random numbers of the offline simulation tools: xoshiro256** seeded
// through splitmix64, uniforms on (0, 1) and standard normals by the polar
// method, or in batches by the Box-Muller transform. Header-only, so that
// each tool still builds with one g++ line.

#include <cmath>
#include <cstdint>

namespace simulation {

struct Rng {
  uint64_t s[4];
  explicit Rng(uint64_t seed) {
    for (auto& v : s) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      v = z ^ (z >> 31);
    }
  }
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t next() {
    const uint64_t r = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return r;
  }
  double uniform() { return ((next() >> 11) + 0.5) * 0x1.0p-53; }
  bool haveSpare = false;
  double spare = 0.0;
  double normal() {
    if (haveSpare) {
      haveSpare = false;
      return spare;
    }
    double u, v, q;
    do {
      u = 2.0 * uniform() - 1.0;
      v = 2.0 * uniform() - 1.0;
      q = u * u + v * v;
    } while (q >= 1.0 || q == 0.0);
    const double f = std::sqrt(-2.0 * std::log(q) / q);
    spare = v * f;
    haveSpare = true;
    return u * f;
  }
  // n standard normals (n even) by the Box-Muller transform, in loops the
  // compiler can vectorise (the radii, then the sines, then the cosines in
  // place of the radii). u is scratch space of n doubles.
  void normals(double* out, double* u, int n) {
    for (int i = 0; i < n; ++i) u[i] = uniform();
    const int half = n / 2;
    for (int i = 0; i < half; ++i) out[i] = std::sqrt(-2.0 * std::log(u[i]));
    for (int i = 0; i < half; ++i) out[half + i] = out[i] * std::sin(6.283185307179586 * u[half + i]);
    for (int i = 0; i < half; ++i) out[i] *= std::cos(6.283185307179586 * u[half + i]);
  }
};

}  // namespace simulation
