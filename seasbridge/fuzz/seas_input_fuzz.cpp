// SeasInput's readers as the engine's input file meets them: any bytes,
// read as the INPUT namelist and then list-directed as integers, reals and
// texts. Every failure must come back as a status, and a text is never
// written past its field.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/fuzz_support.h"
#include "seasbridge/input/fortran_units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix::seasinput;
  tamrix::fuzzing::beginInput();
  const std::string path = (tamrix::fuzzing::scratchFolder() / "serie").string();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Unit in;
  if (!in.openForReading(path)) return 0;
  int32_t lam = 0;
  double th[64] = {};
  int16_t jpr[64] = {};
  double va = 0;
  const std::vector<NamelistItem> items{{"LAM", Target::Kind::kInt32, 1, &lam},
                                        {"TH", Target::Kind::kDouble, 64, th},
                                        {"JPR", Target::Kind::kInt16, 64, jpr},
                                        {"VA", Target::Kind::kDouble, 1, &va}};
  (void)readNamelist(in, "INPUT", items);
  in.rewind();
  int32_t n = 0;
  double x = 0;
  char text[3] = {'#', '#', '#'};
  const std::vector<Target> targets{
      {Target::Kind::kInt32, &n}, {Target::Kind::kDouble, &x}, {Target::Kind::kText, text, 2}};
  while (in.next() < in.records().size()) {
    const size_t before = in.next();
    (void)readListDirected(in, targets);
    if (in.next() <= before) {
      std::fprintf(stderr, "a read did not move on\n");
      std::abort();
    }
  }
  if (text[2] != '#') std::abort();
  in.close();
  return 0;
}
