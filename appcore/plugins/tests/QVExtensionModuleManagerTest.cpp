#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ExtensionTestSupport.h"
#include "PlugInTestSupport.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "appcore/plugins/ExportModuleServices.h"
#include "appcore/plugins/OrleskPlugInHost.h"
#include "appcore/plugins/QVExtensionExportModuleManager.h"
#include "appcore/plugins/QVExtensionFilterModuleManager.h"
#include "appcore/plugins/QVExtensionImportModuleManager.h"
#include "appcore/plugins/QVPlugInString.h"
#include "appcore/plugins/SColorProfileSettings.h"
#include "foundation/QVException.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/QVNamedIdentifier.h"

using namespace Quivane;
using namespace QuivanePlugInTests;

namespace {

const char kOwner[] = "742DEA58-ED6B-4402-BC11-20DFC6D08040";

// What the fake import modules answer, by module identifier.
struct SImportBehaviour {
  QVString name;
  std::vector<QVString> extensions;
  int32_t result = 0;
  int32_t resultKind = 0;
  bool makesDocument = true;
  bool throwsOnCreation = false;
};
std::map<std::u16string, SImportBehaviour>& Behaviours() {
  static std::map<std::u16string, SImportBehaviour> behaviours;
  return behaviours;
}
std::shared_ptr<FakeCanvas> g_document;
std::vector<std::u16string> g_imported;

class FakeImportModule : public QVExtensionImportModule {
 public:
  explicit FakeImportModule(const std::shared_ptr<QVExtensionModule>& module)
      : QVExtensionImportModule(module), m_behaviour(Behaviours()[module->GetModuleID().ToU16String()]) {
    for (const QVString& extension : m_behaviour.extensions)
      m_extensions.push_back(std::make_shared<QVString>(extension));
  }
  const QVString& GetName() const override { return m_behaviour.name; }
  const QVStringVector& GetExtensions() const override { return m_extensions; }
  int32_t Import(SExtensionImportResult& result, const QVString&, int32_t, int32_t secondArgument,
                 const SColorProfileSettings&, int32_t& resultKind) override {
    g_imported.push_back(GetModuleID().ToU16String() + (secondArgument == 1 ? u"+1" : u""));
    if (m_behaviour.makesDocument) result.document = g_document;
    resultKind = m_behaviour.resultKind;
    return m_behaviour.result;
  }

 private:
  SImportBehaviour m_behaviour;
  QVStringVector m_extensions;
};

std::shared_ptr<QVExtensionImportModule> MakeFakeImport(const std::shared_ptr<QVExtensionModule>& module) {
  if (Behaviours()[module->GetModuleID().ToU16String()].throwsOnCreation) ThrowQVException(2);
  return std::make_shared<FakeImportModule>(module);
}

std::shared_ptr<QVExtensionFilterModule> MakeFakeFilter(const std::shared_ptr<QVExtensionModule>& module) {
  return std::make_shared<QVExtensionFilterModule>(module);
}

// Export modules initialise through the test module: its name and extensions come from
// the identifier, "name:ext|ext".
void ScriptExportModules() {
  TestModuleScript() = STestModuleScript();
  TestModuleScript().onCall = [](int32_t& result, int32_t selector, SExtensionServerRecord& server) {
    if (selector != kExportInitialize) return;
    using SetText = int32_t (*)(void*, QVPlugInString*, int32_t);
    using SetExtensions = int32_t (*)(void*, QVPlugInString*);
    auto* host = static_cast<_OrleskPlugInHost*>(server.host);
    std::u16string path = host->GetPath().ToU16String();
    size_t colon = path.find(u':');
    QVPlugInString name{QVString(path.substr(0, colon))};
    QVPlugInString extensions{QVString(path.substr(colon + 1))};
    reinterpret_cast<SetText>(GetExportInitializeServices()[0])(server.host, &name, 0);
    reinterpret_cast<SetExtensions>(GetExportInitializeServices()[1])(server.host, &extensions);
    result = 0;
  };
}

std::shared_ptr<QVExtensionModule> Module(uint32_t sort, const char* identifier, const char* path = "") {
  return std::make_shared<QVExtensionModule>(QVString(path), nullptr, &TestModuleEntry, sort,
                                             QVString(identifier));
}

int32_t CommandOf(const char* identifier) {
  return QVNamedIdentifier::GetIDOf(QVString(kOwner), QVString(identifier));
}

class QVExtensionModuleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    QVExtensionImportModule::SetMaker(&MakeFakeImport);
    QVExtensionFilterModule::SetMaker(&MakeFakeFilter);
    ScriptExportModules();
    CreateImportModuleManager(kOwner);
    CreateExportModuleManager(kOwner);
    CreateFilterModuleManager(kOwner);
    Behaviours().clear();
    g_imported.clear();
    g_document = std::make_shared<FakeCanvas>();
  }
  void TearDown() override {
    DestroyImportModuleManager();
    DestroyExportModuleManager();
    DestroyFilterModuleManager();
    QVExtensionImportModule::SetMaker(nullptr);
    QVExtensionFilterModule::SetMaker(nullptr);
    QVIdentifierRegistry::Destroy();
  }

  PlugInTestFolder folder;
};

}  // namespace

