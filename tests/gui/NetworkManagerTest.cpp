/*
 * Tests the update check, in which NetworkManager tries four addresses in order: the version query
 * on the site and then on the mirror, followed by the download page on the site and then on the
 * mirror. The base addresses come from environment variables that point at a LocalHttpServer on
 * the loopback address. Most tests fill the server's answer table, run a check with
 * AnsweringDialogs answering the upgrade question and Preferences stored in a settings file, and
 * compare the requested paths, the approach that ended the check and the questions asked. Other
 * tests call the version comparison, the download-page and frame parsers, the maintenance tool
 * runner with a shell script, and the real upgrade message box.
 */
#include "NetworkManager.h"
#include "AnsweringDialogs.h"
#include "GuiTestMain.h"
#include "MaintenanceTool.h"
#include "Paths.h"
#include "Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// A tiny HTTP server on the loopback address, answering each path from a
// table and remembering the order of the requests. Unknown paths get 404.
class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    // Without its own values an answer is a 200 with no extra headers and an empty body.
    struct Answer {
        int status = 200;
        QByteArray headers; // extra header lines, each ending in "\r\n"
        QByteArray body;
    };

    LocalHttpServer() {
        connect(&server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
    }

    // Port 0 lets the system pick a free port, and base builds its addresses from that port, so
    // listen must succeed before base is used.
    bool listen() { return server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }

    // answers is keyed by the exact request path, query included. requested logs every path in
    // arrival order, including redirect targets and unanswered paths.
    QMap<QByteArray, Answer> answers;
    QList<QByteArray> requested;

private:
    // The loop takes every waiting connection, not just one per signal. A socket deletes itself
    // once the client has disconnected.
    void accept() {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    }

    // Bytes are collected per socket until the blank line that ends the headers, and only the
    // request line is used. For example "GET /site/versions?platform=windows HTTP/1.1" gives the
    // path "/site/versions?platform=windows". Unknown paths get 404 with the body "not here".
    // Content-Length and "Connection: close" let the client read exactly the body and then see the
    // connection end.
    void serve(QTcpSocket* socket) {
        QByteArray& pending = buffers[socket];
        pending += socket->readAll();
        const int end = pending.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
        pending.clear();
        const QByteArray path = requestLine.value(1);
        requested << path;
        const Answer answer =
            answers.value(path, Answer{404, QByteArray(), QByteArray("not here")});
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
        response += answer.headers;
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        response += answer.body;
        socket->write(response);
        socket->disconnectFromHost();
        // Dropping the buffer means a later connection that reuses the same socket address starts
        // with empty data.
        buffers.remove(socket);
    }

    QTcpServer server;
    QMap<QTcpSocket*, QByteArray> buffers;
};

// Opening the browser is taken by the test instead of the desktop.
class BrowserCatcher : public QObject {
    Q_OBJECT

public slots:
    // Registered as the handler for http, this slot receives the address that would otherwise be
    // opened in the desktop browser.
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

// The query that the first two approaches append to the site and mirror addresses.
const QByteArray versionQuery = "versions?platform=windows";

// Builds the JSON reply the version approaches read, holding the version under the key "ver".
QByteArray jsonVersion(const char* version) {
    return QJsonDocument(QJsonObject{{QStringLiteral("ver"), QString::fromLatin1(version)}})
        .toJson();
}

// Writes the fake maintenance tool as a shell script that only its owner may run. A failed QVERIFY
// here returns only from this helper, and the calling test is already marked failed.
void writeScript(const QString& path, const QByteArray& body) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

class NetworkManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addressesComeFromTheEnvironment();
    void jsonReplyOffersNewerVersion();
    void versionsNotNewerAreNotOffered_data();
    void versionsNotNewerAreNotOffered();
    void versionsAreComparedAsWholes();
    void redirectIsFollowedWithinTheApproach();
    void frameRedirectIsFollowed();
    void endlessRedirectsMoveToTheNextApproach();
    void redirectsAwayFromTheWebAreNotFollowed();
    void errorsMoveToTheNextApproachUntilTheDownloadPage();
    void allApproachesFailingEndsSilently();
    void nothingIsRequestedWhenThePreferenceIsOff();
    void abortedRequestsStartNoFurtherApproach();
    void downloadPageParsing_data();
    void downloadPageParsing();
    void frameAddressIsTakenBetweenQuotes();
    void noThanksWithTheBoxTickedStoresTheVersion();
    void openBrowserOpensTheSite();
    void installerRunsTheToolInUpdateModeAndAsksToClose();
    void checkModeReportsHowTheToolEnded_data();
    void checkModeReportsHowTheToolEnded();
    void checkModeLeavesASlowToolRunning();
    void missingToolIsReported();
    void realUpgradeBoxHasItsButtonsAndCheckBox_data();
    void realUpgradeBoxHasItsButtonsAndCheckBox();

private:
    // Starts the check and waits until it has finished one way or another.
    void runCheck(NetworkManager& manager);

