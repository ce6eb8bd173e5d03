// Engines for the tests, in place of the outside TRAMO and SEATS: each
// records how it was called (one line in "engine_calls.txt" of the current
// folder), reads the data block of its input file and writes listings and
// result files derived from the data in the layouts the program reads
// (TRAMO: XLIN.T = 2x, XINT.T = x, PRED.T6 forecasts 1001, 1002, ...;
// SEATS: SERIE.T = 3x, SAFIN.T = x - 1, TRFIN.T = x - 2, IRFIN.T = x - 3,
// SFIN.T = x - 4, CFIN.T = x - 5, their .T5 forecasts 501, 502, ... and
// FUNORIG.T5 601, 602, ...). Built as libtramo.so or libseats.so.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string fieldText(const char* field, const int32_t* length) {
  std::string s(field, static_cast<size_t>(*length));
  const size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string currentFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

void record(const std::string& line) { std::ofstream("engine_calls.txt", std::ios::app) << line << "\n"; }

// The data block: "txtramo", "n year period frequency", n values.
std::vector<double> readData(const std::string& path) {
  std::ifstream in(path);
  std::string title;
  std::getline(in, title);
  int n = 0, year = 0, period = 0, frequency = 0;
  in >> n >> year >> period >> frequency;
  std::vector<double> x;
  for (int i = 0; i < n; ++i) {
    double v = 0;
    in >> v;
    x.push_back(v);
  }
  return x;
}

void writeSeries(const std::string& path, const std::vector<double>& x, double scale, double shift) {
  std::ofstream out(path);
  for (int i = 0; i < 6; ++i) out << "header " << i << "\n";
  for (const double v : x) out << " " << (v * scale + shift) << "\n";
}

// .T6: n in the first header line, 3n + 3 numbers passed over, then n triples.
[[maybe_unused]] void writeT6(const std::string& path, int n, double first) {
  std::ofstream out(path);
  out << n << "\n";
  for (int i = 1; i < 6; ++i) out << "header " << i << "\n";
  for (int i = 0; i < 3 * n + 3; ++i) out << " -1";
  out << "\n";
  for (int i = 0; i < n; ++i) out << " 0 0 " << first + i << "\n";
}

// .T5 with s = 0: m = 2n + 1, then n + 1 numbers passed over, then n values.
[[maybe_unused]] void writeT5(const std::string& path, int n, double first) {
  std::ofstream out(path);
  out << 2 * n + 1 << "\nh1\n0\nh3\nh4\nh5\n";
  for (int i = 0; i < n + 1; ++i) out << " -1";
  out << "\n";
  for (int i = 0; i < n; ++i) out << " " << first + i << "\n";
}

}  // namespace

extern "C" {

#if defined(TAMRIX_TEST_TRAMO)
int32_t TRAMO(int32_t* a1, int32_t* a2, char* itr, int32_t* l4, char* output, int32_t* l6, int32_t* one,
              char* graph, int32_t* l9, char* serie, int32_t* l11, char* name, int32_t* l13) {
  const std::string itrPath = fieldText(itr, l4), out = fieldText(output, l6), g = fieldText(graph, l9);
  const std::string in = fieldText(serie, l11), listing = fieldText(name, l13);
  std::ostringstream line;
  line << "TRAMO cwd=" << currentFolder() << " a1=" << *a1 << " same=" << (a1 == a2) << " one=" << *one
       << " lengths=" << *l4 << "," << *l6 << "," << *l9 << "," << *l11 << "," << *l13
       << " nul=" << (itr[180] == '\0') << " itr=" << itrPath << " output=" << out << " graph=" << g
       << " serie=" << in << " name=" << listing;
  record(line.str());
  const std::vector<double> x = readData(in);
  {
    std::ofstream l(out + "/" + listing, std::ios::binary);
    l << "TRAMO listing of " << x.size() << " observations";
    l.put('\0');
    l << "\r\n";
  }
  writeSeries(g + "/SERIES/XLIN.T", x, 2, 0);
  writeSeries(g + "/SERIES/XINT.T", x, 1, 0);
  writeT6(g + "/FORECAST/PRED.T6", 3, 1001);
  std::ifstream data(in, std::ios::binary);
  std::ofstream(itrPath, std::ios::binary) << data.rdbuf();
  return 0;
}
#else
int32_t SEATS(char* serie, int32_t* l2, char* name, int32_t* l4, char* output, int32_t* l6, char* graph,
              int32_t* l8, int32_t* a9, int32_t* a10, int32_t* a11) {
  const std::string in = fieldText(serie, l2), listing = fieldText(name, l4);
  const std::string out = fieldText(output, l6), g = fieldText(graph, l8);
  std::ostringstream line;
  line << "SEATS cwd=" << currentFolder() << " a9=" << *a9 << " same=" << (a9 == a10) << " one=" << *a11
       << " lengths=" << *l2 << "," << *l4 << "," << *l6 << "," << *l8 << " serie=" << in
       << " name=" << listing << " output=" << out << " graph=" << g;
  record(line.str());
  const std::vector<double> x = readData(in);
  std::ofstream(out + "/" + listing, std::ios::binary) << "SEATS listing\r\n";
  writeSeries(g + "/SERIES/SERIE.T", x, 3, 0);
  const char* finals[] = {"SAFIN.T", "TRFIN.T", "IRFIN.T", "SFIN.T", "CFIN.T"};
  for (int i = 0; i < 5; ++i) writeSeries(g + "/SERIES/" + finals[i], x, 1, -(i + 1));
  const char* forecasts[] = {"FSAFIN.T5", "FTRFIN.T5", "FIRFIN.T5", "FSFIN.T5", "FCYCFIN.T5"};
  for (int i = 0; i < 5; ++i) writeT5(g + "/FORECAST/" + forecasts[i], 3, 501 + 10 * i);
  writeT5(g + "/FORECAST/FUNORIG.T5", 3, 601);
  return 0;
}
#endif

}  // extern "C"
