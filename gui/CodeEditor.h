#pragma once

#include <QColor>
#include <QPair>
#include <QPlainTextEdit>
#include <QVector>

class AdfReader;
class LineNumberArea;

// The source editor: a plain-text editor with a line-number margin, the line
// at the cursor marked in colour, and tooltips that name the token under the
// mouse (with operand forms and descriptions for mnemonics and directives).
class CodeEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int tooltipMilliseconds = 5000;

    explicit CodeEditor(QWidget* parent = nullptr);
    // The architecture description is not owned and must outlive the editor.
    explicit CodeEditor(const AdfReader* adf, QWidget* parent = nullptr);

    void setArchitecture(const AdfReader* adf);

    // Decimal digits of the line count times the width of "9", plus 3 pixels.
    int lineNumberAreaWidth() const;
    QWidget* lineNumberArea() const;
    void lineNumberAreaPaintEvent(QPaintEvent* event);

    QColor cursorLineColor() const { return currentLineColor; }

    // The tooltip for a point of the viewport: empty outside the text of a
    // line. Tokenises the line only when it is not the one last asked about.
    QString tooltipAt(const QPoint& viewportPosition);

public slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void updateLineNumberArea(const QRect& rect, int dy);
    void highlightCurrentLine();
    void invalidateCachedOpData();
    void setCursorLineColor(const QColor& color);
    // The editor's own colours, for the display settings.
    void setDefaultTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void cacheTooltips(const QTextBlock& block);

    LineNumberArea* margin;
    QColor currentLineColor;
    const AdfReader* adf = nullptr;
    // The line whose tooltips are cached, as document offsets; -1 when none.
    int cachedLineStart = -1;
    int cachedLineEnd = -1;
    QVector<QPair<int, QString>> cachedTooltips; // (end column, text), in column order
};
