/*
 * Exercises the Preferences store against a JSON file inside a temporary folder that init creates
 * and cleanup deletes, so each test starts with no preferences file unless it writes one. A test
 * builds Preferences on a path and changes it through setters that save at once unless restoring
 * is on. It then checks the file as raw JSON through readJson, or loads it again into a second
 * Preferences. Warnings about a file that cannot be opened or read are declared with
 * QTest::ignoreMessage before the construction that logs them, and QtTest fails the test if a
 * declared warning never arrives. Data-driven cases cover the loading rules for absent members,
 * version ordering and unreadable content.
 */
#include "Preferences.h"
#include "GuiTestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>

namespace {

// Exact text the constructor logs when the file cannot be opened, as on a first start;
// ignoreMessage compares it whole.
const char* const unopenedWarning = "Couldn't open preferences file.";
// Anchored only at the start, so the warning still matches whatever text follows this prefix.
const QRegularExpression unreadableWarning(QStringLiteral("^Couldn't read preferences file"));

// Truncates and rewrites the whole file. QVERIFY and QCOMPARE return only from this helper, so a
// failure here is recorded while the calling test goes on.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// Returns an empty object when the file is missing or holds no JSON object, so later lookups give
// undefined values instead of stopping the test.
QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Checks every default the tests depend on: empty paths, a reminder version equal to the running
// program's, version checks on, no startup panes, no recent files, the default display table
// without the loaded flag, a white background, a pale yellow cursor line and restoring off.
void verifyDefaults(const Preferences& prefs) {
    QCOMPARE(prefs.lastOpenedDir(), QString());
    QCOMPARE(prefs.assemblerPath(), QString());
    QCOMPARE(prefs.noUpgradeReminderForVersion(), PackedVersion::program());
    QCOMPARE(prefs.checkForNewVersions(), true);
    for (int pane = 0; pane < Preferences::startupPaneCount; ++pane)
        QCOMPARE(prefs.showOnStartup(pane), false);
    QVERIFY(prefs.recentFiles().isEmpty());
    QVERIFY(prefs.displayFormats() == defaultDisplayFormats());
    // The table already equals the defaults, but the flag stays false because no formats were read
    // from a file.
    QVERIFY(!prefs.hasDisplayFormats());
    QCOMPARE(prefs.editorBackgroundColor(), QColor(255, 255, 255));
    QCOMPARE(prefs.cursorLineColor(), QColor(255, 255, 192));
    QVERIFY(!prefs.restoring());
}

} // namespace

// Every slot runs between init and cleanup, so each test has its own empty folder.
class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartHasDefaultsAndFirstChangeCreatesFile();
    void everyKeyRoundTrips();
    void savedFileHasTheDocumentedShape();
    void missingMembersTakeTheirRules_data();
    void missingMembersTakeTheirRules();
    void storedNoReminderVersionStaysOnlyWhenNotOlderThanProgram_data();
    void storedNoReminderVersionStaysOnlyWhenNotOlderThanProgram();
    void noReminderVersionNeverMovesBackwards();
    void recentFilesKeepFiveNewestFirstWithoutDuplicates();
    void recentFilesFromFileAreCleanedUp();
    void everyChangeIsSavedAtOnce();
    void restoringDefersSavingUntilRestoreDefaults();
    void unreadableContentGivesDefaults_data();
    void unreadableContentGivesDefaults();
    void wrongValueTypesKeepDefaults();
    void failedSaveIsReportedAndKeepsOldFile();
    void displayFormatsAreReadForTheHighlighter();
    void settingsPathIsInAppDataFolder();

private:
    // Every test uses the same file name, but inside that test's own folder, so files never carry
    // over between tests.
    QString prefsPath() const { return folder->filePath(QStringLiteral("prefs.json")); }

    // Recreated for each test; resetting it deletes the folder together with everything written in
    // it.
    std::unique_ptr<QTemporaryDir> folder;
};

