#pragma once

#include <string>

#include "foundation/QVString.h"

namespace Quivane {

// Profiles made by the colour library in a fresh temporary folder for each test, so no
// test reads a profile of the system.
class IccTestProfiles {
 public:
  IccTestProfiles();
  ~IccTestProfiles();

  // Program paths of the files made.
  QVString srgb;        // v4 display RGB, ID in the header, descriptions in Japanese then English
  QVString gray;        // v4 display gray, no ID, descriptions in Japanese and German only
  QVString lab;         // v4 Lab identity profile
  QVString cmyk;        // v2 output CMYK from a small table, plain text description
  QVString notProfile;  // a text file named like a profile
  QVString folder;

  std::string systemFolder;

  static QVString ProgramPath(const std::string& systemPath);
};

}  // namespace Quivane
