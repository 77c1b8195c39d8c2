/*
 * Checks the display-settings dialog against a Preferences object backed by a real settings file.
 * The tests cover the rows built from stored formats, the fallback to defaults when a stored entry
 * is malformed, and that each colour pick, italic toggle and Restore Defaults emits its signal and
 * writes the file at once. init deletes the file so every test starts from the default table, and
 * cleanup deletes it again. Colour pickers are answered by an AnsweringDialogs object, which
 * records each picker title and returns colorAnswer. readSettings and formatEntry read the saved
 * JSON back without going through Preferences.
 */
#include "DisplaySettingsDialog.h"
#include "AnsweringDialogs.h"
#include "CodeEditor.h"
#include "GuiTestMain.h"
#include "Highlighter.h"
#include "Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// TType travels through signal arguments, so QSignalSpy and value<TType>() need it as a metatype.
Q_DECLARE_METATYPE(TType)

namespace {

// A missing file gives an empty object, so any later lookup yields an undefined value rather than
// an error.
QJsonObject readSettings(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Stored formats sit under "display_formats", keyed by displayFormatKey of the token kind.
QJsonObject formatEntry(const QJsonObject& settings, int kind) {
    return settings.value("display_formats").toObject().value(displayFormatKey(kind)).toObject();
}

// Builds the five-member shape that a stored format entry has: three colour channels plus the Bold
// and Italic flags.
QJsonObject entry(int r, int g, int b, bool bold, bool italic) {
    return QJsonObject{{"r", r}, {"g", g}, {"b", b}, {"Bold", bold}, {"Italic", italic}};
}

} // namespace

class DisplaySettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsShowTheStoredFormats();
    void malformedEntriesKeepTheirDefaults();
    void pickingAColourAppliesAndSaves_data();
    void pickingAColourAppliesAndSaves();
    void cancelledPickerChangesNothing();
    void italicBoxAppliesAndSaves();
    void changesReachTheHighlighterAndEditor();
    void restoreDefaultsWritesTheDefaultTableAtOnce();

private:
    QString settingsPath;
};

void DisplaySettingsDialogTest::init() {
    // Registers the type at runtime so spies can store TType arguments in QVariants.
    qRegisterMetaType<TType>();
    settingsPath = settingsFilePath();
    // Removing the file makes each Preferences start from the default table.
    QFile::remove(settingsPath);
}

void DisplaySettingsDialogTest::cleanup() {
    QFile::remove(settingsPath);
}

void DisplaySettingsDialogTest::rowsShowTheStoredFormats() {
    Preferences prefs(settingsPath);
    // 1, 2, 254 appears below as #0102fe in the button's style sheet.
    QVERIFY(prefs.setFormatColor(TComment, QColor(1, 2, 254)));
    QVERIFY(prefs.setFormatItalic(TComment, true));
    QVERIFY(prefs.setCursorLineColor(QColor(10, 20, 30)));
    // The dialog reads prefs when it is built, so the settings are changed before construction.
    DisplaySettingsDialog dialog(&prefs);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Display Settings"));
    QCOMPARE(dialog.size(), QSize(400, 300));
    // One row per token kind, then two more for the cursor-line and background colours.
    QCOMPARE(dialog.list()->count(), tokenKindCount + 2);
    QCOMPARE(dialog.buttonBox()->standardButtons(),
             QDialogButtonBox::Ok | QDialogButtonBox::RestoreDefaults);

    for (int kind = 0; kind < tokenKindCount; ++kind) {
        HighlightSettingItem* row = dialog.highlightItem(kind);
        QVERIFY(row);
        // Row titles come from the name in the tokenKinds table.
        QCOMPARE(row->title(), QString::fromLatin1(tokenKinds[kind].name));
        QCOMPARE(row->italicBox()->text(), QStringLiteral("Italic"));
        QCOMPARE(row->italicBox()->isChecked(), prefs.displayFormat(kind).italic);
    }
    // TOpcodeOrMacro was never changed, so its button shows the default colour.
    QCOMPARE(dialog.highlightItem(TOpcodeOrMacro)->colorButton()->styleSheet(),
             QStringLiteral("background-color:#ff3f7f;"));
    QCOMPARE(dialog.highlightItem(TComment)->colorButton()->styleSheet(),
             QStringLiteral("background-color:#0102fe;"));
    // TLabelDeclaration was not set here, so its box is checked by its default format alone.
    QVERIFY(dialog.highlightItem(TLabelDeclaration)->italicBox()->isChecked());
    QVERIFY(dialog.highlightItem(TComment)->italicBox()->isChecked());

    DisplaySettingItem* cursor = dialog.item(DisplaySettingsDialog::cursorLineRow);
    DisplaySettingItem* background = dialog.item(DisplaySettingsDialog::backgroundRow);
    QCOMPARE(cursor->title(), QStringLiteral("Set Highlight Color for Line At Cursor"));
    QCOMPARE(background->title(), QStringLiteral("Set Backgound Color"));
    // 10, 20, 30 in two-digit hex gives #0a141e.
    QCOMPARE(cursor->colorButton()->styleSheet(), QStringLiteral("background-color:#0a141e;"));
    QCOMPARE(background->colorButton()->styleSheet(), QStringLiteral("background-color:#ffffff;"));
    // The two extra rows are plain setting items, with no italic box.
    QVERIFY(!qobject_cast<HighlightSettingItem*>(cursor));
}