void PreferencesTest::init() {
    folder = std::make_unique<QTemporaryDir>();
    // isValid is false if the folder could not be created, and every later path would then point
    // into an unusable place.
    QVERIFY(folder->isValid());
}

void PreferencesTest::cleanup() {
    folder.reset();
}

void PreferencesTest::firstStartHasDefaultsAndFirstChangeCreatesFile() {
    // Declared before the constructor, because loading a file that does not exist yet is what logs
    // the warning.
    QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
    Preferences prefs(prefsPath());
    verifyDefaults(prefs);
    // Loading alone must not create the file; only a change does.
    QVERIFY(!QFile::exists(prefsPath()));

    // The setter returns true once its save has succeeded, and the file exists from that moment.
    QVERIFY(prefs.setShowOnStartup(Preferences::ConsolePane, true));
    QVERIFY(QFile::exists(prefsPath()));
    QCOMPARE(readJson(prefsPath()).value("show_console_on_startup").toBool(), true);
}

void PreferencesTest::everyKeyRoundTrips() {
    QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
    Preferences prefs(prefsPath());
    prefs.setRestoring(true); // build the whole state, then write it once
    prefs.setAssemblerPath(QStringLiteral("/opt/tools/Assembler"));
    prefs.setNoUpgradeReminderForVersion(PackedVersion(3, 1, 2000));
    prefs.setCheckForNewVersions(false);
    prefs.setShowOnStartup(Preferences::MessagesPane, true);
    prefs.setShowOnStartup(Preferences::RegistersPane, true);
    prefs.addRecentFile(QStringLiteral("/home/student/one.asm"));
    prefs.addRecentFile(QStringLiteral("/home/student/lab 2/two.s"));
    prefs.setLastOpenedDir(QStringLiteral("/home/student/elsewhere"));
    // Gives each token kind its own colour and flag pattern, so any mix-up between kinds shows on
    // reload. For example, kind 3 gets colour (3, 252, 21) with flags false and true.
    for (int kind = 0; kind < tokenKindCount; ++kind)
        prefs.setDisplayFormat(kind, {{kind, 255 - kind, kind * 7}, kind % 2 == 0, kind % 3 == 0});
    prefs.setEditorBackgroundColor(QColor(10, 20, 30));
    prefs.setCursorLineColor(QColor(40, 50, 60));
    prefs.setRestoring(false);
    // This single explicit save writes the whole state built while restoring was on, and its
    // result is checked.
    QVERIFY(prefs.save());

    // The file now exists and can be read, so this load logs no expected warning.
    Preferences loaded(prefsPath());
    QCOMPARE(loaded.assemblerPath(), QStringLiteral("/opt/tools/Assembler"));
    QCOMPARE(loaded.noUpgradeReminderForVersion(), PackedVersion(3, 1, 2000));
    QCOMPARE(loaded.checkForNewVersions(), false);
    QCOMPARE(loaded.showOnStartup(Preferences::MessagesPane), true);
    QCOMPARE(loaded.showOnStartup(Preferences::MemoryPane), false);
    QCOMPARE(loaded.showOnStartup(Preferences::RegistersPane), true);
    QCOMPARE(loaded.showOnStartup(Preferences::ConsolePane), false);
    // The file added last comes first.
    QCOMPARE(loaded.recentFiles(), QStringList({QStringLiteral("/home/student/lab 2/two.s"),
                                                QStringLiteral("/home/student/one.asm")}));
    QCOMPARE(loaded.lastOpenedDir(), QStringLiteral("/home/student/elsewhere"));
    QVERIFY(loaded.hasDisplayFormats());
    for (int kind = 0; kind < tokenKindCount; ++kind) {
        const DisplayFormat expected{{kind, 255 - kind, kind * 7}, kind % 2 == 0, kind % 3 == 0};
        QVERIFY2(loaded.displayFormat(kind) == expected, tokenKindName(kind));
    }
    QCOMPARE(loaded.editorBackgroundColor(), QColor(10, 20, 30));
    QCOMPARE(loaded.cursorLineColor(), QColor(40, 50, 60));

    // Saving what was loaded gives the same document back.
    QCOMPARE(loaded.toJson(), prefs.toJson());
}