    // The server keeps listening on one port for the whole run, because the environment addresses
    // are set once. install holds the pretend installation, settingsPath is where Preferences
    // reads and writes, and toolPath is where resolvePath expects the maintenance tool.
    LocalHttpServer server;
    QTemporaryDir install;
    QString settingsPath;
    QString toolPath;
};

void NetworkManagerTest::initTestCase() {
    // Only the loopback server is ever asked; no proxy may stand in between.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(server.listen());
    // The site base keeps its final "/" but the mirror base does not, so that
    // addressesComeFromTheEnvironment can check that one is added.
    qputenv("VELMAR_UPDATE_SITE", (server.base() + "site/").toUtf8());
    qputenv("VELMAR_UPDATE_MIRROR", (server.base() + "mirror").toUtf8());

    // A pretend installation: the program two folders below the root, the
    // maintenance tool at the root.
    QVERIFY(install.isValid());
    QVERIFY(QDir(install.path()).mkpath(QStringLiteral("Velmar2/gui/bin")));
    setProgramPathForTesting(install.path() + "/Velmar2/gui/bin/Velmar");
    toolPath = install.path() + "/Velmar2/maintenancetool";
    QCOMPARE(resolvePath(MaintenanceTool), toolPath);
}

// Each test starts with an empty answer table, an empty request log, no settings file (so
// preferences are at their defaults) and no tool script.
void NetworkManagerTest::init() {
    server.answers.clear();
    server.requested.clear();
    settingsPath = settingsFilePath();
    QFile::remove(settingsPath);
    QFile::remove(toolPath);
}

void NetworkManagerTest::cleanup() {
    QFile::remove(settingsPath);
}

// A QVERIFY failing here returns only from runCheck. The wait ends once no reply is pending, or
// after 10 seconds.
void NetworkManagerTest::runCheck(NetworkManager& manager) {
    QVERIFY(manager.startIfEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(manager.pendingReplies() == 0, 10000);
}

// Before any start, currentApproach is 4, one past the index of the last of the four approaches.
void NetworkManagerTest::addressesComeFromTheEnvironment() {
    const QString base = server.base();
    // A base address without its final "/" gets one.
    QCOMPARE(NetworkManager::approachAddresses(),
             QStringList({base + "site/versions?platform=windows",
                          base + "mirror/versions?platform=windows", base + "site/Windows",
                          base + "mirror/Windows"}));
    NetworkManager manager(nullptr, nullptr);
    QCOMPARE(manager.currentApproach(), 4);
}

// The dialog shows the minor part with two digits, so 3.0.5 is asked as "3.00.5". Because the box
// was not ticked, no settings file is written and the skipped version stays at the program's own.
void NetworkManagerTest::jsonReplyOffersNewerVersion() {
    server.answers["/site/" + versionQuery] = {200, "Content-Type: application/json\r\n",
                                               jsonVersion("3.0.5")};
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    runCheck(manager);
    QCOMPARE(server.requested, QList<QByteArray>({"/site/" + versionQuery}));
    QCOMPARE(dialogs.asked, QStringList({"upgrade 3.00.5"}));
    QCOMPARE(dialogs.offeredSite, NetworkManager::siteAddress());
    QCOMPARE(manager.currentApproach(), 0);
    // "No thanks" without the box ticked changes nothing.
    QCOMPARE(prefs.noUpgradeReminderForVersion(), PackedVersion::program());
    QVERIFY(!QFile::exists(settingsPath));
}

// The rows take the running version to be 2.4.1348. A skipped version is written into the settings
// file under "no_upgrade_reminder_for_ver" before Preferences reads it.
void NetworkManagerTest::versionsNotNewerAreNotOffered_data() {
    QTest::addColumn<QByteArray>("published");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<bool>("offered");
    const QString program = PackedVersion::program().text();
    QTest::newRow("the running version") << jsonVersion("2.4.1348") << QString() << false;
    QTest::newRow("an older build") << jsonVersion("2.4.1000") << QString() << false;
    // A bigger build of an older release is still older.
    QTest::newRow("older release, bigger build") << jsonVersion("1.9.2000") << QString() << false;
    QTest::newRow("a newer build") << jsonVersion("2.4.1349") << QString() << true;
    QTest::newRow("the skipped version") << jsonVersion("3.0.5") << "3.0.5" << false;
    QTest::newRow("older than the skipped one") << jsonVersion("3.0.4") << "3.0.5" << false;
    QTest::newRow("newer than the skipped one") << jsonVersion("3.1.0") << "3.0.5" << true;
}

void NetworkManagerTest::versionsNotNewerAreNotOffered() {
    QFETCH(QByteArray, published);
    QFETCH(QString, skipped);
    QFETCH(bool, offered);
    if (!skipped.isEmpty()) {
        QFile file(settingsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"no_upgrade_reminder_for_ver", skipped}}).toJson());
    }
    server.answers["/site/" + versionQuery] = {200, QByteArray(), published};
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    runCheck(manager);
    QCOMPARE(dialogs.asked.size(), offered ? 1 : 0);
    // A version that was obtained ends the check, offered or not.
    QCOMPARE(server.requested.size(), 1);
}

