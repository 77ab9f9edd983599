// The password lock as a user meets it: the start-up prompt, the check, the read-me icon, and
// the window that switches the lock on and off. Stored passwords are salted hashes; a test
// master password comes from a defaults file of the test's own.

#include "AppFixture.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardRecord.h"
#include "cardstore/TextCodec.h"
#include "lock/PasswordLock.h"
#include "ui/common/Twips.h"
#include "ui/lock/quidxchangePassword.h"

#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <functional>

namespace quiddex::testing {
namespace {

using lock::LockOffCode;
using lock::LockOnCode;

// The master password the fixture installs. The defaults file holds only its hash, and tests type
// this plain text at the prompt.
const std::string kMaster = "Master7";

// The older, readable form as the settings file would hold it (UTF-8).
std::string oldForm(const std::string& password) {
    // The encoded result is dereferenced without a check, so every password passed here must
    // encode. The bytes are returned as a std::string.
    const std::string bytes = *lock::EncodePassword(password);
    // Each byte is read as one Latin-1 character and written back as UTF-8, so any byte above 127
    // is stored as two bytes. That is the form the settings file would hold.
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).toStdString();
}

// Installs a data folder before each test with a defaults file, which holds the master hash, and a
// read-me. It adds helpers that store lock settings, drive the start-up prompt and read back what
// was stored.
class LockFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The folder must exist before the two files are written into it. useDataFolders comes
        // last, so the app finds both files once it starts.
        fs::create_directory(dir / "share");
        // Stored passwords are salted, so two hashes of the same text differ. Tests compare stored
        // values against this exact string, not against a fresh hash.
        masterHash = lock::hashPassword(kMaster);
        std::ofstream(dir / "share" / "quiddex-defaults.ini")
            << "[Penwick/quidxOptions]\nMasterPassword=" << masterHash << "\n";
        std::ofstream(dir / "share" / "quiddex.txt") << "read me\n";
        app->useDataFolders({QString::fromStdString((dir / "share").string())});
    }

    // Switches the lock on over whatever value is given, stored as is: a hash, the old form, or a
    // damaged string.
    void lockWith(const std::string& stored) {
        setSetting("PasswordState", std::string(LockOnCode));
        setSetting("Password", stored);
    }
    // A salted hash cannot be compared as text, so the stored value is parsed and checked against
    // the plain password.
    bool storedPasswordIs(const std::string& password) {
        return lock::StoredPassword::read(setting("Password")).matches(password);
    }

    // The prompt is up and the main window hidden, waiting for a password.
    bool asking() { return prompt->isVisible() && !main().isVisible() && !programEnded; }
    // The opposite of asking: prompt gone, main window shown, and the program still running.
    bool opened() { return !prompt->isVisible() && main().isVisible() && !programEnded; }

    // Fills the box in one step and clicks Okay, so the check runs at once. Any answer to a
    // refusal prompt must be queued before this call.
    void type(const std::string& password) {
        prompt->txtBox->setText(QString::fromStdString(password));
        prompt->cmdOkay->click();
    }

    // Takes the one prompt expected, which must be "Invalid Password".
    void takeRefusal() {
        // Fails unless exactly one prompt was shown since the last take.
        Prompt p = onlyPrompt();
        EXPECT_EQ(p.text, "Invalid Password");
        EXPECT_EQ(p.title, "Quiddex");
        EXPECT_EQ(p.icon, PromptIcon::Exclamation);
        EXPECT_EQ(p.buttons, PromptButtons::RetryCancel);
    }

    // The advice for a lock gone wrong: the two keys and the settings file that holds them.
    static QString deleteKeysAdvice() {
        // In prompt text "\r" separates lines. The path comes from the settings store itself, so
        // the advice names the real settings file.
        return "Delete the Password and PasswordState\rkeys in " +
               QString::fromStdString(IniSettingsStore::defaultPath().string()) + ", then restart Quiddex";
    }
    // With the defaults file gone, no master password is installed. Only a MasterPassword the user
    // stored can then stand in for one.
    void removeMasterPassword() { fs::remove(dir / "share" / "quiddex-defaults.ini"); }

    // The exact hash written by SetUp, kept so start-up's writes can be compared with it.
    std::string masterHash;
};

// ---- Start-up decision -----------------------------------------------------------------------

struct DecisionCase {
    const char* name;
    std::optional<std::string> state;  // nothing: not stored
    // Takes the fixture's master hash because that hash exists only after SetUp. The MasterStored
    // case uses it to store the master password itself.
    std::function<std::optional<std::string>(const std::string& masterHash)> password;
    bool asks;
    // True when the prompt asks for the master password: it then shows the help icon and runs the
    // arrow-blinking timer.
    bool asksForMaster;
};

