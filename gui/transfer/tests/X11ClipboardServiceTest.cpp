// The clipboard service against another program on a private X server: xclip reads what the
// program copied and takes the clipboard from it.
#include "platform/tests/XvfbEnvironment.h"
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/input/QVFormDataEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/transfer/QVClipboard.h"
#include "gui/transfer/QVFreeFormData.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/QVSystemClipboard.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/TransferFormatTable.h"
#include "platform/x11/QVX11BackEnd.h"

extern char** environ;

namespace Quivane {
namespace {

using Legacy::QVNativeApplication;

constexpr int32_t kPrivate = 7401;
constexpr int32_t kDelayed = 7402;
const std::string kPrivateTarget = "application/x-D730D818-82B7-45db-94D6-CFA79144FF5C-ServiceClipData";
const std::string kDelayedTarget = "application/x-D730D818-82B7-45db-94D6-CFA79144FF5C-ServiceClipLater";

// Runs a program with an argument vector (no shell) and gives what it wrote; its exit
// status in status.
std::string RunAndRead(const std::vector<std::string>& arguments, int& status) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
      output.append(buffer, static_cast<size_t>(count));
    waitpid(pid, &status, 0);
  } else {
    status = -1;
  }
  close(pipeEnds[0]);
  return output;
}

std::string XclipRead(const std::string& target, int& status) {
  return RunAndRead({"xclip", "-selection", "clipboard", "-o", "-t", target}, status);
}

bool HaveXclip() {
  int status = 0;
  RunAndRead({"xclip", "-version"}, status);
  return status == 0;
}

std::shared_ptr<QVFreeFormData> DataItem(int32_t kind, const std::string& bytes) {
  return std::make_shared<QVFreeFormData>(
      kind, std::make_shared<QVData>(bytes.data(), static_cast<int32_t>(bytes.size())));
}

