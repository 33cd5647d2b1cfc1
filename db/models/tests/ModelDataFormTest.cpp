#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "db/models/ModelDataEntry.h"
#include "db/models/ModelDataForm.h"
#include "db/models/tests/ModelTestSupport.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {
namespace {

using Testing::Bytes;
using Testing::DBTestFolder;
using Testing::ProgramPath;
using Testing::RunScript;
using Testing::ScopedTemporaryFolder;

std::shared_ptr<QVData> Shared(const std::string& text) { return std::make_shared<QVData>(Bytes(text)); }

std::string Text(const std::shared_ptr<QVData>& data) {
  return std::string(reinterpret_cast<const char*>(data->GetBuffer()), static_cast<size_t>(data->GetSize()));
}

ModelDataEntry CarEntry() {
  ModelDataEntry entry;
  entry.name = QVString(u"RootFolder\\a\\car.obj");
  entry.data = Shared("v 0 0 0\nf 1 1 1\n");
  entry.attachments.push_back(
      {QVString(u"RootFolder\\a\\tex\\car.png"), Shared(std::string("\x89PNG\0\1", 6))});
  entry.attachments.push_back({QVString(u"RootFolder\\a\\car.mtl"), Shared("")});
  return entry;
}

// A form built field by field, as another writer could have made it.
class FormBuilder {
 public:
  FormBuilder& Word(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(static_cast<char>(value >> shift));
    return *this;
  }
  FormBuilder& Raw(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
  }
  // One file record with consistent lengths; the name is given in its stored (colon) form.
  FormBuilder& File(const std::string& name, const std::string& data) {
    return Word(static_cast<uint32_t>(8 + name.size() + data.size()))
        .Word(static_cast<uint32_t>(name.size()))
        .Raw(name)
        .Word(static_cast<uint32_t>(data.size()))
        .Raw(data);
  }
  QVData Build() const { return Bytes(m_bytes); }
  const std::string& Text() const { return m_bytes; }

 private:
  std::string m_bytes;
};

void ExpectMalformed(const QVData& form, const std::string& what) {
  ModelDataEntry entry = CarEntry();
  try {
    ReadModelEntry(form, entry);
    ADD_FAILURE() << what << ": accepted";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1) << what;
  }
  EXPECT_EQ(entry.name, CarEntry().name) << what << ": the entry changed";
  EXPECT_EQ(entry.attachments.size(), 2u) << what;
}

TEST(ModelDataFormTest, AWrittenModelReadsBackWithTheSameNamesBytesAndOrder) {
  const ModelDataEntry entry = CarEntry();
  const std::shared_ptr<QVData> form = WriteModelEntry(7, entry);
  EXPECT_EQ(GetModelIdFromData(*form), 7);

  ModelDataEntry read;
  ReadModelEntry(*form, read);
  EXPECT_EQ(read.name, entry.name);
  EXPECT_EQ(Text(read.data), Text(entry.data));
  ASSERT_EQ(read.attachments.size(), entry.attachments.size());
  for (size_t i = 0; i < entry.attachments.size(); ++i) {
    EXPECT_EQ(read.attachments[i].name, entry.attachments[i].name) << i;
    EXPECT_EQ(Text(read.attachments[i].data), Text(entry.attachments[i].data)) << i;
  }
}

std::string Hex(const std::shared_ptr<QVData>& data) {
  std::string hex;
  for (char c : Text(data)) {
    static const char kDigits[] = "0123456789abcdef";
    hex += kDigits[(static_cast<uint8_t>(c) >> 4) & 0xF];
    hex += kDigits[static_cast<uint8_t>(c) & 0xF];
  }
  return hex;
}

TEST(ModelDataFormTest, AnIndependentDecoderReadsTheWrittenForm) {
  DBTestFolder folder;
  const std::string path = folder.File("model.bin");
  const ModelDataEntry entry = CarEntry();
  DBTestFolder::WriteBytes(path, Text(WriteModelEntry(3, entry)));
  std::string expected = "id 3\nRootFolder\\a\\car.obj " + Hex(entry.data) + "\n";
  for (const ModelDataFile& file : entry.attachments) {
    expected += std::string(file.name.View().begin(), file.name.View().end()) + " " + Hex(file.data) + "\n";
  }
  EXPECT_EQ(RunScript("decode_model_form.py", path), expected);
}

