/*
 * Runs the background check for a newer published version as a chain of up to four approaches,
 * each with its own QNetworkAccessManager whose finished signal lands in
 * replyReceived_NewVersionQuery. That handler follows redirects and HTML frames with new requests
 * on the same manager and reads a version from JSON or a download page. On failure it calls
 * failed(), which moves to the next approach. The approach member is the shared state: replies
 * tagged with any other approach are ignored, and setting it to approachCount, as
 * abortNetworkRequests does, ends the chain. A version that is read goes through shouldOffer
 * before the upgrade dialog appears.
 */
#include "NetworkManager.h"

#include "Dialogs.h"
#include "MaintenanceTool.h"
#include "Preferences.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtDebug>

namespace {

// The project's own addresses, used unless the environment names others.
constexpr const char* defaultSiteAddress = "https://velmar.example.org/";
constexpr const char* defaultMirrorAddress = "https://velmar-mirror.example.net/";

// The query names the platform the way the site's version table does.
constexpr const char* versionQuery = "versions?platform=windows";
constexpr const char* downloadPage = "Windows";

const char* const approachProperty = "velmarApproach";
const char* const redirectsProperty = "velmarRedirects";

// Falls back to the built-in address when the variable is unset or empty, and adds a trailing
// slash when it is missing, so the query and page names can be appended directly.
QString baseAddress(const char* variable, const char* fallback) {
    QString address = qEnvironmentVariable(variable);
    if (address.isEmpty()) address = QString::fromLatin1(fallback);
    if (!address.endsWith(QLatin1Char('/'))) address += QLatin1Char('/');
    return address;
}

// isJson is set whenever the body parses as JSON, even when it has no usable "ver" member; the
// caller then skips frame and download-page parsing. Returns true only for an object whose "ver"
// is a non-empty string.
bool readVersionMember(const QByteArray& body, PackedVersion& version, bool& isJson) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    isJson = error.error == QJsonParseError::NoError;
    if (!isJson || !document.isObject()) return false;
    const QJsonValue member = document.object().value(QStringLiteral("ver"));
    if (!member.isString() || member.toString().isEmpty()) return false;
    version = PackedVersion::parse(member.toString());
    return true;
}

// Only web addresses are followed: a reply must not be able to send the check
// to local files or resources.
bool isWebAddress(const QUrl& address) {
    return address.isValid() && (address.scheme() == QLatin1String("http") ||
                                 address.scheme() == QLatin1String("https"));
}

} // namespace

QString NetworkManager::siteAddress() {
    return baseAddress("VELMAR_UPDATE_SITE", defaultSiteAddress);
}

QString NetworkManager::mirrorAddress() {
    return baseAddress("VELMAR_UPDATE_MIRROR", defaultMirrorAddress);
}

// The list index is the approach number: the reply handler reads JSON only for 0 and 1, and parses
// download pages only for 2 and 3.
QStringList NetworkManager::approachAddresses() {
    const QString site = siteAddress();
    const QString mirror = mirrorAddress();
    return {site + versionQuery, mirror + versionQuery, site + downloadPage, mirror + downloadPage};
}

NetworkManager::NetworkManager(Preferences* preferences, QWidget* window)
    : QObject(window), preferences(preferences), window(window) {}

NetworkManager::~NetworkManager() {
    // The managers are children and go with this object; their replies must
    // not report back to it while it is being destroyed.
    for (QNetworkAccessManager* manager : findChildren<QNetworkAccessManager*>())
        manager->disconnect(this);
}

int NetworkManager::pendingReplies() const {
    int pending = 0;
    for (const QPointer<QNetworkReply>& reply : replies)
        if (reply) ++pending;
    return pending;
}

bool NetworkManager::startIfEnabled() {
    if (!preferences || !preferences->checkForNewVersions()) return false;
    startApproach(0);
    return true;
}

void NetworkManager::tryNextApproach() {
    // After approach 3 the next index is 4, which startApproach ignores, so the chain stops after
    // four attempts. A value at or above approachCount, as before any start, restarts at 0.
    const int next = approach >= approachCount ? 0 : approach + 1;
    qDebug().noquote() << "Trying approach #" + QString::number(next + 1);
    startApproach(next);
}

