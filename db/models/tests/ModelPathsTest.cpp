#include <gtest/gtest.h>

#include "db/models/ModelPaths.h"
#include "foundation/QVException.h"
#include "foundation/QVFileException.h"

namespace Quivane {
namespace {

TEST(ModelPathsTest, EveryRootBecomesRootFolder) {
  struct SCase {
    const char16_t* path;
    const char16_t* normalized;
  } cases[] = {
      {u"C:\\models\\car\\car.obj", u"RootFolder\\models\\car\\car.obj"},
      {u"\\models\\car\\car.obj", u"RootFolder\\models\\car\\car.obj"},
      {u"\\\\host\\share\\car.obj", u"RootFolder\\share\\car.obj"},
      {u"\\car.obj", u"RootFolder\\car.obj"},
  };
  for (const SCase& c : cases) {
    QVString normalized;
    NormalizeModelPath(normalized, QVString(c.path));
    EXPECT_EQ(normalized, QVString(c.normalized));
  }
  QVString untouched(u"kept");
  try {
    NormalizeModelPath(untouched, QVString(u"car.obj"));
    ADD_FAILURE() << "a bare name was normalised";
  } catch (const QVFileException& e) {
    EXPECT_EQ(e.GetCode(), 303);
  }
  EXPECT_EQ(untouched, QVString(u"kept"));
}

TEST(ModelPathsTest, FileKindsGoByExtensionInAnyCase) {
  EXPECT_TRUE(IsCatalogFile(QVString(u"\\a\\figure.C2FR")));
  EXPECT_TRUE(IsCatalogFile(QVString(u"\\a\\pack.zip")));
  EXPECT_FALSE(IsCatalogFile(QVString(u"\\a\\pack.zipx")));
  EXPECT_FALSE(IsCatalogFile(QVString(u"\\a\\zip")));
  EXPECT_TRUE(IsLightWaveScene(QVString(u"\\a\\scene.Lws")));
  EXPECT_FALSE(IsLightWaveScene(QVString(u"\\a\\object.lwo")));
}

}  // namespace
}  // namespace Quivane
