#pragma once
// FNV-1a, 64 bits: a quick hash of bytes, for names and for telling whether a file is still as
// it was; never where someone might make two inputs collide on purpose.

#include <cstdint>
#include <string_view>

namespace quiddex {

class Fnv1a {
public:
    void add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            hash_ ^= c;
            hash_ *= 1099511628211ull;
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

inline std::uint64_t fnv1a(std::string_view bytes) {
    Fnv1a hash;
    hash.add(bytes);
    return hash.value();
}

}  // namespace quiddex