void NetworkManager::startApproach(int index) {
    if (index < 0 || index >= approachCount) return;
    approach = index;
    // Each approach gets a new manager, a child of this object; it is scheduled for deletion when
    // the approach succeeds or fails.
    auto* manager = new QNetworkAccessManager(this);
    connect(manager, &QNetworkAccessManager::finished, this,
            &NetworkManager::replyReceived_NewVersionQuery);
    get(manager, QUrl(approachAddresses().at(index)), 0);
}

void NetworkManager::get(QNetworkAccessManager* manager, const QUrl& address, int redirects) {
    QNetworkRequest request(address);
    // Redirects are followed here, one by one, so each can be logged.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager->get(request);
    // The finished handler compares the tagged approach with the current one. It passes the
    // redirect count, plus one, to any follow-up request.
    reply->setProperty(approachProperty, approach);
    reply->setProperty(redirectsProperty, redirects);
    replies.append(reply);
    // The default timer is tied to the reply. An abort makes the reply finish with an error, which
    // the handler treats as a failed approach.
    setTimeout(reply, -1);
}

void NetworkManager::setTimeout(QNetworkReply* reply, int milliseconds) {
    if (!reply) return;
    QTimer::singleShot(milliseconds < 0 ? defaultTimeoutMilliseconds : milliseconds, reply,
                       &QNetworkReply::abort);
}

void NetworkManager::abortNetworkRequests() {
    qDebug() << "Aborting all remaining network requests";
    // Replies that report back after this belong to no approach, so none of
    // them starts the next one.
    approach = approachCount;
    // Works on a copy and empties the list first. A reply that finishes during abort() is removed
    // from replies by the handler, and this way that cannot alter the loop.
    const QList<QPointer<QNetworkReply>> pending = replies;
    replies.clear();
    for (const QPointer<QNetworkReply>& reply : pending) {
        if (!reply) continue;
        qDebug() << "aborted " << reply.data();
        reply->abort();
    }
}

