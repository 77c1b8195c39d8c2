/*
 * Keeps the user's settings in memory and mirrors them to a JSON file. The constructor loads the
 * file once, and each setter updates its member and then saves the whole object at once through
 * saveAfterChange. load() keeps the current value for any key that is absent or of the wrong type,
 * so a partial or hand-edited file only overrides what it holds. toJson() writes every setting, so
 * a saved file is complete. readDisplayFormats applies the same reading rules to a table without
 * needing a Preferences object.
 */
#include "Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>
#include <algorithm>

namespace {

const QString keyLastOpenedDir = QStringLiteral("last_opened_dir");
const QString keyAssemblerPath = QStringLiteral("assembler_path");
const QString keyNoReminderVersion = QStringLiteral("no_upgrade_reminder_for_ver");
const QString keyCheckForNewVersions = QStringLiteral("check_for_new_versions");
const QString keyRecentFiles = QStringLiteral("last_n_files");
const QString keySourceFilename = QStringLiteral("source_filename");
const QString keyDisplayFormats = QStringLiteral("display_formats");
const QString keyBackgroundColor = QStringLiteral("editor_background_color");
const QString keyCursorLineColor = QStringLiteral("editor_highlighted_cursor_line_color");

const std::array<QString, Preferences::startupPaneCount> keysShowOnStartup = {
    QStringLiteral("show_messages_on_startup"),
    QStringLiteral("show_memory_on_startup"),
    QStringLiteral("show_registers_on_startup"),
    QStringLiteral("show_console_on_startup"),
};

// The missing value is used only when the key is absent or not numeric; any number read is then
// clamped to 0..255.
int colorComponent(const QJsonObject& object, const QString& key, int missing) {
    // A hand-edited value outside 0..255 would make an invalid colour.
    return std::clamp(object.value(key).toInt(missing), 0, 255);
}

// Missing red and green read as 255. The caller picks the blue default: 255 for the background and
// 200 for the cursor line.
QColor readColor(const QJsonObject& object, int missingBlue) {
    return QColor(colorComponent(object, QStringLiteral("r"), 255),
                  colorComponent(object, QStringLiteral("g"), 255),
                  colorComponent(object, QStringLiteral("b"), missingBlue));
}

QJsonObject colorObject(int red, int green, int blue) {
    QJsonObject object;
    object.insert(QStringLiteral("r"), red);
    object.insert(QStringLiteral("g"), green);
    object.insert(QStringLiteral("b"), blue);
    return object;
}

// An entry counts only when it has exactly the five members that save()
// writes; anything else leaves the kind as it was.
bool applyDisplayFormats(const QJsonObject& root, DisplayFormatTable& formats) {
    const QJsonValue value = root.value(keyDisplayFormats);
    if (!value.isObject()) return false;
    const QJsonObject table = value.toObject();
    for (int kind = 0; kind < tokenKindCount; ++kind) {
        const QJsonValue entryValue = table.value(displayFormatKey(kind));
        if (!entryValue.isObject()) continue;
        const QJsonObject entry = entryValue.toObject();
        // Only the member count is checked, so a five-member entry that lacks "r" or "Bold", say,
        // reads those as 0 or false.
        if (entry.size() != 5) continue;
        formats[kind] = DisplayFormat{{colorComponent(entry, QStringLiteral("r"), 0),
                                       colorComponent(entry, QStringLiteral("g"), 0),
                                       colorComponent(entry, QStringLiteral("b"), 0)},
                                      entry.value(QStringLiteral("Bold")).toBool(false),
                                      entry.value(QStringLiteral("Italic")).toBool(false)};
    }
    // True as soon as the table is an object, even when no entry was applied.
    return true;
}

enum class ReadResult { Unopened, NotAnObject, Read };

// Tells a file that cannot be opened apart from one that opens but holds no JSON object. Callers
// here treat both as not read and leave their values alone.
ReadResult readRootObject(const QString& path, QJsonObject& root) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Couldn't open preferences file.");
        return ReadResult::Unopened;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("Couldn't read preferences file %s: it holds no JSON object.",
                 qUtf8Printable(QDir::toNativeSeparators(path)));
        return ReadResult::NotAnObject;
    }
    root = document.object();
    return ReadResult::Read;
}

} // namespace

