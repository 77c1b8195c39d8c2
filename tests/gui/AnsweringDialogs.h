/*
 * Replaces the process-wide Dialogs with one that never waits for a user. Every request adds its
 * title or caption to asked; message returns the caller's default button; file and text prompts
 * return an empty string, and text also sets *ok to false. Construction installs the object and
 * destruction installs nullptr, so it must outlive every call made by the code under test, and
 * destroying either of two overlapping instances leaves none installed.
 */
#pragma once

#include "Dialogs.h"

#include <QStringList>

// Dialogs that answer by themselves and remember what they were asked: the
// colour picker and the upgrade offer return the answers set beforehand.
class AnsweringDialogs : public Dialogs {
public:
    AnsweringDialogs() { Dialogs::install(this); }
    ~AnsweringDialogs() override { Dialogs::install(nullptr); }

    QMessageBox::StandardButton message(QMessageBox::Icon, QWidget*, const QString& title,
                                        const QString&, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton defaultButton) override {
        asked << title;
        return defaultButton;
    }
    void about(QWidget*, const QString& title, const QString&) override { asked << title; }
    void aboutQt(QWidget*, const QString& title) override { asked << title; }
    QString openFileName(QWidget*, const QString& caption, const QString&,
                         const QString&) override {
        asked << caption;
        return QString();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&,
                         const QString&) override {
        asked << caption;
        return QString();
    }
    QString text(QWidget*, const QString& title, const QString&, const QString&,
                 bool* ok) override {
        asked << title;
        if (ok) *ok = false;
        return QString();
    }
    QColor color(const QColor&, QWidget*, const QString& title) override {
        asked << title;
        return colorAnswer;
    }
    UpgradeChoice upgrade(QWidget*, const QString& version, const QString& site,
                          bool* dontRemind) override {
        // Recorded as upgrade plus the version, so a test can tell the offer from dialog titles
        // and check the version; the site goes to offeredSite instead.
        asked << QStringLiteral("upgrade ") + version;
        offeredSite = site;
        if (dontRemind) *dontRemind = dontRemindAnswer;
        return upgradeAnswer;
    }

    QStringList asked;
    QColor colorAnswer;
    UpgradeChoice upgradeAnswer = UpgradeChoice::NoThanks;
    bool dontRemindAnswer = false;
    QString offeredSite;
};
