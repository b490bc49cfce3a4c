// A C locale whose decimal separator is a comma, for the tests of texts
// that must keep a point whatever the server's locale. Uses an installed
// German locale, or builds one from the system's locale sources into a
// temporary folder; without either, the test is skipped.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>
#include <system_error>

#include <unistd.h>

namespace tapkit::testlocale {

class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* Current = std::setlocale(LC_NUMERIC, nullptr);
    FPrevious = Current ? Current : "C";
    if (Use()) return;
    Build();
    if (!Use()) GTEST_SKIP() << "no locale with a decimal comma could be had";
  }

  void TearDown() override { std::setlocale(LC_NUMERIC, FPrevious.c_str()); }

 private:
  static bool Use() {
    for (const char* Name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (std::setlocale(LC_NUMERIC, Name) && std::localeconv()->decimal_point[0] == ',') return true;
    return false;
  }

  // glibc reads LOCPATH on every setlocale call. Test processes run in
  // parallel: each builds in its own folder and moves it into place whole.
  static void Build() {
    namespace fs = std::filesystem;
    const fs::path Dir = fs::temp_directory_path() / "tapkit-test-locales";
    const fs::path Target = Dir / "de_DE.UTF-8";
    std::error_code Ec;
    if (!fs::exists(Target / "LC_NUMERIC")) {
      fs::create_directories(Dir, Ec);
      const fs::path Own = Dir / ("building-" + std::to_string(getpid()));
      const std::string Command = "localedef --no-archive -i de_DE -f UTF-8 '" + Own.string() + "' >/dev/null 2>&1";
      // localedef warns (exit 1) yet writes the locale.
      (void)std::system(Command.c_str());
      if (fs::exists(Own / "LC_NUMERIC")) fs::rename(Own, Target, Ec);
      fs::remove_all(Own, Ec);
    }
    setenv("LOCPATH", Dir.c_str(), 1);
  }

  std::string FPrevious;
};

}  // namespace tapkit::testlocale
