/*
 * Checks that sameFile compares two path names by the file they lead to. Dot segments, doubled
 * slashes and symbolic links are seen through, and names differing only in letter case are two
 * files. Where neither file exists, the cleaned paths, followed through existing folders, are
 * compared.
 */
#include "platform/FileIdentity.h"

#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

namespace quiddex::testing {
namespace {

class FileIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "sub");
        writeBytes(dir / "cards.quidx", "x");
        writeBytes(dir / "CARDS.quidx", "y");
        // The link in sub is a second name for cards.quidx, and subLink reaches files not yet made
        // in sub under another folder name.
        fs::create_symlink(dir / "cards.quidx", dir / "sub" / "link.quidx");
        fs::create_directory_symlink(dir / "sub", dir / "subLink");
    }
    TempDir dir;
};

TEST_F(FileIdentityTest, NamesAreComparedByTheFilesTheyLeadTo) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const std::string d = dir.path().string();
    for (const Case& c : {
             Case{d + "/cards.quidx", d + "/sub/../cards.quidx", true},
             Case{d + "/cards.quidx", d + "/./cards.quidx", true},
             Case{d + "/cards.quidx", d + "//cards.quidx", true},
             Case{d + "/cards.quidx", d + "/sub/link.quidx", true},
             Case{d + "/cards.quidx", d + "/CARDS.quidx", false},  // two files on Linux
             Case{d + "/cards.quidx", d + "/sub/cards.quidx", false},  // one of them missing
             // Neither exists: the paths, cleaned and followed through existing folders.
             Case{d + "/sub/new.quidx", d + "/sub/x/../new.quidx", true},
             Case{d + "/sub/new.quidx", d + "/subLink/new.quidx", true},
             Case{d + "/sub/new.quidx", d + "/sub/NEW.quidx", false},
             Case{"", "", false},
         }) {
        EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
        // Each pair is also checked in reverse, so the answer must not depend on argument order;
        // two empty names count as different.
        EXPECT_EQ(sameFile(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

}  // namespace
}  // namespace quiddex::testing