// Leaves the Password key unset.
std::function<std::optional<std::string>(const std::string&)> none() {
    return [](const std::string&) { return std::nullopt; };
}
// Wraps a maker that ignores the master hash. Values are made when the test runs, not when the
// case list is built.
std::function<std::optional<std::string>(const std::string&)> stored(std::function<std::string()> make) {
    return [make](const std::string&) { return make(); };
}

// Each DecisionCase runs on a fresh LockFixture, so settings never carry over between cases.
class DecisionTest : public LockFixture, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(DecisionTest, PromptAppearsOnlyWithTheLockOn) {
    const DecisionCase& c = GetParam();
    // Only the keys a case gives are written. The others stay absent from the settings file.
    if (c.state) setSetting("PasswordState", *c.state);
    if (auto p = c.password(masterHash)) setSetting("Password", *p);
    // setting() gives an empty string both for a missing key and for an empty value. That is why
    // the removed and empty cases take the same branch below.
    const std::string before = setting("Password");

    ASSERT_TRUE(start());

    EXPECT_EQ(asking(), c.asks);
    EXPECT_EQ(opened(), !c.asks);
    if (!c.asks) return;
    // The prompt starts minimised. Timer1 restores it, as TimersRestoreTheWindowAndBlinkTheArrow
    // shows.
    EXPECT_TRUE(prompt->isMinimized());
    EXPECT_EQ(prompt->Label1->text(), c.asksForMaster ? "Enter The Master Password" : "Enter your Password");
    // isVisibleTo asks about the icon relative to the prompt, so the answer holds even while the
    // prompt itself is minimised.
    EXPECT_EQ(prompt->ImgHelp->isVisibleTo(prompt.get()), c.asksForMaster);
    EXPECT_EQ(prompt->Timer2->isActive(), c.asksForMaster);
    EXPECT_TRUE(prompt->Timer1->isActive());
    EXPECT_FALSE(prompt->ImgArrow->isVisibleTo(prompt.get()));
    // Only a lock without a password writes: the master password takes its place.
    if (before.empty()) {
        EXPECT_EQ(setting("PasswordState"), LockOnCode);
        EXPECT_EQ(setting("Password"), masterHash);
    } else {
        EXPECT_EQ(setting("Password"), before);
    }
}

