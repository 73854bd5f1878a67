#pragma once
// The program's version (compiled in from the project) and edition code.

#include "zz_version.h"

#include <QString>

namespace zz {

inline constexpr int kVersionMajor = ZZ_VERSION_MAJOR;
inline constexpr int kVersionMinor = ZZ_VERSION_MINOR;
inline constexpr int kVersionRelease = ZZ_VERSION_RELEASE;
inline constexpr int kVersionBuild = ZZ_VERSION_BUILD;
inline constexpr char kEditionCode[] = "KTA";

// "2.0.6.19"
inline QString versionString()
{
    return QStringLiteral(ZZ_VERSION_STRING);
}

} // namespace zz