void PreferencesTest::savedFileHasTheDocumentedShape() {
    QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
    Preferences prefs(prefsPath());
    QVERIFY(prefs.addRecentFile(QStringLiteral("/work/a.asm")));
    // addRecentFile has already saved, so the file holds the complete default document plus this
    // one entry.
    const QJsonObject root = readJson(prefsPath());

    // Sorted to match the alphabetical expected list.
    QStringList keys = root.keys();
    keys.sort();
    // Exactly twelve top-level members, so any missing or extra key fails.
    QCOMPARE(keys, QStringList({"assembler_path", "check_for_new_versions", "display_formats",
                                "editor_background_color", "editor_highlighted_cursor_line_color",
                                "last_n_files", "last_opened_dir", "no_upgrade_reminder_for_ver",
                                "show_console_on_startup", "show_memory_on_startup",
                                "show_messages_on_startup", "show_registers_on_startup"}));
    // The default reminder version is the program's own version, written as text with a two-digit
    // minor part.
    QCOMPARE(root.value("no_upgrade_reminder_for_ver").toString(), QStringLiteral("2.04.1348"));
    // Each recent file is stored as an object with one source_filename member, not as a bare
    // string.
    QCOMPARE(root.value("last_n_files").toArray(),
             QJsonArray({QJsonObject{{"source_filename", "/work/a.asm"}}}));
    // Colours are objects of r, g and b integers; this one is the default cursor-line colour.
    QCOMPARE(root.value("editor_highlighted_cursor_line_color").toObject(),
             (QJsonObject{{"r", 255}, {"g", 255}, {"b", 192}}));

    const QJsonObject formats = root.value("display_formats").toObject();
    // One entry per token kind, keyed by names written with underscores.
    QCOMPARE(formats.size(), tokenKindCount);
    // A format holds its colour parts and the Bold and Italic flags together in one flat object.
    QCOMPARE(formats.value("Opcode_or_Macro").toObject(),
             (QJsonObject{{"r", 255}, {"g", 63}, {"b", 127}, {"Bold", false}, {"Italic", false}}));
    QCOMPARE(formats.value("Label_Declaration").toObject(),
             (QJsonObject{{"r", 191}, {"g", 0}, {"b", 191}, {"Bold", true}, {"Italic", true}}));
    QVERIFY(formats.value("Default").isObject());
    QVERIFY(formats.value("Unfinished_String_Literal").isObject());
}

// Each row gives a file body and the values expected after loading it. Absent members fall back
// one by one, and the default a member takes depends on whether its enclosing object is present.
void PreferencesTest::missingMembersTakeTheirRules_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("cursorLine");
    QTest::addColumn<bool>("checkForNewVersions");

    QTest::newRow("empty object") << QByteArray("{}") << QColor(255, 255, 255)
                                  << QColor(255, 255, 192) << true;
    // A cursor-line object without b reads blue as 200, not the default 192, and keeps the r and g
    // it was given.
    QTest::newRow("cursor line without blue reads blue 200")
        << QByteArray(R"({"editor_highlighted_cursor_line_color": {"r": 1, "g": 2}})")
        << QColor(255, 255, 255) << QColor(1, 2, 200) << true;
    // With both colour objects present but empty, the background reads all 255 while the cursor
    // line still reads blue as 200. The 192 default applies only when the member itself is absent.
    QTest::newRow("empty colour objects") << QByteArray(R"({"editor_background_color": {},
                          "editor_highlighted_cursor_line_color": {}})")
                                          << QColor(255, 255, 255) << QColor(255, 255, 200) << true;
    // Background parts missing from a present object read as 255, so only red changes.
    QTest::newRow("background with red only")
        << QByteArray(R"({"editor_background_color": {"r": 0}})") << QColor(0, 255, 255)
        << QColor(255, 255, 192) << true;
    // Parts are clamped into 0..255: -5 becomes 0 and 300 becomes 255.
    QTest::newRow("components out of range are clamped")
        << QByteArray(R"({"editor_background_color": {"r": -5, "g": 300, "b": 7}})")
        << QColor(0, 255, 7) << QColor(255, 255, 192) << true;
    QTest::newRow("check flag stored false")
        << QByteArray(R"({"check_for_new_versions": false})") << QColor(255, 255, 255)
        << QColor(255, 255, 192) << false;
}

