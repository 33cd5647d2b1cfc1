#pragma once

// Runs blend_worked_values.py (in QV_TEST_SOURCE_DIR, beside this file), which works out the compositors'
// rules apart from the code, and reads its cases: a "case" line of numbers opens each case and the "pixel"
// lines under it hold the numbers of its pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace Quivane {

struct SWorkedCase {
  std::vector<int> header;
  std::vector<std::vector<int>> pixels;
};

inline std::vector<int> ReadNumbers(std::istringstream& line) {
  std::vector<int> numbers;
  for (int v; line >> v;) numbers.push_back(v);
  return numbers;
}

// `argument` selects the compositor ("" for the colour one, "gray" for the gray one).
inline std::vector<SWorkedCase> RunWorkedValues(const std::string& argument, size_t headerSize,
                                                size_t pixelSize) {
  const auto script = std::filesystem::path(QV_TEST_SOURCE_DIR) / "blend_worked_values.py";
  const std::string command = "python3 '" + script.string() + "' " + argument + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
  }
  std::vector<SWorkedCase> cases;
  std::istringstream lines(output);
  for (std::string text; std::getline(lines, text);) {
    std::istringstream line(text);
    std::string kind;
    line >> kind;
    std::vector<int> numbers = ReadNumbers(line);
    if (kind == "case" && numbers.size() == headerSize) {
      cases.push_back({numbers, {}});
    } else if (kind == "pixel" && numbers.size() == pixelSize && !cases.empty()) {
      cases.back().pixels.push_back(numbers);
    } else {
      ADD_FAILURE() << "unexpected line from the script: " << text;
    }
  }
  return cases;
}

}  // namespace Quivane
