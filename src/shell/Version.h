#pragma once
// The program's version and the build it was made from. The version is raised by hand with
// each release; the build is named by the commit of the checkout it was built from.

#include <QString>

namespace shell {

// The application's version in the title.
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionRevision = 0;

// "0.2.0".
QString versionText();
// The commit the program was built from (12 hexadecimal digits, "-modified" after them when
// the checkout held changes not committed); empty for a build made without git.
QString buildCommit();
// "Tessary 0.2.0, build 0123456789ab", or "Tessary 0.2.0" for a build made without git.
QString versionLine();

}  // namespace shell