TEST(ModelDataFormTest, FormsThatEndEarlyOrClaimMoreThanTheyHoldAreRefused) {
  const QVData valid = *WriteModelEntry(1, CarEntry());
  for (int32_t length = 0; length < valid.GetSize(); ++length) {
    ExpectMalformed(QVData(valid.GetBuffer(), length), "cut at " + std::to_string(length));
  }
  const std::string name = "RootFolder:a:car.obj";
  struct SCase {
    const char* what;
    FormBuilder form;
  } cases[] = {
      {"no files", FormBuilder().Word(0).Word(1).Word(0)},
      {"a count beyond the bytes", FormBuilder().Word(0).Word(1).Word(0x10000000).File(name, "x")},
      {"a record longer than the rest",
       FormBuilder().Word(0).Word(1).Word(1).Word(0xFFFFFFF0).Word(20).Raw(name)},
      {"a name longer than the rest",
       FormBuilder().Word(0).Word(1).Word(1).Word(30).Word(0x7FFFFFFF).Raw(name).Word(0)},
      {"data longer than the rest",
       FormBuilder().Word(0).Word(1).Word(1).Word(30).Word(20).Raw(name).Word(0xFFFFFFFF).Raw("xy")},
      {"a name that is not UTF-8", FormBuilder().Word(0).Word(1).Word(1).File("RootFolder:car\xFF.obj", "x")},
      {"a name beyond Unicode",
       FormBuilder().Word(0).Word(1).Word(1).File("RootFolder:\xF7\xBF\xBF\xBF.obj", "x")},
  };
  for (const SCase& c : cases) ExpectMalformed(c.form.Build(), c.what);
}

TEST(ModelDataFormTest, NamesThatCouldLeaveTheExportFolderAreRefused) {
  ScopedTemporaryFolder temporary;
  const char* const mainNames[] = {
      "RootFolder:..:..:etc:passwd",
      "RootFolder:a:.:car.obj",
      ":etc:passwd",
      "C::models:car.obj",
      "Other:car.obj",
      "RootFolder:",
      "RootFolder::car.obj",
      "RootFolder:a/../../x.obj",
      "..",
      "a/b.obj",
      "a:car.obj",
  };
  for (const char* name : mainNames) {
    ExpectMalformed(FormBuilder().Word(0).Word(1).Word(1).File(name, "data").Build(), name);
  }
  // Bare names go below a new folder; an attachment must not climb out of it.
  for (const char* attachment : {"..:..:x.png", "tex:..:..:x.png", ":x.png", "tex/../../x.png"}) {
    ExpectMalformed(FormBuilder().Word(0).Word(1).Word(2).File("car.obj", "d").File(attachment, "t").Build(),
                    attachment);
  }
  // Nothing was placed for the refused bare names.
  EXPECT_TRUE(std::filesystem::is_empty(temporary.Path()));
}

TEST(ModelDataFormTest, BareNamesArePlacedInANewFolderNamedAfterTheModel) {
  ScopedTemporaryFolder temporary;
  // The new folder's system path "/tmp/x/scene_0" normalises to "RootFolder\tmp\x\scene_0".
  QVString normalizedFolder(u"RootFolder");
  normalizedFolder.Append(ProgramPath(temporary.Path() + "/scene_0"));
  struct SCase {
    const char* main;
    const char* attachment;
    const char16_t* expectedMain;
    const char16_t* expectedAttachment;
  } cases[] = {
      {"scene.lws", "Objects:car.lwo", u"\\scene.lws", u"\\Objects\\car.lwo"},
      {"scene.obj", "scene.mtl", u"\\scene.obj", u"\\scene.mtl"},
  };
  for (const SCase& c : cases) {
    std::filesystem::remove_all(temporary.Path() + "/scene_0");
    ModelDataEntry entry;
    ReadModelEntry(FormBuilder().Word(0).Word(1).Word(2).File(c.main, "m").File(c.attachment, "a").Build(),
                   entry);
    QVString main = normalizedFolder;
    main.Append(QVString(c.expectedMain));
    QVString attachment = normalizedFolder;
    attachment.Append(QVString(c.expectedAttachment));
    EXPECT_EQ(entry.name, main) << c.main;
    ASSERT_EQ(entry.attachments.size(), 1u);
    EXPECT_EQ(entry.attachments[0].name, attachment) << c.main;
    EXPECT_TRUE(std::filesystem::is_directory(temporary.Path() + "/scene_0")) << c.main;
  }
}

TEST(ModelDataFormTest, TheIdNeedsTwoWords) {
  EXPECT_EQ(GetModelIdFromData(FormBuilder().Word(0).Word(0xFFFFFFFF).Build()), -1);
  try {
    GetModelIdFromData(FormBuilder().Word(0).Raw("abc").Build());
    ADD_FAILURE() << "accepted";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

}  // namespace
}  // namespace Quivane