// shouldOffer(published, running, skipped) is true only when the published version is newer than
// both the running and the skipped version, comparing major, then minor, then build. A skipped
// 0.0.0 lies below every published version here, so only the running version decides.
void NetworkManagerTest::versionsAreComparedAsWholes() {
    const PackedVersion running(2, 4, 1348);
    const PackedVersion none(0, 0, 0);
    // A bigger minor or build does not make an older major newer.
    QVERIFY(!NetworkManager::shouldOffer(PackedVersion(1, 9, 2000), running, none));
    QVERIFY(!NetworkManager::shouldOffer(PackedVersion(2, 3, 9999), running, none));
    QVERIFY(NetworkManager::shouldOffer(PackedVersion(3, 0, 0), running, none));
    QVERIFY(NetworkManager::shouldOffer(PackedVersion(2, 5, 0), running, none));
    QVERIFY(!NetworkManager::shouldOffer(PackedVersion(3, 0, 0), running, PackedVersion(3, 0, 0)));
    QVERIFY(!NetworkManager::shouldOffer(PackedVersion(3, 0, 9), running, PackedVersion(3, 1, 0)));
}

// The relative Location "../moved/ver.json" resolves against "/site/versions?..." to
// "/moved/ver.json". It is fetched within approach 0, so the check ends there.
void NetworkManagerTest::redirectIsFollowedWithinTheApproach() {
    server.answers["/site/" + versionQuery] = {301, "Location: ../moved/ver.json\r\n", "moved"};
    server.answers["/moved/ver.json"] = {200, QByteArray(), jsonVersion("3.0.5")};
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    runCheck(manager);
    QCOMPARE(server.requested, QList<QByteArray>({"/site/" + versionQuery, "/moved/ver.json"}));
    QCOMPARE(manager.currentApproach(), 0);
    QCOMPARE(dialogs.asked, QStringList({"upgrade 3.00.5"}));
}

// An HTML reply is searched for a frame address, which is then fetched. Its 4.2.7 is asked as
// "4.02.7" without leaving approach 0.
void NetworkManagerTest::frameRedirectIsFollowed() {
    // The site is parked behind a page that only frames the real one.
    const QByteArray frame = "<html><frameset><frame src=\"" + server.base().toUtf8() +
                             "real/ver\" name=\"x\"></frameset></html>";
    server.answers["/site/" + versionQuery] = {200, "Content-Type: text/html\r\n", frame};
    server.answers["/real/ver"] = {200, QByteArray(), jsonVersion("4.2.7")};
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    runCheck(manager);
    QCOMPARE(server.requested, QList<QByteArray>({"/site/" + versionQuery, "/real/ver"}));
    QCOMPARE(manager.currentApproach(), 0);
    QCOMPARE(dialogs.asked, QStringList({"upgrade 4.02.7"}));
}

