#pragma once
// The password lock's stored values, plain C++. The setting "PasswordState" holds one of two
// ten-digit codes; the setting "Password" holds a salted, slow hash of the password (Argon2id),
// never the password itself. An older program kept a reversible shift of it instead; such a
// value is still read, and replaced by a hash at the next successful check or change.

#include <optional>
#include <string>
#include <string_view>

namespace quiddex::lock {

// "PasswordState": only LockOnCode turns the lock on; anything else means off.
inline constexpr std::string_view LockOnCode = "1101001011";
inline constexpr std::string_view LockOffCode = "0010110100";

// The password kept while the lock is off; a stored password equal to it asks for no old one.
inline constexpr std::string_view NotInUse = "Not in use";

// The shift of the older stored form, applied to each Windows-1252 byte.
inline constexpr int kPasswordOffset = 7;

// The older stored form, byte by byte in Windows-1252: nothing when a byte would leave 0..255.
std::optional<std::string> EncodePassword(std::string_view inputPassword);
std::optional<std::string> DecodePassword(std::string_view inputPassword);

// Argon2id with libsodium's interactive limits (2 passes over 64 MiB): one check takes a
// fraction of a second. The text is hashed as its UTF-8 bytes.
std::string hashPassword(std::string_view password);  // throws std::runtime_error
bool isPasswordHash(std::string_view stored);  // a well-formed Argon2id hash string
bool verifyPassword(std::string_view hash, std::string_view typed);  // exact: case and blanks count

// What a stored "Password" value turned out to be.
class StoredPassword {
public:
    enum class Kind {
        Empty,       // absent or empty
        Hash,        // the current form
        OldForm,     // the older reversible form, decoded
        Unreadable,  // neither: a malformed hash or a value no shift turns back into text
    };

    // stored is the setting's UTF-8 text.
    static StoredPassword read(std::string_view stored);

    Kind kind() const { return kind_; }
    // Whether typed is exactly the stored password. Empty matches only the empty text;
    // Unreadable matches nothing.
    bool matches(std::string_view typed) const;
    // Whether the stored password is the one hash stands for: that very hash string (a salted
    // hash of the same password made elsewhere cannot be recognised), or an older-form value
    // that verifies against it.
    bool isHashOf(std::string_view hash) const;

private:
    Kind kind_ = Kind::Empty;
    std::string value_;  // the hash, or the decoded older form as UTF-8
};

}  // namespace quiddex::lock
