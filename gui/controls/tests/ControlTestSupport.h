#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/view/QVView.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "raster/draw/QVFontManager.h"
#include "raster/draw/tests/RecordingGraphicContext.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {

// Records, besides fills and lines, the text and image calls of the drawing it receives.
class ControlRecorder : public RecordingGraphicContext {
 public:
  struct SText {
    SRect rect;
    std::u16string text;
    int32_t alignment = 0;
    int32_t flags = 0;
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    bool fitted = false;
    bool operator==(const SText&) const = default;
  };
  struct SImage {
    SPoint at;
    SSize size;
    int32_t mode = 0;
    uint8_t tintRed = 0, tintAmount = 0, alpha = 0;
    bool operator==(const SImage&) const = default;
  };
  void DrawTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVString& text,
                      const QVFont&, int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                      const QVChannel& alpha) override {
    texts.push_back({{left, top, right, bottom},
                     text.ToU16String(),
                     alignment,
                     textFlags,
                     colour.GetRed8(),
                     colour.GetGreen8(),
                     colour.GetBlue8(),
                     alpha.Get8(),
                     false});
  }
  void DrawTextInRectFitted(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVString& text,
                            const QVFont&, int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                            const QVChannel& alpha) override {
    texts.push_back({{left, top, right, bottom},
                     text.ToU16String(),
                     alignment,
                     textFlags,
                     colour.GetRed8(),
                     colour.GetGreen8(),
                     colour.GetBlue8(),
                     alpha.Get8(),
                     true});
  }
  void DrawImageToned(int32_t x, int32_t y, const QVVOffscreen::Pointer&, int32_t, int32_t, int32_t width,
                      int32_t height, int32_t mode, const QVRGBColor& tint, const QVChannel& tintAmount,
                      const QVChannel& alpha) override {
    images.push_back({{x, y}, {width, height}, mode, tint.GetRed8(), tintAmount.Get8(), alpha.Get8()});
  }
  void Clear() {
    fills.clear();
    lines.clear();
    masks.clear();
    texts.clear();
    images.clear();
  }
  std::vector<SText> texts;
  std::vector<SImage> images;
};

// A root view that keeps the capture and the key focus as a window's root view would.
class InputRoot : public QVView {
 public:
  int32_t CaptureMouse(const Pointer& view) override {
    capture = view;
    return 1;
  }
  void ReleaseMouse(const Pointer& view) override {
    if (capture.lock() == view) capture.reset();
  }
  int32_t SetKeyFocus(const Pointer& view) override {
    focus = view;
    return 1;
  }
  Pointer GetFocusView() override { return focus.lock(); }
  Pointer GetCaptureView() override { return capture.lock(); }
  std::weak_ptr<QVView> capture;
  std::weak_ptr<QVView> focus;
};

// Identifiers numbered anew and the interface fonts registered from the system fonts for
// each test.
class ControlTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVIdentifierRegistry::Create();
    QVNativeFontSeam::Install(&m_fonts);
    QVFontManager::Create();
  }
  void TearDown() override {
    QVFontManager::Destroy();
    QVNativeFontSeam::Install(nullptr);
    SwapMemoryTest::TearDown();
  }

  // The application colours a draw request carries: entry i is (10 i, 10 i + 1, 10 i + 2).
  static std::shared_ptr<std::vector<QVRGBColor>> ColourTable() {
    auto table = std::make_shared<std::vector<QVRGBColor>>();
    for (int i = 0; i < 17; ++i) {
      table->push_back(QVRGBColor::From8(static_cast<uint8_t>(10 * i), static_cast<uint8_t>(10 * i + 1),
                                         static_cast<uint8_t>(10 * i + 2)));
    }
    return table;
  }
  static QVRGBColor Entry(int i) { return (*ColourTable())[static_cast<size_t>(i)]; }

  // Draws the view alone into the recorder with the draw state.
  static void Draw(QVView& view, const std::shared_ptr<ControlRecorder>& gc, int32_t state) {
    QVEvent event;
    QVDrawEventParameter draw(DrawEvent.GetID());
    draw.SetGraphicContext(gc);
    draw.SetUpdateRect(view.GetBounds());
    draw.SetDrawState(state);
    draw.SetColorTable(ColourTable());
    draw.WriteToEvent(event);
    view.DispatchEvent(event);
  }

 private:
  QVFreeTypeFontSeam m_fonts;

 protected:
  static QVEvent Mouse(const QVNamedIdentifier& id, SPoint at, uint32_t modifiers = 0) {
    QVEvent event;
    QVMouseEventParameter mouse(id.GetID());
    mouse.SetViewPosition(SPointD{static_cast<double>(at.x), static_cast<double>(at.y)});
    mouse.SetModifierKeys(modifiers);
    mouse.WriteToEvent(event);
    return event;
  }
  static QVEvent Key(const QVNamedIdentifier& id, uint32_t code, int32_t repeat = 1) {
    QVEvent event;
    QVKeyboardEventParameter key(id.GetID());
    key.SetKeyCode(code);
    key.SetRepeat(repeat);
    key.WriteToEvent(event);
    return event;
  }
};

}  // namespace Quivane