TEST_F(QVExtensionModuleManagerTest, EachManagerTakesOnlyItsSort) {
  Behaviours()[u"imp"] = SImportBehaviour{QVString("Imp"), {QVString("im")}};
  std::vector<std::shared_ptr<QVExtensionModule>> modules = {
      Module(kExtensionModuleImport, "imp"), nullptr, Module(kExtensionModuleExport, "exp", "Exp:ex"),
      Module(kExtensionModuleFilter, "fil"), Module(0x4480, "multi")};
  RegisterFilterModules(modules);
  RegisterImportModules(modules);
  RegisterExportModules(modules);
  std::vector<int32_t> ids{99};
  GetFilterModuleManager().GetCommandIds(ids);
  EXPECT_EQ(ids, std::vector<int32_t>{CommandOf("fil")});
  GetExportModuleManager().GetCommandIds(ids);
  EXPECT_EQ(ids, std::vector<int32_t>{CommandOf("exp")});
  EXPECT_EQ(GetImportModuleManager().GetModules().size(), 1u);
  EXPECT_EQ(GetImportModuleManager().GetModules().begin()->first, CommandOf("imp"));
  EXPECT_EQ(GetFilterModuleManager().FindModuleByCommand(CommandOf("fil"))->GetModule(), modules[3]);
  EXPECT_EQ(GetFilterModuleManager().FindModuleByCommand(CommandOf("exp")), nullptr);
}

TEST_F(QVExtensionModuleManagerTest, ASecondModuleWithTheSameIdentifierIsDropped) {
  auto first = Module(kExtensionModuleFilter, "same");
  RegisterFilterModules({first, Module(kExtensionModuleFilter, "same")});
  EXPECT_EQ(GetFilterModuleManager().GetModules().size(), 1u);
  EXPECT_EQ(GetFilterModuleManager().FindModuleByCommand(CommandOf("same"))->GetModule(), first);
}

TEST_F(QVExtensionModuleManagerTest, AnExceptionWhileRegisteringKeepsTheEarlierModules) {
  Behaviours()[u"one"] = SImportBehaviour{QVString("One"), {QVString("a")}};
  Behaviours()[u"bad"].throwsOnCreation = true;
  Behaviours()[u"three"] = SImportBehaviour{QVString("Three"), {QVString("c")}};
  RegisterImportModules({Module(kExtensionModuleImport, "one"), Module(kExtensionModuleImport, "bad"),
                         Module(kExtensionModuleImport, "three")});
  ASSERT_EQ(GetImportModuleManager().GetModules().size(), 1u);
  EXPECT_EQ(GetImportModuleManager().GetModules().begin()->first, CommandOf("one"));
}

TEST_F(QVExtensionModuleManagerTest, ExtensionsMatchIgnoringCaseAlsoFullWidth) {
  Behaviours()[u"upper"] =
      SImportBehaviour{QVString("Upper"), {QVString("PNG"), QVString(u"\uFF34\uFF29\uFF26")}};
  RegisterImportModules({Module(kExtensionModuleImport, "upper")});
  QVExtensionImportModuleManager& manager = GetImportModuleManager();
  EXPECT_NE(manager.FindModuleByExtension(QVString("png")), nullptr);
  EXPECT_NE(manager.FindModuleByExtension(QVString(u"\uFF54\uFF49\uFF46")), nullptr);
  EXPECT_EQ(manager.FindModuleByExtension(QVString("pn")), nullptr);
}

TEST_F(QVExtensionModuleManagerTest, FilterTextsListEveryModuleInCommandOrder) {
  Behaviours()[u"m1"] = SImportBehaviour{QVString("One"), {QVString("a1"), QVString(""), QVString("a2")}};
  Behaviours()[u"m2"] = SImportBehaviour{QVString("None"), {}};
  RegisterImportModules({Module(kExtensionModuleImport, "m1"), Module(kExtensionModuleImport, "m2")});
  bool oneFirst = CommandOf("m1") < CommandOf("m2");
  QVString text("stale");
  GetImportModuleManager().GetFilterText(text);
  EXPECT_EQ(text, QVString(oneFirst ? "One|*.a1;*.a2|None|" : "None||One|*.a1;*.a2"));
  GetImportModuleManager().GetAllPatterns(text);
  EXPECT_EQ(text, QVString("*.a1;*.a2"));
}

TEST_F(QVExtensionModuleManagerTest, TheExportMenuHasAnItemPerModuleWithAnExtension) {
  RegisterExportModules(
      {Module(kExtensionModuleExport, "e1", "Alpha:al|al2"), Module(kExtensionModuleExport, "e2", "Beta:")});
  std::shared_ptr<QVMenu> menu = GetExportModuleManager().BuildExportMenu(QVString("%s (.%s)"));
  ASSERT_NE(menu, nullptr);
  // "Beta:" gives one empty extension, which is a first extension too.
  ASSERT_EQ(menu->GetItemCount(), 2);
  for (int32_t i = 0; i < menu->GetItemCount(); ++i) {
    std::shared_ptr<QVMenuItem> item = menu->GetItem(i);
    EXPECT_EQ(item->IsEnabled(), 1);
    EXPECT_EQ(
        item->GetText(),
        QVString(static_cast<int32_t>(item->GetCommandID()) == CommandOf("e1") ? "Alpha (.al)" : "Beta (.)"));
  }
  QVString text;
  GetExportModuleManager().GetExportFilterText(text, nullptr);
  EXPECT_EQ(text, QVString());
  GetExportModuleManager().GetExportFilterText(text, g_document);
  EXPECT_NE(text.View().find(u"Alpha|*.al;*.al2"), std::u16string_view::npos);
}

