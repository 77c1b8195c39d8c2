#pragma once

#include <QTextCodec>

// The IBM PC character set (code page 437) used for every source, listing and
// log file and for the character columns of the memory panel and console.
// Bytes 0x01..0x06, 0x0F..0x1F and 0x7F show their PC glyphs instead of
// control characters, and 0xE1 and 0xE6 are the Greek beta and mu.
//
// Constructing one registers it with Qt, which then owns it and finds it by
// name, alias or MIB number; ibm437Codec() gives the process's shared one.
class IBM437 : public QTextCodec {
public:
    IBM437() = default;

    QByteArray name() const override;
    QList<QByteArray> aliases() const override;
    int mibEnum() const override;

    static QChar unicodeOf(unsigned char byte);

protected:
    QString convertToUnicode(const char* input, int length, ConverterState* state) const override;
    // A character outside the table becomes a space, or a zero byte when the
    // state asks for invalid characters to be converted to null; a surrogate
    // pair counts as one character.
    QByteArray convertFromUnicode(const QChar* input, int length,
                                  ConverterState* state) const override;
};

// Creates the codec on first use; later calls return the same one. Call it at
// start-up, before any code page 437 name is looked up: Qt hands out the codec
// registered first for a name, and would otherwise keep ICU's table, whose
// 0xE1 and 0xE6 differ.
IBM437* ibm437Codec();

// Reads a code-page-437 text file into `text`, its lines joined by '\n'
// whatever line ends the file used. False when the file cannot be opened.
bool readIbm437Text(const QString& path, QString& text);
