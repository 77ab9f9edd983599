/*
 * Checks that a failure shows its fixed text in the message box while one line naming the cause
 * goes to standard error, prefixed "quiddex: ". The captured error stream is filtered by
 * reasonLines and judged by isOneReasonNaming, which wants exactly one such line containing the
 * expected path. The first test formats reasons directly, the second points the current file at a
 * folder so two commands fail on it, and the last starts the program with a default file that is
 * either unnamed or inside a missing folder.
 */
#include "AppFixture.h"

#include "ui/common/FailureReason.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quiddex::testing {
namespace {

// The program's own lines among what reached standard error (the windowing system may add
// warnings of its own).
std::vector<std::string> reasonLines(const std::string& written) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only text ended by a newline is collected, so a last line without one is dropped; "quiddex:
    // a\nwarn\n" yields just "quiddex: a".
    for (std::size_t end = written.find('\n'); end != std::string::npos; end = written.find('\n', start)) {
        std::string line = written.substr(start, end - start);
        if (line.rfind("quiddex: ", 0) == 0) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

::testing::AssertionResult isOneReasonNaming(const std::string& written, const std::string& naming) {
    const auto lines = reasonLines(written);
    if (lines.size() == 1 && lines.front().find(naming) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "standard error got \"" << written << "\", expected one line naming "
                                         << naming;
}

TEST(FailureReason, IsOneLineAfterTheProgramName) {
    struct Case {
        std::string reason, line;
    };
    // Each carriage return and newline becomes a space, so "first\nsecond\r\n" ends with two
    // spaces; an empty reason still gives the prefix and a newline.
    for (const Case& c : {Case{"No space left on device", "quiddex: No space left on device\n"},
                          Case{"first\nsecond\r\n", "quiddex: first second  \n"}, Case{"", "quiddex: \n"}}) {
        ::testing::internal::CaptureStderr();
        writeFailureReason(c.reason);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    }
}

class FailureReasonTest : public AppFixture {};

// The box keeps its fixed text; the terminal learns which file failed and why.
TEST_F(FailureReasonTest, CommandsShowTheirTextAndWriteWhyToStandardError) {
    defaultFile({{"Apple", "red"}});
    ASSERT_TRUE(start());
    const std::string folder = dir.path().string();
    struct Case {
        const char* command;
        std::function<void()> run;
        QString shown;
    };
    const Case cases[] = {{"RefreshList", [this] { main().RefreshList(); }, "No File Specified"},
                          {"OpenCurrentRecord", [this] { main().OpenCurrentRecord(); }, "File Error"}};
    for (const Case& c : cases) {
        // Set before each case so both commands meet the same folder; opening it as a card file
        // fails, and its path is what the error line must name.
        state().CurrentFile = QString::fromStdString(folder);  // a folder, not a card file
        state().CurrentCard = 1;
        ::testing::internal::CaptureStderr();
        c.run();
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(onlyPrompt().text, c.shown) << c.command;
        EXPECT_TRUE(isOneReasonNaming(written, folder)) << c.command;
    }
}

struct StartUpCase {
    const char* name;
    bool named;    // whether a default file is named at all
    bool written;  // whether a reason reaches standard error
};

class StartUpReasonTest : public AppFixture, public ::testing::WithParamInterface<StartUpCase> {};

// No default file is no failure and says nothing; one that cannot be opened says why.
TEST_P(StartUpReasonTest, ADefaultFileThatCannotBeOpenedIsExplainedOnStandardError) {
    // NoneNamed stores an empty name; its case goes to the branch that expects no program lines at
    // all.
    const std::string file = GetParam().named ? (dir / "gone" / "cards.quidx").string() : "";
    setSetting("DefaultFile", file);
    ::testing::internal::CaptureStderr();
    const bool started = start();
    const std::string written = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    // Whether the default file is unnamed or unreachable, start-up still succeeds with no current
    // file.
    EXPECT_TRUE(state().CurrentFile.isEmpty());
    if (GetParam().written)
        EXPECT_TRUE(isOneReasonNaming(written, file));
    else
        EXPECT_EQ(reasonLines(written), std::vector<std::string>{}) << written;
}

INSTANTIATE_TEST_SUITE_P(DefaultFile, StartUpReasonTest,
                         ::testing::Values(StartUpCase{"NoneNamed", false, false},
                                           StartUpCase{"InAMissingFolder", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quiddex::testing
