#include <gtest/gtest.h>

#include "appcore/display/SystemInformation.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "appcore/resources/tests/ResourceTestSupport.h"

using namespace Quivane;

namespace {

QVString ProgramResourceFolder() {
  QVString folder;
  FromSystemPath(folder, QV_PROGRAM_RESOURCE_FOLDER);
  return folder;
}

}  // namespace

// The build writes the framework's file for English and for every other language; each
// holds a text for the message-box labels and for every composite-mode name.
TEST(FrameworkResourcesTest, HoldTheMessageBoxLabelsAndCompositeModeNames) {
  for (int32_t language : {kUserLanguageEnglish, kUserLanguageOther}) {
    QVResourceManager manager(ProgramResourceFolder(), [language] { return language; });
    std::shared_ptr<QVResource> framework = manager.GetResource(QVString(kFrameworkResourceKey));
    std::vector<uint32_t> ids;
    for (uint32_t id = 0xF0001; id <= 0xF0007; ++id) ids.push_back(id);
    for (uint32_t id = 0x260001; id <= 0x260025; ++id) ids.push_back(id);
    for (uint32_t id : ids) {
      QVString text;
      QVResource::GetString(text, id, framework);
      EXPECT_GT(text.GetLength(), 0) << std::hex << id;
    }
    QVString ok;
    QVResource::GetString(ok, 0xF0002, framework);
    EXPECT_EQ(ok.ToU16String(), u"OK");
  }
}