TEST_F(QVExtensionModuleManagerTest, AModuleThatOffersNothingGetsNoMenuItem) {
  EXPECT_EQ(GetExportModuleManager().BuildExportMenu(QVString("%s")), nullptr);
  TestModuleScript().onCall = [](int32_t& result, int32_t, SExtensionServerRecord&) { result = 1; };
  RegisterExportModules({Module(kExtensionModuleExport, "failed", "F:f")});
  EXPECT_EQ(GetExportModuleManager().GetModules().size(), 1u);
  EXPECT_EQ(GetExportModuleManager().BuildExportMenu(QVString("%s")), nullptr);
}

TEST_F(QVExtensionModuleManagerTest, WithoutAModuleImportGivesMinusFourAndExportMinusThree) {
  SExtensionImportResult result;
  result.document = g_document;
  int32_t kind = 0;
  EXPECT_EQ(
      GetImportModuleManager().ImportFile(result, folder.Path("x.none"), 0, 0, SColorProfileSettings(), kind),
      -4);
  EXPECT_EQ(
      GetExportModuleManager().ExportFile(g_document, folder.Path("x.none"), 0, SColorProfileSettings(), 0),
      -3);
  EXPECT_THROW(
      GetImportModuleManager().ImportFile(result, QVString("\\"), 0, 0, SColorProfileSettings(), kind),
      QVException);
}

TEST_F(QVExtensionModuleManagerTest, ImportsRunTheModuleForTheExtension) {
  Behaviours()[u"ok"] = SImportBehaviour{QVString("Ok"), {QVString("OK")}, 0, 2};
  Behaviours()[u"fails"] = SImportBehaviour{QVString("Fails"), {QVString("bad")}, 7, 0};
  RegisterImportModules({Module(kExtensionModuleImport, "ok"), Module(kExtensionModuleImport, "fails")});
  SExtensionImportResult result;
  int32_t kind = 0;
  EXPECT_EQ(
      GetImportModuleManager().ImportFile(result, folder.Path("x.ok"), 0, 0, SColorProfileSettings(), kind),
      0);
  EXPECT_EQ(result.document, g_document);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(g_document->current->store[10], 65);
  EXPECT_EQ(
      GetImportModuleManager().ImportFile(result, folder.Path("x.bad"), 0, 0, SColorProfileSettings(), kind),
      7);
  EXPECT_EQ(result.document, nullptr);
}

TEST_F(QVExtensionModuleManagerTest, ImportingAsImageKeepsTheCurrentLayersImage) {
  Behaviours()[u"img"] = SImportBehaviour{QVString("Img"), {QVString("img")}};
  Behaviours()[u"nodoc"] = SImportBehaviour{QVString("NoDoc"), {QVString("nd")}, 0, 0, false};
  RegisterImportModules({Module(kExtensionModuleImport, "img"), Module(kExtensionModuleImport, "nodoc")});
  g_document->current->image = MakeImage(3, 2);
  SExtensionImportResult result;
  int32_t kind = 0;
  QVExtensionImportModuleManager& manager = GetImportModuleManager();
  EXPECT_EQ(manager.ImportFileAsImage(result, folder.Path("x.img"), 0, SColorProfileSettings(), kind), 0);
  EXPECT_EQ(result.image, g_document->current->image);
  EXPECT_EQ(result.document, nullptr);
  EXPECT_EQ(g_imported.back(), u"img+1");
  g_document->current->image.reset();
  EXPECT_EQ(manager.ImportFileAsImage(result, folder.Path("x.img"), 0, SColorProfileSettings(), kind), -1);
  EXPECT_EQ(result.image, nullptr);
  g_document->current.reset();
  EXPECT_EQ(manager.ImportFileAsImage(result, folder.Path("x.img"), 0, SColorProfileSettings(), kind), -1);
  EXPECT_EQ(manager.ImportFileAsImage(result, folder.Path("x.nd"), 0, SColorProfileSettings(), kind), 0);
  EXPECT_EQ(result.image, nullptr);
}

TEST_F(QVExtensionModuleManagerTest, ManagersThatDoNotExistThrow) {
  DestroyImportModuleManager();
  DestroyExportModuleManager();
  DestroyFilterModuleManager();
  for (auto get : {+[] { GetImportModuleManager(); }, +[] { GetExportModuleManager(); },
                   +[] { GetFilterModuleManager(); }}) {
    try {
      get();
      ADD_FAILURE();
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), 1);
    }
  }
}