// "/loop" redirects to itself and is followed maxRedirects times. After that, approach 0 is
// dropped and the mirror's query in approach 1 gives the version.
void NetworkManagerTest::endlessRedirectsMoveToTheNextApproach() {
    server.answers["/site/" + versionQuery] = {302, "Location: /loop\r\n", QByteArray()};
    server.answers["/loop"] = {302, "Location: /loop\r\n", QByteArray()};
    server.answers["/mirror/" + versionQuery] = {200, QByteArray(), jsonVersion("3.0.5")};
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    runCheck(manager);
    QCOMPARE(server.requested.count("/loop"), NetworkManager::maxRedirects);
    QCOMPARE(server.requested.last(), "/mirror/" + versionQuery);
    QCOMPARE(manager.currentApproach(), 1);
    QCOMPARE(dialogs.asked, QStringList({"upgrade 3.00.5"}));
}

// If either the file redirect or the mirror's frame pointing at the file were followed, the local
// 7.0.0 would be offered. Instead both approaches fail and the site's download page (approach 2)
// supplies 3.0.5.
void NetworkManagerTest::redirectsAwayFromTheWebAreNotFollowed() {
    // A local file holding a version must not be read through a redirect.
    const QString local = install.path() + "/ver.json";
    {
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jsonVersion("7.0.0"));
    }
    const QByteArray fileUrl = QUrl::fromLocalFile(local).toEncoded();
    server.answers["/site/" + versionQuery] = {301, "Location: " + fileUrl + "\r\n", QByteArray()};
    server.answers["/mirror/" + versionQuery] = {200, QByteArray(),
                                                 "<frame src=\"" + fileUrl + "\">"};
    server.answers["/site/Windows"] = {200, QByteArray(),
                                       "<li><a href=\"Velmar-3.0.5.zip\">x</a></li>\n"};
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    runCheck(manager);
    QCOMPARE(manager.currentApproach(), 2);
    QCOMPARE(dialogs.asked, QStringList({"upgrade 3.00.5"}));
}

// A 500 fails approach 0 and JSON without "ver" fails approach 1. The download page then offers
// the greatest of 2.05.1400, 3.01.10 and 3.00.99, and the readme link is skipped.
void NetworkManagerTest::errorsMoveToTheNextApproachUntilTheDownloadPage() {
    server.answers["/site/" + versionQuery] = {500, QByteArray(), "broken"};
    // A JSON reply without "ver" gives no version either.
    server.answers["/mirror/" + versionQuery] = {200, QByteArray(), "{\"version\": \"9.0.0\"}"};
    server.answers["/site/Windows"] = {
        200, "Content-Type: text/html\r\n",
        "<html><body><ul>\n"
        "<li><a href=\"downloads/Velmar-2.05.1400.zip\">2.05</a></li>\n"
        "<li><a href=\"downloads/Velmar-3.01.10.zip\">3.01</a></li>\n"
        "<li><a href=\"readme.txt\">notes</a></li>\n"
        "<li><a href=\"downloads/Velmar-3.00.99.zip\">3.00</a></li>\n"
        "</ul></body></html>\n"};
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    runCheck(manager);
    QCOMPARE(server.requested, QList<QByteArray>({"/site/" + versionQuery,
                                                  "/mirror/" + versionQuery, "/site/Windows"}));
    QCOMPARE(manager.currentApproach(), 2);
    QCOMPARE(dialogs.asked, QStringList({"upgrade 3.01.10"}));
}

// The query paths have no answer and get 404. The site page lists nothing, and the mirror page is
// a 404 too. The check stops at approach 3 without asking anything.
void NetworkManagerTest::allApproachesFailingEndsSilently() {
    server.answers["/site/Windows"] = {200, QByteArray(), "<html>no list here</html>"};
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    runCheck(manager);
    QCOMPARE(server.requested,
             QList<QByteArray>({"/site/" + versionQuery, "/mirror/" + versionQuery, "/site/Windows",
                                "/mirror/Windows"}));
    QCOMPARE(manager.currentApproach(), 3);
    QVERIFY(dialogs.asked.isEmpty());
}