void PreferencesTest::missingMembersTakeTheirRules() {
    QFETCH(QByteArray, json);
    QFETCH(QColor, background);
    QFETCH(QColor, cursorLine);
    QFETCH(bool, checkForNewVersions);
    // Only the row's JSON is written, so every other member is absent and the checks below confirm
    // that those keep their defaults.
    writeFile(prefsPath(), json);

    const Preferences prefs(prefsPath());
    QCOMPARE(prefs.editorBackgroundColor(), background);
    QCOMPARE(prefs.cursorLineColor(), cursorLine);
    QCOMPARE(prefs.checkForNewVersions(), checkForNewVersions);
    QCOMPARE(prefs.assemblerPath(), QString());
    QVERIFY(prefs.recentFiles().isEmpty());
    QVERIFY(!prefs.showOnStartup(Preferences::MemoryPane));
    QCOMPARE(prefs.noUpgradeReminderForVersion(), PackedVersion::program());
}

// A stored version is kept when it is at least the program's 2.04.1348 and replaced by it
// otherwise. The comparison goes by major, then minor, then build, so 3.00.1000 stays while
// 1.04.9999 does not.
void PreferencesTest::storedNoReminderVersionStaysOnlyWhenNotOlderThanProgram_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("same as program") << "2.04.1348"
                                     << "2.04.1348";
    QTest::newRow("newer build") << "2.04.1400"
                                 << "2.04.1400";
    QTest::newRow("newer in every part") << "3.05.1400"
                                         << "3.05.1400";
    QTest::newRow("older build") << "2.04.1347"
                                 << "2.04.1348";
    QTest::newRow("older minor") << "2.03.9999"
                                 << "2.04.1348";
    QTest::newRow("newer major, older minor and build") << "3.00.1000"
                                                        << "3.00.1000";
    QTest::newRow("older major, newer build") << "1.04.9999"
                                              << "2.04.1348";
    // Empty text counts as older and yields the program version.
    QTest::newRow("empty text") << ""
                                << "2.04.1348";
    // A bare major fills minor and build with 511 and 65535, which the row name calls all ones.
    // That makes 2 newer than 2.04.1348, so it is kept.
    QTest::newRow("major only: the rest is all ones") << "2"
                                                      << "2.511.65535";
}

void PreferencesTest::storedNoReminderVersionStaysOnlyWhenNotOlderThanProgram() {
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    QJsonObject root;
    // Only the version member is written, so nothing else in the file affects the result.
    root.insert("no_upgrade_reminder_for_ver", stored);
    writeFile(prefsPath(), QJsonDocument(root).toJson());

    const Preferences prefs(prefsPath());
    // Compared as text, which also checks the padded form of the loaded version.
    QCOMPARE(prefs.noUpgradeReminderForVersion().text(), loaded);
}

void PreferencesTest::noReminderVersionNeverMovesBackwards() {
    QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
    Preferences prefs(prefsPath());
    QVERIFY(prefs.setNoUpgradeReminderForVersion(PackedVersion(2, 6, 1500)));
    QCOMPARE(prefs.noUpgradeReminderForVersion(), PackedVersion(2, 6, 1500));
    // An older version is refused without an error: the call still returns true, and the stored
    // 2.06.1500 stays both in memory and in the file.
    QVERIFY(prefs.setNoUpgradeReminderForVersion(PackedVersion(2, 5, 1400)));
    QCOMPARE(prefs.noUpgradeReminderForVersion(), PackedVersion(2, 6, 1500));
    QCOMPARE(readJson(prefsPath()).value("no_upgrade_reminder_for_ver").toString(),
             QStringLiteral("2.06.1500"));

    // A new major release is newer even with a smaller minor and build, and
    // skipping it survives the next start.
    QVERIFY(prefs.setNoUpgradeReminderForVersion(PackedVersion(3, 0, 7)));
    // A fresh Preferences reads the file, so this checks what was saved and not only the value in
    // memory.
    QCOMPARE(Preferences(prefsPath()).noUpgradeReminderForVersion(), PackedVersion(3, 0, 7));
}

