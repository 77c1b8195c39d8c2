/*
 * Shows a modal box offering a newer version, with a checkbox to stop reminders about that
 * version, and turns the button pressed into an UpgradeChoice. The version and site are
 * HTML-escaped before they go into the rich text.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

// The upgrade box is a Dialogs operation so that tests can answer it; this is
// the real one.
UpgradeChoice Dialogs::upgrade(QWidget* parent, const QString& version, const QString& site,
                               bool* dontRemind) {
    // The box lives on the stack and owns the checkbox, so the checkbox can still be read after
    // exec returns, and both are destroyed together.
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Velmar Upgrade Available"));
    box.setWindowIcon(QIcon(QStringLiteral(":/icon/Velmar.ico")));
    box.setIconPixmap(QIcon(QStringLiteral(":/icon/Velmar.ico")).pixmap(64, 64));
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<h2>Version %1 is now available at <a href=\"%2\">%2</a></h2>"
                               "<h4>Open a web browser and download the new version?</h4>")
                    .arg(version.toHtmlEscaped(), site.toHtmlEscaped()));
    auto* remind =
        new QCheckBox(QStringLiteral("Please don't remind me about Version ") + version, &box);
    box.setCheckBox(remind);
    QPushButton* browser = box.addButton(QStringLiteral("Open Browser"), QMessageBox::YesRole);
    QPushButton* noThanks = box.addButton(QStringLiteral("No thanks"), QMessageBox::RejectRole);
    QPushButton* installer = box.addButton(QStringLiteral("Use Installer to Update (experimental)"),
                                           QMessageBox::ActionRole);
    // "No thanks" is both the default and the escape button, so pressing Enter or Escape, or
    // closing the box, all end as NoThanks.
    box.setDefaultButton(noThanks);
    box.setEscapeButton(noThanks);
    box.exec();
    // dontRemind is optional. When it is given, it is written whichever button was pressed.
    if (dontRemind) *dontRemind = remind->isChecked();
    if (box.clickedButton() == browser) return UpgradeChoice::OpenBrowser;
    if (box.clickedButton() == installer) return UpgradeChoice::UseInstaller;
    return UpgradeChoice::NoThanks;
}
