/*
 * Checks that the four version numbers compiled in from the project's version header are the
 * expected ones.
 */
#include <gtest/gtest.h>

#include "zz_version.h"

TEST(Version, CompiledInFromTheProject)
{
    EXPECT_EQ(ZZ_VERSION_MAJOR, 2);
    EXPECT_EQ(ZZ_VERSION_MINOR, 0);
    EXPECT_EQ(ZZ_VERSION_RELEASE, 6);
    EXPECT_EQ(ZZ_VERSION_BUILD, 19);
}