Preferences::Preferences(const QString& settingsFilePath)
    : filePath(settingsFilePath), noReminderVersion(PackedVersion::program()),
      formats(defaultDisplayFormats()), backgroundColor(defaultEditorBackgroundColor),
      cursorColor(defaultCursorLineColor) {
    // An empty path keeps the built-in defaults and later makes save() return false.
    if (!filePath.isEmpty()) load();
}

bool Preferences::load() {
    QJsonObject root;
    if (readRootObject(filePath, root) != ReadResult::Read) return false;

    lastDir = root.value(keyLastOpenedDir).toString(lastDir);
    assembler = root.value(keyAssemblerPath).toString(assembler);

    if (root.value(keyBackgroundColor).isObject())
        backgroundColor = readColor(root.value(keyBackgroundColor).toObject(), 255);
    if (root.value(keyCursorLineColor).isObject())
        cursorColor = readColor(root.value(keyCursorLineColor).toObject(), 200);

    if (root.contains(keyNoReminderVersion)) {
        const PackedVersion stored =
            PackedVersion::parse(root.value(keyNoReminderVersion).toString());
        const PackedVersion program = PackedVersion::program();
        // The stored skipped version never drops below the running one. "2.3.9" read by 2.4.1348
        // becomes 2.4.1348, and so does an empty string, which parses as major -1.
        noReminderVersion = stored >= program ? stored : program;
    }

    checkVersions = root.value(keyCheckForNewVersions).toBool(checkVersions);

    // The list is replaced only when the key exists. Entries that are not objects give an empty
    // path and are skipped.
    if (root.contains(keyRecentFiles)) {
        recent.clear();
        const QJsonArray entries = root.value(keyRecentFiles).toArray();
        for (const QJsonValue& entry : entries) {
            // A hand-edited list may hold blanks, repeats or too many entries;
            // keep it within what addRecentFile guarantees.
            const QString path = entry.toObject().value(keySourceFilename).toString();
            if (path.isEmpty() || recent.contains(path)) continue;
            recent.append(path);
            if (recent.size() == maxRecentFiles) break;
        }
    }

    for (int pane = 0; pane < startupPaneCount; ++pane)
        showPanes[pane] = root.value(keysShowOnStartup[pane]).toBool(showPanes[pane]);

    // formatsLoaded stays true once any load has found a display table.
    formatsLoaded = applyDisplayFormats(root, formats) || formatsLoaded;
    return true;
}

QJsonObject Preferences::toJson() const {
    QJsonObject root;
    root.insert(keyLastOpenedDir, lastDir);
    QJsonArray recentArray;
    for (const QString& path : recent) {
        QJsonObject entry;
        entry.insert(keySourceFilename, path);
        recentArray.append(entry);
    }
    root.insert(keyRecentFiles, recentArray);
    root.insert(keyAssemblerPath, assembler);
    // Stored as text: 2.4.1348 becomes "2.04.1348", which parse reads back as the same version.
    root.insert(keyNoReminderVersion, noReminderVersion.text());
    root.insert(keyCheckForNewVersions, checkVersions);
    for (int pane = 0; pane < startupPaneCount; ++pane)
        root.insert(keysShowOnStartup[pane], showPanes[pane]);

    QJsonObject formatTable;
    for (int kind = 0; kind < tokenKindCount; ++kind) {
        const DisplayFormat& format = formats[kind];
        QJsonObject entry = colorObject(format.color.red, format.color.green, format.color.blue);
        entry.insert(QStringLiteral("Bold"), format.bold);
        entry.insert(QStringLiteral("Italic"), format.italic);
        formatTable.insert(displayFormatKey(kind), entry);
    }
    root.insert(keyDisplayFormats, formatTable);

    root.insert(keyBackgroundColor, colorObject(backgroundColor.red(), backgroundColor.green(),
                                                backgroundColor.blue()));
    root.insert(keyCursorLineColor,
                colorObject(cursorColor.red(), cursorColor.green(), cursorColor.blue()));
    return root;
}

bool Preferences::save() const {
    if (filePath.isEmpty()) return false;
    const QString folder = QFileInfo(filePath).absolutePath();
    // mkpath also succeeds when the folder already exists; a missing folder is created together
    // with its parents.
    if (!QDir().mkpath(folder)) return false;
    // Written beside the old file and renamed over it, so a failed write never
    // leaves the user with half a preferences file.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    return file.commit();
}

bool Preferences::saveAfterChange() const {
    // While restoringDefaults is set, changes stay in memory and the setters report success
    // without writing.
    if (restoringDefaults) return true;
    return save();
}

