#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>

class QWidget;

// The three answers of the upgrade dialog.
enum class UpgradeChoice { OpenBrowser, NoThanks, UseInstaller };

// Every question the window puts to the user goes through this one layer:
// message boxes, file dialogs, the text input dialog and the colour picker.
// The program installs nothing and gets the real Qt dialogs; tests install
// their own answers so that no person has to click.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box; returns the button that closed it.
    virtual QMessageBox::StandardButton message(QMessageBox::Icon icon, QWidget* parent,
                                                const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    virtual void about(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void aboutQt(QWidget* parent, const QString& title) = 0;

    // An empty name means the dialog was cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;

    // ok is false when the dialog was cancelled.
    virtual QString text(QWidget* parent, const QString& title, const QString& label,
                         const QString& initial, bool* ok) = 0;
    // An invalid colour means the picker was cancelled.
    virtual QColor color(const QColor& initial, QWidget* parent, const QString& title) = 0;
    // The upgrade offer for a newer version; dontRemind tells whether the user
    // ticked "don't remind me". Shows the real box unless overridden.
    virtual UpgradeChoice upgrade(QWidget* parent, const QString& version, const QString& site,
                                  bool* dontRemind);

    // The layer in use: the installed one, else the real dialogs.
    static Dialogs& current();
    // Installs a replacement (not owned); null goes back to the real dialogs.
    static void install(Dialogs* replacement);
};

// The real Qt dialogs.
class QtDialogs : public Dialogs {
public:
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
