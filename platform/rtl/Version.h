// The library's version, for --version and for programs that report it.
#pragma once

#include <string>
#include <string_view>

namespace tapkit {

// As the CMake package names it ("0.1.0").
const char* TapkitVersion();

// What a program prints for --version: its own name (Program without its
// folder) and the library's version, "NAME (tapkit X.Y.Z)".
std::string VersionLine(std::string_view Program);

}  // namespace tapkit