void DisplaySettingsDialogTest::malformedEntriesKeepTheirDefaults() {
    QJsonObject formats;
    // A complete five-member entry is accepted as stored.
    formats.insert(displayFormatKey(TSymbol), entry(9, 8, 7, false, true));
    QJsonObject sixMembers = entry(1, 1, 1, false, true);
    // An entry with a sixth member is rejected as a whole, so its Italic flag is ignored too.
    sixMembers.insert("Underline", true);
    formats.insert(displayFormatKey(TOpcodeOrMacro), sixMembers);
    // An entry missing Bold and Italic is rejected.
    formats.insert(displayFormatKey(TComment), QJsonObject{{"r", 1}, {"g", 1}, {"b", 1}});
    // A value that is not an object is rejected.
    formats.insert(displayFormatKey(TDefault), QJsonValue(12));
    {
        QFile file(settingsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"display_formats", formats}}).toJson());
    }
    DisplayFormatTable table = defaultDisplayFormats();
    // The read still reports success; only the three bad entries keep the values from the default
    // table passed in.
    QVERIFY(readDisplayFormats(settingsPath, table));
    QCOMPARE(table[TSymbol], (DisplayFormat{{9, 8, 7}, false, true}));
    QCOMPARE(table[TOpcodeOrMacro], tokenKinds[TOpcodeOrMacro].defaultFormat);
    QCOMPARE(table[TComment], tokenKinds[TComment].defaultFormat);
    QCOMPARE(table[TDefault], tokenKinds[TDefault].defaultFormat);

    Preferences prefs(settingsPath);
    DisplaySettingsDialog dialog(&prefs);
    QCOMPARE(dialog.highlightItem(TOpcodeOrMacro)->colorButton()->styleSheet(),
             QStringLiteral("background-color:#ff3f7f;"));
    // The rejected six-member entry asked for italic, but the default, which is not italic, is
    // shown instead.
    QVERIFY(!dialog.highlightItem(TOpcodeOrMacro)->italicBox()->isChecked());
    QCOMPARE(dialog.highlightItem(TSymbol)->colorButton()->styleSheet(),
             QStringLiteral("background-color:#090807;"));
}

