#pragma once

// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include "platform/tests/XvfbServer.h"
// clang-format on

// A private X server for the whole run of a test program.
class XvfbEnvironment : public ::testing::Environment {
 public:
  static bool Running() { return s_running; }
  void SetUp() override { s_running = m_server.Start(); }
  void TearDown() override { m_server.Stop(); }

 private:
  Quivane::Legacy::XvfbServer m_server;
  static inline bool s_running = false;
};
