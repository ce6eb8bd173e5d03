#pragma once
// One TRAMO/SEATS run: the earlier run's files removed, each engine's input
// written, the engines loaded from the engine folder and called, and their
// listings and result files turned into the run's text view and output
// series.
//
// The engines are libtramo.so and libseats.so, with the companions
// libinput.so and libentry.so and this system's libSeasInput.so beside
// them. A Linux engine exports TRAMO and SEATS in the C calling convention;
// every argument is an address, each text field of 180 blank-padded
// characters followed by the address of its length.

#include <cstdint>
#include <memory>
#include <string>

namespace tamrix {

class series;
class SeatsOutput;
class TextObject;
class TramoOutput;
class txTramoSeatsOptions;
class vsample;

using TramoEntryPoint = int32_t (*)(int32_t*, int32_t*, char*, int32_t*, char*, int32_t*, int32_t*, char*,
                                    int32_t*, char*, int32_t*, char*, int32_t*);
using SeatsEntryPoint = int32_t (*)(char*, int32_t*, char*, int32_t*, char*, int32_t*, char*, int32_t*,
                                    int32_t*, int32_t*, int32_t*);

namespace tramo {
inline constexpr int32_t kPathFieldLength = 180;
// The engine files, in the order they are checked.
inline constexpr const char* kEngineFiles[] = {"libtramo.so", "libseats.so", "libSeasInput.so", "libinput.so",
                                               "libentry.so"};
}  // namespace tramo

class TramoSeats {
 public:
  enum class Engine { kTramo, kSeats };

  TramoSeats(std::string baseFolder, std::string engineFolder);
  virtual ~TramoSeats();

  // The text view of the run, or null after an error.
  TextObject* run(series& s, const vsample& sample, txTramoSeatsOptions& options);
  [[nodiscard]] bool runEngine(series& s, const vsample& sample, txTramoSeatsOptions& options, Engine engine);
  TextObject* collectResults(txTramoSeatsOptions& options);
  [[nodiscard]] bool saveOutputSeries(txTramoSeatsOptions& options);
  void readOutputSeries(int32_t runType, int32_t index, series& target);

 private:
  std::string baseFolder_;
  std::string engineFolder_;
  std::unique_ptr<TramoOutput> tramoOutput_;
  std::unique_ptr<SeatsOutput> seatsOutput_;
  int32_t horizon_ = 0;
};

}  // namespace tamrix
