#pragma once

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/gl/QVOpenGLGraphicContext.h"
#include "platform/headless/QVHeadlessBackEnd.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/draw/QVVOffscreenGraphicContext.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {

// A headless window with child items for OpenGL views, and a software context over an
// offscreen of the same size to hold the OpenGL pixels against.
class OpenGLViewTest : public SwapMemoryTest {
 protected:
  static constexpr int32_t kSize = 64;

  void SetUp() override {
    SwapMemoryTest::SetUp();
    Legacy::QVWindowBackEnd::Install(std::make_unique<Legacy::QVHeadlessBackEnd>());
    Legacy::InitializeNativeWindowing();
    m_window = Legacy::NativeWindowCreate(Legacy::SNativeWindowCallbacks{}, 1, 0, 1, 0, nullptr, nullptr);
    Legacy::NativeWindowSetFrame(m_window, SRect{0, 0, 300, 300});
    m_target->SetupFourChannel(kSize, kSize, 1);
    m_soft.SetTarget(m_target);
    m_soft.SetClipRect({0, 0, kSize, kSize});
  }

  void TearDown() override {
    m_contexts.clear();
    m_soft.SetTarget(nullptr);
    Legacy::NativeWindowDelete(m_window);
    Legacy::ShutdownNativeWindowing();
    Legacy::QVWindowBackEnd::Install(nullptr);
    SwapMemoryTest::TearDown();
  }

  uint32_t AddChild(int32_t width = kSize, int32_t height = kSize) {
    const uint32_t id = Legacy::NativeWindowCreateBoard(m_window, nullptr);
    Legacy::NativeWindowMoveControl(m_window, id, SRect{0, 0, width, height});
    return id;
  }

  // A context on a new child item of kSize², created and made ready to draw, clipped to it.
  QVOpenGLGraphicContext& AddContext(QVOpenGLGraphicContext* master = nullptr) {
    m_contexts.push_back(std::make_unique<QVOpenGLGraphicContext>());
    QVOpenGLGraphicContext& gc = *m_contexts.back();
    const uint32_t id = AddChild();
    EXPECT_EQ(master != nullptr ? gc.InitShared(m_window, id, *master) : gc.Init(m_window, id), 1);
    EXPECT_EQ(gc.BeginDraw(), 1);
    gc.SetClipRect({0, 0, kSize, kSize});
    return gc;
  }

  // RGBA of the current context's window pixel (y downwards).
  static std::vector<uint8_t> GLPixel(int32_t x, int32_t y) {
    std::vector<uint8_t> rgba(4);
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  // RGBA of the software target's pixel; nothing for a pixel never written.
  std::vector<uint8_t> SoftPixel(int32_t x, int32_t y) const {
    QVVOffscreenAccessor reader(m_target.get());
    EXPECT_EQ(reader.BeginRect(0, {x, y, x + 1, y + 1}), 1);
    reader.MoveTo(x, y);
    if (reader.GetAlpha() == nullptr) return {0, 0, 0, 0};
    const uint8_t* bgr = reader.GetPixel();
    return {bgr[2], bgr[1], bgr[0], *reader.GetAlpha()};
  }

  // Every pixel of the OpenGL context (current) against the software target: colour
  // channels within `tolerance`, alpha too when `withAlpha`. Reports the first misses.
  void ExpectSamePixels(int tolerance, bool withAlpha) const {
    std::vector<uint8_t> all(size_t(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    int failures = 0;
    for (int32_t y = 0; y < kSize && failures < 5; ++y) {
      for (int32_t x = 0; x < kSize && failures < 5; ++x) {
        const uint8_t* gl = &all[(size_t(kSize - 1 - y) * kSize + x) * 4];
        const std::vector<uint8_t> soft = SoftPixel(x, y);
        bool same = true;
        for (int c = 0; c < (withAlpha ? 4 : 3); ++c) same = same && std::abs(gl[c] - soft[c]) <= tolerance;
        if (!same) {
          ++failures;
          ADD_FAILURE() << "pixel " << x << ", " << y << ": OpenGL " << int(gl[0]) << " " << int(gl[1]) << " "
                        << int(gl[2]) << " / " << int(gl[3]) << ", software " << int(soft[0]) << " "
                        << int(soft[1]) << " " << int(soft[2]) << " / " << int(soft[3]);
        }
      }
    }
  }

  Legacy::SNativeWindow* m_window = nullptr;
  std::vector<std::unique_ptr<QVOpenGLGraphicContext>> m_contexts;
  QVVOffscreen::Pointer m_target = QVVOffscreen::CreateShared();
  QVVOffscreenGraphicContext m_soft;
};

}  // namespace Quivane