// A state with a leading blank does not count as on, so no prompt appears. Damaged values of
// either form ask for the master password, just as a missing one does.
INSTANTIATE_TEST_SUITE_P(
    States, DecisionTest,
    ::testing::Values(
        DecisionCase{"FirstRun", std::nullopt, none(), false, false},
        DecisionCase{"NeitherCode", "1111100000", stored([] { return lock::hashPassword("Secret42"); }), false, false},
        DecisionCase{"LockOnCodeWithBlanks", " " + std::string(LockOnCode),
                     stored([] { return lock::hashPassword("Secret42"); }), false, false},
        DecisionCase{"LockOff", std::string(LockOffCode), stored([] { return lock::hashPassword("Not in use"); }),
                     false, false},
        DecisionCase{"LockOn", std::string(LockOnCode), stored([] { return lock::hashPassword("Secret42"); }), true,
                     false},
        DecisionCase{"LockOnOldForm", std::string(LockOnCode), stored([] { return oldForm("Secret42"); }), true, false},
        DecisionCase{"PasswordRemoved", std::string(LockOnCode), none(), true, true},
        DecisionCase{"PasswordEmpty", std::string(LockOnCode), stored([] { return std::string(); }), true, true},
        DecisionCase{"MasterStored", std::string(LockOnCode), [](const std::string& h) { return h; }, true, true},
        DecisionCase{"MasterInOldForm", std::string(LockOnCode), stored([] { return oldForm(kMaster); }), true, true},
        DecisionCase{"MalformedHash", std::string(LockOnCode),
                     stored([] { return std::string("$argon2id$v=19$m=65536,t=2,p=1$broken"); }), true, true},
        DecisionCase{"UndecodableOldForm", std::string(LockOnCode), stored([] { return std::string("ok\xC3\xBF"); }),
                     true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The check --------------------------------------------------------------------------------

struct CheckCase {
    // Label for the instantiated test's name.
    const char* name;
    // Made at test time, so each case hashes afresh.
    std::function<std::string()> stored;
    std::string typed;
    bool opens;
};

class CheckTest : public LockFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckTest, OnlyTheExactPasswordOpens) {
    const CheckCase& c = GetParam();
    lockWith(c.stored());
    ASSERT_TRUE(start());
    // Only a refusal shows a prompt, which needs an answer. Retry keeps the program waiting at the
    // prompt.
    if (!c.opens) prompter.answer(PromptAnswer::Retry);

    type(c.typed);

    if (c.opens) {
        EXPECT_TRUE(opened());
        return;
    }
    // After Retry the prompt empties the box and puts focus back in it for the next try.
    takeRefusal();
    EXPECT_TRUE(asking());
    EXPECT_TRUE(prompt->txtBox->text().isEmpty());
    EXPECT_EQ(prompt->focusWidget(), prompt->txtBox);
}

// Matching is exact: case and every blank count, in the hash form and the old form alike.
INSTANTIATE_TEST_SUITE_P(
    Passwords, CheckTest,
    ::testing::Values(
        CheckCase{"Right", [] { return lock::hashPassword("Secret42"); }, "Secret42", true},
        CheckCase{"OtherCase", [] { return lock::hashPassword("Secret42"); }, "secret42", false},
        CheckCase{"TrailingBlank", [] { return lock::hashPassword("Secret42"); }, "Secret42 ", false},
        CheckCase{"BlanksKept", [] { return lock::hashPassword(" Secret42 "); }, " Secret42 ", true},
        CheckCase{"BlanksNotTrimmed", [] { return lock::hashPassword(" Secret42 "); }, "Secret42", false},
        CheckCase{"MasterIsNotAnyPassword", [] { return lock::hashPassword("Secret42"); }, kMaster, false},
        CheckCase{"OldFormExact", [] { return oldForm("Secret42"); }, "Secret42", true},
        CheckCase{"OldFormOtherCase", [] { return oldForm("Secret42"); }, "SECRET42", false},
        // A damaged value opens with the master password and nothing else, itself included.
        CheckCase{"TamperedOpensWithMaster", [] { return std::string("$argon2id$junk"); }, kMaster, true},
        CheckCase{"TamperedRefusesItsOwnText", [] { return std::string("$argon2id$junk"); }, "$argon2id$junk", false},
        CheckCase{"UndecodableRefusesEmpty", [] { return std::string("\xC3\xBF"); }, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// No Password key, so the master password is asked for. An empty entry is refused like any other
// wrong one.
TEST_F(LockFixture, RemovedPasswordAcceptsOnlyTheMasterPasswordAndKeepsIt) {
    setSetting("PasswordState", std::string(LockOnCode));
    ASSERT_TRUE(start());
    prompter.answer(PromptAnswer::Retry);
    type("");
    takeRefusal();
    type(kMaster);
    EXPECT_TRUE(opened());
    // The master hash that start-up wrote in place of the missing password is left as the lock's
    // password after opening.
    EXPECT_EQ(setting("Password"), masterHash);
    EXPECT_EQ(setting("PasswordState"), LockOnCode);
}

// An old-form value is rewritten as a hash once the right password has been typed.
TEST_F(LockFixture, OldFormIsReplacedByAHashOnceTheRightPasswordIsTyped) {
    lockWith(oldForm("Secret42"));
    ASSERT_TRUE(start());
    type("Secret42");
    ASSERT_TRUE(opened());
    const std::string now = setting("Password");
    EXPECT_TRUE(now.starts_with("$argon2id$")) << now;
    // The new value must not carry the plain password anywhere, not only at its start.
    EXPECT_EQ(now.find("Secret42"), std::string::npos);
    // The rewritten value still accepts the same password.
    EXPECT_TRUE(storedPasswordIs("Secret42"));
    EXPECT_EQ(setting("PasswordState"), LockOnCode);
}

TEST_F(LockFixture, WrongPasswordThenRetryThenTheRightOne) {
    lockWith(lock::hashPassword("Secret42"));
    ASSERT_TRUE(start());
    prompter.answer(PromptAnswer::Retry);
    type("wrong");
    takeRefusal();
    ASSERT_TRUE(asking());
    // Enter in the password box checks like Okay.
    prompt->txtBox->setText("Secret42");
    // Return in the box is sent as a key event, not as a button click.
    QTest::keyClick(prompt->txtBox, Qt::Key_Return);
    EXPECT_TRUE(opened());
}

// Cancel on the refusal leaves the program without ever showing the main window.
TEST_F(LockFixture, CancelAfterAWrongPasswordEndsTheProgramUnseen) {
    lockWith(lock::hashPassword("Secret42"));
    ASSERT_TRUE(start());
    prompter.answer(PromptAnswer::Cancel);
    type("wrong");
    takeRefusal();
    EXPECT_TRUE(programEnded);
    EXPECT_FALSE(main().isVisible());
    // A find result of 0 means the stored value still begins with the hash prefix, so the hash was
    // left unchanged.
    EXPECT_EQ(setting("Password").find("$argon2id$"), 0u);
}

// Closing the prompt window counts the same as Cancel.
TEST_F(LockFixture, ClosingThePromptEndsTheProgramUnseen) {
    lockWith(lock::hashPassword("Secret42"));
    ASSERT_TRUE(start());
    prompt->close();
    EXPECT_TRUE(programEnded);
    EXPECT_FALSE(main().isVisible());
}

// Without a master password installed, a lock whose stored password is missing or damaged can
// be opened by nothing: start-up says so, names what to delete and ends, storing nothing. A lock
// with a password of its own still opens with it.
struct NoMasterCase {
    const char* name;
    // Called at test time. An empty optional means the key is never written.
    std::function<std::optional<std::string>()> password;  // as stored; nothing: not stored
    // False only for a lock with a valid password of its own, which still asks normally.
    bool lockedOut;
};

class NoMasterTest : public LockFixture, public ::testing::WithParamInterface<NoMasterCase> {};

TEST_P(NoMasterTest, OnlyAStoredPasswordOpensTheLock) {
    const NoMasterCase& c = GetParam();
    // Removed before start() so start-up sees no master password at all.
    removeMasterPassword();
    setSetting("PasswordState", std::string(LockOnCode));
    const std::optional<std::string> password = c.password();
    if (password) setSetting("Password", *password);
    ASSERT_TRUE(start());
    if (!c.lockedOut) {
        EXPECT_TRUE(asking());
        EXPECT_EQ(prompt->Label1->text(), "Enter your Password");
        type("Secret42");
        EXPECT_TRUE(opened());
        return;
    }
    // The lock-out message replaces the password prompt and is the only prompt shown.
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.title, "Quiddex");
    EXPECT_EQ(p.icon, PromptIcon::Critical);
    EXPECT_EQ(p.text, "Quiddex is locked, and no password can open it: the stored password is missing or "
                      "damaged, and no master password is installed.\r" +
                          deleteKeysAdvice());
    // The program ends after the message rather than inside start(), so events are processed until
    // onEndProgram has run or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([this] { return programEnded; }));
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(prompt->isVisible());
    // Nothing of the lock was written: above all no empty password that nothing verifies.
    EXPECT_EQ(setting("PasswordState"), LockOnCode);
    // A missing key and an empty one both read as "", so this alone cannot tell them apart.
    EXPECT_EQ(setting("Password"), password.value_or(""));
    if (!password) {
        // The file's raw bytes show whether the key exists at all. No "Password=" line means
        // start-up did not add an empty password.
        EXPECT_EQ(readBytes(dir / "settings.ini").find("Password="), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, NoMasterTest,
    ::testing::Values(
        NoMasterCase{"Removed", [] { return std::optional<std::string>(); }, true},
        NoMasterCase{"Empty", [] { return std::optional<std::string>(""); }, true},
        NoMasterCase{"Damaged", [] { return std::optional<std::string>("$argon2id$junk"); }, true},
        NoMasterCase{"OfItsOwn", [] { return std::optional<std::string>(lock::hashPassword("Secret42")); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the timer slots directly, so the test does not wait on real intervals.
TEST_F(LockFixture, TimersRestoreTheWindowAndBlinkTheArrow) {
    setSetting("PasswordState", std::string(LockOnCode));
    ASSERT_TRUE(start());
    ASSERT_TRUE(prompt->isMinimized());
    prompt->Timer1_Timer();
    EXPECT_FALSE(prompt->isMinimized());
    EXPECT_TRUE(prompt->isVisible());
    // Each Timer2 tick flips the arrow, which starts hidden, so three ticks give shown, hidden,
    // shown.
    for (bool shown : {true, false, true}) {
        prompt->Timer2_Timer();
        EXPECT_EQ(prompt->ImgArrow->isVisibleTo(prompt.get()), shown);
    }
}

TEST_F(LockFixture, HelpIconOpensTheReadMeOrSaysItIsGone) {
    setSetting("PasswordState", std::string(LockOnCode));
    ASSERT_TRUE(start());
    QStringList opened;
    // Stands in for the desktop's file opener and records each path it is handed. Returning true
    // reports success.
    prompt->openWithDesktop = [&](const QString& path) {
        opened << path;
        return true;
    };
    QTest::mouseClick(prompt->ImgHelp, Qt::LeftButton);
    const QString readMe = QString::fromStdString((dir / "share" / "quiddex.txt").string());
    EXPECT_EQ(opened, QStringList{readMe});
    // A successful open shows nothing.
    EXPECT_TRUE(prompter.prompts.empty());

    // No program to open it with: the user is told where it is.
    prompt->openWithDesktop = [](const QString&) { return false; };
    // The opener now reports failure, so the user is given the read-me's full path.
    QTest::mouseClick(prompt->ImgHelp, Qt::LeftButton);
    EXPECT_EQ(onlyPrompt().text, "quiddex.txt could not be opened; it is here:\r" + readMe);

    // With the file gone the prompt reports it missing. It does not call the opener, so the list
    // below stays at one path.
    fs::remove(dir / "share" / "quiddex.txt");
    QTest::mouseClick(prompt->ImgHelp, Qt::LeftButton);
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "quiddex.txt has been moved or deleted");
    EXPECT_EQ(p.title, "Quiddex");
    EXPECT_EQ(p.icon, PromptIcon::Exclamation);
    EXPECT_EQ(opened.size(), 1);
    // None of these messages ends the program or dismisses the prompt.
    EXPECT_TRUE(asking());
}

// A MasterPassword hash in the user's settings is used instead of the installed one, so the
// installed password is refused.
TEST_F(LockFixture, UsersOwnMasterPasswordOverridesTheInstalledOne) {
    setSetting("MasterPassword", lock::hashPassword("Mine123"));
    setSetting("PasswordState", std::string(LockOnCode));
    ASSERT_TRUE(start());
    prompter.answer(PromptAnswer::Retry);
    type(kMaster);
    takeRefusal();
    type("Mine123");
    EXPECT_TRUE(opened());
}

// The files installed with the program agree: the read-me names the master password whose
// hash the defaults file holds, and no file holds the password in another form.
TEST(ShippedLockFiles, ReadMeNamesTheMasterPasswordTheDefaultsHold) {
    // A bare App with no data folders set, so dataFile searches only the program's own data
    // locations. An empty result means the file was not found.
    ScriptedPrompter prompter;
    FakeOsVersion os;
    TempDir dir;
    IniSettingsStore settings(dir / "settings.ini");
    App app(settings, prompter, os);
    const QString defaults = app.dataFile("quiddex-defaults.ini");
    const QString readMe = app.dataFile("quiddex.txt");
    ASSERT_FALSE(defaults.isEmpty());
    ASSERT_FALSE(readMe.isEmpty());
    // Reads the master hash the way the prompt does, then checks that it parses as a hash.
    const std::string hash = quidxPWenter::MasterPasswordHash(app);
    ASSERT_TRUE(lock::isPasswordHash(hash));
    const std::string text = readBytes(readMe.toStdString());
    // The read-me gives the password on its own line, indented by four blanks.
    EXPECT_NE(text.find("    Cards97\n"), std::string::npos);
    EXPECT_TRUE(lock::verifyPassword(hash, "Cards97"));
    // The defaults file holds the hash only, never the plain text.
    EXPECT_EQ(readBytes(defaults.toStdString()).find("Cards97"), std::string::npos);
}

// ---- Changing the password -------------------------------------------------------------------

class ChangeFixture : public LockFixture {
protected:
    // Starts the program with the lock as stored, without its prompt, and opens the window,
    // which reads the lock afresh.
    void open() {
        // Clearing PasswordState lets start() run without the prompt. Both values are then put
        // back as they were, so the window reads the lock as stored.
        const std::string state = setting("PasswordState"), password = setting("Password");
        setSetting("PasswordState", "");
        ASSERT_TRUE(start());
        setSetting("PasswordState", state);
        setSetting("Password", password);
        reopen();
    }
    // The QPointer becomes null if the window is deleted, so windowOpen() stays safe to call after
    // the window closes.
    void reopen() { window = quidxchangePassword::showFor(*app, &main()); }
    // Sets every field, including the hidden old-password box. Each attempt therefore starts from
    // known contents.
    void fill(const QString& old, bool ticked, const QString& fresh, const QString& confirm) {
        window->txtOldPassword->setText(old);
        window->chkUsePassword->setChecked(ticked);
        window->txtNewPassword->setText(fresh);
        window->txtConfirmPassword->setText(confirm);
    }
    bool windowOpen() { return window && window->isVisible(); }
    // The tamper report reuses the delete-keys advice as its text.
    void expectTamperMessage() {
        Prompt p = onlyPrompt();
        EXPECT_EQ(p.title, "Registry Tampering Detected");
        EXPECT_EQ(p.text, deleteKeysAdvice());
        EXPECT_EQ(p.icon, PromptIcon::Critical);
    }

    QPointer<quidxchangePassword> window;
};

struct StateRow {
    const char* name;
    std::optional<std::string> state;
    // Stored as a hash of this text. Rows with oldNeeded true type it back as the old password.
    std::optional<std::string> password;  // plain text, stored hashed
    bool shortLayout;
    // True when the window must refuse an empty old password before it accepts the right one.
    bool oldNeeded;
};

// Each row runs both ticked and unticked: six rows by two.
class StateTableTest : public ChangeFixture,
                       public ::testing::WithParamInterface<std::tuple<StateRow, bool /*ticked*/>> {};

TEST_P(StateTableTest, LayoutOldPasswordAndResult) {
    const auto& [row, ticked] = GetParam();
    if (row.state) setSetting("PasswordState", *row.state);
    if (row.password) setSetting("Password", lock::hashPassword(*row.password));
    open();

    // The short layout hides the old-password box and moves the new-password box and Okay up. The
    // expected heights and positions are in twips.
    EXPECT_EQ(window->isShortLayout(), row.shortLayout);
    EXPECT_EQ(window->txtOldPassword->isVisibleTo(window), !row.shortLayout);
    EXPECT_EQ(window->height(), twips(row.shortLayout ? 2700 : 2925));
    EXPECT_EQ(window->txtNewPassword->y(), twips(row.shortLayout ? 360 : 1140));
    EXPECT_EQ(window->cmdOkay->y(), twips(row.shortLayout ? 1800 : 2340));
    // The box opens unticked even when the lock is on.
    EXPECT_FALSE(window->chkUsePassword->isChecked());

    // The old password is left empty first. Rows that need it get the refusal and then the right
    // text.
    fill("", ticked, "NewPass", "NewPass");
    if (row.oldNeeded) {
        window->cmdOkay->click();
        EXPECT_EQ(onlyPrompt().text, "Your old password is incorrect");
        ASSERT_TRUE(windowOpen());
        window->txtOldPassword->setText(QString::fromStdString(*row.password));
    }
    window->cmdOkay->click();

    EXPECT_FALSE(windowOpen());
    // Ticked stores the on code and the new password. Unticked stores the off code with "Not in
    // use", hashed like any other password.
    EXPECT_EQ(setting("PasswordState"), ticked ? LockOnCode : LockOffCode);
    EXPECT_TRUE(storedPasswordIs(ticked ? "NewPass" : "Not in use"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StateTableTest,
    ::testing::Combine(
        ::testing::Values(StateRow{"NothingStored", std::nullopt, std::nullopt, true, false},
                          StateRow{"LockOff", std::string(LockOffCode), "Not in use", true, false},
                          StateRow{"LockOffWithBlanks", " " + std::string(LockOffCode) + " ", "Not in use", true, false},
                          StateRow{"LockOn", std::string(LockOnCode), "Secret42", false, true},
                          StateRow{"OtherStateNotInUse", "yes", "Not in use", false, false},
                          StateRow{"OtherStatePassword", "yes", "Secret42", false, true}),
        ::testing::Bool()),
    [](const auto& info) {
        // Gives names such as LockOnTicked and LockOnUnticked.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Ticked" : "Unticked");
    });

TEST_F(ChangeFixture, MessagesComeInOrderAndStoreNothing) {
    lockWith(lock::hashPassword("Secret42"));
    const std::string before = setting("Password");
    open();

    // A wrong old password is reported alone, even though the new and confirm boxes are also
    // wrong.
    fill("secret42", true, "", "x");
    window->cmdOkay->click();
    EXPECT_EQ(onlyPrompt().text, "Your old password is incorrect");
    // After that refusal the old box is emptied and focused for a new try.
    EXPECT_TRUE(window->txtOldPassword->text().isEmpty());
    EXPECT_EQ(window->focusWidget(), window->txtOldPassword);

    fill("Secret42", true, "", "x");
    window->cmdOkay->click();
    Prompt blank = onlyPrompt();
    EXPECT_EQ(blank.text, "You cannot have a blank password");
    // This window titles its messages in lower case, unlike the start-up prompt.
    EXPECT_EQ(blank.title, "quiddex");

    fill("Secret42", true, "Abc", "abc");
    window->cmdOkay->click();
    Prompt differs = onlyPrompt();
    EXPECT_EQ(differs.text, "Password confirmation failure");
    EXPECT_EQ(differs.title, "quiddex");
    EXPECT_EQ(differs.icon, PromptIcon::None);
    // A failed confirmation keeps both boxes as typed.
    EXPECT_EQ(window->txtNewPassword->text(), "Abc");
    EXPECT_EQ(window->txtConfirmPassword->text(), "abc");

    ASSERT_TRUE(windowOpen());
    EXPECT_EQ(setting("Password"), before);
    EXPECT_EQ(setting("PasswordState"), LockOnCode);
}

struct TamperCase {
    const char* name;
    std::string state;
    std::function<std::string()> password;
    // Lock-off cases hold a real password, so the empty old box is refused first and the tamper
    // message follows.
    bool oldPasswordMessageFirst;
};

class TamperTest : public ChangeFixture, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(TamperTest, ReportedWithNothingChanged) {
    const TamperCase& c = GetParam();
    setSetting("PasswordState", c.state);
    setSetting("Password", c.password());
    const std::string before = setting("Password");
    open();
    // Unticked with empty new boxes: a request to switch the lock off.
    fill("whatever", false, "", "");
    window->cmdOkay->click();
    if (c.oldPasswordMessageFirst) {
        // take() removes every prompt shown so far. The second is pushed back so
        // expectTamperMessage sees it as the only one.
        auto shown = prompter.take();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].text, "Your old password is incorrect");
        prompter.prompts.push_back(shown[1]);
    }
    expectTamperMessage();
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(setting("Password"), before);
    EXPECT_EQ(setting("PasswordState"), c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TamperTest,
    ::testing::Values(
        TamperCase{"UndecodableOldForm", std::string(LockOnCode), [] { return std::string("ok\xC3\xBF"); }, false},
        TamperCase{"MalformedHash", std::string(LockOnCode),
                   [] { return std::string("$argon2id$v=19$m=65536,t=2,p=1$cut"); }, false},
        // Lock off by its state, yet a password other than "Not in use" is kept: the old
        // password cannot be asked for in a box that is not shown.
        TamperCase{"PasswordKeptWithLockOff", std::string(LockOffCode), [] { return lock::hashPassword("Secret42"); },
                   true},
        TamperCase{"PasswordKeptWithNoState", "", [] { return oldForm("Secret42"); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeFixture, FocusLandsInTheFirstShownBoxAndEscapeStoresNothing) {
    // The first pass starts the program with the lock off. The second pass stores a lock and
    // reopens the window in the same run.
    for (bool lockOn : {false, true}) {
        SCOPED_TRACE(lockOn);
        if (lockOn) lockWith(lock::hashPassword("Secret42"));
        if (lockOn) reopen();
        else open();
        // Sending the activation event directly runs the window's focus placement without a real
        // window manager.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
        // With the lock on, the old-password box is shown and comes first. Otherwise focus goes to
        // the new-password box.
        QLineEdit* first = lockOn ? window->txtOldPassword : window->txtNewPassword;
        EXPECT_EQ(window->focusWidget(), first);
        const std::string before = setting("Password");
        // Text in a box is not enough for Escape to store anything.
        window->txtNewPassword->setText("typed");
        QTest::keyClick(first, Qt::Key_Escape);
        EXPECT_FALSE(windowOpen());
        EXPECT_EQ(setting("Password"), before);
    }
}

TEST_F(ChangeFixture, TheCheckBoxIsTheGreyOfTheWindow) {
    open();
    const QImage shot = window->grab().toImage();
    const QColor grey(192, 192, 192);
    // A corner of the window shows its grey, 192 in each channel.
    EXPECT_EQ(shot.pixelColor(2, 2), grey);
    // Right of its caption, inside the box's own rectangle.
    const QRect box = window->chkUsePassword->geometry();
    // Both points lie inside the check box's rectangle, to the right of its caption, so the
    // control paints the window's grey rather than a colour of its own.
    EXPECT_EQ(shot.pixelColor(box.right() - 2, box.top() + 2), grey);
    EXPECT_EQ(shot.pixelColor(box.right() - 2, box.bottom() - 2), grey);
}

TEST_F(ChangeFixture, NotInUseIsRefusedAsANewPassword) {
    for (bool lockOn : {false, true}) {
        SCOPED_TRACE(lockOn);
        if (lockOn) lockWith(lock::hashPassword("Secret42"));
        const std::string state = setting("PasswordState"), password = setting("Password");
        if (lockOn) reopen();
        else open();
        // The old password is given only when the lock is on, so only the new value can be at
        // fault.
        fill(lockOn ? "Secret42" : "", true, "Not in use", "Not in use");
        window->cmdOkay->click();
        Prompt p = onlyPrompt();
        EXPECT_EQ(p.text, "\"Not in use\" cannot be a password: it is what Quiddex keeps while the lock is off");
        EXPECT_EQ(p.title, "quiddex");
        EXPECT_TRUE(windowOpen());
        EXPECT_EQ(setting("PasswordState"), state);
        EXPECT_EQ(setting("Password"), password);
        // Closed here so the next pass opens a fresh window.
        window->close();
    }
}

// Kept by an older run as the password of a lock that is on, "Not in use" must be given as the
// old password like any other before the lock can be switched off.
TEST_F(ChangeFixture, ALockOnWithNotInUseStoredAsksForTheOldPassword) {
    // A lock that is on, with "Not in use" as its password, takes the long layout like any other.
    lockWith(lock::hashPassword("Not in use"));
    open();
    EXPECT_FALSE(window->isShortLayout());
    // An empty old password is refused, and the lock stays on.
    fill("", false, "", "");
    window->cmdOkay->click();
    EXPECT_EQ(onlyPrompt().text, "Your old password is incorrect");
    EXPECT_EQ(setting("PasswordState"), LockOnCode);
    fill("Not in use", false, "", "");
    window->cmdOkay->click();
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(setting("PasswordState"), LockOffCode);
}

TEST_F(ChangeFixture, WithoutAMasterPasswordTheLockCannotBeSwitchedOn) {
    removeMasterPassword();
    lockWith(lock::hashPassword("Secret42"));
    const std::string password = setting("Password");
    open();
    // The right old password with a new one ticked is still refused, because no master password
    // exists.
    fill("Secret42", true, "Other1", "Other1");
    window->cmdOkay->click();
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "The password lock cannot be switched on: no master password is installed "
                      "(quiddex-defaults.ini is missing or holds none), so a forgotten password would lock "
                      "Quiddex for good");
    EXPECT_EQ(p.title, "quiddex");
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(setting("Password"), password);

    // Switching it off is always possible; switching it on again is not.
    fill("Secret42", false, "", "");
    // Unticking switches the lock off even without a master password.
    window->cmdOkay->click();
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(setting("PasswordState"), LockOffCode);
    // A fresh window reads the lock as off, gives the short layout and needs no old password.
    reopen();
    fill("", true, "Other1", "Other1");
    window->cmdOkay->click();
    // Only the message's first 44 characters are compared, through "no ".
    EXPECT_EQ(onlyPrompt().text.left(44), "The password lock cannot be switched on: no ");
    EXPECT_EQ(setting("PasswordState"), LockOffCode);
    EXPECT_TRUE(storedPasswordIs("Not in use"));

    // The user's own master password is one.
    setSetting("MasterPassword", lock::hashPassword("Mine123"));
    // The same window, with its boxes still filled, is tried again. It now finds the user's master
    // password and switches the lock on.
    window->cmdOkay->click();
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(setting("PasswordState"), LockOnCode);
    EXPECT_TRUE(storedPasswordIs("Other1"));
}

TEST_F(ChangeFixture, OldFormIsAcceptedAndReplacedByAHash) {
    lockWith(oldForm("Secret42"));
    open();
    fill("Secret42", false, "", "");
    window->cmdOkay->click();
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(setting("PasswordState"), LockOffCode);
    EXPECT_TRUE(setting("Password").starts_with("$argon2id$"));
    EXPECT_TRUE(storedPasswordIs("Not in use"));
}

TEST_F(ChangeFixture, MenuWritesTheShownCardBackAndOpensOneWindow) {
    // Keeps the path of the card file the program opens at start-up.
    const fs::path file = defaultFile({{"Ann", "old"}});
    ASSERT_TRUE(start());
    main().showCard(1);
    // An unsaved edit to the shown card.
    txtComments()->setPlainText("changed");
    // Choosing the menu entry writes the shown card back to the file before the window opens.
    action("mnuPassword")->trigger();
    const std::string contents = DecodeText(readRecord(file, 1).contents());
    // The stored field can carry trailing blanks, so they are trimmed before comparing.
    EXPECT_EQ(trimTrailingBlanks(contents), "changed");
    // A second choice does not add a window: only one child window is found afterwards.
    action("mnuPassword")->trigger();
    const auto windows = main().findChildren<quidxchangePassword*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.front()->isVisible());
    // No lock is stored, so the window opens in its short layout.
    EXPECT_TRUE(windows.front()->isShortLayout());
}

}  // namespace
}  // namespace quiddex::testing