// The preference is reloaded from the file to show it was saved. When it is off, no request is
// made, no network access manager is created and the approach stays at 4. processEvents gives any
// stray request a chance to reach the server.
void NetworkManagerTest::nothingIsRequestedWhenThePreferenceIsOff() {
    Preferences prefs(settingsPath);
    QVERIFY(prefs.setCheckForNewVersions(false));
    Preferences reloaded(settingsPath);
    NetworkManager manager(&reloaded, nullptr);
    QVERIFY(!manager.startIfEnabled());
    QCOMPARE(manager.pendingReplies(), 0);
    QVERIFY(manager.findChildren<QNetworkAccessManager*>().isEmpty());
    QCOMPARE(manager.currentApproach(), 4);
    QCoreApplication::processEvents();
    QVERIFY(server.requested.isEmpty());
}

// Aborting right after start, while the single first reply is still pending, must leave nothing
// pending. The two processEvents calls deliver any queued signals. The server may or may not have
// received that first request.
void NetworkManagerTest::abortedRequestsStartNoFurtherApproach() {
    AnsweringDialogs dialogs;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    QVERIFY(manager.startIfEnabled());
    QCOMPARE(manager.pendingReplies(), 1);
    manager.abortNetworkRequests();
    QCOMPARE(manager.pendingReplies(), 0);
    // Let any late signal arrive: nothing may start again.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(manager.pendingReplies(), 0);
    QVERIFY(server.requested.size() <= 1);
    QVERIFY(dialogs.asked.isEmpty());
}

// Only lines starting with "<li>" count, and the link is read between its quotes. The version
// starts at the first digit of the name and needs three dot-separated parts. A line with a
// different number of quotes ends the scan, so 8.8.8 after it is never seen. The greatest version
// found wins, shown with a two-digit minor part.
void NetworkManagerTest::downloadPageParsing_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("newest"); // empty: none found

    QTest::newRow("greatest of several") << QByteArray("<li><a href=\"V2.04.1348.zip\">a</a>\n"
                                                       "<li><a href=\"V2.10.3.zip\">b</a>\n"
                                                       "<li><a href=\"V2.09.9999.zip\">c</a>\n")
                                         << "2.10.3";
    QTest::newRow("major read from its first digit")
        << QByteArray("<li><a href=\"files/velmar-setup-3.1.2.exe\">x</a>\n") << "3.01.2";
    QTest::newRow("fewer than three parts is skipped")
        << QByteArray("<li><a href=\"V9.1\">x</a>\n<li><a href=\"V2.5.7.zip\">y</a>\n") << "2.05.7";
    QTest::newRow("wrong number of quotes ends the scan")
        << QByteArray("<li><a href=\"V2.5.7.zip\">y</a>\n"
                      "<li><a href=\"V9.9.9.zip\" title=\"new\">z</a>\n"
                      "<li><a href=\"V8.8.8.zip\">w</a>\n")
        << "2.05.7";
    QTest::newRow("lines not starting with li are ignored")
        << QByteArray("<p><a href=\"V9.9.9.zip\">z</a>\n") << QString();
    QTest::newRow("no digits in the name")
        << QByteArray("<li><a href=\"a.b.c\">z</a>\n") << QString();
    QTest::newRow("empty page") << QByteArray() << QString();
}

// The version found is compared only when the parser reports one.
void NetworkManagerTest::downloadPageParsing() {
    QFETCH(QByteArray, page);
    QFETCH(QString, newest);
    PackedVersion found;
    const bool any = NetworkManager::parseDownloadPage(page, found);
    QCOMPARE(any, !newest.isEmpty());
    if (any) QCOMPARE(found.text(), newest);
}

