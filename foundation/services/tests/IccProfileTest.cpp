#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/QVFilePath.h"
#include "foundation/services/IccProfile.h"
#include "foundation/services/QVIccProfileInfo.h"
#include "foundation/services/tests/IccTestProfiles.h"

using namespace Quivane;

namespace {

std::string Narrow(const QVString& s) { return std::string(s.View().begin(), s.View().end()); }

// The ICC profile ID as Python computes it from the file's bytes.
std::string PythonProfileIdText(const std::string& systemPath) {
  const std::string command =
      "python3 -c \"import hashlib,sys; b=bytearray(open(sys.argv[1],'rb').read()); "
      "n=int.from_bytes(b[0:4],'big'); "
      "b=b[:n]; b[44:48]=bytes(4); b[64:68]=bytes(4); b[84:100]=bytes(16); "
      "print(''.join('%2x' % x for x in hashlib.md5(b).digest()), end='')\" '" +
      systemPath + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[128];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) pclose(pipe);
  return out;
}

std::string RawSignature(const std::string& systemPath, size_t offset) {
  std::ifstream in(systemPath, std::ios::binary);
  std::vector<char> header(128);
  in.read(header.data(), 128);
  return std::string(header.begin() + offset, header.begin() + offset + 4);
}

}  // namespace

TEST(IccProfile, IdTextPadsSmallBytesWithASpace) {
  SIccProfileId id{};
  id[0] = 0x0A;
  id[1] = 0xA5;
  id[2] = 0xF0;
  QVString text("x");
  GetIccProfileIdText(text, id);
  ASSERT_EQ(text.GetLength(), 33);
  EXPECT_EQ(Narrow(text).substr(0, 7), "x aa5f0");
  EXPECT_EQ(Narrow(text).substr(7, 2), " 0");
}

TEST(IccProfile, ComputedIdsMatchAnIndependentDigest) {
  IccTestProfiles profiles;
  for (const char* name : {"display-rgb.icc", "Gray.ICM", "lab.icc", "press.icc"}) {
    const std::string systemPath = profiles.systemFolder + "/" + name;
    SIccProfileId id{};
    ASSERT_TRUE(ComputeIccProfileId(IccTestProfiles::ProgramPath(systemPath), id)) << name;
    QVString text;
    GetIccProfileIdText(text, id);
    EXPECT_EQ(Narrow(text), PythonProfileIdText(systemPath)) << name;
  }
  SIccProfileId id{};
  EXPECT_FALSE(ComputeIccProfileId(profiles.notProfile, id));
  EXPECT_FALSE(OpenIccProfileFile(profiles.notProfile));
  EXPECT_TRUE(OpenIccProfileFile(profiles.srgb));
}

TEST(QVIccProfileInfo, ReadsKindsSizeDateAndTheStoredId) {
  IccTestProfiles profiles;
  struct Case {
    QVString path;
    std::string space, connection, deviceClass;
    int32_t spaceKind, connectionKind, classKind;
  };
  const Case cases[] = {
      {profiles.srgb, "RGB ", "XYZ ", "mntr", 2, 4, 2},
      {profiles.gray, "GRAY", "XYZ ", "mntr", 1, 4, 2},
      {profiles.lab, "Lab ", "Lab ", "abst", 3, 3, 6},
      {profiles.cmyk, "CMYK", "Lab ", "prtr", 6, 3, 3},
  };
  std::time_t now = std::time(nullptr);
  const int year = std::gmtime(&now)->tm_year + 1900;
  for (const Case& c : cases) {
    std::string systemPath;
    ASSERT_TRUE(ToSystemPath(systemPath, c.path));
    ASSERT_EQ(RawSignature(systemPath, 16), c.space);
    ASSERT_EQ(RawSignature(systemPath, 20), c.connection);
    ASSERT_EQ(RawSignature(systemPath, 12), c.deviceClass);
    const QVIccProfileInfo info(c.path);
    EXPECT_EQ(info.IsValid(), 1);
    EXPECT_EQ(info.GetColorSpace(), c.spaceKind) << systemPath;
    EXPECT_EQ(info.GetConnectionSpace(), c.connectionKind) << systemPath;
    EXPECT_EQ(info.GetDeviceClass(), c.classKind) << systemPath;
    EXPECT_EQ(info.GetSize(), std::filesystem::file_size(systemPath));
    EXPECT_LE(std::abs(info.GetCreationDate()[0] - year), 1);
    EXPECT_GE(info.GetCreationDate()[1], 1);
    EXPECT_LE(info.GetCreationDate()[1], 12);
  }
  QVIccProfileInfo srgb(profiles.srgb);
  EXPECT_EQ(Narrow(srgb.GetProfileIdText()), PythonProfileIdText(profiles.systemFolder + "/display-rgb.icc"));
}

TEST(QVIccProfileInfo, AMissingIdIsComputedOnDemandAndKept) {
  IccTestProfiles profiles;
  QVIccProfileInfo gray(profiles.gray);
  const std::string expected = PythonProfileIdText(profiles.systemFolder + "/Gray.ICM");
  ASSERT_EQ(expected.size(), 32u);
  EXPECT_EQ(Narrow(gray.GetProfileIdText()), expected);
  std::filesystem::remove(profiles.systemFolder + "/Gray.ICM");
  EXPECT_EQ(Narrow(gray.GetProfileIdText()), expected);  // kept, not read again
}

TEST(QVIccProfileInfo, DescriptionsPreferTheLastEnglishRecordElseTheFirst) {
  IccTestProfiles profiles;
  EXPECT_EQ(QVIccProfileInfo(profiles.srgb).GetDescription(), QVString("Test sRGB"));
  EXPECT_EQ(QVIccProfileInfo(profiles.gray).GetDescription(), QVString(u"\u30b0\u30ec\u30fc"));
  EXPECT_EQ(QVIccProfileInfo(profiles.cmyk).GetDescription(), QVString("Small Press CMYK"));
}

TEST(QVIccProfileInfo, AFileThatIsNoProfileGivesAnEmptyRecord) {
  IccTestProfiles profiles;
  // A named pipe must not make the reader wait for a writer.
  ASSERT_EQ(mkfifo((profiles.systemFolder + "/pipe.icc").c_str(), 0600), 0);
  const QVString pipe = IccTestProfiles::ProgramPath(profiles.systemFolder + "/pipe.icc");
  for (const QVString& path :
       {profiles.notProfile, QVString("\\no\\such\\profile.icc"), pipe, profiles.folder}) {
    QVIccProfileInfo info(path);
    EXPECT_EQ(info.IsValid(), 0);
    EXPECT_EQ(info.GetPath(), path);
    EXPECT_EQ(info.GetColorSpace(), 0);
    EXPECT_EQ(info.GetDeviceClass(), 0);
    EXPECT_EQ(info.GetSize(), 0u);
    EXPECT_EQ(info.GetDescription().GetLength(), 0);
    EXPECT_EQ(info.GetProfileIdText().GetLength(), 0);
  }
}
