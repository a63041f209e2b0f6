// A stand-in for the analysis engine in tests of the launch: it takes the one argument the engine takes (the
// folder of taddix.inf), notes what it was given, and writes a small report for every listed spectrum whose CHN
// file it finds. Names listed in <folder>/fake_engine_skip.txt get no report, as if their analysis failed.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& header) {
  std::vector<std::string> values;
  bool in = false;
  for (const auto& l : lines) {
    if (in && !l.empty() && l[0] == '[') break;
    if (in) values.push_back(l);
    if (l == header) in = true;
  }
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("Parameter error!! %d\n", argc);
    return 1;
  }
  const std::string dir = argv[1];
  {
    std::ofstream note(dir + "/fake_engine_argument.txt", std::ios::binary);
    note << argc << "\n" << dir << "\n";
  }
  const auto settings = readLines(dir + "/taddix.inf");
  const auto chn = section(settings, "[chn dir]");
  const auto res = section(settings, "[res dir]");
  if (chn.empty() || res.empty()) return 2;
  std::set<std::string> skip;
  for (const auto& name : readLines(dir + "/fake_engine_skip.txt")) skip.insert(name);
  for (const auto& name : section(settings, "[file name]")) {
    if (skip.count(name)) continue;
    std::ifstream spectrum(chn[0] + name + ".chn", std::ios::binary);
    if (!spectrum) continue;
    std::ostringstream bytes;
    bytes << spectrum.rdbuf();
    const std::string temp = res[0] + name + ".res.part";
    {
      std::ofstream report(temp, std::ios::binary);
      report << "FAKE REPORT " << name << " " << bytes.str().size() << "\r\n";
    }
    std::rename(temp.c_str(), (res[0] + name + ".res").c_str());
  }
  return 0;
}
