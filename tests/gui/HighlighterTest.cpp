/*
 * Checks that a Highlighter colours an assembly source by token kind, using formats from a
 * Preferences object backed by a JSON file, or the built-in table when it has none. Each test
 * builds a new Preferences on prefsPath, which init removes first. It then wraps the fixed source
 * in a QTextDocument and runs the event loop once. After that it reads the per-character formats
 * back from each block's layout. Changes made through the highlighter's setters are checked twice:
 * on screen and in the file that readDisplayFormats reads back.
 */
#include "Highlighter.h"
#include "AdfFixture.h"
#include "GuiTestMain.h"
#include "Preferences.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

namespace {

// The format the highlighter gave the character at a column of a line.
QTextCharFormat formatAt(const QTextDocument& document, int line, int column) {
    // Walks the format ranges of the block's layout and returns the first one whose half-open span
    // covers the column. A column that no range covers gets a default-constructed format, so its
    // expected colour comparison fails rather than crashing.
    const QTextBlock block = document.findBlockByNumber(line);
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (column >= range.start && column < range.start + range.length) return range.format;
    return QTextCharFormat();
}

// A highlighter colours a document it is given on the next turn of the event
// loop, not in its constructor.
void settle() {
    QCoreApplication::processEvents();
}

QColor colorAt(const QTextDocument& document, int line, int column) {
    return formatAt(document, line, column).foreground().color();
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A failing QVERIFY here returns only from this helper, so the calling test goes on and later
    // finds default formats. The file is closed when it leaves scope, which flushes the JSON
    // before Preferences reads it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class HighlighterTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void defaultsWithoutSettings();
    void formatsFromPreferences();
    void changesApplyAtOnceAndAreSaved();
    void boldIsSavedButNotDrawn();

private:
    // folder lives as long as the test object and is shared by every test function, so init has to
    // clear the preferences file between them.
    AdfFixture fixture;
    QTemporaryDir folder;
    QString prefsPath;
    const QString source = QStringLiteral("main:\tadd $t0, $t1, 0x10 # sum\n\t.word 1f");
};

void HighlighterTest::init() {
    // init runs before each test function. Removing the file means every test starts with no
    // stored formats, and removing a file that is not there does no harm.
    prefsPath = folder.filePath(QStringLiteral("prefs.json"));
    QFile::remove(prefsPath);
}

void HighlighterTest::defaultsWithoutSettings() {
    Preferences preferences(prefsPath);
    QTextDocument document(source);
    Highlighter highlighter(&document, &preferences, fixture.adf());
    settle();

    // Each column is checked against the default colour of its kind. Only the label's character
    // format is expected to be italic.
    QCOMPARE(colorAt(document, 0, 0), QColor(191, 0, 191));  // main:
    QCOMPARE(colorAt(document, 0, 6), QColor(255, 63, 127)); // add
    QCOMPARE(colorAt(document, 0, 10), QColor(0, 63, 63));   // $t0
    QCOMPARE(colorAt(document, 0, 20), QColor(191, 127, 0)); // 0x10
    QCOMPARE(colorAt(document, 0, 26), QColor(0, 0, 191));   // # sum
    QCOMPARE(colorAt(document, 1, 1), QColor(0, 191, 0));    // .word
    QCOMPARE(colorAt(document, 1, 7), QColor(127, 63, 191)); // 1f
    QVERIFY(formatAt(document, 0, 0).fontItalic());
    QVERIFY(!formatAt(document, 0, 6).fontItalic());

    // With no preferences at all the built-in table is used as well.
    QTextDocument bare(source);
    // A null Preferences pointer is accepted: the highlighter then uses tokenKinds' default
    // formats and has nowhere to save changes.
    Highlighter plain(&bare, nullptr, fixture.adf());
    settle();
    QCOMPARE(colorAt(bare, 0, 6), QColor(255, 63, 127));
    QCOMPARE(plain.displayFormat(TComment), tokenKinds[TComment].defaultFormat);
}

void HighlighterTest::formatsFromPreferences() {
    writeFile(prefsPath, R"({"display_formats": {
        "Opcode_or_Macro": {"r": 1, "g": 2, "b": 3, "Bold": false, "Italic": true},
        "Comment": {"r": 10, "g": 20, "b": 30, "Bold": true, "Italic": false},
        "Int_Register": {"r": 9, "g": 9, "b": 9, "Bold": false, "Italic": true, "Extra": 1}
    }})");
    Preferences preferences(prefsPath);
    QTextDocument document(source);
    Highlighter highlighter(&document, &preferences, fixture.adf());
    settle();

    QCOMPARE(colorAt(document, 0, 6), QColor(1, 2, 3));
    QVERIFY(formatAt(document, 0, 6).fontItalic());
    QCOMPARE(colorAt(document, 0, 26), QColor(10, 20, 30));
    // Although the file asks for bold, the comment is drawn at normal weight, the same rule that
    // boldIsSavedButNotDrawn checks.
    QCOMPARE(formatAt(document, 0, 26).fontWeight(), int(QFont::Normal));
    // An entry with a sixth member is not used.
    QCOMPARE(colorAt(document, 0, 10), QColor(0, 63, 63));
    QVERIFY(!formatAt(document, 0, 10).fontItalic());
    // Kinds the file does not name keep their defaults.
    QCOMPARE(colorAt(document, 0, 0), QColor(191, 0, 191));
}

