/*
 * Parses, builds and prints packed versions. The program's own version comes from build macros,
 * which default to 2, 4 and the tag "1348M".
 */
#include "PackedVersion.h"

#include <QRegularExpression>
#include <QStringList>

#ifndef VELMAR_VERSION_MAJOR
#define VELMAR_VERSION_MAJOR 2
#endif
#ifndef VELMAR_VERSION_MINOR
#define VELMAR_VERSION_MINOR 4
#endif
#ifndef VELMAR_BUILD_TAG
#define VELMAR_BUILD_TAG "1348M"
#endif

PackedVersion PackedVersion::parse(const QString& text) {
    // Empty text gives the all-ones word: major -1, minor 511, build 65535. Likewise "3.0" gives
    // build 65535.
    if (text.isEmpty()) return fromWord(0xFFFFFFFFu);
    const QStringList parts = text.split(QLatin1Char('.'));
    const int major = parts.at(0).toInt();
    const int minor = parts.size() > 1 ? parts.at(1).toInt() : -1;
    const int build = parts.size() > 2 ? parts.at(2).toInt() : -1;
    return PackedVersion(major, minor, build);
}

PackedVersion PackedVersion::program() {
    return PackedVersion(VELMAR_VERSION_MAJOR, VELMAR_VERSION_MINOR,
                         buildNumberFromTag(QStringLiteral(VELMAR_BUILD_TAG)));
}

QString PackedVersion::text() const {
    return QStringLiteral("%1.%2.%3")
        .arg(majorNumber())
        .arg(minorNumber(), 2, 10, QLatin1Char('0'))
        .arg(buildNumber());
}

// Example: "1348M" leaves "1348", giving 1348; a tag with no digits leaves nothing and gives 0.
int buildNumberFromTag(const QString& tag) {
    QString digits = tag;
    digits.remove(QRegularExpression(QStringLiteral("[^\\d]")));
    return digits.toInt();
}
