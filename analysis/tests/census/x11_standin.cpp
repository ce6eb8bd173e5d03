// A stand-in for the outside X11 program, built only for the tests. It reads
// its answers (the control file and the error file) from standard input as
// the real program does, reads the data file the control file names, and
// writes a table file and a listing into its working folder: the factor of
// calendar period k is 1 + k / 100, the adjusted value the data value
// divided (multiplicative) or less (additive) by it. A series labelled HANG
// makes it wait for a long time instead, so that the caller's watch shows.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string valueAfter(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  size_t start = at + key.size();
  size_t end = text.find_first_of(",& \r\n", start);
  return text.substr(start, end - start);
}

std::string withoutCr(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int main() {
  std::string controlPath, errorPath;
  std::getline(std::cin, controlPath);
  std::getline(std::cin, errorPath);
  std::ifstream control(withoutCr(controlPath), std::ios::binary);
  if (!control) return 2;
  std::vector<std::string> lines;
  std::string all, line;
  while (std::getline(control, line)) {
    lines.push_back(withoutCr(line));
    all += lines.back() + "\n";
  }
  const bool quarterly = all.rfind(" &nlx11q", 0) == 0;
  const int cycle = quarterly ? 4 : 12;
  const std::string label = valueAfter(all, "ser='");
  if (label.rfind("HANG", 0) == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 3;
  }
  const int first = std::stoi(valueAfter(all, "begob="));
  const int last = std::stoi(valueAfter(all, "lstob="));
  const bool factors = valueAfter(all, "numtbl=") == "2";
  const bool additive = valueAfter(all, "addmul=") == "'a'";
  size_t run = 0;
  while (run < lines.size() && lines[run].rfind("X-11.2 run for", 0) != 0) ++run;
  if (run + 2 >= lines.size()) return 4;
  std::ifstream dataFile(lines[run + 1], std::ios::binary);
  std::vector<double> data;
  double v = 0;
  while (dataFile >> v) data.push_back(v);
  auto factorOf = [&](int period) { return 1 + period / 100.0; };

  std::ofstream table(quarterly ? "X11Q2.TBL" : "X11SS.TBL", std::ios::binary);
  auto put = [&](double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%32.20g\r\n", x);
    table << text;
  };
  if (factors) {
    for (int k = 1; k < first; ++k) put(-1);
    for (size_t t = 0; t < data.size(); ++t) put(factorOf((first - 1 + static_cast<int>(t)) % cycle + 1));
    for (int j = 0; j < cycle; ++j) put(factorOf((last + j) % cycle + 1));
    for (int k = last; k < cycle; ++k) put(-1);
  }
  for (int k = 1; k < first; ++k) put(-1);
  for (size_t t = 0; t < data.size(); ++t) {
    const double f = factorOf((first - 1 + static_cast<int>(t)) % cycle + 1);
    put(additive ? data[t] - f : data[t] / f);
  }

  std::ofstream listing(lines[run + 2], std::ios::binary);
  listing << " X-11 STAND-IN, PERIOD COVERED- 1ST MONTH,19** TO 12TH MONTH,19**\r\n";
  listing << "  YEAR      TOTAL\r\n";
  listing << "   19**   " << data.size() << "\r\n";
  listing << "   19**   " << data.size() << "\r\n";
  std::ofstream errors(withoutCr(errorPath), std::ios::binary);
  return 0;
}
