/*
 * Checks that the test program starts and can read its own module path through the Windows API.
 */
#include <gtest/gtest.h>
#include <windows.h>
TEST(Smoke, Runs) { char buf[MAX_PATH]; EXPECT_GT(GetModuleFileNameA(nullptr, buf, MAX_PATH), 0u); }