void PreferencesTest::recentFilesKeepFiveNewestFirstWithoutDuplicates() {
    QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
    Preferences prefs(prefsPath());
    QStringList paths;
    // Six paths, week1 to week6, one more than the list keeps.
    for (int i = 1; i <= 6; ++i)
        paths << QStringLiteral("/course/week%1/lab%1.asm").arg(i);
    for (const QString& path : paths)
        QVERIFY(prefs.addRecentFile(path));

    // Newest first. week1 was pushed out when the sixth path arrived.
    QCOMPARE(prefs.recentFiles(), QStringList({paths[5], paths[4], paths[3], paths[2], paths[1]}));
    // Each added file also sets the last opened folder to that file's directory.
    QCOMPARE(prefs.lastOpenedDir(), QStringLiteral("/course/week6"));

    // Reopening the third moves it to the front without a copy.
    QVERIFY(prefs.addRecentFile(paths[3]));
    QCOMPARE(prefs.recentFiles(), QStringList({paths[3], paths[5], paths[4], paths[2], paths[1]}));
    QCOMPARE(prefs.lastOpenedDir(), QStringLiteral("/course/week4"));

    // Reopening the newest leaves the order alone.
    QVERIFY(prefs.addRecentFile(paths[3]));
    QCOMPARE(prefs.recentFiles(), QStringList({paths[3], paths[5], paths[4], paths[2], paths[1]}));

    // Paths differing only in case are different files.
    QVERIFY(prefs.addRecentFile(QStringLiteral("/course/WEEK4/lab4.asm")));
    // A sixth distinct path still leaves five entries. The oldest one, paths[1], is dropped.
    QCOMPARE(prefs.recentFiles().size(), 5);
    QCOMPARE(prefs.recentFiles().first(), QStringLiteral("/course/WEEK4/lab4.asm"));
    QCOMPARE(prefs.recentFiles().at(1), paths[3]);

    // An empty path is refused: the call returns false and the list stays the same.
    QVERIFY(!prefs.addRecentFile(QString()));
    QCOMPARE(prefs.recentFiles().size(), 5);

    // The saved array follows the order held in memory.
    QJsonArray saved = readJson(prefsPath()).value("last_n_files").toArray();
    QCOMPARE(saved.size(), 5);
    QCOMPARE(saved.at(0).toObject().value("source_filename").toString(),
             QStringLiteral("/course/WEEK4/lab4.asm"));
    QCOMPARE(Preferences(prefsPath()).recentFiles(), prefs.recentFiles());
}

void PreferencesTest::recentFilesFromFileAreCleanedUp() {
    // A hand-edited list may hold blanks, repeats, stray values and too many
    // entries; what is loaded still obeys the list's rules.
    writeFile(prefsPath(), R"({"last_n_files": [
        {"source_filename": "/a.asm"}, {"source_filename": ""}, 17, {"other": "/x.asm"},
        {"source_filename": "/b.asm"}, {"source_filename": "/a.asm"},
        {"source_filename": "/c.asm"}, {"source_filename": "/d.asm"},
        {"source_filename": "/e.asm"}, {"source_filename": "/f.asm"}]})");
    const Preferences prefs(prefsPath());
    // The blank name, the number 17 and the object without source_filename are skipped, and the
    // second /a.asm is dropped as a repeat. Of the six distinct files left, the first five in file
    // order are kept, so /f.asm is lost.
    QCOMPARE(prefs.recentFiles(), QStringList({"/a.asm", "/b.asm", "/c.asm", "/d.asm", "/e.asm"}));
}

