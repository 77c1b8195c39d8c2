/*
 * Qt Test cases that pin down how PackedVersion packs major, minor and build numbers into one
 * 32-bit word, prints and parses its dotted text, and orders versions, plus how buildNumberFromTag
 * reads a build number from a tag. Each slot ending in _data declares columns and adds rows, and
 * the slot of the same name without the suffix reads one row at a time through QFETCH.
 * VELMAR_GUI_TEST_MAIN runs the class, and the included moc output supplies the code behind
 * Q_OBJECT.
 */
#include "PackedVersion.h"
#include "GuiTestMain.h"

class PackedVersionTest : public QObject {
    Q_OBJECT

private slots:
    void fieldsArePackedIntoOneWord();
    void textForm_data();
    void textForm();
    void parsing_data();
    void parsing();
    void orderIsMajorThenMinorThenBuild_data();
    void orderIsMajorThenMinorThenBuild();
    void buildNumberFromTagKeepsDigitsOnly_data();
    void buildNumberFromTagKeepsDigitsOnly();
    void programVersionIs2_4Build1348();
};

void PackedVersionTest::fieldsArePackedIntoOneWord() {
    const PackedVersion version(2, 4, 1348);
    // The layout is major in bits 0–6, minor from bit 7 and build from bit 16, so 2, 4 and 1348
    // give 2 + 512 + 88342528 = 88343042.
    QCOMPARE(version.word(), 2u | (4u << 7) | (1348u << 16));
    QCOMPARE(PackedVersion::fromWord(version.word()), version);

    // The major field is 7 bits wide and signed; the others are unsigned.
    const PackedVersion allOnes = PackedVersion::fromWord(0xFFFFFFFFu);
    QCOMPARE(allOnes.majorNumber(), -1);
    // Minor spans bits 7–15, which is nine bits, so all ones reads 511; build has sixteen bits, so
    // it reads 65535.
    QCOMPARE(allOnes.minorNumber(), 511);
    QCOMPARE(allOnes.buildNumber(), 65535);
    QCOMPARE(PackedVersion(-1, -1, -1).word(), 0xFFFFFFFFu);
    QCOMPARE(PackedVersion(63, 0, 0).majorNumber(), 63);
    // A signed 7-bit field holds −64 to 63, so 64 wraps to −64.
    QCOMPARE(PackedVersion(64, 0, 0).majorNumber(), -64);
    // 512 is 2^9 and 65536 is 2^16, so once they are masked to their field widths no bits remain.
    QCOMPARE(PackedVersion(0, 512, 65536).word(), 0u);
}

void PackedVersionTest::textForm_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("text");
    // Minor is padded to at least two digits but is never cut when it is wider, and major is
    // printed with its sign.
    QTest::newRow("minor padded to two digits") << 2 << 4 << 1348 << "2.04.1348";
    QTest::newRow("two-digit minor") << 3 << 12 << 7 << "3.12.7";
    QTest::newRow("three-digit minor") << 1 << 300 << 0 << "1.300.0";
    QTest::newRow("zero") << 0 << 0 << 0 << "0.00.0";
    QTest::newRow("all ones") << -1 << -1 << -1 << "-1.511.65535";
}

void PackedVersionTest::textForm() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(QString, text);
    const PackedVersion version(major, minor, build);
    QCOMPARE(version.text(), text);
    // Parsing the printed text must give back an equal version, so padding and the sign both
    // survive a round trip.
    QCOMPARE(PackedVersion::parse(version.text()), version);
}

