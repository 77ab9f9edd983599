// The lock's stored values: a salted hash that never holds the password, the older reversible
// form still read, and values that are neither told apart as tampering.

#include "lock/PasswordLock.h"

#include <gtest/gtest.h>

#include <string>

namespace quiddex::lock {
namespace {

TEST(PasswordLockTest, CodesAreTenDistinctBinaryDigits) {
    for (std::string_view code : {LockOnCode, LockOffCode}) {
        EXPECT_EQ(code.size(), 10u);
        EXPECT_EQ(code.find_first_not_of("01"), std::string_view::npos) << code;
    }
    EXPECT_NE(LockOnCode, LockOffCode);
}

TEST(PasswordLockTest, StoredHashHoldsNeitherThePasswordNorItsOldForm) {
    const std::string password = "Secret42";
    const std::string first = hashPassword(password);
    EXPECT_TRUE(first.starts_with("$argon2id$")) << first;
    EXPECT_EQ(first.find(password), std::string::npos);
    EXPECT_EQ(first.find(*EncodePassword(password)), std::string::npos);
    // Salted: the same password never hashes alike twice.
    EXPECT_NE(hashPassword(password), first);
    EXPECT_EQ(StoredPassword::read(first).kind(), StoredPassword::Kind::Hash);
}

// The check is exact: letter case and blanks count, nothing is trimmed.
TEST(PasswordLockTest, HashedPasswordMatchesOnlyItself) {
    const StoredPassword stored = StoredPassword::read(hashPassword("Secret42 x"));
    struct Case { const char* typed; bool matches; };
    const Case cases[] = {
        {"Secret42 x", true}, {"secret42 x", false}, {"Secret42 x ", false},
        {" Secret42 x", false}, {"Secret42", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(stored.matches(c.typed), c.matches) << '"' << c.typed << '"';
}

TEST(PasswordLockTest, OlderFormIsAShiftOfEachCodePageByte) {
    struct Case { std::string plain; std::string stored; };
    const Case cases[] = {
        {"Not in use", "Ghm\x19" "bg\x19" "nl^"},
        {"abc", "Z[\\"},
        {"\xE9t\xE9", "\xE2m\xE2"},  // é in Windows-1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncodePassword(c.plain), c.stored);
        EXPECT_EQ(DecodePassword(c.stored), c.plain);
    }
    // Codes that would leave 0..255 cannot be shifted.
    EXPECT_EQ(EncodePassword("ok\x06"), std::nullopt);
    EXPECT_EQ(DecodePassword("ok\xF9"), std::nullopt);
    EXPECT_EQ(DecodePassword("ok\xF8"), "vr\xFF");
}

// A value the older program stored reads back as its password, compared exactly.
TEST(PasswordLockTest, OlderFormIsReadAsItsPassword) {
    const StoredPassword stored = StoredPassword::read("L^\\k^m-+");  // "Secret42"
    EXPECT_EQ(stored.kind(), StoredPassword::Kind::OldForm);
    EXPECT_TRUE(stored.matches("Secret42"));
    EXPECT_FALSE(stored.matches("secret42"));
    EXPECT_FALSE(stored.matches("Secret42 "));
    // Settings hold UTF-8: "\xC3\xA9" is é, whose code-page byte 0xE9 decodes to 0xF0 (ð).
    EXPECT_TRUE(StoredPassword::read("\xC3\xA9").matches("\xC3\xB0"));
}

TEST(PasswordLockTest, ValuesThatAreNeitherFormAreTampering) {
    const std::string good = hashPassword("Secret42");
    const std::string cases[] = {
        "$argon2id$v=19$m=65536,t=2,p=1$garbage",         // a hash cut short
        // A hash missing its end: 37 of its 43 characters, a length no base64 text has (a cut
        // of 5 left 38, which decodes whenever the last character's spare bits are zero).
        good.substr(0, good.size() - 6),
        "$argon2id$v=19$m=65536,t=2,p=1",                 // no salt, no hash
        "\xC3\xBF",                                       // ÿ (255) shifts past 255
        "ok\xE2\x82\xAC\xF0\x9F\x94\x91",                 // a character no code page holds
    };
    for (const std::string& value : cases) {
        SCOPED_TRACE(value);
        const StoredPassword stored = StoredPassword::read(value);
        EXPECT_EQ(stored.kind(), StoredPassword::Kind::Unreadable);
        EXPECT_FALSE(stored.matches(""));
        EXPECT_FALSE(stored.matches(value));
    }
    EXPECT_FALSE(isPasswordHash("$argon2id$v=19$m=65536,t=2,p=1$garbage"));
}

TEST(PasswordLockTest, EmptyValueMatchesOnlyTheEmptyText) {
    const StoredPassword stored = StoredPassword::read("");
    EXPECT_EQ(stored.kind(), StoredPassword::Kind::Empty);
    EXPECT_TRUE(stored.matches(""));
    EXPECT_FALSE(stored.matches(" "));
}

}  // namespace
}  // namespace quiddex::lock
