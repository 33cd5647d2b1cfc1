#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/posix/QVSingleInstance.h"
#include "platform/tests/ChildProcess.h"

using namespace Quivane;
using Quivane::Testing::ChildProcess;

namespace {

const std::string kIdentifier = "742DEA58-ED6B-4402-BC11-20DFC6D08040";
const std::string kQuiet = QVSingleInstance::kQuietLaunchIdentifier;
const std::string kBackground = QVSingleInstance::kBackgroundIdentifier;

// Every test works in private folders of its own: the inter-process folder and a folder of
// documents, which the launches use as their working folder.
class QVSingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-instance-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = std::filesystem::canonical(pattern);
    m_private = m_root / "private";
    m_documents = m_root / "documents";
    std::filesystem::create_directory(m_private);
    std::filesystem::permissions(m_private, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(m_documents);
    for (const char* name : {"P", "Q", "S"}) std::ofstream(m_documents / name).put('x');
    setenv("QV_INTERPROCESS_DIR", m_private.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QV_INTERPROCESS_DIR");
    std::filesystem::remove_all(m_root);
  }

  std::unique_ptr<ChildProcess> Launch(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "instance");
    return std::make_unique<ChildProcess>(arguments, m_documents.string());
  }
  // A launch beside a running instance, which must hand over and end with -1.
  void HandOver(const std::vector<std::string>& arguments) {
    auto launch = Launch(arguments);
    const int status = launch->Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(launch->ReadLine(std::chrono::milliseconds(0)), "");
  }
  std::string Opened(const char* name) const { return "open " + (m_documents / name).string(); }
  // The running instance has served everything before a last hand-over of S.
  void ExpectOnlyTheLastHandOverNext(ChildProcess& first) {
    HandOver({"S"});
    EXPECT_EQ(first.ReadLine(), Opened("S"));
    EXPECT_EQ(first.ReadLine(), "raise");
  }

  std::filesystem::path m_root;
  std::filesystem::path m_private;
  std::filesystem::path m_documents;
};

TEST_F(QVSingleInstanceTest, ALaunchBesideARunningOneHandsItsArgumentsOverLastFirst) {
  auto first = Launch({"P"});
  ASSERT_EQ(first->ReadLine(), "started P");  // a first instance opens its own arguments
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"P", "Q"}, {Opened("Q"), Opened("P"), "raise"}},
      {{(m_documents / "Q").string(), "missing", "P"}, {Opened("P"), Opened("Q"), "raise"}},
      {{kQuiet, "P"}, {"raise"}},
      {{kQuiet, kBackground}, {}},
      {{"P", kBackground}, {Opened("P"), "raise"}},  // not behind the quiet identifier: a path
  };
  for (const Case& c : cases) {
    HandOver(c.arguments);
    for (const std::string& line : c.lines) EXPECT_EQ(first->ReadLine(), line);
    ExpectOnlyTheLastHandOverNext(*first);
  }
}

TEST_F(QVSingleInstanceTest, ABareLaunchStartsWhenTheRunningOneEndsWhileItWaits) {
  auto first = Launch({});
  ASSERT_EQ(first->ReadLine(), "started");
  first->Kill();  // its lock goes with it; its socket file stays behind
  // The test holds the lock now, as a running instance would.
  const int lock = open((m_private / (kIdentifier + ".lock")).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
  auto second = Launch({});
  // While the lock is held the launch cannot start; whether it has tried yet does not matter.
  EXPECT_EQ(second->ReadLine(std::chrono::milliseconds(300)), "");
  close(lock);
  ASSERT_EQ(second->ReadLine(), "started");
  // The new running instance serves hand-overs on the socket it made anew.
  ExpectOnlyTheLastHandOverNext(*second);
}

TEST_F(QVSingleInstanceTest, BrokenAndOverlongFramesOpenNothing) {
  auto first = Launch({});
  ASSERT_EQ(first->ReadLine(), "started");
  const std::string socketPath = (m_private / (kIdentifier + ".sock")).string();
  const auto sendRaw = [&](const std::string& bytes) {
    const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The receiver may hang up at the bad frame before all is sent.
    [[maybe_unused]] const ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    close(connection);
  };
  const std::string raise("\x02\0\0\0\0", 5);
  // One unit over the limit (65,537 = 0x010001), then a raise the receiver must never read.
  sendRaw(std::string("\x01\x01\x00\x01\x00", 5) + std::string(65537, 'a') + raise);
  sendRaw(std::string("\x07\0\0\0\0", 5) + raise);                             // unknown kind
  sendRaw(std::string("\x01\x03\0\0\0", 5) + std::string("/\0P", 3) + raise);  // a zero byte
  ExpectOnlyTheLastHandOverNext(*first);
}

TEST_F(QVSingleInstanceTest, AnotherUserCannotHandOver) {
  if (geteuid() != 0) GTEST_SKIP() << "only a privileged process can act as another user";
  auto first = Launch({});
  ASSERT_EQ(first->ReadLine(), "started");
  const std::string socketPath = (m_private / (kIdentifier + ".sock")).string();
  // Child: as user nobody, connect and ask to open P; exit 0 when refused at connect, 1 when
  // the connection was taken.
  const auto tryAsNobody = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strcpy(address.sun_path, socketPath.c_str());
      if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) _exit(0);
      const std::string path = (m_documents / "P").string();
      std::string frame("\x01\0\0\0\0", 5);
      frame[1] = static_cast<char>(path.size());
      frame += path + std::string("\x02\0\0\0\0", 5);
      // The receiver may hang up before the frame is sent: the connection was taken all the same.
      [[maybe_unused]] const ssize_t sent = send(connection, frame.data(), frame.size(), MSG_NOSIGNAL);
      _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // The private folder keeps the socket out of reach.
  EXPECT_EQ(tryAsNobody(), 0);
  // Opened up, the socket takes the connection, but the receiver ignores another user.
  ASSERT_EQ(chmod(m_private.c_str(), 0711), 0);
  ASSERT_EQ(chmod(socketPath.c_str(), 0777), 0);
  ASSERT_EQ(chmod(m_root.c_str(), 0755), 0);
  ASSERT_EQ(chmod(m_documents.c_str(), 0755), 0);
  EXPECT_EQ(tryAsNobody(), 1);
  ASSERT_EQ(chmod(m_private.c_str(), 0700), 0);
  ExpectOnlyTheLastHandOverNext(*first);
}

TEST(QVSingleInstanceRequestsTest, RequestsOfALaunch) {
  using Request = QVSingleInstance::SRequest;
  const auto describe = [](const std::vector<std::string>& arguments) {
    std::vector<std::string> lines;
    for (const Request& request : QVSingleInstance::RequestsOf(arguments, "/work"))
      lines.push_back(request.kind == Request::kRaise ? "raise" : request.path);
    return lines;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(describe({"a", "/b", "c/d"}), (Lines{"/work/c/d", "/b", "/work/a", "raise"}));
  EXPECT_EQ(describe({}), Lines{"raise"});
  EXPECT_EQ(describe({kQuiet, "a"}), Lines{"raise"});
  EXPECT_EQ(describe({kQuiet, kBackground}), Lines{});
  EXPECT_EQ(describe({"a", kBackground}), (Lines{"/work/" + kBackground, "/work/a", "raise"}));
  // The longest path goes; one unit more does not.
  const std::string longest = "/" + std::string(QVSingleInstance::kMaximumPathUnits - 1, 'x');
  EXPECT_EQ(describe({longest, longest + "x"}), (Lines{longest, "raise"}));
}

}  // namespace
