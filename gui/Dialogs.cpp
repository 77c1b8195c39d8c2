/*
 * Chooses between an installed replacement and the real Qt dialogs, and forwards each real dialog
 * to the matching Qt call. current() returns the installed object when one is set, else a
 * function-local QtDialogs built on first use. install() only stores the pointer, so the caller
 * must keep the replacement alive while it is installed and pass null before destroying it.
 */
#include "Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace {

Dialogs* installed = nullptr;

} // namespace

Dialogs& Dialogs::current() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid for the whole run.
    static QtDialogs real;
    return installed ? *installed : real;
}

void Dialogs::install(Dialogs* replacement) {
    installed = replacement;
}

QMessageBox::StandardButton QtDialogs::message(QMessageBox::Icon icon, QWidget* parent,
                                               const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton) {
    // A box built here instead of a static helper, so the default button can be set; with standard
    // buttons exec() returns the clicked button's value as an int, which is cast back.
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void QtDialogs::about(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
}

void QtDialogs::aboutQt(QWidget* parent, const QString& title) {
    QMessageBox::aboutQt(parent, title);
}

QString QtDialogs::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString QtDialogs::text(QWidget* parent, const QString& title, const QString& label,
                        const QString& initial, bool* ok) {
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, ok);
}

QColor QtDialogs::color(const QColor& initial, QWidget* parent, const QString& title) {
    return QColorDialog::getColor(initial, parent, title);
}
