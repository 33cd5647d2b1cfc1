#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/application/QVProcess.h"

namespace Quivane {
namespace {

namespace fs = std::filesystem;

// A folder whose name holds a blank, with a program that sleeps a little (so that only a
// real wait sees its record) and then writes its arguments, one a line.
class QVProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("qv process " + std::to_string(getpid()));
    fs::create_directories(folder);
    record = folder / "record.txt";
    const fs::path program = folder / "recorder";
    std::ofstream(program) << "#!/bin/sh\nsleep 0.2\nprintf '%s\\n' \"$0\" \"$@\" >> \"" << record.string()
                           << "\"\n";
    chmod(program.c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::vector<std::string> Recorded() const {
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  QVString Folder() const { return QVString(folder.string().c_str()); }

  fs::path folder;
  fs::path record;
};

QVProcess::Arguments Arguments(std::initializer_list<const char*> texts) {
  QVProcess::Arguments arguments;
  for (const char* text : texts) arguments.push_back(std::make_shared<QVString>(text));
  return arguments;
}

TEST_F(QVProcessTest, ArgumentsArriveUnsplitAndTheChildIsWaitedFor) {
  QVProcess process(Folder(), QVString("recorder"), Arguments({"two words", "; rm -rf x", "$HOME"}), 0);
  ASSERT_TRUE(process.IsStarted());
  process.Wait();
  const std::vector<std::string> expected{(folder / "recorder").string(), "two words", "; rm -rf x", "$HOME"};
  EXPECT_EQ(Recorded(), expected);
}

TEST_F(QVProcessTest, OnlyTheFirstWaitWaitsAndTheDestructorWaitsForAnUnwaitedChild) {
  {
    QVProcess process(Folder(), QVString("recorder"), Arguments({"a"}), 0);
    process.Wait();
    process.Wait();
  }
  { QVProcess unwaited(Folder(), QVString("recorder"), Arguments({"b"}), 0); }
  // The second child had written its record when its object was gone.
  EXPECT_EQ(Recorded().size(), 4u);
}

TEST_F(QVProcessTest, AProgramThatDoesNotStartIsNoProcessAndWaitsAtOnce) {
  QVProcess process(Folder(), QVString("missing"), Arguments({}), 0);
  EXPECT_FALSE(process.IsStarted());
  process.Wait();
  EXPECT_EQ(QVProcess::Execute(Folder(), QVString("missing"), Arguments({}), 0), 0);
}

// No flag sends a program start through the desktop's opener or a shell: the program itself
// runs and is waited for.
TEST_F(QVProcessTest, ExecuteRunsTheProgramItselfWhateverTheFlags) {
  EXPECT_EQ(QVProcess::Execute(Folder(), QVString("recorder"), Arguments({"x y"}), 1 | 4), 1);
  const std::vector<std::string> expected{(folder / "recorder").string(), "x y"};
  EXPECT_EQ(Recorded(), expected);
}

}  // namespace
}  // namespace Quivane
