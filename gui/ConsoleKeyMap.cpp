/*
 * Translates Qt key codes into the Windows virtual-key codes that the console's device records
 * carry. A table of inclusive key ranges is scanned in order, and a key's offset into its range is
 * added to the range's first code. The event overload prefers the platform's own virtual-key code
 * on Windows and falls back to the table elsewhere. Modifiers are packed separately into a small
 * sum.
 */
#include "ConsoleKeyMap.h"

#include <QKeyEvent>

namespace ConsoleKeyMap {

namespace {

// Toolkit keys firstKey..lastKey map to firstCode, firstCode + 1, ...
struct KeyRange {
    // First and last toolkit key, inclusive; the range must be consecutive in Qt's numbering.
    int firstKey;
    int lastKey;
    // Code for firstKey; later keys in the range count up from it.
    quint16 firstCode;
};

// A range of one key, for keys whose codes do not run in parallel with Qt's.
constexpr KeyRange single(int key, quint16 code) {
    return {key, key, code};
}

// clang-format off
constexpr KeyRange keyMap[] = {
    {Qt::Key_A, Qt::Key_Z, 0x41},
    {Qt::Key_0, Qt::Key_9, 0x30},
    single(Qt::Key_Space, 0x20),
    // Shifted digits of a US keyboard give their digit key.
    single(Qt::Key_Exclam, 0x31),
    single(Qt::Key_NumberSign, 0x33),
    single(Qt::Key_Dollar, 0x34),
    single(Qt::Key_Percent, 0x35),
    single(Qt::Key_Ampersand, 0x37),
    single(Qt::Key_ParenLeft, 0x39),
    single(Qt::Key_ParenRight, 0x30),
    single(Qt::Key_Asterisk, 0x38),
    single(Qt::Key_At, 0x32),
    single(Qt::Key_AsciiCircum, 0x36),
    // Punctuation: the OEM keys that carry both characters.
    single(Qt::Key_QuoteDbl, 0xDE),
    single(Qt::Key_Apostrophe, 0xDE),
    single(Qt::Key_Plus, 0xBB),
    single(Qt::Key_Equal, 0xBB),
    single(Qt::Key_Comma, 0xBC),
    single(Qt::Key_Less, 0xBC),
    single(Qt::Key_Minus, 0xBD),
    single(Qt::Key_Underscore, 0xBD),
    single(Qt::Key_Period, 0xBE),
    single(Qt::Key_Greater, 0xBE),
    single(Qt::Key_Slash, 0xBF),
    single(Qt::Key_Question, 0xBF),
    single(Qt::Key_Colon, 0xBA),
    single(Qt::Key_Semicolon, 0xBA),
    single(Qt::Key_BracketLeft, 0xDB),
    single(Qt::Key_BraceLeft, 0xDB),
    single(Qt::Key_Backslash, 0xDC),
    single(Qt::Key_Bar, 0xDC),
    single(Qt::Key_BracketRight, 0xDD),
    single(Qt::Key_BraceRight, 0xDD),
    single(Qt::Key_QuoteLeft, 0xC0),
    single(Qt::Key_AsciiTilde, 0xC0),
    // Editing and movement keys.
    single(Qt::Key_Escape, 0x1B),
    single(Qt::Key_Tab, 0x09),
    single(Qt::Key_Backtab, 0x09),
    single(Qt::Key_Backspace, 0x08),
    single(Qt::Key_Return, 0x0D),
    single(Qt::Key_Enter, 0x0D),
    single(Qt::Key_Insert, 0x2D),
    single(Qt::Key_Delete, 0x2E),
    single(Qt::Key_Pause, 0x13),
    single(Qt::Key_Print, 0x2C),
    single(Qt::Key_SysReq, 0x2C),
    single(Qt::Key_Clear, 0x0C),
    single(Qt::Key_Home, 0x24),
    single(Qt::Key_End, 0x23),
    single(Qt::Key_Left, 0x25),
    single(Qt::Key_Up, 0x26),
    single(Qt::Key_Right, 0x27),
    single(Qt::Key_Down, 0x28),
    {Qt::Key_PageUp, Qt::Key_PageDown, 0x21},
    // Modifiers and locks.
    single(Qt::Key_Shift, 0x10),
    single(Qt::Key_Control, 0x11),
    single(Qt::Key_Meta, 0x5B),
    single(Qt::Key_Alt, 0x12),
    single(Qt::Key_CapsLock, 0x14),
    single(Qt::Key_NumLock, 0x90),
    single(Qt::Key_ScrollLock, 0x91),
    {Qt::Key_F1, Qt::Key_F24, 0x70},
    // Browser, volume, media and launch keys.
    single(Qt::Key_Back, 0xA6),
    single(Qt::Key_Forward, 0xA7),
    single(Qt::Key_Stop, 0xA9),
    single(Qt::Key_Refresh, 0xA8),
    single(Qt::Key_VolumeDown, 0xAE),
    single(Qt::Key_VolumeMute, 0xAD),
    single(Qt::Key_VolumeUp, 0xAF),
    single(Qt::Key_MediaStop, 0xB2),
    single(Qt::Key_MediaPrevious, 0xB1),
    single(Qt::Key_MediaNext, 0xB0),
    single(Qt::Key_MediaTogglePlayPause, 0xB3),
    single(Qt::Key_LaunchMail, 0xB4),
    single(Qt::Key_LaunchMedia, 0xB5),
    single(Qt::Key_WakeUp, 0x5D),
    single(Qt::Key_MenuKB, 0xA4),
    single(Qt::Key_MenuPB, 0xA5),
};
// clang-format on

} // namespace

// Linear scan where the first matching row wins. Qt::Key_C is Key_A plus 2, giving 0x43. Key_F5
// gives 0x70 plus 4, which is 0x74, and Key_PageDown gives 0x22. Keys in no row give unknownKey.
quint16 virtualKeyCode(int toolkitKey) {
    for (const KeyRange& row : keyMap) {
        if (toolkitKey >= row.firstKey && toolkitKey <= row.lastKey)
            return static_cast<quint16>(row.firstCode + (toolkitKey - row.firstKey));
    }
    return unknownKey;
}

quint16 virtualKeyCode(const QKeyEvent& event) {
#ifdef Q_OS_WIN
    // A native code of 0 means the platform gave none, so the table is used instead.
    if (event.nativeVirtualKey() != 0) return static_cast<quint16>(event.nativeVirtualKey());
#endif
    return virtualKeyCode(event.key());
}

// Meta and keypad modifiers add nothing. Shift with Ctrl gives 1 plus 4, which is 5, and all three
// give 7.
int modifierCode(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code += 1;
    if (modifiers & Qt::AltModifier) code += 2;
    if (modifiers & Qt::ControlModifier) code += 4;
    return code;
}

} // namespace ConsoleKeyMap
