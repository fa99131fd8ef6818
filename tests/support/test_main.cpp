/*
 * Runs a child routine when the command line asks for one, otherwise the tests.
 */
#include <gtest/gtest.h>

#include "tests/support/child_process.h"

int wmain(int argc, wchar_t** argv) {
  int exit_code = 0;
  if (RunChildRoutineFromCommandLine(argc, argv, &exit_code)) return exit_code;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
