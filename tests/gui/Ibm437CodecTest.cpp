/*
 * Checks the code page 437 codec that ibm437Codec returns. It covers: all 256 bytes decode to
 * distinct characters and encode back; single bytes map to listed code points in both directions;
 * Qt's registry finds the codec by name, alias and MIB number; characters outside the table are
 * replaced. It also checks that QTextStream and readIbm437Text read and write through the codec.
 * initTestCase fetches the codec once, and every test uses the shared pointer in codec.
 */
#include "Ibm437Codec.h"
#include "GuiTestMain.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QSet>
#include <QTextStream>

class Ibm437CodecTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyByteRoundTrips();
    void knownGlyphs_data();
    void knownGlyphs();
    void foundByNameAliasAndMib_data();
    void foundByNameAliasAndMib();
    void unmappedCharactersBecomeSpaceOrNull();
    void surrogatePairIsOneCharacterEvenWhenSplit();
    void textStreamsReadAndWriteThroughTheCodec();
    void textFilesReadAsLinesJoinedByNewlines();

private:
    // Null until initTestCase runs, which Qt Test does before any test function.
    QTextCodec* codec = nullptr;
};

void Ibm437CodecTest::initTestCase() {
    codec = ibm437Codec();
    QVERIFY(codec);
    // A second call must return the same pointer, because foundByNameAliasAndMib compares the
    // registry's answers with this pointer.
    QCOMPARE(ibm437Codec(), codec);
}

void Ibm437CodecTest::everyByteRoundTrips() {
    QByteArray allBytes;
    for (int byte = 0; byte < 256; ++byte)
        allBytes.append(static_cast<char>(byte));

    // toUnicode must give exactly one QChar per byte, and each must equal the table entry
    // IBM437::unicodeOf returns.
    const QString text = codec->toUnicode(allBytes);
    QCOMPARE(text.size(), 256);
    QSet<QChar> distinct;
    for (int byte = 0; byte < 256; ++byte) {
        QCOMPARE(text.at(byte), IBM437::unicodeOf(static_cast<unsigned char>(byte)));
        distinct.insert(text.at(byte));
    }
    // 256 distinct characters prove the mapping is one-to-one, which is what lets fromUnicode give
    // back the original bytes.
    QCOMPARE(distinct.size(), 256);
    QCOMPARE(codec->fromUnicode(text), allBytes);
}

void Ibm437CodecTest::knownGlyphs_data() {
    // Rows cover control bytes that keep their control meaning, control bytes shown as glyphs,
    // printable ASCII, the top half, and the two bytes whose Greek letters differ from
    // similar-looking Latin-1 characters.
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("NUL stays") << 0x00 << 0x0000;
    QTest::newRow("smiling face") << 0x01 << 0x263A;
    QTest::newRow("spade") << 0x06 << 0x2660;
    QTest::newRow("bell stays a control") << 0x07 << 0x0007;
    QTest::newRow("tab") << 0x09 << 0x0009;
    QTest::newRow("line feed") << 0x0A << 0x000A;
    QTest::newRow("carriage return") << 0x0D << 0x000D;
    QTest::newRow("shift out stays") << 0x0E << 0x000E;
    QTest::newRow("sun") << 0x0F << 0x263C;
    QTest::newRow("escape is left arrow") << 0x1B << 0x2190;
    QTest::newRow("down triangle") << 0x1F << 0x25BC;
    QTest::newRow("space") << 0x20 << 0x0020;
    QTest::newRow("tilde") << 0x7E << 0x007E;
    QTest::newRow("house") << 0x7F << 0x2302;
    QTest::newRow("C cedilla") << 0x80 << 0x00C7;
    QTest::newRow("peseta") << 0x9E << 0x20A7;
    QTest::newRow("light shade") << 0xB0 << 0x2591;
    QTest::newRow("box corner") << 0xDA << 0x250C;
    QTest::newRow("alpha") << 0xE0 << 0x03B1;
    QTest::newRow("beta, not sharp s") << 0xE1 << 0x03B2;
    QTest::newRow("Greek mu, not micro sign") << 0xE6 << 0x03BC;
    QTest::newRow("square") << 0xFE << 0x25A0;
    QTest::newRow("no-break space") << 0xFF << 0x00A0;
}

void Ibm437CodecTest::knownGlyphs() {
    QFETCH(int, byte);
    QFETCH(int, unicode);
    const QByteArray bytes(1, static_cast<char>(byte));
    // Each row is checked both ways, so a byte that decodes right but encodes to some other byte
    // still fails.
    QCOMPARE(codec->toUnicode(bytes), QString(QChar(unicode)));
    QCOMPARE(codec->fromUnicode(QString(QChar(unicode))), bytes);
}

void Ibm437CodecTest::foundByNameAliasAndMib_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("name") << QByteArray("IBM 437");
    QTest::newRow("name without blank") << QByteArray("IBM437");
    QTest::newRow("cp437") << QByteArray("cp437");
    QTest::newRow("upper-case alias") << QByteArray("CP437");
    QTest::newRow("437") << QByteArray("437");
    QTest::newRow("csPC8CodePage437") << QByteArray("csPC8CodePage437");
}

