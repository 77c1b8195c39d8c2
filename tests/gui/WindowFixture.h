// Shared by the main-window suites: scripted answers to every dialog, a
// pretend installation in a temporary folder, and a window built inside it.
#pragma once

#include "Dialogs.h"

#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class GUI;

// Answers dialogs from queues and records every one that was shown. A dialog
// with no answer queued is cancelled and counted as unexpected.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "about", "aboutQt", "open", "save", "text", "color"
        QString title;
        QString text; // message text, or the starting folder of a file dialog
        QString filter;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    QQueue<QMessageBox::StandardButton> buttons;
    QQueue<QString> fileNames;
    QQueue<QString> texts;
    QList<Shown> shown;
    int unexpected = 0;

    QStringList titles() const;

    QMessageBox::StandardButton message(QMessageBox::Icon icon, QWidget* parent,
                                        const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    void about(QWidget* parent, const QString& title, const QString& text) override;
    void aboutQt(QWidget* parent, const QString& title) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override;
    QString text(QWidget* parent, const QString& title, const QString& label,
                 const QString& initial, bool* ok) override;
    QColor color(const QColor& initial, QWidget* parent, const QString& title) override;
};

// A temporary installation laid out like the build tree:
//   Velmar2/gui/bin/Velmar (the pretend program), Velmar2/asm/Mips2.adf,
//   and on request Velmar2/asm/Assembler with a small Mips1.adf beside it.
class FixtureInstall {
public:
    explicit FixtureInstall(bool withArchitecture = true);
    ~FixtureInstall();

    bool isValid() const { return root.isValid(); }
    QString path(const QString& relative) const { return root.filePath(relative); }
    QString asmFolder() const { return path(QStringLiteral("Velmar2/asm")); }
    // A folder for sources, outside the installation.
    QString work(const QString& name) const { return path(QStringLiteral("work/") + name); }

    // Copies the real Assembler beside a fixture Mips1.adf.
    bool installAssembler();
    // Installs a shell script as the assembler.
    bool installScript(const QString& name, const QByteArray& body);

    QTemporaryDir root;
};

// The small architecture the real assembler reads in these suites.
extern const char* const fixtureMips1;
// What the window reads for colouring.
extern const char* const fixtureMips2;

bool writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

// A window built inside a fixture installation, with dialogs answered by a
// script and the process end recorded instead of performed.
class WindowUnderTest {
public:
    explicit WindowUnderTest(FixtureInstall& install);
    ~WindowUnderTest();

    GUI& window() { return *gui; }
    GUI* operator->() { return gui.get(); }
    QString messages() const;
    QString listing() const;
    QString source() const;

    ScriptedDialogs dialogs;
    QList<int> endStatuses;

private:
    std::unique_ptr<GUI> gui;
};
