// SeasBridge beside the engines: it forwards every argument to them and
// hands back their result, and without them it does not load.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/shared_library.h"
#include "platform/testing/test_support.h"

namespace {

namespace fs = std::filesystem;
using tamrix::testing::freshTestPath;
using tamrix::testing::readFileBytes;

using TramoBorland = int32_t (*)(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*,
                                 void*, void*);
using SeatsBorland = int32_t (*)(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*, void*);

// A Fortran-style character argument: the text, then blanks up to 180 characters, then a null just
// past them. The constructor copies the whole text, so it must be at most 180 characters long.
struct Field {
  explicit Field(const std::string& text) {
    std::memset(bytes, ' ', 180);
    std::memcpy(bytes, text.data(), text.size());
    bytes[180] = '\0';
  }
  char bytes[181];
};

TEST(SeasBridge, DoesNotLoadWithoutTheEngines) {
  const fs::path folder = freshTestPath("bridge-alone");
  fs::create_directories(folder);
  // The bridge is copied alone into an empty folder, so its loader finds no engine beside it; the
  // error has to name libtramo.so.
  fs::copy_file(SEASBRIDGE_LIBRARY, folder / "libSeasBridge.so");
  void* bridge = tamrix::platform::loadSharedLibrary((folder / "libSeasBridge.so").string());
  EXPECT_EQ(bridge, nullptr);
  EXPECT_NE(tamrix::platform::lastSharedLibraryError().find("libtramo.so"), std::string::npos);
  if (bridge != nullptr) (void)tamrix::platform::freeSharedLibrary(bridge);
}

TEST(SeasBridge, ForwardsEveryArgumentToTheEngines) {
  const fs::path folder = freshTestPath("bridge");
  fs::create_directories(folder / "out");
  fs::create_directories(folder / "graph" / "SERIES");
  fs::create_directories(folder / "graph" / "FORECAST");
  // All three libraries share one folder, and the bridge is loaded only once both engines are in
  // place beside it.
  fs::copy_file(SEASBRIDGE_LIBRARY, folder / "libSeasBridge.so");
  fs::copy_file(TEST_TRAMO_ENGINE, folder / "libtramo.so");
  fs::copy_file(TEST_SEATS_ENGINE, folder / "libseats.so");
  std::ofstream(folder / "serie") << "txtramo\n2 1990 1 12\n 1\n 2\n";
  void* bridge = tamrix::platform::loadSharedLibrary((folder / "libSeasBridge.so").string());
  ASSERT_NE(bridge, nullptr) << tamrix::platform::lastSharedLibraryError();
  auto tramo = reinterpret_cast<TramoBorland>(tamrix::platform::sharedLibrarySymbol(bridge, "tramo_borland"));
  auto seats = reinterpret_cast<SeatsBorland>(tamrix::platform::sharedLibrarySymbol(bridge, "seats_borland"));
  ASSERT_NE(tramo, nullptr);
  ASSERT_NE(seats, nullptr);

  // The TRAMO record is expected to show this folder as the current one, so it is entered before
  // the calls and left again before the folder's files are read.
  const std::string previous = fs::current_path().string();
  fs::current_path(folder);
  // Arguments go by address, and one length variable serves all the text fields: five times for
  // TRAMO and four for SEATS, which is why the log shows 180 that many times.
  int32_t zero = 0, one = 1, length = 180;
  Field itr((folder / "seats.itr").string()), out((folder / "out").string()),
      graph((folder / "graph").string());
  Field serie((folder / "serie").string()), name("TXTRAMO.OUT");
  EXPECT_EQ(tramo(&zero, &zero, itr.bytes, &length, out.bytes, &length, &one, graph.bytes, &length,
                  serie.bytes, &length, name.bytes, &length),
            0);
  // SEATS gets as its series the same seats.itr path that TRAMO was given as its itr argument.
  Field serie2((folder / "seats.itr").string());
  EXPECT_EQ(seats(serie2.bytes, &length, name.bytes, &length, out.bytes, &length, graph.bytes, &length, &zero,
                  &zero, &one),
            0);
  fs::current_path(previous);
  (void)tamrix::platform::freeSharedLibrary(bridge);

  const std::string calls = readFileBytes(folder / "engine_calls.txt");
  EXPECT_NE(calls.find("TRAMO cwd=" + folder.string() +
                       " a1=0 same=1 one=1 lengths=180,180,180,180,180 nul=1 itr=" +
                       (folder / "seats.itr").string()),
            std::string::npos)
      << calls;
  // The name is followed at once by the line end, so the blank padding is gone from the log, and
  // the SEATS record comes directly after the TRAMO one.
  EXPECT_NE(calls.find(" name=TXTRAMO.OUT\nSEATS cwd="), std::string::npos) << calls;
  EXPECT_NE(calls.find("a9=0 same=1 one=1 lengths=180,180,180,180 serie=" + (folder / "seats.itr").string()),
            std::string::npos)
      << calls;
  // The engines did their work through the bridge.
  EXPECT_EQ(readFileBytes(folder / "out" / "TXTRAMO.OUT"), "SEATS listing\r\n");
  EXPECT_TRUE(fs::exists(folder / "graph" / "SERIES" / "XLIN.T"));
}

}  // namespace
