#pragma once

#include "TokenKinds.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>

class AdfReader;
class Preferences;

// Colours a source document line by line with the token kinds of tokenize().
// The colours and styles come from the preferences (or the built-in table when
// there are none) and are changed live by the display settings.
class Highlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    // Neither the preferences nor the architecture description are owned;
    // both must outlive the highlighter. Either may be null.
    Highlighter(QTextDocument* document, Preferences* preferences, const AdfReader* adf);

    DisplayFormat displayFormat(int kind) const;
    QTextCharFormat charFormat(int kind) const;

public slots:
    // Each changes one kind, re-colours the whole document and saves the
    // preferences.
    void setFormatColor(TType kind, const QColor& color);
    void setFormatBold(TType kind, bool bold);
    void setFormatItalic(TType kind, bool isItalic);

protected:
    void highlightBlock(const QString& text) override;

private:
    static bool isKind(int kind) { return kind >= 0 && kind < tokenKindCount; }
    void buildFormat(int kind);
    // Re-highlights the whole document without reporting it as an edit.
    void recolour();

    Preferences* preferences;
    const AdfReader* adf;
    DisplayFormatTable formats;
    std::array<QTextCharFormat, tokenKindCount> charFormats;
};