// Each change starts from a deleted file and a new Preferences, so its effect can reach the file
// only through the save made by that one setter.
void PreferencesTest::everyChangeIsSavedAtOnce() {
    // Pairs one setter call with a check that looks for its effect in the saved JSON; name labels
    // any failure.
    struct Change {
        const char* name;
        std::function<bool(Preferences&)> apply;
        std::function<bool(const QJsonObject&)> isSaved;
    };
    // Panes are given here by number 0 to 3, and the keys checked show they stand for messages,
    // memory, registers and console in that order.
    const QList<Change> changes = {
        {"show messages", [](Preferences& p) { return p.setShowOnStartup(0, true); },
         [](const QJsonObject& o) { return o.value("show_messages_on_startup").toBool(); }},
        {"show memory", [](Preferences& p) { return p.setShowOnStartup(1, true); },
         [](const QJsonObject& o) { return o.value("show_memory_on_startup").toBool(); }},
        {"show registers", [](Preferences& p) { return p.setShowOnStartup(2, true); },
         [](const QJsonObject& o) { return o.value("show_registers_on_startup").toBool(); }},
        {"show console", [](Preferences& p) { return p.setShowOnStartup(3, true); },
         [](const QJsonObject& o) { return o.value("show_console_on_startup").toBool(); }},
        {"check for new versions", [](Preferences& p) { return p.setCheckForNewVersions(false); },
         [](const QJsonObject& o) { return !o.value("check_for_new_versions").toBool(true); }},
        {"recent file", [](Preferences& p) { return p.addRecentFile("/labs/x.asm"); },
         [](const QJsonObject& o) {
             // The recent file also stores its folder /labs as the last opened directory.
             return o.value("last_n_files").toArray().size() == 1 &&
                    o.value("last_opened_dir").toString() == "/labs";
         }},
        {"assembler path", [](Preferences& p) { return p.setAssemblerPath("/bin/asm"); },
         [](const QJsonObject& o) { return o.value("assembler_path").toString() == "/bin/asm"; }},
        {"don't remind",
         [](Preferences& p) { return p.setNoUpgradeReminderForVersion(PackedVersion(9, 9, 9)); },
         [](const QJsonObject& o) {
             // The minor part 9 is written padded to two digits.
             return o.value("no_upgrade_reminder_for_ver").toString() == "9.09.9";
         }},
        {"format colour",
         [](Preferences& p) { return p.setFormatColor(TComment, QColor(1, 2, 3)); },
         [](const QJsonObject& o) {
             const QJsonObject e =
                 o.value("display_formats").toObject().value("Comment").toObject();
             return e.value("r").toInt() == 1 && e.value("g").toInt() == 2 &&
                    e.value("b").toInt() == 3;
         }},
        {"format bold", [](Preferences& p) { return p.setFormatBold(TSymbol, true); },
         [](const QJsonObject& o) {
             return o.value("display_formats")
                 .toObject()
                 .value("Symbol")
                 .toObject()
                 .value("Bold")
                 .toBool();
         }},
        {"format italic", [](Preferences& p) { return p.setFormatItalic(TDefault, true); },
         [](const QJsonObject& o) {
             return o.value("display_formats")
                 .toObject()
                 .value("Default")
                 .toObject()
                 .value("Italic")
                 .toBool();
         }},
        {"background", [](Preferences& p) { return p.setEditorBackgroundColor(Qt::black); },
         [](const QJsonObject& o) {
             // toInt(-1) makes a missing g fail; a plain toInt would give 0 and match black's
             // green by chance.
             return o.value("editor_background_color").toObject().value("g").toInt(-1) == 0;
         }},
        {"cursor line", [](Preferences& p) { return p.setCursorLineColor(QColor(9, 9, 9)); },
         [](const QJsonObject& o) {
             return o.value("editor_highlighted_cursor_line_color").toObject().value("b").toInt() ==
                    9;
         }},
    };

    for (const Change& change : changes) {
        // Removing the file makes every round a first start, which is why the not-opened warning
        // is ignored inside the loop.
        QFile::remove(prefsPath());
        QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
        Preferences prefs(prefsPath());
        QVERIFY2(change.apply(prefs), change.name);
        QVERIFY2(change.isSaved(readJson(prefsPath())), change.name);
    }
}

