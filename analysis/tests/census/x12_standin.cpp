// A stand-in for the outside X12 program, built only for the tests. It is
// started as "program spec-path-without-extension" in the temporary folder,
// reads the specification and the data file it names, and writes the error
// file (two header lines, and an "ERROR:" line when the title holds FAIL),
// the output listing and every table of the save list: D10 holds 2, D11
// the value halved, any other table the value plus one; SP1 and SP2 hold 61
// lines of their line number and its double. With appendfcst, D10 gets a
// year of forecasts.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string after(const std::string& text, const std::string& key, const std::string& stops) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  return text.substr(start, text.find_first_of(stops, start) - start);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ifstream specFile(std::string(argv[1]) + ".SPC", std::ios::binary);
  if (!specFile) return 3;
  std::stringstream buffer;
  buffer << specFile.rdbuf();
  const std::string spec = buffer.str();
  const std::string dataName = after(spec, "file = \"", "\"");
  std::ifstream dataFile(dataName, std::ios::binary);
  std::vector<double> data;
  double v = 0;
  while (dataFile >> v) data.push_back(v);
  const bool quarterly = spec.find("period = 4") != std::string::npos;
  const int cycle = quarterly ? 4 : 12;
  const std::string start = after(spec, "start = ", "\r\n");
  int year = std::stoi(start.substr(0, start.find('.')));
  int period = std::stoi(start.substr(start.find('.') + 1));
  const bool forecasts = spec.find("appendfcst = yes") != std::string::npos;

  std::ofstream errors("TXX12TMP.ERR", std::ios::binary);
  errors << " X12 STAND-IN\r\n ERROR FILE\r\n";
  if (after(spec, "title = \"", "\"").find("FAIL") != std::string::npos) {
    errors << "ERROR: the series could not be adjusted\r\n";
    return 0;
  }
  std::ofstream("TXX12TMP.OUT", std::ios::binary)
      << " X12 STAND-IN LISTING\r\n " << data.size() << " OBSERVATIONS\r\n";
  std::stringstream saves(after(spec, "save = (", ")"));
  std::string table;
  while (saves >> table) {
    table = upper(table);
    std::ofstream out("TXX12TMP." + table, std::ios::binary);
    out << "date\tvalue\r\n------\t-----\r\n";
    if (table == "SP1" || table == "SP2") {
      for (int i = 0; i < 61; ++i) out << i << "\t" << i << "\t" << 2 * i << "\r\n";
      continue;
    }
    int y = year, p = period;
    const size_t count = data.size() + (forecasts && table == "D10" ? cycle : 0);
    for (size_t t = 0; t < count; ++t) {
      const double x = t < data.size() ? data[t] : 0;
      const double value = table == "D10" ? 2.0 : table == "D11" ? x / 2 : x + 1;
      out << y * 100 + p << "\t" << value << "\r\n";
      if (++p > cycle) {
        p = 1;
        ++y;
      }
    }
  }
  return 0;
}
