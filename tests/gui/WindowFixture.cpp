/*
 * Builds a pretend installation in a temporary folder, a dialog replacement that answers from
 * queues, and a window constructed inside both. FixtureInstall lays out the folders, writes the
 * architecture text and points the program path into the temporary folder. WindowUnderTest removes
 * the settings file, installs its ScriptedDialogs and a process-end hook, and only then builds the
 * GUI, so calls made during construction are caught. Teardown runs in reverse: the GUI goes first,
 * then the hooks. Tests destroy the window before the installation.
 */
#include "WindowFixture.h"

#include "GUI.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextEdit>

// Architecture text written as Mips1.adf, and only by installAssembler, for the real assembler to
// read.
const char* const fixtureMips1 = R"(// fixture architecture
  comment #
  label :
PC define 4194304
$0 define 0
$zero define 0
$v0 define 2
$t0 define 8
$t1 define 9
$s0 define 16
$ra define 31
R format 6,5,5,5,5,6
I format 6,5,5,16
J format 6,26
.text pseudo section,0,text,0x00400000
.globl pseudo external
addi opcode I,3,rt,rs,imm 8 rs rt imm
jr opcode R,1,rs 0 rs 0 0 0 8
jal opcode J,1,ltarget 3 ltarget-$zero
syscall opcode R,0 0 0 0 0 0 12
)";

// Written as Mips2.adf by the constructor unless withArchitecture is false.
const char* const fixtureMips2 = R"(.text pseudo section,0,text # code section
addi opcode I,3,rt,rs,imm 8 rs rt imm # add immediate
li macro dest,val # load immediate
$t0 define 8 IntReg
$f0 define 0 FltReg
)";

// Parent folders are created first; the result is true only if the file opened and every byte was
// written, and any earlier content is replaced.
bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unreadable file yields an empty array, the same result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ScriptedDialogs::titles() const {
    QStringList all;
    for (const Shown& dialog : shown)
        all.append(dialog.title);
    return all;
}

QMessageBox::StandardButton ScriptedDialogs::message(QMessageBox::Icon, QWidget*,
                                                     const QString& title, const QString& text,
                                                     QMessageBox::StandardButtons offered,
                                                     QMessageBox::StandardButton defaultButton) {
    // The dialog is recorded before answering, so even unanswered ones appear in shown.
    shown.append({QStringLiteral("message"), title, text, QString(), offered, defaultButton});
    if (buttons.isEmpty()) {
        ++unexpected;
        return QMessageBox::Cancel;
    }
    return buttons.dequeue();
}

void ScriptedDialogs::about(QWidget*, const QString& title, const QString& text) {
    // About boxes need no answer and never count as unexpected.
    shown.append({QStringLiteral("about"), title, text, QString(), {}, QMessageBox::NoButton});
}

void ScriptedDialogs::aboutQt(QWidget*, const QString& title) {
    shown.append(
        {QStringLiteral("aboutQt"), title, QString(), QString(), {}, QMessageBox::NoButton});
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& caption, const QString& folder,
                                      const QString& filter) {
    shown.append({QStringLiteral("open"), caption, folder, filter, {}, QMessageBox::NoButton});
    // With no name queued, the empty string stands for a cancelled dialog.
    if (fileNames.isEmpty()) {
        ++unexpected;
        return QString();
    }
    return fileNames.dequeue();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& caption, const QString& folder,
                                      const QString& filter) {
    shown.append({QStringLiteral("save"), caption, folder, filter, {}, QMessageBox::NoButton});
    if (fileNames.isEmpty()) {
        ++unexpected;
        return QString();
    }
    return fileNames.dequeue();
}

QString ScriptedDialogs::text(QWidget*, const QString& title, const QString& label,
                              const QString& initial, bool* ok) {
    shown.append({QStringLiteral("text"), title, label, initial, {}, QMessageBox::NoButton});
    const bool answered = !texts.isEmpty();
    if (!answered) ++unexpected;
    // ok may be null; when it is given, false reports the cancel.
    if (ok) *ok = answered;
    return answered ? texts.dequeue() : QString();
}

QColor ScriptedDialogs::color(const QColor&, QWidget*, const QString& title) {
    shown.append({QStringLiteral("color"), title, QString(), QString(), {}, QMessageBox::NoButton});
    // No colour is ever scripted, so every colour dialog counts as unexpected and returns an
    // invalid colour.
    ++unexpected;
    return QColor();
}

FixtureInstall::FixtureInstall(bool withArchitecture) {
    QDir().mkpath(path(QStringLiteral("Velmar2/gui/bin")));
    QDir().mkpath(asmFolder());
    QDir().mkpath(path(QStringLiteral("work")));
    if (withArchitecture) writeFile(asmFolder() + "/Mips2.adf", fixtureMips2);
    // The destructor clears this path again.
    setProgramPathForTesting(path(QStringLiteral("Velmar2/gui/bin/Velmar")));
}

FixtureInstall::~FixtureInstall() {
    setProgramPathForTesting(QString());
}

bool FixtureInstall::installAssembler() {
    const QString target = asmFolder() + "/Assembler";
    // QFile::copy does not overwrite, so a second call on the same installation fails; the steps
    // stop at the first failure, and the owner execute bit lets the copy run.
    return QFile::copy(QStringLiteral(VELMAR_ASSEMBLER_PATH), target) &&
           QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner) &&
           writeFile(asmFolder() + "/Mips1.adf", fixtureMips1);
}

bool FixtureInstall::installScript(const QString& name, const QByteArray& body) {
    const QString target = asmFolder() + '/' + name;
    // The shebang line makes /bin/sh run the body.
    return writeFile(target, "#!/bin/sh\n" + body) &&
           QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner);
}

WindowUnderTest::WindowUnderTest(FixtureInstall&) {
    // Each window starts from no preferences at all.
    QFile::remove(settingsFilePath());
    // Dialogs and the process-end hook are installed before the GUI is built, so anything its
    // constructor shows or ends is scripted or recorded.
    Dialogs::install(&dialogs);
    GUI::setProcessEnd([this](int status) { endStatuses.append(status); });
    gui = std::make_unique<GUI>();
}

WindowUnderTest::~WindowUnderTest() {
    // The window is destroyed while the hooks are still installed; they are cleared only
    // afterwards.
    gui.reset();
    GUI::setProcessEnd(nullptr);
    Dialogs::install(nullptr);
}

QString WindowUnderTest::messages() const {
    return gui->messages()->toPlainText();
}
QString WindowUnderTest::listing() const {
    return gui->listingView()->toPlainText();
}
QString WindowUnderTest::source() const {
    return gui->sourceEditor()->toPlainText();
}