void DisplaySettingsDialogTest::pickingAColourAppliesAndSaves_data() {
    // Each row gives the dialog row to click, the picker title expected, and which spied signals
    // should fire once.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("pickerTitle");
    QTest::addColumn<QStringList>("signalNames");

    QTest::newRow("a token kind") << int(TComment) << "Pick Color for Comment"
                                  << QStringList({"setFormatColor"});
    // The TDefault row is expected to emit both the token colour signal and the editor's
    // default-text signal.
    QTest::newRow("default text") << int(TDefault) << "Pick Color for Default"
                                  << QStringList({"setFormatColor", "setDefaultTextColor"});
    // The last two rows lie past the token kinds and map to editor colours rather than token
    // formats.
    QTest::newRow("cursor line") << int(DisplaySettingsDialog::cursorLineRow)
                                 << "Pick Color for Cursor Line Color"
                                 << QStringList({"setCursorLineColor"});
    QTest::newRow("background") << int(DisplaySettingsDialog::backgroundRow)
                                << "Pick Color for Background Color"
                                << QStringList({"setBackgroundColor"});
}

void DisplaySettingsDialogTest::pickingAColourAppliesAndSaves() {
    QFETCH(int, row);
    QFETCH(QString, pickerTitle);
    QFETCH(QStringList, signalNames);

    AnsweringDialogs dialogs;
    // 18, 52, 86 is #123456 in the style-sheet check below.
    dialogs.colorAnswer = QColor(18, 52, 86);
    Preferences prefs(settingsPath);
    DisplaySettingsDialog dialog(&prefs);
    QSignalSpy formatColor(&dialog, &DisplaySettingsDialog::setFormatColor);
    QSignalSpy defaultText(&dialog, &DisplaySettingsDialog::setDefaultTextColor);
    QSignalSpy cursorLine(&dialog, &DisplaySettingsDialog::setCursorLineColor);
    QSignalSpy background(&dialog, &DisplaySettingsDialog::setBackgroundColor);

    QTest::mouseClick(dialog.item(row)->colorButton(), Qt::LeftButton);
    // Exactly one picker was opened, with the expected title.
    QCOMPARE(dialogs.asked, QStringList({pickerTitle}));
    QCOMPARE(dialog.item(row)->colorButton()->styleSheet(),
             QStringLiteral("background-color:#123456;"));

    // Each spy expects 1 only if its name is listed and 0 otherwise, so a signal fired for the
    // wrong row also fails.
    QCOMPARE(formatColor.count(), signalNames.contains("setFormatColor") ? 1 : 0);
    QCOMPARE(defaultText.count(), signalNames.contains("setDefaultTextColor") ? 1 : 0);
    QCOMPARE(cursorLine.count(), signalNames.contains("setCursorLineColor") ? 1 : 0);
    QCOMPARE(background.count(), signalNames.contains("setBackgroundColor") ? 1 : 0);
    if (formatColor.count()) {
        // Token rows are indexed by kind, so the row number is also the TType argument.
        QCOMPARE(formatColor.at(0).at(0).value<TType>(), static_cast<TType>(row));
        QCOMPARE(formatColor.at(0).at(1).value<QColor>(), QColor(18, 52, 86));
    }

    // Saved at once.
    const QJsonObject saved = readSettings(settingsPath);
    const QJsonObject expected{{"r", 18}, {"g", 52}, {"b", 86}};
    // Token rows save under display_formats; picking a colour leaves the stored Italic flag at its
    // default.
    if (row < tokenKindCount) {
        const QJsonObject format = formatEntry(saved, row);
        QCOMPARE(format.value("r").toInt(), 18);
        QCOMPARE(format.value("g").toInt(), 52);
        QCOMPARE(format.value("b").toInt(), 86);
        QCOMPARE(format.value("Italic").toBool(), tokenKinds[row].defaultFormat.italic);
    } else if (row == DisplaySettingsDialog::cursorLineRow) {
        // The two editor colours are saved as top-level objects holding only r, g and b.
        QCOMPARE(saved.value("editor_highlighted_cursor_line_color").toObject(), expected);
    } else {
        QCOMPARE(saved.value("editor_background_color").toObject(), expected);
    }
}

