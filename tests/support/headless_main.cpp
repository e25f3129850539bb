// Test entry for suites that need the platform: every test runs on the headless backend.
#include <gtest/gtest.h>

#include "platform/backend.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!plat::StartBackend(plat::BackendKind::Headless)) return 2;
  const int result = RUN_ALL_TESTS();
  plat::StopBackend();
  return result;
}