void HighlighterTest::changesApplyAtOnceAndAreSaved() {
    Preferences preferences(prefsPath);
    QTextDocument document(source);
    Highlighter highlighter(&document, &preferences, fixture.adf());
    settle();

    // Setters apply at once, with no settle, and restyle every token of that kind: column 15 is
    // the second register on the line.
    highlighter.setFormatColor(TIntRegister, QColor(12, 34, 56));
    highlighter.setFormatItalic(TIntRegister, true);
    QCOMPARE(colorAt(document, 0, 10), QColor(12, 34, 56));
    QCOMPARE(colorAt(document, 0, 15), QColor(12, 34, 56)); // $t1 too
    QVERIFY(formatAt(document, 0, 10).fontItalic());

    // readDisplayFormats fills a table that starts from the defaults and returns true when the
    // file was read.
    DisplayFormatTable saved = defaultDisplayFormats();
    QVERIFY(readDisplayFormats(prefsPath, saved));
    // The saved entry keeps the colour and italic flag just set, with bold still false.
    QCOMPARE(saved[TIntRegister], (DisplayFormat{{12, 34, 56}, false, true}));
    // Kinds that were never changed are still stored with their default formats.
    QCOMPARE(saved[TComment], tokenKinds[TComment].defaultFormat);

    // An invalid colour or kind changes nothing.
    highlighter.setFormatColor(TIntRegister, QColor());
    // TType(40) is treated by this test as a kind the highlighter must ignore. Neither call may
    // change the register colour.
    highlighter.setFormatColor(TType(40), Qt::red);
    QCOMPARE(colorAt(document, 0, 10), QColor(12, 34, 56));
}

void HighlighterTest::boldIsSavedButNotDrawn() {
    Preferences preferences(prefsPath);
    QTextDocument document(source);
    Highlighter highlighter(&document, &preferences, fixture.adf());
    settle();

    // Bold is recorded in the highlighter's format but not applied to the drawn text.
    highlighter.setFormatBold(TOpcodeOrMacro, true);
    QCOMPARE(formatAt(document, 0, 6).fontWeight(), int(QFont::Normal));
    QVERIFY(highlighter.displayFormat(TOpcodeOrMacro).bold);

    // A new Preferences on the same path shows that the setter also wrote the bold flag to the
    // file.
    Preferences reread(prefsPath);
    QVERIFY(reread.displayFormat(TOpcodeOrMacro).bold);
    QTextDocument again(source);
    Highlighter fromFile(&again, &reread, fixture.adf());
    settle();
    QVERIFY(fromFile.displayFormat(TOpcodeOrMacro).bold);
    // A highlighter built from that file also keeps bold in its table while still drawing normal
    // weight.
    QCOMPARE(formatAt(again, 0, 6).fontWeight(), int(QFont::Normal));
}

// Uses QApplication rather than the QGuiApplication of VELMAR_GUI_TEST_MAIN.
VELMAR_TEST_MAIN_WITH(HighlighterTest, QApplication)
#include "HighlighterTest.moc"