void DisplaySettingsDialogTest::cancelledPickerChangesNothing() {
    // colorAnswer is left unset here.
    AnsweringDialogs dialogs; // answers with an invalid colour: cancelled
    Preferences prefs(settingsPath);
    DisplaySettingsDialog dialog(&prefs);
    QSignalSpy formatColor(&dialog, &DisplaySettingsDialog::setFormatColor);
    QSignalSpy background(&dialog, &DisplaySettingsDialog::setBackgroundColor);
    QTest::mouseClick(dialog.highlightItem(TSymbol)->colorButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.item(DisplaySettingsDialog::backgroundRow)->colorButton(),
                      Qt::LeftButton);
    // Both pickers were opened even though neither gave a colour.
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(formatColor.count(), 0);
    QCOMPARE(background.count(), 0);
    // TSymbol keeps its default colour.
    QCOMPARE(dialog.highlightItem(TSymbol)->colorButton()->styleSheet(),
             QStringLiteral("background-color:#3f0000;"));
    // Nothing was saved: the file was never created.
    QVERIFY(!QFile::exists(settingsPath));
}

void DisplaySettingsDialogTest::italicBoxAppliesAndSaves() {
    Preferences prefs(settingsPath);
    DisplaySettingsDialog dialog(&prefs);
    QSignalSpy italic(&dialog, &DisplaySettingsDialog::setFormatItalic);
    // TIntRegister starts non-italic, so one click sets italic, which is emitted and saved.
    dialog.highlightItem(TIntRegister)->italicBox()->click();
    QCOMPARE(italic.count(), 1);
    QCOMPARE(italic.at(0).at(0).value<TType>(), TIntRegister);
    QCOMPARE(italic.at(0).at(1).toBool(), true);
    QCOMPARE(formatEntry(readSettings(settingsPath), TIntRegister).value("Italic").toBool(), true);
    // TLabelUsage starts italic, so the click clears the flag.
    dialog.highlightItem(TLabelUsage)->italicBox()->click();
    QCOMPARE(formatEntry(readSettings(settingsPath), TLabelUsage).value("Italic").toBool(), false);
    // Bold has no control and stays as stored.
    QCOMPARE(formatEntry(readSettings(settingsPath), TLabelUsage).value("Bold").toBool(), true);
}