// The address is the text between the quotes after src=. A missing closing quote, or no quotes at
// all, gives an empty string.
void NetworkManagerTest::frameAddressIsTakenBetweenQuotes() {
    QCOMPARE(NetworkManager::frameAddress("x<frame src=\"http://h/p?q\" y>"),
             QStringLiteral("http://h/p?q"));
    QCOMPARE(NetworkManager::frameAddress("<frame src=\"unterminated"), QString());
    QCOMPARE(NetworkManager::frameAddress("<frame src=nothing>"), QString());
}

// Ticking the box stores the offered version, written as "3.00.5". A second check with the
// reloaded preferences gets the same version with one request and asks nothing new.
void NetworkManagerTest::noThanksWithTheBoxTickedStoresTheVersion() {
    server.answers["/site/" + versionQuery] = {200, QByteArray(), jsonVersion("3.0.5")};
    AnsweringDialogs dialogs;
    dialogs.dontRemindAnswer = true;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    runCheck(manager);
    QCOMPARE(dialogs.asked.size(), 1);
    Preferences reloaded(settingsPath);
    QCOMPARE(reloaded.noUpgradeReminderForVersion().text(), QStringLiteral("3.00.5"));

    // The next start does not offer it again.
    server.requested.clear();
    NetworkManager again(&reloaded, nullptr);
    runCheck(again);
    QCOMPARE(server.requested.size(), 1);
    QCOMPARE(dialogs.asked.size(), 1);
}

// The browser choice opens the site address through the http handler and does not ask the program
// to close. The handler is removed right after the check so that later tests open nothing.
void NetworkManagerTest::openBrowserOpensTheSite() {
    server.answers["/site/" + versionQuery] = {200, QByteArray(), jsonVersion("3.0.5")};
    BrowserCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    AnsweringDialogs dialogs;
    dialogs.upgradeAnswer = UpgradeChoice::OpenBrowser;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    QSignalSpy closing(&manager, &NetworkManager::closeRequested);
    runCheck(manager);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(browser.opened, QList<QUrl>({QUrl(NetworkManager::siteAddress())}));
    QCOMPARE(closing.count(), 0);
}

// The script writes its arguments to a file. The installer choice reports the command line once,
// asks the program to close and starts the tool with "--updater".
void NetworkManagerTest::installerRunsTheToolInUpdateModeAndAsksToClose() {
    const QString record = install.path() + "/arguments";
    QFile::remove(record);
    writeScript(toolPath, "echo \"$@\" > '" + record.toUtf8() + "'\n");
    server.answers["/site/" + versionQuery] = {200, QByteArray(), jsonVersion("3.0.5")};
    AnsweringDialogs dialogs;
    dialogs.upgradeAnswer = UpgradeChoice::UseInstaller;
    Preferences prefs(settingsPath);
    NetworkManager manager(&prefs, nullptr);
    QSignalSpy messages(&manager, &NetworkManager::message);
    QSignalSpy closing(&manager, &NetworkManager::closeRequested);
    runCheck(manager);
    QCOMPARE(closing.count(), 1);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), "Running: " + toolPath + " --updater");
    // The tool runs on its own; wait for what it wrote.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 10000);
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("--updater\n"));
}

// In check mode the messages are the command line, then "Maintenance tool <how it ended> with
// rv=<exit code>", then the standard output and the error output as separate entries when they are
// not empty. The crash row kills the script with SIGSEGV.
void NetworkManagerTest::checkModeReportsHowTheToolEnded_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("complete with output")
        << QByteArray("echo \"checked $1\"\necho 'no updates' >&2\nexit 3\n")
        << QStringList(
               {"Maintenance tool Complete with rv=3", "checked --checkupdates\n", "no updates\n"});
    QTest::newRow("complete, silent")
        << QByteArray("exit 0\n") << QStringList({"Maintenance tool Complete with rv=0"});
    QTest::newRow("crashed") << QByteArray("kill -SEGV $$\n")
                             << QStringList({"Maintenance tool Crashed with rv=0"});
}

void NetworkManagerTest::checkModeReportsHowTheToolEnded() {
    QFETCH(QByteArray, script);
    QFETCH(QStringList, expected);
    writeScript(toolPath, script);
    const QStringList messages = runMaintenanceTool(MaintenanceMode::Check);
    QCOMPARE(messages.value(0), "Running: " + toolPath + " --checkupdates");
    // A crash's exit code is whatever the platform reports; only the word counts.
    if (QTest::currentDataTag() == QLatin1String("crashed"))
        QVERIFY(messages.value(1).startsWith("Maintenance tool Crashed with rv="));
    else
        QCOMPARE(messages.mid(1), expected);
}