bool Preferences::setLastOpenedDir(const QString& folder) {
    lastDir = folder;
    return saveAfterChange();
}

bool Preferences::setAssemblerPath(const QString& path) {
    assembler = path;
    return saveAfterChange();
}

bool Preferences::setNoUpgradeReminderForVersion(PackedVersion version) {
    // Only raises the skipped version, so skipping an older one keeps the newer choice; the file
    // is saved either way.
    if (noReminderVersion < version) noReminderVersion = version;
    return saveAfterChange();
}

bool Preferences::setCheckForNewVersions(bool check) {
    checkVersions = check;
    return saveAfterChange();
}

bool Preferences::showOnStartup(int pane) const {
    if (pane < 0 || pane >= startupPaneCount) return false;
    return showPanes[pane];
}

bool Preferences::setShowOnStartup(int pane, bool show) {
    if (pane < 0 || pane >= startupPaneCount) return false;
    showPanes[pane] = show;
    return saveAfterChange();
}

bool Preferences::addRecentFile(const QString& path) {
    if (path.isEmpty()) return false;
    const int index = recent.indexOf(path);
    // An entry already first keeps its place, and one further down moves to the front. A new one
    // is prepended and the list trimmed to maxRecentFiles. In every case the last folder becomes
    // the file's folder, and the file is saved.
    if (index > 0)
        recent.move(index, 0);
    else if (index < 0) {
        recent.prepend(path);
        while (recent.size() > maxRecentFiles)
            recent.removeLast();
    }
    lastDir = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return saveAfterChange();
}

DisplayFormat Preferences::displayFormat(int kind) const {
    // An unknown kind reads as the TDefault format. The attribute setters below pass such a kind
    // on, and it then fails in setDisplayFormat.
    if (kind < 0 || kind >= tokenKindCount) return formats[TDefault];
    return formats[kind];
}

bool Preferences::setDisplayFormat(int kind, const DisplayFormat& format) {
    if (kind < 0 || kind >= tokenKindCount) return false;
    formats[kind] =
        DisplayFormat{{std::clamp(format.color.red, 0, 255), std::clamp(format.color.green, 0, 255),
                       std::clamp(format.color.blue, 0, 255)},
                      format.bold,
                      format.italic};
    return saveAfterChange();
}

// Each of these three changes one attribute of the current format and stores the whole format,
// clamped, through setDisplayFormat.
bool Preferences::setFormatColor(int kind, const QColor& color) {
    if (!color.isValid()) return false;
    DisplayFormat format = displayFormat(kind);
    format.color = Rgb{color.red(), color.green(), color.blue()};
    return setDisplayFormat(kind, format);
}

bool Preferences::setFormatBold(int kind, bool bold) {
    DisplayFormat format = displayFormat(kind);
    format.bold = bold;
    return setDisplayFormat(kind, format);
}

bool Preferences::setFormatItalic(int kind, bool italic) {
    DisplayFormat format = displayFormat(kind);
    format.italic = italic;
    return setDisplayFormat(kind, format);
}

bool Preferences::setEditorBackgroundColor(const QColor& color) {
    if (!color.isValid()) return false;
    backgroundColor = color.toRgb();
    return saveAfterChange();
}

bool Preferences::setCursorLineColor(const QColor& color) {
    if (!color.isValid()) return false;
    cursorColor = color.toRgb();
    return saveAfterChange();
}

// Calls save() directly rather than saveAfterChange, so it writes even while restoringDefaults is
// set; formatsLoaded is left as it was.
bool Preferences::restoreDisplayDefaults() {
    formats = defaultDisplayFormats();
    backgroundColor = QColor(defaultEditorBackgroundColor);
    cursorColor = QColor(defaultCursorLineColor);
    return save();
}

QString settingsFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without a writable application-data location the name is relative and resolves against the
    // working folder.
    if (folder.isEmpty()) return QStringLiteral("prefs.json");
    // mkpath rather than mkdir: on a fresh account the parent folders may be
    // missing too.
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("prefs.json")));
}

// Fills only the given table, with the same acceptance rules as load(). Returns false when the
// file cannot be read or has no display_formats object.
bool readDisplayFormats(const QString& settingsFilePath, DisplayFormatTable& formats) {
    QJsonObject root;
    if (readRootObject(settingsFilePath, root) != ReadResult::Read) return false;
    return applyDisplayFormats(root, formats);
}