void PreferencesTest::restoringDefersSavingUntilRestoreDefaults() {
    QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
    Preferences prefs(prefsPath());
    // Values saved before restoring starts: comment red 1 and a dark background.
    QVERIFY(prefs.setFormatColor(TComment, QColor(1, 1, 1)));
    QVERIFY(prefs.setEditorBackgroundColor(QColor(2, 2, 2)));

    // While restoring is on, setters still return true but leave the file as it was.
    prefs.setRestoring(true);
    QVERIFY(prefs.setFormatColor(TComment, QColor(5, 5, 5)));
    // The file still holds red 1 from before restoring began.
    QCOMPARE(readJson(prefsPath())
                 .value("display_formats")
                 .toObject()
                 .value("Comment")
                 .toObject()
                 .value("r")
                 .toInt(),
             1);
    prefs.setRestoring(false);

    // restoreDisplayDefaults resets the display formats and both editor colours and saves them, so
    // a new load sees all defaults.
    QVERIFY(prefs.restoreDisplayDefaults());
    const Preferences reloaded(prefsPath());
    QVERIFY(reloaded.displayFormats() == defaultDisplayFormats());
    QCOMPARE(reloaded.editorBackgroundColor(), QColor(255, 255, 255));
    QCOMPARE(reloaded.cursorLineColor(), QColor(255, 255, 192));
}

// Each row is content that is not a JSON object: nothing at all, broken syntax, a valid value that
// is not an object, or raw bytes.
void PreferencesTest::unreadableContentGivesDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("truncated object") << QByteArray(R"({"assembler_path": "/x", "last_n_fi)");
    QTest::newRow("array") << QByteArray(R"([{"assembler_path": "/x"}])");
    QTest::newRow("number") << QByteArray("42");
    QTest::newRow("string") << QByteArray(R"("prefs")");
    // The explicit length 6 keeps the bytes from the leading zero byte onward; the constructor
    // taking only a C string would stop at that byte.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01\"", 6);
}

void PreferencesTest::unreadableContentGivesDefaults() {
    QFETCH(QByteArray, content);
    writeFile(prefsPath(), content);
    // The warning is matched by its prefix only.
    QTest::ignoreMessage(QtWarningMsg, unreadableWarning);
    Preferences prefs(prefsPath());
    verifyDefaults(prefs);

    // The next change replaces the broken file with a readable one.
    QVERIFY(prefs.setAssemblerPath(QStringLiteral("/usr/local/bin/Assembler")));
    QCOMPARE(Preferences(prefsPath()).assemblerPath(), QStringLiteral("/usr/local/bin/Assembler"));
}

void PreferencesTest::wrongValueTypesKeepDefaults() {
    // Every member has the wrong JSON type, and each must be ignored so that the whole result
    // equals the defaults.
    writeFile(prefsPath(), R"({
        "last_opened_dir": 5, "assembler_path": ["x"], "check_for_new_versions": "no",
        "show_memory_on_startup": 1, "last_n_files": {"source_filename": "/a.asm"},
        "editor_background_color": "black", "editor_highlighted_cursor_line_color": [1, 2, 3],
        "display_formats": [1, 2], "no_upgrade_reminder_for_ver": 3})");
    const Preferences prefs(prefsPath());
    verifyDefaults(prefs);
}

