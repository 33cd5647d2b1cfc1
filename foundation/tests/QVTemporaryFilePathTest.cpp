#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "foundation/QVFilePath.h"
#include "foundation/QVTemporaryFilePath.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/FileTestFolder.h"

using namespace Quivane;
using Quivane::Testing::CodeOf;
using QuivaneFileTests::FileTestFolder;
using QuivaneFileTests::Utf8;
namespace fs = std::filesystem;

namespace {

std::string SystemPath(const QVString& path) {
  std::string system;
  EXPECT_TRUE(ToSystemPath(system, path));
  return system;
}

// Writes through the system path the object hands out, as a writer does.
void WriteAt(const QVString& path, const std::string& bytes) {
  std::ofstream(SystemPath(path), std::ios::binary | std::ios::trunc) << bytes;
}

// What a save that died leaves beside its target: its temporary, its writer's journal
// and its lock file.
std::set<std::string> LeftBy(const std::string& temporaryPath) {
  std::string name = fs::path(temporaryPath).filename().string();
  std::string lock = name.substr(0, name.size() - std::string(".savetmp").size()) + ".savelock";
  return {name, name + "-journal", lock};
}

std::set<std::string> Joined(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

size_t EntryCount(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

bool IsLink(const fs::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool Exists(const fs::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// A save in a child process: it writes its content and a journal beside it, reports its
// temporary path and waits. The parent then kills it with SIGKILL, as a crash would, or
// lets it commit.
class SaveInChild {
 public:
  SaveInChild(const QVString& target, const std::string& content) {
    if (pipe(m_ready) != 0 || pipe(m_go) != 0) std::abort();
    m_child = fork();
    if (m_child < 0) std::abort();
    if (m_child == 0) Run(target, content);
    close(m_ready[1]);
    close(m_go[0]);
    char byte;
    while (read(m_ready[0], &byte, 1) == 1 && byte != '\n') m_path += byte;
    close(m_ready[0]);
  }
  ~SaveInChild() {
    if (m_child > 0) Kill();
    close(m_go[1]);
  }
  SaveInChild(const SaveInChild&) = delete;
  SaveInChild& operator=(const SaveInChild&) = delete;

  // The temporary the child writes; empty when its construction failed.
  const std::string& Path() const { return m_path; }
  void Kill() {
    kill(m_child, SIGKILL);
    Wait();
  }
  // True when the child's commit succeeded.
  bool Commit() {
    if (write(m_go[1], "c", 1) != 1) return false;
    int status = Wait();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  [[noreturn]] void Run(const QVString& target, const std::string& content) {
    close(m_ready[0]);
    close(m_go[1]);
    int status = 2;
    try {
      QVTemporaryFilePath temporary(target);
      std::string path = SystemPath(temporary.GetPath());
      std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
      std::ofstream(path + "-journal") << "journal";
      std::string line = path + "\n";
      if (write(m_ready[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
      char order;
      status = 1;
      if (read(m_go[0], &order, 1) == 1) {
        unlink((path + "-journal").c_str());  // as a database writer does when it closes
        if (temporary.Commit()) status = 0;
      }
    } catch (...) {
      (void)!write(m_ready[1], "\n", 1);
    }
    _exit(status);
  }
  int Wait() {
    int status = 0;
    waitpid(m_child, &status, 0);
    m_child = 0;
    return status;
  }

  int m_ready[2] = {-1, -1};
  int m_go[2] = {-1, -1};
  pid_t m_child = 0;
  std::string m_path;
};

// Holds a lock on a file as a live save holds one on its temporary.
class HeldFile {
 public:
  explicit HeldFile(const fs::path& path)
      : m_descriptor(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    EXPECT_EQ(flock(m_descriptor, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldFile() { close(m_descriptor); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  int m_descriptor;
};

}  // namespace

TEST(QVTemporaryFilePath, NewTargetIsWrittenThroughATemporaryToo) {
  FileTestFolder folder;
  {
    QVTemporaryFilePath temporary(folder.Path("picture.png"));
    EXPECT_EQ(Utf8(temporary.GetPath()), Utf8(folder.Path(".picture.png_0.savetmp")));
    WriteAt(temporary.GetPath(), "new");
    EXPECT_FALSE(Exists(folder.System("picture.png")));
    EXPECT_TRUE(temporary.Commit());
    EXPECT_FALSE(temporary.Commit());
  }
  EXPECT_EQ(folder.Read("picture.png"), "new");
  EXPECT_EQ(EntryCount(folder.System()), 1u);
  {
    QVTemporaryFilePath failed(folder.Path("other.png"));
    WriteAt(failed.GetPath(), "partial");
  }
  EXPECT_FALSE(Exists(folder.System("other.png")));
  EXPECT_EQ(EntryCount(folder.System()), 1u);
  QVTemporaryFilePath empty{QVString()};
  EXPECT_EQ(empty.GetPath().GetLength(), 0);
  EXPECT_FALSE(empty.Commit());
}

TEST(QVTemporaryFilePath, ExistingTargetIsReplacedOnlyAtCommit) {
  FileTestFolder folder;
  folder.Write("picture.png", "old");
  folder.Write("picture_0", "someone else's");
  folder.Write(".picture.png_0.savetmp.txt", "someone else's too");
  {
    QVTemporaryFilePath temporary(folder.Path("picture.png"));
    EXPECT_EQ(Utf8(temporary.GetPath()), Utf8(folder.Path(".picture.png_0.savetmp")));
    EXPECT_TRUE(Exists(folder.System(".picture.png_0.savetmp")));  // reserved at once
    WriteAt(temporary.GetPath(), "new content");
    EXPECT_EQ(folder.Read("picture.png"), "old");
    EXPECT_TRUE(temporary.Commit());
  }
  EXPECT_EQ(folder.Read("picture.png"), "new content");
  EXPECT_EQ(folder.Read("picture_0"), "someone else's");
  EXPECT_EQ(folder.Read(".picture.png_0.savetmp.txt"), "someone else's too");
  EXPECT_EQ(EntryCount(folder.System()), 3u);
}

TEST(QVTemporaryFilePath, TemporaryNamesCountInHexadecimalPastHeldOnes) {
  FileTestFolder folder;
  folder.Write("picture.png", "old");
  std::vector<std::unique_ptr<HeldFile>> held;
  for (int i = 0; i < 10; ++i) {
    held.push_back(
        std::make_unique<HeldFile>(folder.System(".picture.png_" + std::to_string(i) + ".savelock")));
  }
  folder.Write(".picture.png_A.savelock", "");
  folder.Write(".picture.png_A.savetmp", "left by a save that died");
  QVTemporaryFilePath temporary(folder.Path("picture.png"));
  EXPECT_EQ(Utf8(temporary.GetPath()), Utf8(folder.Path(".picture.png_A.savetmp")));
  EXPECT_EQ(folder.Read(".picture.png_A.savetmp"), "");
  EXPECT_EQ(EntryCount(folder.System()), 13u);
}

// Names near the system's limit of 255 bytes, in one- and two-byte characters: the
// temporary's name is cut to fit, on a character boundary.
TEST(QVTemporaryFilePath, LongNamesGetTemporariesThatFit) {
  std::string umlauts;
  for (int i = 0; i < 125; ++i) umlauts += "\xC3\xA4";  // "ä"
  for (const std::string& target : {std::string(250, 'x'), umlauts}) {
    FileTestFolder folder;
    folder.Write(target, "old");
    {
      SaveInChild killed(folder.Path(target), "killed");
      ASSERT_FALSE(killed.Path().empty()) << target.size();
      EXPECT_LE(fs::path(killed.Path()).filename().string().size() + 8, 255u);
      killed.Kill();
    }
    QVTemporaryFilePath temporary(folder.Path(target));
    WriteAt(temporary.GetPath(), "new");
    EXPECT_TRUE(temporary.Commit());
    EXPECT_EQ(folder.Read(target), "new");
    EXPECT_EQ(EntryCount(folder.System()), 1u);
  }
}

TEST(QVTemporaryFilePath, EveryFailureLeavesTheOldTargetIntact) {
  FileTestFolder folder;
  const std::string old = std::string("old\0bytes", 9);
  auto reset = [&] {
    fs::remove_all(folder.System());
    fs::create_directory(folder.System());
    folder.Write("doc.fnv", old);
  };
  // No commit: the written file goes, the target stays.
  reset();
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    WriteAt(temporary.GetPath(), "half written");
  }
  EXPECT_EQ(folder.Read("doc.fnv"), old);
  EXPECT_EQ(EntryCount(folder.System()), 1u);

  // The written file vanished or became a folder: nothing is moved.
  reset();
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    std::string system = SystemPath(temporary.GetPath());
    fs::remove(system);
    fs::create_directory(system);
    EXPECT_FALSE(temporary.Commit());
    fs::remove(system);
    EXPECT_FALSE(temporary.Commit());
  }
  EXPECT_EQ(folder.Read("doc.fnv"), old);

  // The target became a folder: the new content stays under its temporary name.
  reset();
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    WriteAt(temporary.GetPath(), "new");
    fs::remove(folder.System("doc.fnv"));
    fs::create_directory(folder.System("doc.fnv"));
    EXPECT_FALSE(temporary.Commit());
    EXPECT_EQ(folder.Read(".doc.fnv_0.savetmp"), "new");
  }
  EXPECT_TRUE(fs::is_directory(folder.System("doc.fnv")));
  EXPECT_EQ(folder.Read(".doc.fnv_0.savetmp"), "new");

  // The target that existed vanished: the same.
  reset();
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    WriteAt(temporary.GetPath(), "new");
    fs::remove(folder.System("doc.fnv"));
    EXPECT_FALSE(temporary.Commit());
  }
  EXPECT_FALSE(Exists(folder.System("doc.fnv")));
  EXPECT_EQ(folder.Read(".doc.fnv_0.savetmp"), "new");
}

TEST(QVTemporaryFilePath, ACrashBeforeCommitLeavesTheOldTarget) {
  FileTestFolder folder;
  folder.Write("doc.fnv", "old");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    std::string system;
    if (!ToSystemPath(system, temporary.GetPath())) _exit(2);
    std::ofstream(system) << "never committed";
    _exit(0);  // dies without running destructors, as a crash would
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(folder.Read("doc.fnv"), "old");
  EXPECT_EQ(folder.Read(".doc.fnv_0.savetmp"), "never committed");  // left over, never over the target
}

// Each killed save leaves its temporary (and its writer's journal); the next save of the
// same target removes them, so they never pile up, but never one a live save holds.
TEST(QVTemporaryFilePath, KilledSavesLeaveNothingPastTheNextSave) {
  FileTestFolder folder;
  folder.Write("doc.fnv", "old");
  folder.Write("other.fnv", "other");
  SaveInChild otherKilled(folder.Path("other.fnv"), "killed");
  otherKilled.Kill();
  const std::set<std::string> documents = Joined({"doc.fnv", "other.fnv"}, LeftBy(otherKilled.Path()));
  for (int kill = 0; kill < 5; ++kill) {
    SaveInChild killed(folder.Path("doc.fnv"), "killed");
    ASSERT_FALSE(killed.Path().empty());
    killed.Kill();
    EXPECT_EQ(fs::path(killed.Path()).filename(), ".doc.fnv_0.savetmp");
    EXPECT_EQ(Entries(folder.System()), Joined(documents, LeftBy(killed.Path())));
  }
  EXPECT_EQ(folder.Read("doc.fnv"), "old");

  SaveInChild live(folder.Path("doc.fnv"), "live");
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    EXPECT_EQ(Utf8(temporary.GetPath()), Utf8(folder.Path(".doc.fnv_1.savetmp")));
    WriteAt(temporary.GetPath(), "saved");
    EXPECT_TRUE(temporary.Commit());
  }
  EXPECT_EQ(Entries(folder.System()), Joined(documents, LeftBy(live.Path())));
  EXPECT_EQ(folder.Read("doc.fnv"), "saved");
  EXPECT_TRUE(live.Commit());
  EXPECT_EQ(folder.Read("doc.fnv"), "live");
  EXPECT_EQ(Entries(folder.System()), documents);
}

TEST(QVTemporaryFilePath, AKilledFirstSaveLeavesNoDocument) {
  FileTestFolder folder;
  {
    SaveInChild killed(folder.Path("new.fnv"), std::string(1 << 20, 'k'));
    ASSERT_FALSE(killed.Path().empty());
    killed.Kill();
  }
  EXPECT_FALSE(Exists(folder.System("new.fnv")));
  QVTemporaryFilePath temporary(folder.Path("new.fnv"));
  WriteAt(temporary.GetPath(), "complete");
  EXPECT_TRUE(temporary.Commit());
  EXPECT_EQ(folder.Read("new.fnv"), "complete");
  EXPECT_EQ(EntryCount(folder.System()), 1u);
}

TEST(QVTemporaryFilePath, CommitKeepsTheTargetsPermissionBits) {
  for (mode_t mode : {0600, 0640, 0644, 0664, 0755, 0444, 04750, 02755}) {
    FileTestFolder folder;
    folder.Write("doc.fnv", "old");
    ASSERT_EQ(chmod(folder.System("doc.fnv").c_str(), mode), 0);
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    WriteAt(temporary.GetPath(), "new");
    EXPECT_EQ(ModeOf(SystemPath(temporary.GetPath())) & 077, 0u) << std::oct << mode;  // private meanwhile
    EXPECT_TRUE(temporary.Commit());
    EXPECT_EQ(folder.Read("doc.fnv"), "new");
    EXPECT_EQ(ModeOf(folder.System("doc.fnv")), mode) << std::oct << mode;
  }
  // A new file gets the mode any new file of the process gets.
  FileTestFolder folder;
  folder.Write("reference", "");
  QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
  WriteAt(temporary.GetPath(), "new");
  EXPECT_TRUE(temporary.Commit());
  EXPECT_EQ(ModeOf(folder.System("doc.fnv")), ModeOf(folder.System("reference")));
}

TEST(QVTemporaryFilePath, CommitKeepsOwnerAndGroupWherePermitted) {
  if (geteuid() != 0) GTEST_SKIP() << "only a privileged process can make files of other users";
  FileTestFolder folder;
  folder.Write("doc.fnv", "old");
  ASSERT_EQ(chown(folder.System("doc.fnv").c_str(), 1234, 5678), 0);
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    WriteAt(temporary.GetPath(), "new");
    EXPECT_TRUE(temporary.Commit());
  }
  struct stat info;
  ASSERT_EQ(stat(folder.System("doc.fnv").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);

  // An unprivileged saver may not give the file the root group: the save still succeeds.
  ASSERT_EQ(chmod(folder.System().c_str(), 0777), 0);
  ASSERT_EQ(chown(folder.System("doc.fnv").c_str(), 65534, 0), 0);
  ASSERT_EQ(chmod(folder.System("doc.fnv").c_str(), 0640), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    try {
      QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
      WriteAt(temporary.GetPath(), "by nobody");
      _exit(temporary.Commit() ? 0 : 1);
    } catch (...) {
      _exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(folder.Read("doc.fnv"), "by nobody");
  ASSERT_EQ(stat(folder.System("doc.fnv").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// doc.fnv -> links/hop -> <absolute>/real/doc-real.fnv: the links stay, the file they
// name takes the new content, and the temporary lies beside that file.
TEST(QVTemporaryFilePath, SavingThroughLinksWritesTheFileTheyName) {
  FileTestFolder folder;
  fs::create_directory(folder.System("links"));
  fs::create_directory(folder.System("real"));
  folder.Write("real/doc-real.fnv", "old");
  ASSERT_EQ(chmod(folder.System("real/doc-real.fnv").c_str(), 0600), 0);
  fs::create_symlink("links/hop", folder.System("doc.fnv"));
  fs::create_symlink(folder.System("real/doc-real.fnv"), folder.System("links/hop"));
  {
    QVTemporaryFilePath temporary(folder.Path("doc.fnv"));
    EXPECT_EQ(fs::path(SystemPath(temporary.GetPath())).parent_path(), folder.System("real"));
    WriteAt(temporary.GetPath(), "new");
    EXPECT_TRUE(temporary.Commit());
  }
  EXPECT_TRUE(IsLink(folder.System("doc.fnv")));
  EXPECT_EQ(fs::read_symlink(folder.System("doc.fnv")), "links/hop");
  EXPECT_TRUE(IsLink(folder.System("links/hop")));
  EXPECT_EQ(folder.Read("real/doc-real.fnv"), "new");
  EXPECT_EQ(ModeOf(folder.System("real/doc-real.fnv")), 0600u);
  EXPECT_EQ(EntryCount(folder.System("real")), 1u);

  // A link to a missing file: the save makes that file.
  fs::create_symlink("real/first.fnv", folder.System("first.fnv"));
  {
    QVTemporaryFilePath temporary(folder.Path("first.fnv"));
    WriteAt(temporary.GetPath(), "first");
    EXPECT_TRUE(temporary.Commit());
  }
  EXPECT_TRUE(IsLink(folder.System("first.fnv")));
  EXPECT_EQ(folder.Read("real/first.fnv"), "first");
}

TEST(QVTemporaryFilePath, ConstructionFailures) {
  FileTestFolder folder;
  fs::create_directory(folder.System("folder"));
  fs::create_symlink("folder", folder.System("to-folder"));
  fs::create_symlink("loop-b", folder.System("loop-a"));
  fs::create_symlink("loop-a", folder.System("loop-b"));
  struct Case {
    std::string name;
    int code;
  };
  for (const Case& c :
       {Case{"folder", 300}, Case{"to-folder", 300}, Case{"loop-a", 103}, Case{"missing/doc.fnv", 301}}) {
    bool isFile = false;
    EXPECT_EQ(CodeOf([&] { QVTemporaryFilePath t(folder.Path(c.name)); }, &isFile), c.code) << c.name;
    EXPECT_TRUE(isFile) << c.name;
  }
  EXPECT_EQ(EntryCount(folder.System()), 4u);
  EXPECT_EQ(CodeOf([] { QVTemporaryFilePath t(QVString("\\")); }), 300);
}
