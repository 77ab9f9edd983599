#pragma once
// Every setting the program keeps, by name. All live under one application and one section;
// App::setting and App::storeSetting are the only way the windows reach them. Plain C++, so the
// command-line tool and tests can name the same keys.

#include <array>
#include <string_view>

namespace quiddex {

// The application and section under which every setting is kept (names ignore letter case).
inline constexpr std::string_view kSettingsApplication = "Penwick";
inline constexpr std::string_view kSettingsSection = "quidxOptions";

// One key of the program's settings. A key never written reads as the empty text; each reader
// supplies its own default.
struct Setting {
    std::string_view key;
};

// The font of one control: face name, "True"/"False" for bold and italic, point size.
struct FontSettings {
    Setting face;
    Setting bold;
    Setting italic;
    Setting size;
};

namespace keys {

inline constexpr Setting AppDir{"AppDir"};  // the program folder, written at start-up
inline constexpr Setting DefaultFile{"DefaultFile"};  // full path; empty for none

// The three most recent card files, newest first, always written in this order.
inline constexpr Setting PrevFile1{"PrevFile1"};
inline constexpr Setting PrevFile2{"PrevFile2"};
inline constexpr Setting PrevFile3{"PrevFile3"};
inline constexpr std::array<Setting, 3> PrevFiles{PrevFile1, PrevFile2, PrevFile3};

// The main window's position in twips; FormTop is written before FormLeft.
inline constexpr Setting FormTop{"FormTop"};
inline constexpr Setting FormLeft{"FormLeft"};

// Background colours: " r, g, b", each component with a blank in front.
inline constexpr Setting FormColor{"FormColor"};
inline constexpr Setting ListColor{"ListColor"};
inline constexpr Setting TextColor{"TextColor"};

inline constexpr FontSettings TitleBoxFont{
    {"FontName"}, {"FontNameBold"}, {"FontNameItalic"}, {"FontNameFontSize"}};
inline constexpr FontSettings ContentsBoxFont{
    {"FontComments"}, {"FontCommentsBold"}, {"FontCommentsItalic"}, {"FontCommentsFontSize"}};
inline constexpr FontSettings TitleListFont{
    {"FontList"}, {"FontListBold"}, {"FontListItalic"}, {"FontListFontSize"}};

// Where printing goes: a device or file path, or "|" and a command fed on its standard input.
// Empty: the desktop's print system.
inline constexpr Setting PrinterPort{"PrinterPort"};

inline constexpr Setting NoSplash{"NoSplash"};  // "True" skips the splash screen

// The lock: PasswordState is written before Password.
inline constexpr Setting PasswordState{"PasswordState"};
inline constexpr Setting Password{"Password"};

// The dialer: the modem's serial port (1 to 4) and the digits dialed first.
inline constexpr Setting ComPort{"ComPort"};
inline constexpr Setting OutLine{"OutLine"};
inline constexpr Setting LongAccess{"LongAccess"};
// "True" once the Dialer Options have been saved: from then on the window shows the stored
// prefixes even when both are empty, rather than suggesting "9" and "1".
inline constexpr Setting DialerOptionsSaved{"DialerOptionsSaved"};
// The device of each serial port, for a modem elsewhere than /dev/ttyS<N-1> (a USB modem:
// /dev/ttyACM0). Empty: the default.
inline constexpr Setting ComDevice1{"ComDevice1"};
inline constexpr Setting ComDevice2{"ComDevice2"};
inline constexpr Setting ComDevice3{"ComDevice3"};
inline constexpr Setting ComDevice4{"ComDevice4"};
inline constexpr std::array<Setting, 4> ComDevices{ComDevice1, ComDevice2, ComDevice3, ComDevice4};

// The master password's hash, overriding the one installed with the program.
inline constexpr Setting MasterPassword{"MasterPassword"};

// The code page of classic card files, as its number ("1251"); empty: the one of the user's
// language. "True" in NewFilesUnicode makes the first card of an empty file a Unicode card.
inline constexpr Setting CodePage{"CodePage"};
inline constexpr Setting NewFilesUnicode{"NewFilesUnicode"};

// How many earlier versions of each card file are kept in the backups folder; empty: 10,
// "0": none.
inline constexpr Setting BackupsKept{"BackupsKept"};

}  // namespace keys
}  // namespace quiddex