void PreferencesTest::failedSaveIsReportedAndKeepsOldFile() {
    // The folder the file should live in is a plain file, so nothing can be
    // written there.
    const QString blocker = folder->filePath(QStringLiteral("blocker"));
    writeFile(blocker, "not a folder");
    QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
    // Opening fails because a part of the path is a file, so the not-opened warning is logged here
    // too.
    Preferences nowhere(blocker + QStringLiteral("/prefs.json"));
    // A failed save makes the setter return false, yet the new value is still kept in memory.
    QVERIFY(!nowhere.setAssemblerPath(QStringLiteral("/a")));
    QCOMPARE(nowhere.assemblerPath(), QStringLiteral("/a"));

    // Saving to an empty path also reports failure.
    QVERIFY(!Preferences(QString()).save());
}

void PreferencesTest::displayFormatsAreReadForTheHighlighter() {
    // The entries are a valid one, one with a sixth member, one missing Italic, one with a
    // misspelt blue and a non-bool Bold, one that is a string rather than an object, and a key
    // that names no token kind.
    writeFile(prefsPath(), R"({"display_formats": {
        "Comment": {"r": 10, "g": 20, "b": 30, "Bold": true, "Italic": true},
        "Opcode_or_Macro": {"r": 1, "g": 2, "b": 3, "Bold": true, "Italic": false, "Extra": 0},
        "Symbol": {"r": 1, "g": 2, "b": 3, "Bold": true},
        "Default": {"r": 7, "g": 8, "blue": 9, "Bold": 1, "Italic": false},
        "Whitespace": "white",
        "Hex Int Literal": {"r": 1, "g": 2, "b": 3, "Bold": true, "Italic": true}}})");

    // readDisplayFormats fills the given table in place, and kinds without a usable entry keep
    // what the table already held.
    DisplayFormatTable table = defaultDisplayFormats();
    QVERIFY(readDisplayFormats(prefsPath(), table));

    DisplayFormatTable expected = defaultDisplayFormats();
    // Only Comment is taken as written.
    expected[TComment] = {{10, 20, 30}, true, true};
    // Exactly five members are required: a missing or misspelt member reads
    // as 0 or false, but a sixth or a missing fifth member voids the entry.
    expected[TDefault] = {{7, 8, 0}, false, false};
    // Opcode_or_Macro with six members, Symbol with four, Whitespace as a string and the key with
    // spaces all keep their defaults.
    for (int kind = 0; kind < tokenKindCount; ++kind)
        QVERIFY2(table[kind] == expected[kind], tokenKindName(kind));

    // The constructor reads the same table and also marks it as loaded.
    const Preferences prefs(prefsPath());
    QVERIFY(prefs.hasDisplayFormats());
    QVERIFY(prefs.displayFormats() == expected);

    DisplayFormatTable untouched = defaultDisplayFormats();
    QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
    // A missing file returns false, logs the not-opened warning and leaves the table unchanged.
    QVERIFY(!readDisplayFormats(folder->filePath(QStringLiteral("missing.json")), untouched));
    QVERIFY(untouched == defaultDisplayFormats());
}

void PreferencesTest::settingsPathIsInAppDataFolder() {
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!appData.isEmpty());
    // The application data folder is expected to lie under the home folder.
    QVERIFY2(appData.startsWith(QDir::homePath()), qPrintable(appData));
    // Deleted first, so finding the folder afterwards shows that settingsFilePath creates it.
    QVERIFY(QDir(appData).removeRecursively() || !QDir(appData).exists());

    const QString path = settingsFilePath();
    // The expected path uses the platform's native separators.
    QCOMPARE(path, QDir::toNativeSeparators(appData + QStringLiteral("/prefs.json")));
    QVERIFY(QDir(appData).exists());

    // The folder was just recreated empty, so opening the file logs the warning.
    QTest::ignoreMessage(QtWarningMsg, unopenedWarning);
    Preferences prefs(path);
    QVERIFY(prefs.addRecentFile(QStringLiteral("/labs/first.asm")));
    QVERIFY(QFile::exists(path));
}

VELMAR_GUI_TEST_MAIN(PreferencesTest)
#include "PreferencesTest.moc"
