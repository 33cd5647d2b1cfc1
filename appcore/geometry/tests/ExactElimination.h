#pragma once

// Runs exact_elimination.py (beside this file) with Debian's python3 and reads its cases: the
// script solves random systems in rational arithmetic, apart from the code under test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Quivane {

struct SExactCase {
  std::string kind;
  std::vector<double> numbers;
};

inline std::vector<SExactCase> RunExactElimination() {
  const auto script = std::filesystem::path(QV_TEST_SOURCE_DIR) / "exact_elimination.py";
  const std::string command = "/usr/bin/python3 '" + script.string() + "' 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
  }
  std::vector<SExactCase> cases;
  std::istringstream lines(output);
  for (std::string text; std::getline(lines, text);) {
    std::istringstream line(text);
    SExactCase c;
    line >> c.kind;
    for (std::string word; line >> word;) c.numbers.push_back(std::stod(word));
    cases.push_back(c);
  }
  return cases;
}

}  // namespace Quivane
