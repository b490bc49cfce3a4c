// The touch scroll script is served by the library itself, registered at load.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "web/Application.h"

using namespace tapkit;

TEST(ScrollScript, ServedAtItsURLAsTheScriptFileWithLineFeeds) {
  const TIWServerInternalFiles::TFile* F = TIWServerInternalFiles::Find("/js/QVOISCROLL.js");
  // Fatal, since the pointer is dereferenced next.
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->ResourceName, "IW_JS_QVOISCROLL");
  // Searching backwards from position 0 is a prefix test, so a charset suffix is allowed.
  EXPECT_EQ(F->ContentType.rfind("application/javascript", 0), 0u) << F->ContentType;

  // Binary mode keeps the bytes as stored, so the comparison would also reveal converted line
  // ends.
  std::ifstream In(TAPKIT_SOURCE_DIR "/runtime/scripts/QVOISCROLL.js", std::ios::binary);
  std::stringstream Source;
  Source << In.rdbuf();
  EXPECT_EQ(F->Data, Source.str());

  EXPECT_EQ(F->Data.find('\r'), std::string_view::npos);
  EXPECT_EQ(F->Data.back(), '\n');
  EXPECT_NE(F->Data.find("window.iScroll = iScroll;"), std::string_view::npos);
}
