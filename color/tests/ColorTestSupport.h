#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/QVString.h"
#include "foundation/services/tests/IccTestProfiles.h"

namespace Quivane {

// The test profiles, a second RGB profile (wide primaries, gamma 1.8) for the display, and
// a registered colour work folder in the profiles' temporary folder.
class ColorTestFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Files (not folders) in the colour work folder.
  int CountWorkFiles() const;

  IccTestProfiles profiles;
  QVString display;
  std::string displaySystemPath;
  std::string workFolder;
};

}  // namespace Quivane