void PackedVersionTest::parsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::newRow("full") << "2.04.1348" << 2 << 4 << 1348;
    QTest::newRow("unpadded minor") << "2.4.1348" << 2 << 4 << 1348;
    // A missing part takes that field's all-ones value, which is why empty text becomes
    // −1.511.65535.
    QTest::newRow("missing build is all ones") << "2.4" << 2 << 4 << 65535;
    QTest::newRow("missing minor and build") << "7" << 7 << 511 << 65535;
    QTest::newRow("empty text is all ones") << "" << -1 << 511 << 65535;
    // A part that is present but is not a number reads 0, not the all-ones default.
    QTest::newRow("part that is no number reads 0") << "3.x.7" << 3 << 0 << 7;
    QTest::newRow("extra parts ignored") << "1.2.3.4" << 1 << 2 << 3;
    // Only the low bits are kept: 130 is 128 + 2 and gives 2, 513 is 512 + 1 and gives 1, and
    // 65537 gives 1.
    QTest::newRow("too wide keeps low bits") << "130.513.65537" << 2 << 1 << 1;
}

void PackedVersionTest::parsing() {
    QFETCH(QString, text);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    const PackedVersion version = PackedVersion::parse(text);
    QCOMPARE(version.majorNumber(), major);
    QCOMPARE(version.minorNumber(), minor);
    QCOMPARE(version.buildNumber(), build);
}

void PackedVersionTest::orderIsMajorThenMinorThenBuild_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "2.04.1348"
                           << "2.04.1348" << 0;
    QTest::newRow("greater build") << "2.04.1349"
                                   << "2.04.1348" << 1;
    QTest::newRow("greater minor") << "2.05.1348"
                                   << "2.04.1348" << 1;
    QTest::newRow("greater major") << "3.04.1348"
                                   << "2.04.1348" << 1;
    QTest::newRow("lower build") << "2.04.1347"
                                 << "2.04.1348" << -1;
    QTest::newRow("greater major outweighs lower minor and build") << "3.00.1"
                                                                   << "2.04.1348" << 1;
    QTest::newRow("lower major outweighs greater build") << "1.09.2000"
                                                         << "2.04.1348" << -1;
    QTest::newRow("greater minor outweighs lower build") << "2.05.0"
                                                         << "2.04.1348" << 1;
    // −1.511.65535 is the word 0xFFFFFFFF, so comparing raw unsigned words would rank it newest;
    // the expected −1 shows that compare reads major as signed.
    QTest::newRow("negative major is oldest") << "-1.511.65535"
                                              << "0.00.0" << -1;
}

void PackedVersionTest::orderIsMajorThenMinorThenBuild() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, order);
    const PackedVersion a = PackedVersion::parse(left);
    const PackedVersion b = PackedVersion::parse(right);
    QCOMPARE(a.compare(b), order);
    // Swapping the operands must negate the result, and the operators below must agree with
    // compare.
    QCOMPARE(b.compare(a), -order);
    QCOMPARE(a < b, order < 0);
    QCOMPARE(a > b, order > 0);
    QCOMPARE(a <= b, order <= 0);
    QCOMPARE(a >= b, order >= 0);
}

void PackedVersionTest::buildNumberFromTagKeepsDigitsOnly_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("build");
    QTest::newRow("modified mark") << "1348M" << 1348;
    QTest::newRow("plain") << "1348" << 1348;
    // Digits are collected wherever they appear and everything else is dropped, so "r12:34x" gives
    // 1234.
    QTest::newRow("digits spread out") << "r12:34x" << 1234;
    // A tag with no digits, or an empty tag, gives 0.
    QTest::newRow("no digits") << "M" << 0;
    QTest::newRow("empty") << "" << 0;
}

void PackedVersionTest::buildNumberFromTagKeepsDigitsOnly() {
    QFETCH(QString, tag);
    QFETCH(int, build);
    QCOMPARE(buildNumberFromTag(tag), build);
}

void PackedVersionTest::programVersionIs2_4Build1348() {
    // The program's own version is fixed at 2.04.1348, both as text and as a value.
    QCOMPARE(PackedVersion::program().text(), QStringLiteral("2.04.1348"));
    QCOMPARE(PackedVersion::program(), PackedVersion(2, 4, 1348));
}

VELMAR_GUI_TEST_MAIN(PackedVersionTest)
#include "PackedVersionTest.moc"
