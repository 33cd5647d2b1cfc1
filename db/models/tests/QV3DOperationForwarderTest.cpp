#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/models/QV3DOperationBase.h"
#include "db/models/QV3DOperationForwarder.h"
#include "db/models/QVOffscreenGLContext.h"

namespace Quivane {
namespace {

// Writes every call it receives, from the engine and the context alike, into one log.
class RecordingEngine : public QV3DOperationBase, public QVOffscreenGLContext {
 public:
  static std::string Flags(bool a, bool b, bool c) {
    return std::to_string(a) + std::to_string(b) + std::to_string(c);
  }

  void OnPointerButton(uint32_t button, uint32_t action, int32_t x, int32_t y, bool m1, bool m2,
                       bool m3) override {
    Log("button " + std::to_string(button) + " " + std::to_string(action) + " " + Position(x, y) +
        Flags(m1, m2, m3));
  }
  void OnPointerDrag(int32_t x, int32_t y, bool m1, bool m2, bool m3, float speed) override {
    Log("drag " + Position(x, y) + Flags(m1, m2, m3) + " " + std::to_string(speed));
  }
  void OnPointerMove(int32_t x, int32_t y, bool m1, bool m2, bool m3) override {
    Log("move " + Position(x, y) + Flags(m1, m2, m3));
  }
  void OnPointerWheel(int32_t x, int32_t y, bool m1, bool m2, bool m3, int32_t delta) override {
    Log("wheel " + Position(x, y) + Flags(m1, m2, m3) + " " + std::to_string(delta));
  }
  void SetAlternateDragMode(bool on) override {
    alternateDrag = on;
    Log("set drag " + std::to_string(on));
  }
  bool GetAlternateDragMode() override { return alternateDrag; }
  int32_t LoadModelFile(const QVString& path, const QVString&) override {
    Log("load");
    if (path.GetLength() == 0) throw std::runtime_error("no path");
    return 12;
  }
  int32_t GetReferencedFiles(int32_t objectId, std::vector<QVString>& files) override {
    Log("files " + std::to_string(objectId));
    files.push_back(QVString(u"\\a\\tex.png"));
    return 1;
  }
  bool Setup(const QVString&, int32_t width, int32_t height) override {
    Log("setup " + std::to_string(width) + "x" + std::to_string(height));
    return true;
  }
  void KeepModels(const std::vector<int32_t>& ids) override { Log("keep " + std::to_string(ids.size())); }
  void Terminate() override { Log("terminate"); }
  bool IsCharacterTypeZero(int32_t) override { return Test(0); }
  bool IsCharacterTypeTwo(int32_t) override { return Test(1); }
  bool IsBackgroundTypeOne(int32_t) override { return Test(2); }
  bool IsSkeletonObject(int32_t) override { return Test(3); }

  void MakeContextCurrent() override { Log("current"); }
  void ReleaseContext() override { Log("release"); }

  std::vector<std::string> log;
  bool alternateDrag = false;
  int holdingTest = -1;  // the kind test that answers true

