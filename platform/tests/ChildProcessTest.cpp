#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "platform/posix/ChildProcess.h"
#include "platform/posix/QVNativeApplication.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

namespace fs = std::filesystem;

std::vector<int32_t> g_showStates;

// A scratch folder whose name holds a blank, with a program that writes its arguments, one a
// line, to the file named by its RECORD variable.
class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("child process " + std::to_string(getpid()));
    fs::create_directories(folder);
    record = folder / "record.txt";
    WriteProgram(folder / "recorder", "printf '%s\\n' \"$0\" \"$@\" > \"" + record.string() +
                                          ".part\"; mv \"" + record.string() + ".part\" \"" +
                                          record.string() + "\"");
  }
  void TearDown() override { fs::remove_all(folder); }

  static void WriteProgram(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
  }
  // The recorded lines; waits for the file a child that nobody waits for writes.
  std::vector<std::string> Recorded(bool wait = false) {
    for (int i = 0; wait && !fs::exists(record) && i < 2000; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  QVString Folder() const { return QVString(folder.string().c_str()); }

  fs::path folder;
  fs::path record;
};

QVChildArguments Arguments(std::initializer_list<const char*> texts) {
  QVChildArguments arguments;
  for (const char* t : texts) arguments.push_back(t ? std::make_shared<QVString>(t) : nullptr);
  return arguments;
}

TEST_F(ChildProcessTest, ArgumentsWithBlanksArriveWhole) {
  SChildProcess* child = StartChildProcess(Folder(), QVString("recorder"),
                                           Arguments({"KEY=a value", nullptr, "--x; rm -rf ~"}), 0);
  ASSERT_NE(child, nullptr);
  ReleaseChildProcess(child);
  EXPECT_EQ(Recorded(),
            (std::vector<std::string>{(folder / "recorder").string(), "KEY=a value", "--x; rm -rf ~"}));
}

TEST_F(ChildProcessTest, AMissingProgramGivesNothing) {
  EXPECT_EQ(StartChildProcess(Folder(), QVString("absent"), {}, 0), nullptr);
  EXPECT_EQ(RunChildProcess(Folder(), QVString("absent"), {}, 0), 0);
  EXPECT_EQ(RunChildProcess(Folder(), QVString("absent"), {}, kChildElevated), 0);
}

TEST_F(ChildProcessTest, RunWaitsForTheChild) {
  EXPECT_EQ(RunChildProcess(Folder(), QVString("recorder"), Arguments({"one"}), kChildElevated), 1);
  EXPECT_EQ(Recorded().size(), 2u);
}

TEST_F(ChildProcessTest, WaitingTwiceWaitsOnce) {
  SChildProcess* child = StartChildProcess(Folder(), QVString("recorder"), {}, 0);
  ASSERT_NE(child, nullptr);
  WaitChildProcess(child);
  EXPECT_EQ(child->waited, 1);
  WaitChildProcess(child);
  ReleaseChildProcess(child);
  EXPECT_EQ(Recorded().size(), 1u);
}

TEST_F(ChildProcessTest, TheShellOpenerGetsThePathAlone) {
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  WriteProgram(folder / "xdg-open", "exec \"" + (folder / "recorder").string() + "\" \"$@\"");
  setenv("PATH", (folder.string() + ":" + path).c_str(), 1);
  ShellOpen(QVString("https://example.org/a b"));
  const std::vector<std::string> opened = Recorded(true);
  fs::remove(record);
  EXPECT_EQ(RunChildProcess(Folder(), QVString("document.txt"), Arguments({"ignored"}), kChildThroughShell),
            1);
  const std::vector<std::string> run = Recorded(true);
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "https://example.org/a b");
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[1], (folder / "document.txt").string());
}

TEST_F(ChildProcessTest, StartFlagsFollowTheMode) {
  const QVString program((folder / "recorder").string().c_str());
  ShellOpenWithStartFlags(program, 2);
  const std::vector<std::string> second = Recorded(true);
  fs::remove(record);
  ShellOpenWithStartFlags(program, 1);
  const std::vector<std::string> first = Recorded(true);
  EXPECT_EQ(second,
            (std::vector<std::string>{(folder / "recorder").string(), "8EC3836A-E062-409B-B99E-8D6B8295B2EA",
                                      "3062CC6E-DA88-4749-B91B-8EDA6BDAF78F"}));
  EXPECT_EQ(first, (std::vector<std::string>{(folder / "recorder").string(),
                                             "8EC3836A-E062-409B-B99E-8D6B8295B2EA"}));
}

TEST_F(ChildProcessTest, OptionTwoMinimisesTheApplicationWindowWhileTheChildRuns) {
  QVWindowBackEnd::Install(std::make_unique<QVHeadlessBackEnd>());
  InitializeNativeWindowing();
  QVNativeApplication* application =
      QVNativeApplication::Create({}, QVString(u"742DEA58-ED6B-4402-BC11-20DFC6D08040"), 1, nullptr);
  ASSERT_NE(application, nullptr);
  SNativeWindowCallbacks callbacks;
  callbacks.OnMoveSize = [](SNativeWindow*, SNativeMoveSizeParam* p) {
    if (p->kind == SNativeMoveSizeParam::kSized) g_showStates.push_back(p->showState);
  };
  SNativeWindow* window = NativeWindowCreate(callbacks, 1, 0, 2, 0, nullptr, nullptr);
  NativeWindowShow(window, 1);
  QVNativeApplication::DrainMessages();
  g_showStates.clear();
  EXPECT_EQ(RunChildProcess(Folder(), QVString("recorder"), {}, kChildMinimizeWindow), 1);
  QVNativeApplication::DrainMessages();
  EXPECT_FALSE(NativeWindowIsMinimized(window));
  ASSERT_FALSE(g_showStates.empty());
  EXPECT_EQ(g_showStates.front(), 2);
  EXPECT_NE(g_showStates.back(), 2);
  EXPECT_EQ(Recorded().size(), 1u);
  NativeWindowDelete(window);
  QVNativeApplication::DrainMessages();
  QVNativeApplication::Destroy(application);
  ShutdownNativeWindowing();
  QVWindowBackEnd::Install(nullptr);
}

}  // namespace
