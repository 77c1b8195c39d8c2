#pragma once

#include <QString>
#include <cstdint>

// A program version packed into one 32-bit word: major in bits 0-6 (signed),
// minor in bits 7-15 and build in bits 16-31. Values wider than their field
// keep only the field's low bits, so -1 means "all ones" in a field.
class PackedVersion {
public:
    constexpr PackedVersion() = default;
    constexpr PackedVersion(int major, int minor, int build)
        : packedWord((static_cast<uint32_t>(major) & majorMask) |
                     ((static_cast<uint32_t>(minor) & minorMask) << minorShift) |
                     ((static_cast<uint32_t>(build) & buildMask) << buildShift)) {}

    static constexpr PackedVersion fromWord(uint32_t word) {
        PackedVersion version;
        version.packedWord = word;
        return version;
    }

    // Splits at "."; a missing minor or build is all ones in its field, and
    // an empty text is all ones in the whole word. A part that is not a
    // number reads as 0.
    static PackedVersion parse(const QString& text);

    // The running program's version.
    static PackedVersion program();

    constexpr uint32_t word() const { return packedWord; }
    constexpr int majorNumber() const {
        const int field = static_cast<int>(packedWord & majorMask);
        return field >= 64 ? field - 128 : field;
    }
    constexpr int minorNumber() const {
        return static_cast<int>((packedWord >> minorShift) & minorMask);
    }
    constexpr int buildNumber() const {
        return static_cast<int>((packedWord >> buildShift) & buildMask);
    }

    // "major.minor.build" with the minor written with at least two digits.
    QString text() const;

    // Versions are ordered by major, then minor, then build. Comparing the
    // parts one by one instead would let 1.9.2000 count as newer than
    // 2.4.1348, and would forget a skipped 3.0.5 whenever 2.4.1348 starts.
    constexpr int compare(const PackedVersion& other) const {
        if (majorNumber() != other.majorNumber())
            return majorNumber() < other.majorNumber() ? -1 : 1;
        if (minorNumber() != other.minorNumber())
            return minorNumber() < other.minorNumber() ? -1 : 1;
        if (buildNumber() != other.buildNumber())
            return buildNumber() < other.buildNumber() ? -1 : 1;
        return 0;
    }
    constexpr bool operator<(const PackedVersion& other) const { return compare(other) < 0; }
    constexpr bool operator>(const PackedVersion& other) const { return compare(other) > 0; }
    constexpr bool operator<=(const PackedVersion& other) const { return compare(other) <= 0; }
    constexpr bool operator>=(const PackedVersion& other) const { return compare(other) >= 0; }

    constexpr bool operator==(const PackedVersion& other) const {
        return packedWord == other.packedWord;
    }
    constexpr bool operator!=(const PackedVersion& other) const { return !(*this == other); }

private:
    static constexpr uint32_t majorMask = 0x7F;
    static constexpr uint32_t minorMask = 0x1FF;
    static constexpr uint32_t buildMask = 0xFFFF;
    static constexpr int minorShift = 7;
    static constexpr int buildShift = 16;

    uint32_t packedWord = 0;
};

// The build number of a build tag such as "1348M": every non-digit removed,
// the rest read as a decimal number (0 when nothing is left).
int buildNumberFromTag(const QString& tag);