void Ibm437CodecTest::foundByNameAliasAndMib() {
    QFETCH(QByteArray, name);
    // The rows show that lookup ignores the blank in the name and the case of an alias.
    QCOMPARE(QTextCodec::codecForName(name), codec);
    // The MIB lookup and the name, alias order and MIB checks do not depend on the row, so they
    // repeat unchanged for each one.
    QCOMPARE(QTextCodec::codecForMib(2011), codec);
    QCOMPARE(codec->name(), QByteArray("IBM 437"));
    QCOMPARE(codec->aliases(), QList<QByteArray>({"cp437", "437", "csPC8CodePage437"}));
    QCOMPARE(codec->mibEnum(), 2011);
}

void Ibm437CodecTest::unmappedCharactersBecomeSpaceOrNull() {
    // U+00DF and U+00B5 are not in this table: 0xE1 and 0xE6 are Greek here.
    const QString text = QStringLiteral("a\u20ACb\u00DF\u00B5\u0001c");

    QTextCodec::ConverterState spaces;
    // Four of the seven characters have no byte, including U+0001, because byte 0x01 decodes to a
    // glyph. With a plain state each becomes a space, giving "a b   c", and invalidChars counts
    // all 4.
    QCOMPARE(codec->fromUnicode(text.constData(), text.size(), &spaces), QByteArray("a b   c"));
    QCOMPARE(spaces.invalidChars, 4);

    // The overload without a state replaces invalid characters the same way.
    QCOMPARE(codec->fromUnicode(text), QByteArray("a b   c"));

    // With ConvertInvalidToNull each invalid character becomes a zero byte. The expected array is
    // built with an explicit length of 7 because the literal holds embedded NULs.
    QTextCodec::ConverterState nulls(QTextCodec::ConvertInvalidToNull);
    QCOMPARE(codec->fromUnicode(text.constData(), text.size(), &nulls),
             QByteArray("a\0b\0\0\0c", 7));
    QCOMPARE(nulls.invalidChars, 4);
}

void Ibm437CodecTest::surrogatePairIsOneCharacterEvenWhenSplit() {
    // The emoji takes two UTF-16 units, so the string has size 4. It still encodes as a single
    // space.
    const QString grin = QString::fromUcs4(U"x\U0001F600y");
    QCOMPARE(grin.size(), 4);
    QCOMPARE(codec->fromUnicode(grin), QByteArray("x y"));

    QTextCodec::ConverterState state;
    // Splitting the call between the two surrogates leaves the high one pending in state. The
    // second call then completes the pair, giving one space and one invalid character in total.
    QByteArray bytes = codec->fromUnicode(grin.constData(), 2, &state);
    bytes += codec->fromUnicode(grin.constData() + 2, 2, &state);
    QCOMPARE(bytes, QByteArray("x y"));
    QCOMPARE(state.invalidChars, 1);

    // A lone low surrogate is one invalid character of its own.
    const QString lone = QString(QChar(0xDC00)) + QLatin1Char('z');
    // An unpaired low surrogate is replaced by one space of its own and does not swallow the z
    // after it.
    QCOMPARE(codec->fromUnicode(lone), QByteArray(" z"));
}

void Ibm437CodecTest::textStreamsReadAndWriteThroughTheCodec() {
    const QString source = QStringLiteral("main:\t# \u2554\u2550\u2557 \u03B2=\u00E9\n"
                                          "\tli $v0, 10\n");
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly | QIODevice::Text));
    {
        // The stream writes into the buffer at the latest when it is destroyed. The inner scope
        // makes sure that has happened before the buffer is closed and its bytes compared.
        QTextStream out(&buffer);
        out.setCodec(codec);
        out << source;
    }
    buffer.close();
    // ASCII passes through unchanged, and each of the five non-ASCII characters becomes exactly
    // one byte.
    QCOMPARE(buffer.data(), QByteArray("main:\t# \xC9\xCD\xBB \xE1=\x82\n\tli $v0, 10\n"));

    // QBuffer keeps its data after close, so reopening for reading decodes the same bytes back to
    // the original string.
    QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&buffer);
    in.setCodec(codec);
    QCOMPARE(in.readAll(), source);
}

void Ibm437CodecTest::textFilesReadAsLinesJoinedByNewlines() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("dos.asm");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Lines end in CRLF, including a final CRLF after the last line.
    file.write("# \xE1\xE6\r\n\tli $v0, 10\r\n");
    file.close();

    QString text = QStringLiteral("kept");
    QVERIFY(readIbm437Text(path, text));
    // The carriage returns are gone, lines are joined by single newlines, and the final line
    // ending leaves no trailing newline.
    QCOMPARE(text, QStringLiteral("# \u03B2\u03BC\n\tli $v0, 10"));

    text = QStringLiteral("kept");
    // On a file that cannot be read, readIbm437Text returns false and leaves the output string
    // exactly as it was.
    QVERIFY(!readIbm437Text(dir.filePath("missing.asm"), text));
    QCOMPARE(text, QStringLiteral("kept"));
}

VELMAR_GUI_TEST_MAIN(Ibm437CodecTest)
#include "Ibm437CodecTest.moc"
