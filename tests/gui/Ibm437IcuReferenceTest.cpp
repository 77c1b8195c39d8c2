#include "GuiTestMain.h"
#include "Ibm437Codec.h"

// Checks the code page 437 table against ICU's. Qt hands out the codec that
// was registered first for a name, so ICU's must be fetched before ours
// exists; that is why this check runs in a process of its own.
class Ibm437IcuReferenceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sharedBytesMatchIcu();

private:
    QTextCodec* icu = nullptr;
    QTextCodec* codec = nullptr;
};

void Ibm437IcuReferenceTest::initTestCase() {
    icu = QTextCodec::codecForName("ibm-437_P100-1995");
    codec = ibm437Codec();
    if (!icu || icu == codec) QSKIP("Qt was built without ICU's code page 437");
}

void Ibm437IcuReferenceTest::sharedBytesMatchIcu() {
    for (int byte = 0x20; byte < 0x100; ++byte) {
        if (byte == 0x7F || byte == 0xE1 || byte == 0xE6)
            continue; // where this table has glyphs of its own
        const QByteArray bytes(1, static_cast<char>(byte));
        QVERIFY2(codec->toUnicode(bytes) == icu->toUnicode(bytes),
                 qPrintable(QStringLiteral("byte 0x%1").arg(byte, 2, 16)));
    }
}

VELMAR_GUI_TEST_MAIN(Ibm437IcuReferenceTest)
#include "Ibm437IcuReferenceTest.moc"