 private:
  static std::string Position(int32_t x, int32_t y) {
    return std::to_string(x) + "," + std::to_string(y) + " ";
  }
  void Log(const std::string& entry) { log.push_back(entry); }
  bool Test(int index) {
    Log("test " + std::to_string(index));
    return index == holdingTest;
  }
};

TEST(QV3DOperationForwarderTest, WithoutAnEngineEveryCallGivesTheNeutralAnswer) {
  RecordingEngine context;
  QV3DOperationForwarder forwarder(nullptr, &context);
  std::vector<QVString> files;
  EXPECT_EQ(forwarder.LoadModelFile(QVString(u"\\a.obj"), QVString(u"a")), 0);
  EXPECT_EQ(forwarder.GetReferencedFiles(1, files), 0);
  EXPECT_EQ(forwarder.GetMinFieldOfViewDegrees(), 20.0f);
  EXPECT_EQ(forwarder.GetMaxFieldOfViewDegrees(), 160.0f);
  EXPECT_EQ(forwarder.GetModelType(1), 0);
  EXPECT_EQ(forwarder.Setup(QVString(u"\\res"), 512, 512), 0);
  forwarder.KeepModels({1, 2});
  forwarder.DispatchToolEvent(0, 1, 2, 0, 7, 1, 100.0f);
  forwarder.Terminate();
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(context.log.empty());
}

TEST(QV3DOperationForwarderTest, TheKindTestsAreAskedInOrderAndTheFirstThatHoldsAnswers) {
  auto engine = std::make_shared<RecordingEngine>();
  QV3DOperationForwarder forwarder(engine, engine.get());
  const int32_t answers[] = {3, 5, 4, 2, 1};  // by the test that holds; the last: none
  for (int holding = 0; holding <= 4; ++holding) {
    engine->log.clear();
    engine->holdingTest = holding;
    EXPECT_EQ(forwarder.GetModelType(6), answers[holding]) << holding;
    std::vector<std::string> asked;
    for (int i = 0; i <= holding && i < 4; ++i) asked.push_back("test " + std::to_string(i));
    EXPECT_EQ(engine->log, asked) << holding;
  }
  engine->log.clear();
  EXPECT_EQ(forwarder.GetModelType(-1), 0);
  std::vector<QVString> files;
  EXPECT_EQ(forwarder.GetReferencedFiles(-1, files), 0);
  EXPECT_TRUE(engine->log.empty());
}

TEST(QV3DOperationForwarderTest, ModelCallsReachTheEngineAndLoadingHoldsTheContext) {
  auto engine = std::make_shared<RecordingEngine>();
  QV3DOperationForwarder forwarder(engine, engine.get());
  EXPECT_EQ(forwarder.LoadModelFile(QVString(u"\\a\\car.obj"), QVString(u"car")), 12);
  std::vector<QVString> files;
  EXPECT_EQ(forwarder.GetReferencedFiles(12, files), 1);
  EXPECT_EQ(files, std::vector<QVString>{QVString(u"\\a\\tex.png")});
  EXPECT_EQ(forwarder.Setup(QVString(u"\\res"), 512, 256), 1);
  forwarder.KeepModels({12, 13});
  forwarder.Terminate();
  EXPECT_EQ(engine->log, (std::vector<std::string>{"current", "load", "release", "files 12", "current",
                                                   "setup 512x256", "release", "current", "keep 2", "release",
                                                   "current", "terminate", "release"}));
  // The context is released even when the engine throws, and the exception goes on.
  engine->log.clear();
  EXPECT_THROW(forwarder.LoadModelFile(QVString(), QVString()), std::runtime_error);
  EXPECT_EQ(engine->log, (std::vector<std::string>{"current", "load", "release"}));
}

TEST(QV3DOperationForwarderTest, TheEngineDefaultsGiveTheFieldOfViewLimits) {
  auto engine = std::make_shared<RecordingEngine>();
  QV3DOperationForwarder forwarder(engine, nullptr);
  EXPECT_EQ(forwarder.GetMinFieldOfViewDegrees(), 20.0f);
  EXPECT_EQ(forwarder.GetMaxFieldOfViewDegrees(), 160.0f);
}

TEST(QV3DOperationForwarderTest, ToolModesDecideTheModifiersAndModeSevenTheAlternateDrag) {
  const char* const modifiers[] = {"000", "100", "001", "001", "111", "011",
                                   "110", "111", "000", "001", "000"};
  auto engine = std::make_shared<RecordingEngine>();
  QV3DOperationForwarder forwarder(engine, engine.get());
  for (bool saved : {false, true}) {
    for (int32_t mode = 0; mode <= 10; ++mode) {
      engine->alternateDrag = saved;
      engine->log.clear();
      forwarder.DispatchToolEvent(2, 30, 40, 3, mode, 1, 50.0f);
      const std::vector<std::string> expected{"set drag " + std::to_string(mode == 7), "current",
                                              "move 30,40 " + std::string(modifiers[mode]), "release",
                                              "set drag " + std::to_string(saved)};
      EXPECT_EQ(engine->log, expected) << mode;
      EXPECT_EQ(engine->alternateDrag, saved);
    }
  }
}

TEST(QV3DOperationForwarderTest, EachEventTypeReachesItsOwnOperation) {
  auto engine = std::make_shared<RecordingEngine>();
  QV3DOperationForwarder forwarder(engine, engine.get());
  const std::string calls[] = {"button 2 0 5,6 100", "button 2 1 5,6 100", "drag 5,6 100 37.500000",
                               "move 5,6 100", "wheel 5,6 100 -1"};
  for (int32_t type = 0; type <= 4; ++type) {
    engine->log.clear();
    forwarder.DispatchToolEvent(2, 5, 6, type, 1, -1, 37.5f);
    ASSERT_EQ(engine->log.size(), 5u) << type;
    EXPECT_EQ(engine->log[2], calls[type]);
  }
  engine->log.clear();
  forwarder.DispatchToolEvent(2, 5, 6, 5, 1, -1, 37.5f);
  EXPECT_TRUE(engine->log.empty());
}

}  // namespace
}  // namespace Quivane