void NetworkManager::replyReceived_NewVersionQuery(QNetworkReply* reply) {
    if (!reply) return;
    // Cleanup comes before the approach check, so stale replies are removed too; deleteLater keeps
    // the reply usable until this call returns.
    replies.removeAll(reply);
    reply->deleteLater();
    // A reply from an approach already given up (it timed out late, say) must
    // not start a second chain of approaches.
    if (reply->property(approachProperty).toInt() != approach) return;

    auto* manager = reply->manager();
    const int redirects = reply->property(redirectsProperty).toInt();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 3xx status is taken as a redirect before any error check. The target is resolved against
    // the reply's address, and after maxRedirects (10) steps, or at a target that is not http or
    // https, the approach fails.
    if (status >= 300 && status <= 399) {
        const QUrl target = reply->url().resolved(
            reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (redirects < maxRedirects && isWebAddress(target)) {
            qDebug().noquote() << "Redirect to:" << target.toString();
            get(manager, target, redirects + 1);
            return;
        }
        failed(reply);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        failed(reply);
        return;
    }

    const QByteArray body = reply->readAll();
    PackedVersion available;
    bool found = false;
    bool isJson = false;
    // A body that parses as JSON but has no version fails at once. Any other body is checked for a
    // frame first, and only approaches 2 and 3 then look for download links.
    if (approach <= 1) found = readVersionMember(body, available, isJson);
    if (!found && !isJson) {
        const QString frame = frameAddress(body);
        const QUrl target = reply->url().resolved(QUrl(frame));
        if (!frame.isEmpty() && redirects < maxRedirects && isWebAddress(target)) {
            qDebug().noquote() << "Redirecting to frame at" << target.toString();
            get(manager, target, redirects + 1);
            return;
        }
        if (approach >= 2) found = parseDownloadPage(body, available);
    }
    if (!found) {
        failed(reply);
        return;
    }
    // The check has its answer: later approaches are not needed.
    manager->deleteLater();
    // Without preferences the running version is also passed as the skipped one, so the offer
    // depends only on being newer than the program.
    if (shouldOffer(available, PackedVersion::program(),
                    preferences ? preferences->noUpgradeReminderForVersion()
                                : PackedVersion::program()))
        offerUpgrade(available);
}

void NetworkManager::failed(QNetworkReply* reply) {
    qDebug().noquote()
        << QStringLiteral("status code = %1, error = %2")
               .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
               .arg(reply->errorString());
    reply->manager()->deleteLater();
    // Skipped after an abort. On approach 3, tryNextApproach asks for index 4, which ends the
    // chain.
    if (approach < approachCount) {
        qDebug() << "tryNextApproach called from replyReceived_NewVersionQuery";
        tryNextApproach();
    }
}

// Takes the first case-sensitive marker and the text up to the next double quote, trimmed; no
// marker or no closing quote gives an empty string.
QString NetworkManager::frameAddress(const QByteArray& body) {
    static const QByteArray marker("<frame src=\"");
    const int start = body.indexOf(marker);
    if (start < 0) return QString();
    const int from = start + marker.size();
    const int end = body.indexOf('"', from);
    if (end < 0) return QString();
    return QString::fromUtf8(body.mid(from, end - from)).trimmed();
}

bool NetworkManager::parseDownloadPage(const QByteArray& body, PackedVersion& newest) {
    static const QRegularExpression leadingNumber(QStringLiteral("^\\d+$"));
    bool found = false;
    const QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (!line.startsWith(QLatin1String("<li>"))) continue;
        const QStringList pieces = line.split(QLatin1Char('"'));
        // Each "<li>" line must hold exactly one quoted value. Any other count stops the whole
        // scan, though versions from earlier lines are still returned.
        if (pieces.size() != 3) {
            qDebug() << "This HTML parser is broken; contact the devs to fix it!";
            break;
        }
        // Example: "setup-2.04.1350.exe" splits into "setup-2", "04", "1350" and "exe"; the first
        // part is read from its first digit on, giving 2.4.1350. Parts after the third are
        // ignored.
        const QStringList parts = pieces.at(1).split(QLatin1Char('.'));
        if (parts.size() < 3) continue;
        const int digit = parts.at(0).indexOf(QRegularExpression(QStringLiteral("\\d")));
        if (digit < 0) continue;
        bool majorOk = false, minorOk = false, buildOk = false;
        const int major = parts.at(0).mid(digit).toInt(&majorOk);
        const int minor = parts.at(1).toInt(&minorOk);
        const int build = parts.at(2).toInt(&buildOk);
        // A link such as "setup.tar.gz" names no version.
        if (!majorOk || !minorOk || !buildOk) continue;
        const PackedVersion candidate(major, minor, build);
        if (!found || candidate > newest) newest = candidate;
        found = true;
    }
    return found;
}

// Versions are ordered as wholes, major first: judged part by part, 1.9.2000
// would count as newer than 2.4.1348 and be offered as an upgrade.
bool NetworkManager::shouldOffer(PackedVersion available, PackedVersion running,
                                 PackedVersion noReminder) {
    // Both comparisons are strict: a version equal to the skipped one or the running one is not
    // offered.
    return available > noReminder && available > running;
}

void NetworkManager::offerUpgrade(PackedVersion available) {
    bool dontRemind = false;
    const UpgradeChoice choice =
        Dialogs::current().upgrade(window, available.text(), siteAddress(), &dontRemind);
    // The skip box is honoured whichever button was chosen, and setNoUpgradeReminderForVersion
    // only ever raises the stored version. The installer choice forwards the tool's output lines
    // and then asks for the window to close.
    if (dontRemind && preferences) preferences->setNoUpgradeReminderForVersion(available);
    switch (choice) {
    case UpgradeChoice::OpenBrowser:
        QDesktopServices::openUrl(QUrl(siteAddress()));
        break;
    case UpgradeChoice::UseInstaller:
        for (const QString& line : runMaintenanceTool(MaintenanceMode::Update))
            emit message(line);
        emit closeRequested();
        break;
    case UpgradeChoice::NoThanks:
        break;
    }
}
