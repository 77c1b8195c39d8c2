#pragma once

#include "PackedVersion.h"
#include "TokenKinds.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <array>

// The user's preferences, kept in one JSON file that is rewritten whole after
// every change: there is no separate "save settings" step. Every setter below
// saves at once and returns whether the file was written, except while the
// restoring flag is set, when the caller saves once at the end.
class Preferences {
public:
    enum StartupPane { MessagesPane = 0, MemoryPane = 1, RegistersPane = 2, ConsolePane = 3 };
    static constexpr int startupPaneCount = 4;
    static constexpr int maxRecentFiles = 5;

    static constexpr QRgb defaultEditorBackgroundColor = 0xFFFFFF;
    static constexpr QRgb defaultCursorLineColor = 0xFFFFC0;

    // Sets every default, then loads the file when the path is not empty.
    explicit Preferences(const QString& settingsFilePath);

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Reads the file over the current values; a key that is missing keeps its
    // value. Returns false, keeping everything, when the file cannot be opened
    // or holds no JSON object.
    bool load();
    // Writes the whole file; false when it could not be written.
    bool save() const;

    const QString& settingsFilePath() const { return filePath; }

    const QString& lastOpenedDir() const { return lastDir; }
    bool setLastOpenedDir(const QString& folder);

    const QString& assemblerPath() const { return assembler; }
    bool setAssemblerPath(const QString& path);

    PackedVersion noUpgradeReminderForVersion() const { return noReminderVersion; }
    // Stores the version unless the stored one is already at least as new.
    bool setNoUpgradeReminderForVersion(PackedVersion version);

    bool checkForNewVersions() const { return checkVersions; }
    bool setCheckForNewVersions(bool check);

    // Pane 0 messages, 1 memory, 2 registers, 3 console; other indices read
    // false and are not stored.
    bool showOnStartup(int pane) const;
    bool setShowOnStartup(int pane, bool show);

    // Most recent first, at most five.
    const QStringList& recentFiles() const { return recent; }
    // Moves the path to the front (or inserts it there, dropping the oldest
    // beyond five) and remembers its folder as the last opened directory.
    bool addRecentFile(const QString& path);

    const DisplayFormatTable& displayFormats() const { return formats; }
    DisplayFormat displayFormat(int kind) const;
    // Whether the file held highlight settings when it was loaded.
    bool hasDisplayFormats() const { return formatsLoaded; }
    bool setDisplayFormat(int kind, const DisplayFormat& format);
    bool setFormatColor(int kind, const QColor& color);
    bool setFormatBold(int kind, bool bold);
    bool setFormatItalic(int kind, bool italic);

    QColor editorBackgroundColor() const { return backgroundColor; }
    bool setEditorBackgroundColor(const QColor& color);
    QColor cursorLineColor() const { return cursorColor; }
    bool setCursorLineColor(const QColor& color);

    // Puts back the built-in formats and both editor colours, then saves once.
    bool restoreDisplayDefaults();

    bool restoring() const { return restoringDefaults; }
    void setRestoring(bool restoring) { restoringDefaults = restoring; }

    // The JSON object that save() writes.
    QJsonObject toJson() const;

private:
    bool saveAfterChange() const;

    QString filePath;
    QString lastDir;
    QString assembler;
    PackedVersion noReminderVersion;
    bool checkVersions = true;
    std::array<bool, startupPaneCount> showPanes{};
    QStringList recent;
    DisplayFormatTable formats;
    bool formatsLoaded = false;
    QColor backgroundColor;
    QColor cursorColor;
    bool restoringDefaults = false;
};

// The preferences file: "prefs.json" in the application-data folder, which is
// created when missing; just "prefs.json" when the platform has no such folder.
QString settingsFilePath();

// Fills the table from the "display_formats" object of the file. Kinds with no
// usable entry keep what the table held. Returns whether the file held such an
// object.
bool readDisplayFormats(const QString& settingsFilePath, DisplayFormatTable& formats);
