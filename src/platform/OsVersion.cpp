#include "platform/OsVersion.h"

#include <cstdio>
#include <cstdlib>
#include <sys/utsname.h>

namespace quiddex {

OsVersionNumber SystemOsVersion::query() const {
    struct utsname info {};
    if (::uname(&info) != 0) return {};
    return parseKernelRelease(info.release);
}

OsVersionNumber parseKernelRelease(const std::string& release) {
    OsVersionNumber v;
    std::sscanf(release.c_str(), "%d.%d", &v.major, &v.minor);
    return v;
}

int roundedVersion(OsVersionNumber v) {
    // The version is written as fixed-point text with two decimals and that text is rounded,
    // so work in hundredths to avoid binary fractions: 351 hundredths -> 4.
    long hundredths = static_cast<long>(v.major) * 100 + v.minor;
    long whole = hundredths / 100;
    long rest = hundredths % 100;
    if (rest > 50 || (rest == 50 && whole % 2 == 1)) ++whole;
    return static_cast<int>(whole);
}

}  // namespace quiddex
