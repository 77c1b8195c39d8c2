/*
 * Checks ConsoleKeyMap against tables of expected values, using Qt's data-driven tests: each _data
 * slot fills named rows and the slot of the same name without the suffix runs once per row,
 * fetching its columns. The key map turns a toolkit key, or the key of a QKeyEvent, into a virtual
 * key code, and turns keyboard modifiers into a small bit sum.
 */
#include "ConsoleTestMain.h"

#include <QKeyEvent>

#include "ConsoleKeyMap.h"

class ConsoleKeyMapTest : public QObject {
    Q_OBJECT

private slots:
    // The rows sample each kind of key rather than every key. Shifted punctuation expects the code
    // of the key it shares, as the row names say. Keys that are not mapped, including key value 0,
    // expect 0xFFFF. Some keys are given as raw numbers and are used as they stand.
    void toolkitKeysGiveVirtualKeyCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code");
        const struct {
            const char* name;
            int key;
            int code;
        } rows[] = {
            {"letter A", Qt::Key_A, 0x41},
            {"letter Z", Qt::Key_Z, 0x5A},
            {"digit 0", Qt::Key_0, 0x30},
            {"digit 9", Qt::Key_9, 0x39},
            {"space", Qt::Key_Space, 0x20},
            {"! is the 1 key", Qt::Key_Exclam, 0x31},
            {"( is the 9 key", Qt::Key_ParenLeft, 0x39},
            {") is the 0 key", Qt::Key_ParenRight, 0x30},
            {"* is the 8 key", Qt::Key_Asterisk, 0x38},
            {"at sign is the 2 key", Qt::Key_At, 0x32},
            {"^ is the 6 key", Qt::Key_AsciiCircum, 0x36},
            {"double quote", Qt::Key_QuoteDbl, 0xDE},
            {"equals", Qt::Key_Equal, 0xBB},
            {"less than", Qt::Key_Less, 0xBC},
            {"underscore", Qt::Key_Underscore, 0xBD},
            {"greater than", Qt::Key_Greater, 0xBE},
            {"question mark", Qt::Key_Question, 0xBF},
            {"colon", Qt::Key_Colon, 0xBA},
            {"brace left", Qt::Key_BraceLeft, 0xDB},
            {"vertical bar", Qt::Key_Bar, 0xDC},
            {"bracket right", Qt::Key_BracketRight, 0xDD},
            {"tilde", Qt::Key_AsciiTilde, 0xC0},
            {"escape", Qt::Key_Escape, 0x1B},
            {"backtab", Qt::Key_Backtab, 0x09},
            {"backspace", Qt::Key_Backspace, 0x08},
            {"keypad enter", Qt::Key_Enter, 0x0D},
            {"delete", Qt::Key_Delete, 0x2E},
            {"sysreq", Qt::Key_SysReq, 0x2C},
            {"clear", Qt::Key_Clear, 0x0C},
            {"home", Qt::Key_Home, 0x24},
            {"end", Qt::Key_End, 0x23},
            {"left", Qt::Key_Left, 0x25},
            {"down", Qt::Key_Down, 0x28},
            {"page down", Qt::Key_PageDown, 0x22},
            {"meta", Qt::Key_Meta, 0x5B},
            {"alt", Qt::Key_Alt, 0x12},
            {"scroll lock", Qt::Key_ScrollLock, 0x91},
            {"F1", Qt::Key_F1, 0x70},
            {"F24", Qt::Key_F24, 0x87},
            {"browser stop", Qt::Key_Stop, 0xA9},
            {"browser refresh", Qt::Key_Refresh, 0xA8},
            {"volume up", Qt::Key_VolumeUp, 0xAF},
            {"media next", Qt::Key_MediaNext, 0xB0},
            {"play pause", 0x01000086, 0xB3},
            {"launch media", Qt::Key_LaunchMedia, 0xB5},
            {"0x010000B8", 0x010000B8, 0x5D},
            {"0x010000DD", 0x010000DD, 0xA5},
            {"unlisted letter e acute", Qt::Key_Eacute, 0xFFFF},
            {"unlisted F25", Qt::Key_F25, 0xFFFF},
            {"unlisted media play", Qt::Key_MediaPlay, 0xFFFF},
            {"unlisted zero", 0, 0xFFFF},
        };
        // The row name becomes the test tag, so a failure names the key.
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.key << row.code;
    }
    void toolkitKeysGiveVirtualKeyCodes() {
        QFETCH(int, key);
        QFETCH(int, code);
        // The result is cast to int so that QCOMPARE compares it with the int column.
        QCOMPARE(int(ConsoleKeyMap::virtualKeyCode(key)), code);
    }

    void keyEventUsesTheToolkitKey() {
        const QKeyEvent event(QEvent::KeyPress, Qt::Key_Q, Qt::ShiftModifier, QStringLiteral("Q"));
        // With Shift held and text "Q", the result is still the code of the Q key, so the map goes
        // by the event's key and not its text.
        QCOMPARE(int(ConsoleKeyMap::virtualKeyCode(event)), 0x51);
    }

    // Shift adds 1, Alt adds 2 and Ctrl adds 4, so Shift with Ctrl gives 1 + 4 = 5 and all three
    // give 7.
    void modifierCodeAddsShiftAltAndCtrl_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        QTest::newRow("none") << int(Qt::NoModifier) << 0;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << 1;
        QTest::newRow("alt") << int(Qt::AltModifier) << 2;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << 4;
        QTest::newRow("shift ctrl") << int(Qt::ShiftModifier | Qt::ControlModifier) << 5;
        QTest::newRow("all three")
            << int(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier) << 7;
        // Meta and the keypad flag are outside the sum, so they leave it at 0.
        QTest::newRow("meta and keypad count for nothing")
            << int(Qt::MetaModifier | Qt::KeypadModifier) << 0;
    }
    void modifierCodeAddsShiftAltAndCtrl() {
        QFETCH(int, modifiers);
        QFETCH(int, code);
        QCOMPARE(ConsoleKeyMap::modifierCode(Qt::KeyboardModifiers(modifiers)), code);
    }
};

VELMAR_WIDGET_TEST_MAIN(ConsoleKeyMapTest)
#include "ConsoleKeyMapTest.moc"