class X11ClipboardServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbEnvironment::Running()) GTEST_SKIP() << "Xvfb is not available";
    if (!HaveXclip()) GTEST_SKIP() << "xclip is not installed";
    QVIdentifierRegistry::Create();
    TransferFormatTable::InitTransferFormats();
    TransferFormatTable::RegisterTransferFormat(kPrivate, QVString(u"ServiceClipData"));
    TransferFormatTable::RegisterTransferFormat(kDelayed, QVString(u"ServiceClipLater"));
    auto backEnd = Legacy::QVX11BackEnd::Open(nullptr);
    ASSERT_NE(backEnd, nullptr);
    m_x11 = backEnd.get();
    Legacy::QVWindowBackEnd::Install(std::move(backEnd));
    Legacy::InitializeNativeWindowing();
    Legacy::QVNativeApplicationCallbacks callbacks;
    callbacks.clipboard = [](QVNativeApplication*, Legacy::SNativeClipboardRecord* record) {
      QVClipboard::GetInstance().OnNotice(record->kind, record->format);
    };
    m_application =
        QVNativeApplication::Create(callbacks, QVString(u"6C2F1E3D-8B55-4D1C-8E8F-2A3B4C5D6E7F"), 0, nullptr);
    ASSERT_NE(m_application, nullptr);
    m_window = Legacy::NativeWindowCreate(Legacy::SNativeWindowCallbacks{}, 1, 0, 2, 0, nullptr, nullptr);
    QVClipboard::Create();
  }
  void TearDown() override {
    if (!m_x11) return;
    QVClipboard::Destroy();
    Legacy::NativeWindowDelete(m_window);
    QVNativeApplication::DrainMessages();
    QVNativeApplication::Destroy(m_application);
    Legacy::ShutdownNativeWindowing();
    Legacy::QVWindowBackEnd::Install(nullptr);
    TransferFormatTable::ShutdownTransferFormats();
  }

  // Serves the program's loop while xclip does its part.
  std::string ServeWhileReading(const std::string& target, int& status) {
    auto done = std::async(std::launch::async, [&] { return XclipRead(target, status); });
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
      QVNativeApplication::DrainMessages();
    return done.get();
  }
  template <class F>
  bool PumpUntil(F condition) {
    for (int i = 0; i < 5000 && !condition(); ++i) {
      QVNativeApplication::DrainMessages();
      XSync(m_x11->GetDisplay(), False);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
  QVEventHandler Renderer() {
    return [this](QVEvent& event) -> uint32_t {
      if (event.GetEventID() == ClipboardLostEvent.GetID()) return ++lost, 1u;
      QVFormDataEventParameter request(event);
      ++asked[request.GetKind()];
      request.SetItem(DataItem(request.GetKind(), "made later"));
      request.WriteToEvent(event);
      return 1u;
    };
  }

  Legacy::QVX11BackEnd* m_x11 = nullptr;
  QVNativeApplication* m_application = nullptr;
  Legacy::SNativeWindow* m_window = nullptr;
  std::map<int32_t, int> asked;
  int lost = 0;
};

TEST_F(X11ClipboardServiceTest, XclipReadsTheTextAndThePrivateKind) {
  QVClipboard::GetInstance().SetItems(
      {std::make_shared<QVFreeFormData>(std::make_shared<QVString>(u"h\u00e9llo w\u00f6rld")),
       DataItem(kPrivate, "xy")},
      {}, Renderer());
  int status = -1;
  EXPECT_EQ(ServeWhileReading("UTF8_STRING", status), "h\xC3\xA9llo w\xC3\xB6rld");
  EXPECT_EQ(status, 0);
  const std::string record = ServeWhileReading(kPrivateTarget, status);
  EXPECT_EQ(status, 0);
  ASSERT_GE(record.size(), 6u);
  EXPECT_EQ(record.substr(record.size() - 6), std::string("\0\0\0\x02xy", 6));
  EXPECT_TRUE(asked.empty());
}

TEST_F(X11ClipboardServiceTest, DelayedKindIsRenderedOnceForTwoReads) {
  QVClipboard::GetInstance().SetItems({}, {kDelayed}, Renderer());
  int status = -1;
  const std::string targets = ServeWhileReading("TARGETS", status);
  EXPECT_NE(targets.find(kDelayedTarget), std::string::npos) << targets;
  EXPECT_TRUE(asked.empty());  // listing the targets renders nothing
  for (int read = 0; read < 2; ++read) {
    const std::string record = ServeWhileReading(kDelayedTarget, status);
    EXPECT_EQ(status, 0);
    ASSERT_GE(record.size(), 10u);
    EXPECT_EQ(record.substr(record.size() - 10), "made later");
  }
  EXPECT_EQ(asked[kDelayed], 1);
}

TEST_F(X11ClipboardServiceTest, XclipTakingTheClipboardIsHeardAsLost) {
  QVClipboard::GetInstance().SetItems({DataItem(kPrivate, "mine")}, {kDelayed}, Renderer());
  ASSERT_TRUE(PumpUntil([] { return QVSystemClipboard::Get().IsOwner(); }));

  // xclip in the foreground, so that it is this test's own child, fed through a pipe.
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  const char* argv[] = {"xclip", "-selection", "clipboard", "-i", "-quiet", nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, "xclip", &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  const std::string theirs = "theirs";
  EXPECT_EQ(write(input[1], theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
  close(input[1]);

  EXPECT_TRUE(PumpUntil([this] { return lost > 0; }));
  EXPECT_EQ(lost, 1);
  std::vector<int32_t> kinds;
  QVClipboard::GetInstance().GetKinds(kinds);
  EXPECT_EQ(kinds, std::vector<int32_t>{TransferKindString.GetID()});
  QVString text;
  QVClipboard::GetInstance().GetText(text);
  EXPECT_EQ(text, QVString(u"theirs"));
  EXPECT_TRUE(asked.empty());

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace
}  // namespace Quivane

int main(int argc, char** argv) {
  setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
