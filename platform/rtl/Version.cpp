/*
 * Reports the library's version, alone or after a program's name.
 */
#include "Version.h"

namespace tapkit {

const char* TapkitVersion() { return TAPKIT_VERSION; }

std::string VersionLine(std::string_view Program) {
  if (const size_t Slash = Program.find_last_of('/'); Slash != std::string_view::npos)
    Program.remove_prefix(Slash + 1);
  // An empty path or one like "bin/" leaves no name.
  if (Program.empty()) Program = "tapkit";
  return std::string(Program) + " (tapkit " + TapkitVersion() + ")";
}

}  // namespace tapkit