// With a 300 ms limit and a script that sleeps for 3 seconds, the runner reports the tool still
// running and adds the output it has so far, giving three messages.
void NetworkManagerTest::checkModeLeavesASlowToolRunning() {
    writeScript(toolPath, "echo started\nsleep 3\n");
    const QStringList messages = runMaintenanceTool(MaintenanceMode::Check, 300);
    QCOMPARE(messages.value(1), QStringLiteral("Maintenance tool still running!"));
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.value(2), QStringLiteral("started\n"));
}

// Init removed the tool script. In check mode the failure message may carry further detail, hence
// startsWith. In update mode it is exact and ends with a period.
void NetworkManagerTest::missingToolIsReported() {
    const QStringList check = runMaintenanceTool(MaintenanceMode::Check);
    QCOMPARE(check.size(), 2);
    QCOMPARE(check.at(0), "Running: " + toolPath + " --checkupdates");
    QVERIFY2(check.at(1).startsWith("Maintenance tool could not be started"),
             qPrintable(check.at(1)));
    const QStringList update = runMaintenanceTool(MaintenanceMode::Update);
    QCOMPARE(update, QStringList({"Running: " + toolPath + " --updater",
                                  "Maintenance tool could not be started."}));
}

// The choice is stored as an int to fit in a data column. An empty button name stands for Escape,
// which gives "No thanks".
void NetworkManagerTest::realUpgradeBoxHasItsButtonsAndCheckBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("choice");
    QTest::newRow("open browser") << "Open Browser" << false << int(UpgradeChoice::OpenBrowser);
    QTest::newRow("no thanks, ticked") << "No thanks" << true << int(UpgradeChoice::NoThanks);
    QTest::newRow("installer") << "Use Installer to Update (experimental)" << false
                               << int(UpgradeChoice::UseInstaller);
    QTest::newRow("escape") << QString() << false << int(UpgradeChoice::NoThanks);
}

// The single-shot timer runs once the box's own event loop is running. It reads the active modal
// message box and records its title, text, check box text, default button text and every button,
// then sets the check box and clicks the button or presses Escape. dontRemind starts as the
// opposite of tick, so the comparison shows that the dialog writes it back.
void NetworkManagerTest::realUpgradeBoxHasItsButtonsAndCheckBox() {
    QFETCH(QString, button);
    QFETCH(bool, tick);
    QFETCH(int, choice);
    QtDialogs real;
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen << box->windowTitle() << box->text() << box->checkBox()->text()
             << box->defaultButton()->text();
        for (QAbstractButton* candidate : box->buttons())
            seen << candidate->text();
        box->checkBox()->setChecked(tick);
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == button) candidate->click();
    });
    bool dontRemind = !tick;
    const UpgradeChoice answer = real.upgrade(nullptr, QStringLiteral("3.00.5"),
                                              QStringLiteral("https://site/"), &dontRemind);
    QCOMPARE(int(answer), choice);
    QCOMPARE(dontRemind, tick);
    QCOMPARE(seen.value(0), QStringLiteral("Velmar Upgrade Available"));
    QVERIFY2(seen.value(1).contains("Version 3.00.5 is now available at"),
             qPrintable(seen.value(1)));
    QVERIFY(seen.value(1).contains("href=\"https://site/\""));
    QVERIFY(seen.value(1).contains("Open a web browser and download the new version?"));
    QCOMPARE(seen.value(2), QStringLiteral("Please don't remind me about Version 3.00.5"));
    QCOMPARE(seen.value(3), QStringLiteral("No thanks"));
    const QStringList buttons = seen.mid(4);
    QCOMPARE(buttons.size(), 3);
    QVERIFY(buttons.contains("Open Browser"));
    QVERIFY(buttons.contains("No thanks"));
    QVERIFY(buttons.contains("Use Installer to Update (experimental)"));
}

VELMAR_TEST_MAIN_WITH(NetworkManagerTest, QApplication)
#include "NetworkManagerTest.moc"
