#include "lock/PasswordLock.h"

#include "cardstore/Cp1252.h"

#include <sodium.h>

#include <stdexcept>

namespace quiddex::lock {

namespace {

constexpr std::string_view kHashPrefix = "$argon2";

void startSodium() {
    // Safe to call again; only the first call does the work.
    static const bool started = sodium_init() >= 0;
    if (!started) throw std::runtime_error("the password hashing library could not start");
}

std::optional<std::string> shift(std::string_view bytes, int by) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const int code = static_cast<unsigned char>(c) + by;
        if (code < 0 || code > 255) return std::nullopt;
        out += static_cast<char>(code);
    }
    return out;
}

// The UTF-8 text as Windows-1252 bytes, or nothing when the code page cannot hold it.
std::optional<std::string> codePageBytes(std::string_view utf8) {
    std::string bytes = cp1252::fromUtf8(utf8);
    if (cp1252::toUtf8(bytes) != utf8) return std::nullopt;
    return bytes;
}

// A hash string in the fixed-size, zero-filled buffer the library reads it from.
struct HashText {
    char chars[crypto_pwhash_STRBYTES] = {};
    bool take(std::string_view text) {
        if (text.size() >= sizeof chars || text.find('\0') != std::string_view::npos) return false;
        text.copy(chars, text.size());
        return true;
    }
};

}  // namespace

std::optional<std::string> EncodePassword(std::string_view inputPassword) {
    return shift(inputPassword, -kPasswordOffset);
}

std::optional<std::string> DecodePassword(std::string_view inputPassword) {
    return shift(inputPassword, kPasswordOffset);
}

std::string hashPassword(std::string_view password) {
    startSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return hash;
}

bool isPasswordHash(std::string_view stored) {
    startSodium();
    HashText text;
    if (!text.take(stored)) return false;
    // -1: not a hash string of this algorithm; 0 or 1: well formed, with whatever limits.
    return crypto_pwhash_str_needs_rehash(text.chars, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) >= 0;
}

bool verifyPassword(std::string_view hash, std::string_view typed) {
    if (!isPasswordHash(hash)) return false;
    HashText text;
    text.take(hash);
    return crypto_pwhash_str_verify(text.chars, typed.data(), typed.size()) == 0;
}

StoredPassword StoredPassword::read(std::string_view stored) {
    StoredPassword p;
    if (stored.empty()) return p;
    if (stored.starts_with(kHashPrefix)) {
        // Whatever claims to be a hash is one, or was tampered with; it is never decoded.
        p.kind_ = isPasswordHash(stored) ? Kind::Hash : Kind::Unreadable;
        if (p.kind_ == Kind::Hash) p.value_ = stored;
        return p;
    }
    std::optional<std::string> bytes = codePageBytes(stored);
    std::optional<std::string> decoded = bytes ? DecodePassword(*bytes) : std::nullopt;
    if (!decoded) {
        p.kind_ = Kind::Unreadable;
        return p;
    }
    p.kind_ = Kind::OldForm;
    p.value_ = cp1252::toUtf8(*decoded);
    return p;
}

bool StoredPassword::matches(std::string_view typed) const {
    switch (kind_) {
    case Kind::Empty: return typed.empty();
    case Kind::Hash: return verifyPassword(value_, typed);
    case Kind::OldForm: return value_ == typed;
    case Kind::Unreadable: return false;
    }
    return false;
}

bool StoredPassword::isHashOf(std::string_view hash) const {
    if (hash.empty()) return false;
    if (kind_ == Kind::Hash) return value_ == hash;
    if (kind_ == Kind::OldForm) return verifyPassword(hash, value_);
    return false;
}

}  // namespace quiddex::lock