void DisplaySettingsDialogTest::changesReachTheHighlighterAndEditor() {
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    CodeEditor editor;
    Highlighter highlighter(editor.document(), &prefs, nullptr);
    DisplaySettingsDialog dialog(&prefs);
    // After applyTo, the dialog's changes are expected to show on this highlighter and editor.
    dialog.applyTo(&highlighter, &editor);

    dialogs.colorAnswer = QColor(200, 100, 50);
    QTest::mouseClick(dialog.highlightItem(TComment)->colorButton(), Qt::LeftButton);
    QCOMPARE(highlighter.charFormat(TComment).foreground().color(), QColor(200, 100, 50));

    dialog.highlightItem(TComment)->italicBox()->click();
    QVERIFY(highlighter.charFormat(TComment).fontItalic());

    dialogs.colorAnswer = QColor(5, 6, 7);
    QTest::mouseClick(dialog.highlightItem(TDefault)->colorButton(), Qt::LeftButton);
    // The default text colour becomes the editor palette's Text colour.
    QCOMPARE(editor.palette().color(QPalette::Text), QColor(5, 6, 7));

    dialogs.colorAnswer = QColor(30, 30, 30);
    QTest::mouseClick(dialog.item(DisplaySettingsDialog::backgroundRow)->colorButton(),
                      Qt::LeftButton);
    // The background colour becomes the palette's Base colour.
    QCOMPARE(editor.palette().color(QPalette::Base), QColor(30, 30, 30));

    dialogs.colorAnswer = QColor(40, 50, 60);
    QTest::mouseClick(dialog.item(DisplaySettingsDialog::cursorLineRow)->colorButton(),
                      Qt::LeftButton);
    QCOMPARE(editor.cursorLineColor(), QColor(40, 50, 60));

    // Restore Defaults puts everything back on screen too.
    QTest::mouseClick(dialog.buttonBox()->button(QDialogButtonBox::RestoreDefaults),
                      Qt::LeftButton);
    // These are the default values, so every earlier change is undone on screen.
    QCOMPARE(highlighter.charFormat(TComment).foreground().color(), QColor(0, 0, 191));
    QVERIFY(!highlighter.charFormat(TComment).fontItalic());
    QCOMPARE(editor.palette().color(QPalette::Text), QColor(0, 0, 0));
    QCOMPARE(editor.palette().color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(editor.cursorLineColor(), QColor(255, 255, 192));
}

void DisplaySettingsDialogTest::restoreDefaultsWritesTheDefaultTableAtOnce() {
    {
        Preferences changed(settingsPath);
        QVERIFY(changed.setFormatColor(TSymbol, QColor(1, 2, 3)));
        QVERIFY(changed.setFormatBold(TSymbol, true));
        QVERIFY(changed.setFormatItalic(TLabelDeclaration, false));
        QVERIFY(changed.setEditorBackgroundColor(QColor(0, 0, 0)));
        QVERIFY(changed.setCursorLineColor(QColor(1, 1, 1)));
    }
    Preferences prefs(settingsPath);
    DisplaySettingsDialog dialog(&prefs);
    QSignalSpy bold(&dialog, &DisplaySettingsDialog::setFormatBold);
    QSignalSpy italic(&dialog, &DisplaySettingsDialog::setFormatItalic);
    QSignalSpy color(&dialog, &DisplaySettingsDialog::setFormatColor);
    QSignalSpy defaultText(&dialog, &DisplaySettingsDialog::setDefaultTextColor);
    QSignalSpy background(&dialog, &DisplaySettingsDialog::setBackgroundColor);
    QSignalSpy cursorLine(&dialog, &DisplaySettingsDialog::setCursorLineColor);

    QTest::mouseClick(dialog.buttonBox()->button(QDialogButtonBox::RestoreDefaults),
                      Qt::LeftButton);
    // Restore emits one bold, one italic and one colour signal per token kind, plus one for each
    // editor colour.
    QCOMPARE(bold.count(), tokenKindCount);
    QCOMPARE(italic.count(), tokenKindCount);
    QCOMPARE(color.count(), tokenKindCount);
    QCOMPARE(defaultText.count(), 1);
    QCOMPARE(background.count(), 1);
    QCOMPARE(cursorLine.count(), 1);
    // The restoring flag is cleared once Restore Defaults has finished.
    QVERIFY(!prefs.restoring());

    const QJsonObject saved = readSettings(settingsPath);
    for (int kind = 0; kind < tokenKindCount; ++kind) {
        const DisplayFormat& format = tokenKinds[kind].defaultFormat;
        // Every kind is saved with its full default entry, including the Bold flag that the dialog
        // has no control for.
        QCOMPARE(formatEntry(saved, kind), entry(format.color.red, format.color.green,
                                                 format.color.blue, format.bold, format.italic));
    }
    QCOMPARE(saved.value("editor_background_color").toObject(),
             (QJsonObject{{"r", 255}, {"g", 255}, {"b", 255}}));
    QCOMPARE(saved.value("editor_highlighted_cursor_line_color").toObject(),
             (QJsonObject{{"r", 255}, {"g", 255}, {"b", 192}}));

    // The rows show the defaults again, including TSymbol's colour and TLabelDeclaration's italic
    // box.
    QCOMPARE(dialog.highlightItem(TSymbol)->colorButton()->styleSheet(),
             QStringLiteral("background-color:#3f0000;"));
    QVERIFY(dialog.highlightItem(TLabelDeclaration)->italicBox()->isChecked());
    QCOMPARE(dialog.item(DisplaySettingsDialog::backgroundRow)->colorButton()->styleSheet(),
             QStringLiteral("background-color:#ffffff;"));
    QCOMPARE(dialog.item(DisplaySettingsDialog::cursorLineRow)->colorButton()->styleSheet(),
             QStringLiteral("background-color:#ffffc0;"));
}

VELMAR_TEST_MAIN_WITH(DisplaySettingsDialogTest, QApplication)
#include "DisplaySettingsDialogTest.moc"
