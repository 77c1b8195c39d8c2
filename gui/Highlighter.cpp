#include "Highlighter.h"

#include "Preferences.h"
#include "Tokenizer.h"

#include <QSignalBlocker>
#include <QTextDocument>

Highlighter::Highlighter(QTextDocument* document, Preferences* preferences, const AdfReader* adf)
    : QSyntaxHighlighter(document), preferences(preferences), adf(adf),
      formats(preferences ? preferences->displayFormats() : defaultDisplayFormats()) {
    for (int kind = 0; kind < tokenKindCount; ++kind)
        buildFormat(kind);
}

DisplayFormat Highlighter::displayFormat(int kind) const {
    return formats[isKind(kind) ? kind : TDefault];
}

QTextCharFormat Highlighter::charFormat(int kind) const {
    return charFormats[isKind(kind) ? kind : TDefault];
}

// Bold is kept and saved but never drawn: a bold token would be wider than
// its neighbours and break the alignment of columns in a fixed-pitch font.
void Highlighter::buildFormat(int kind) {
    const DisplayFormat& format = formats[kind];
    QTextCharFormat& charFormat = charFormats[kind];
    charFormat = QTextCharFormat();
    charFormat.setForeground(QColor(format.color.red, format.color.green, format.color.blue));
    charFormat.setFontWeight(QFont::Normal);
    charFormat.setFontItalic(format.italic);
}

void Highlighter::setFormatColor(TType kind, const QColor& color) {
    if (!isKind(kind) || !color.isValid()) return;
    formats[kind].color = Rgb{color.red(), color.green(), color.blue()};
    buildFormat(kind);
    recolour();
    if (preferences) preferences->setFormatColor(kind, color);
}

void Highlighter::setFormatBold(TType kind, bool bold) {
    if (!isKind(kind)) return;
    formats[kind].bold = bold;
    buildFormat(kind);
    recolour();
    if (preferences) preferences->setFormatBold(kind, bold);
}

void Highlighter::setFormatItalic(TType kind, bool isItalic) {
    if (!isKind(kind)) return;
    formats[kind].italic = isItalic;
    buildFormat(kind);
    recolour();
    if (preferences) preferences->setFormatItalic(kind, isItalic);
}

// A re-highlight changes only formats, yet the document reports it as a
// change of its contents, and the editor passes that on as textChanged(): the
// window would take a new colour for an edit of the source. The document's
// signals are held back meanwhile; the layout repaints without them.
void Highlighter::recolour() {
    QTextDocument* text = document();
    if (!text) return;
    const QSignalBlocker quiet(text);
    rehighlight();
}

void Highlighter::highlightBlock(const QString& text) {
    bool opcodeSeen = false;
    int start = 0;
    while (start < text.size()) {
        const Token token = tokenize(adf, text, start, opcodeSeen);
        setFormat(start, token.end - start, charFormats[token.kind]);
        start = token.end;
    }
}
