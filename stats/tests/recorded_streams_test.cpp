// Every generator kind's stream, bit for bit, against the prefixes recorded
// in data/recorded_generator_streams.csv: the first values of each kind and
// seed in full, and a 64-bit FNV-1a digest of a long run of uniforms and
// normals after them. Simulations and bootstraps saved by users repeat only
// while these streams never change.
//
// Running the binary with TAMRIX_RECORD_STREAMS=1 rewrites the file from the
// current code (only ever before a change to the generators).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "runtime/random/random_generator.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

const std::string kFile = std::string(TAMRIX_TEST_DATA_DIR) + "/recorded_generator_streams.csv";
constexpr int kPrefix = 40;
constexpr int kUniforms = 300000;
constexpr int kNormals = 30000;

// Keyed "kind seed" ("-" unseeded): the prefix's bit patterns in hex, then
// the digest of what follows.
std::map<std::string, std::string> currentStreams() {
  std::map<std::string, std::string> out;
  for (int32_t kind = 0; kind < 5; ++kind) {
    for (const std::optional<int32_t> seed :
         {std::optional<int32_t>{}, std::optional<int32_t>{0}, std::optional<int32_t>{1},
          std::optional<int32_t>{12345}, std::optional<int32_t>{-7}, std::optional<int32_t>{2147483647}}) {
      std::unique_ptr<RndGen> g = createRndGen(kind);
      if (seed) g->seed(*seed);
      std::ostringstream key;
      key << kind << ' ' << (seed ? std::to_string(*seed) : "-");
      std::ostringstream value;
      value << std::hex;
      for (int i = 0; i < kPrefix; ++i) value << std::bit_cast<uint64_t>(g->nextUniform()) << ' ';
      uint64_t h = 0xCBF29CE484222325ull;
      const auto mix = [&h](double x) {
        const auto bits = std::bit_cast<uint64_t>(x);
        for (int b = 0; b < 8; ++b) {
          h ^= (bits >> (8 * b)) & 0xFFu;
          h *= 0x100000001B3ull;
        }
      };
      for (int i = 0; i < kUniforms; ++i) mix(g->nextUniform());
      for (int i = 0; i < kNormals; ++i) mix(g->nextNormal());
      value << h;
      out[key.str()] = value.str();
    }
  }
  return out;
}

TEST(RecordedGeneratorStreams, EveryKindAndSeedRepeatsItsRecordedStream) {
  const std::map<std::string, std::string> now = currentStreams();
  if (std::getenv("TAMRIX_RECORD_STREAMS") != nullptr) {
    std::ofstream file(kFile);
    file << "# kind seed, first values' bits then the digest (made by recorded_streams_test.cpp)\n";
    for (const auto& [key, value] : now) file << key << ',' << value << '\n';
    GTEST_SKIP() << "recorded " << now.size() << " streams";
  }
  std::ifstream file(kFile);
  ASSERT_TRUE(file) << kFile;
  std::map<std::string, std::string> recorded;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t comma = line.find(',');
    recorded[line.substr(0, comma)] = line.substr(comma + 1);
  }
  ASSERT_EQ(recorded.size(), now.size());
  for (const auto& [key, value] : now) EXPECT_EQ(value, recorded[key]) << "kind seed " << key;
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// A kept generator draws the seeded stream of its kind; a kind the factory
// cannot make leaves the holder empty.
TEST(RndGenHolderTest, InitMakesAndSeedsTheKind) {
  const RndGenFactory previous = installRndGenFactory(createRndGen);
  RndGenHolder holder;
  ASSERT_TRUE(holder.init(1, 12345));
  std::unique_ptr<RndGen> reference = createRndGen(1);
  reference->seed(12345);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(holder.generator()->nextUniform(), reference->nextUniform());
  EXPECT_EQ(holder.generator()->kind(), 1);
  EXPECT_FALSE(holder.init(9, 1));
  EXPECT_EQ(holder.generator(), nullptr);
  (void)installRndGenFactory(previous);
}

}  // namespace
}  // namespace tamrix
