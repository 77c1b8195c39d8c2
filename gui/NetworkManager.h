#pragma once

#include "PackedVersion.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class Preferences;
class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

// Asks the project's web site in the background for the newest published
// version, trying four addresses in turn, and offers an upgrade when that
// version is newer than the running program and not one the user chose to
// skip. Everything arrives as signals on the GUI thread; nothing blocks.
class NetworkManager : public QObject {
    Q_OBJECT

public:
    static constexpr int approachCount = 4;
    static constexpr int defaultTimeoutMilliseconds = 10000;
    // Redirects and frame redirects followed within one approach before it
    // counts as failed; a server that redirects in a circle must not keep the
    // check going for ever.
    static constexpr int maxRedirects = 10;

    // The web site and its mirror, each ending in "/". The environment
    // variables VELMAR_UPDATE_SITE and VELMAR_UPDATE_MIRROR replace them.
    static QString siteAddress();
    static QString mirrorAddress();
    // The four addresses, approach 0 to 3.
    static QStringList approachAddresses();

    // The preferences give the skipped version and are saved when the user
    // skips one; the window parents the upgrade dialog. Neither is owned.
    NetworkManager(Preferences* preferences, QWidget* window);
    ~NetworkManager() override;

    // 4 before the first request.
    int currentApproach() const { return approach; }
    // Replies started and not yet handled.
    int pendingReplies() const;
    // Starts approach 0 when the preference asks for it; returns whether it did.
    bool startIfEnabled();
    void startApproach(int index);
    // Aborts the reply after the given time, 10000 ms when it is negative.
    void setTimeout(QNetworkReply* reply, int milliseconds);

    // The newest version among the "<li>" download links of a page; false
    // when there is none. Exposed for the parsing rules' own checks.
    static bool parseDownloadPage(const QByteArray& body, PackedVersion& newest);
    // The address of a "<frame src=" in the page, empty when there is none.
    static QString frameAddress(const QByteArray& body);

    // Whether a published version should be offered to this program with
    // this skipped version.
    static bool shouldOffer(PackedVersion available, PackedVersion running,
                            PackedVersion noReminder);

signals:
    // A line for the Messages pane.
    void message(const QString& text);
    // The user chose to update with the installer: the window should close.
    void closeRequested();

public slots:
    void tryNextApproach();
    void replyReceived_NewVersionQuery(QNetworkReply* reply);
    void abortNetworkRequests();

private:
    void get(QNetworkAccessManager* manager, const QUrl& address, int redirects);
    void failed(QNetworkReply* reply);
    void offerUpgrade(PackedVersion available);

    Preferences* preferences;
    QWidget* window;
    int approach = approachCount;
    QList<QPointer<QNetworkReply>> replies;
};
