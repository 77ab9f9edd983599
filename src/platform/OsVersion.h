#pragma once
// The operating system's version, behind a seam so that tests can pretend to be any system.

#include <string>

namespace quiddex {

struct OsVersionNumber {
    int major = 0;
    int minor = 0;
};

class OsVersion {
public:
    virtual ~OsVersion() = default;
    virtual OsVersionNumber query() const = 0;
};

// On Linux: the kernel's major and minor version, from uname.
class SystemOsVersion : public OsVersion {
public:
    OsVersionNumber query() const override;
};

// Parses "6.1.0-13-amd64" and the like into 6 and 1; missing parts are 0.
OsVersionNumber parseKernelRelease(const std::string& release);

// The whole-number version the start-up check compares: major + minor / 100, written with two
// decimals, rounded to the nearest whole number with halves to even (3.51 -> 4, 3.10 -> 3).
int roundedVersion(OsVersionNumber v);

// The version the program needs at least.
inline constexpr int kRequiredVersion = 4;

}  // namespace quiddex
