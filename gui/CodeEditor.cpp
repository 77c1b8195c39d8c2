/*
 * Adds a line-number margin, a highlight on the cursor's line and per-token tooltips to the
 * plain-text source editor. LineNumberArea only reserves its width and forwards painting, while
 * the editor sizes, scrolls and paints it from block geometry. Tooltips come from tokenising the
 * hovered line once and caching each token's end column with its text. Any text change or new
 * architecture drops that cache, so the next hover tokenises again.
 */
#include "CodeEditor.h"

#include "Tokenizer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>

// The margin left of the text; it only paints, the editor does the work.
class LineNumberArea : public QWidget {
public:
    // The margin is a child widget of the editor, so Qt deletes it along with the editor.
    explicit LineNumberArea(CodeEditor* editor) : QWidget(editor), editor(editor) {}

    QSize sizeHint() const override { return QSize(editor->lineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { editor->lineNumberAreaPaintEvent(event); }

private:
    CodeEditor* editor;
};

// Starts with no architecture description; setArchitecture can supply one later.
CodeEditor::CodeEditor(QWidget* parent) : CodeEditor(nullptr, parent) {}

CodeEditor::CodeEditor(const AdfReader* adf, QWidget* parent)
    : QPlainTextEdit(parent), margin(new LineNumberArea(this)),
      currentLineColor(QColor(Qt::yellow).lighter(160)), adf(adf) {
    // The line count sets the margin width, and each viewport update or scroll must also reach the
    // margin. A text edit makes the cached tooltips stale.
    connect(this, &CodeEditor::blockCountChanged, this, &CodeEditor::updateLineNumberAreaWidth);
    connect(this, &CodeEditor::updateRequest, this, &CodeEditor::updateLineNumberArea);
    connect(this, &CodeEditor::cursorPositionChanged, this, &CodeEditor::highlightCurrentLine);
    connect(this, &CodeEditor::textChanged, this, &CodeEditor::invalidateCachedOpData);
    // Tracking on the viewport is needed too, since mouse moves over the text arrive through it.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Reserves the margin before the first layout, so text never starts under it.
    updateLineNumberAreaWidth(0);
    highlightCurrentLine();
}

void CodeEditor::setArchitecture(const AdfReader* architecture) {
    adf = architecture;
    invalidateCachedOpData();
}

QWidget* CodeEditor::lineNumberArea() const {
    return margin;
}

// Counts decimal digits by dividing by ten. For 1234 lines the loop runs for 1234, 123 and 12,
// giving 4 digits, so the width is 4 widths of "9" plus 3.
int CodeEditor::lineNumberAreaWidth() const {
    int digits = 1;
    for (int count = blockCount(); count >= 10; count /= 10)
        ++digits;
    return digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + 3;
}

void CodeEditor::updateLineNumberAreaWidth(int /*newBlockCount*/) {
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void CodeEditor::updateLineNumberArea(const QRect& rect, int dy) {
    // A scroll moves the margin's pixels along with the text. Otherwise only the strip beside the
    // changed rectangle is repainted.
    if (dy)
        margin->scroll(0, dy);
    else
        margin->update(0, rect.y(), margin->width(), rect.height());
    // An update covering the whole viewport also recomputes the reserved width.
    if (rect.contains(viewport()->rect())) updateLineNumberAreaWidth(0);
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    // The base class lays out first; the margin then fills the left edge of the contents area that
    // the viewport margins leave free.
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    margin->setGeometry(QRect(area.left(), area.top(), lineNumberAreaWidth(), area.height()));
}

void CodeEditor::lineNumberAreaPaintEvent(QPaintEvent* event) {
    QPainter painter(margin);
    painter.fillRect(event->rect(), Qt::lightGray);
    painter.setPen(Qt::black);
    QTextBlock block = firstVisibleBlock();
    // Block geometry is in document coordinates, so contentOffset shifts it into viewport
    // coordinates. The loop then walks blocks downward until it passes the bottom of the dirty
    // rectangle.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            // Block numbers start at 0, so the label adds 1.
            painter.drawText(0, top, margin->width(), fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

void CodeEditor::highlightCurrentLine() {
    QList<QTextEdit::ExtraSelection> selections;
    // A read-only editor gets an empty list, which also clears any earlier highlight.
    if (!isReadOnly()) {
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(currentLineColor);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.cursor = textCursor();
        // Without a selection, the full-width format marks the whole line under the caret.
        selection.cursor.clearSelection();
        selections.append(selection);
    }
    setExtraSelections(selections);
}

void CodeEditor::setCursorLineColor(const QColor& color) {
    // An invalid colour is ignored, so the current colour stays.
    if (!color.isValid()) return;
    currentLineColor = color;
    highlightCurrentLine();
}

void CodeEditor::setDefaultTextColor(const QColor& color) {
    if (!color.isValid()) return;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, color);
    setPalette(colours);
}

void CodeEditor::setBackgroundColor(const QColor& color) {
    if (!color.isValid()) return;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void CodeEditor::invalidateCachedOpData() {
    cachedLineStart = -1;
    cachedLineEnd = -1;
    cachedTooltips.clear();
}

void CodeEditor::cacheTooltips(const QTextBlock& block) {
    cachedLineStart = block.position();
    // The length includes the block separator, so the end is one past the last character.
    cachedLineEnd = block.position() + block.length();
    cachedTooltips.clear();
    const QString text = block.text();
    bool opcodeSeen = false;
    // The loop advances only to token.end, so it ends only if each token ends past its start.
    for (int start = 0; start < text.size();) {
        const Token token = tokenize(adf, text, start, opcodeSeen);
        const QString word = text.mid(start, token.end - start);
        QString tooltip;
        if (token.kind == TOpcodeOrMacro)
            tooltip = opcodeTooltip(adf, word);
        else if (token.kind == TPseudocode)
            tooltip = pseudoTooltip(adf, word);
        else
            tooltip = QString::fromLatin1(tokenKindName(token.kind));
        // Entries are appended in column order; tooltipAt relies on this ordering.
        cachedTooltips.append({token.end, tooltip});
        start = token.end;
    }
}

QString CodeEditor::tooltipAt(const QPoint& viewportPosition) {
    const QTextCursor cursor = cursorForPosition(viewportPosition);
    const QTextBlock block = cursor.block();
    if (!block.isValid()) return QString();
    const QRectF line = blockBoundingGeometry(block).translated(contentOffset());
    // Past the last line, cursorForPosition still returns the last block, so the pointer's height
    // is checked against that line.
    if (!line.contains(QPointF(line.left(), viewportPosition.y()))) return QString();
    // The cursor lands between characters; the character under the pointer
    // is the one on whose left half or right half the pointer lies.
    int column = cursor.positionInBlock();
    // If the pointer is left of the caret's centre, the character under it is the previous one.
    // For example, the right half of column 3 gives a cursor at 4, which is decremented to 3.
    if (column > 0 && cursorRect(cursor).center().x() > viewportPosition.x()) --column;
    // Columns at or past the text length, the end-of-line position, have no tooltip.
    if (column >= block.length() - 1) return QString();
    // The line is tokenised again only when its start or end offset differs from the cached line.
    if (block.position() != cachedLineStart || block.position() + block.length() != cachedLineEnd)
        cacheTooltips(block);
    // The first entry whose end exceeds the column wins. With entries ending at 3 and 7, column 5
    // gets the second.
    for (const auto& entry : cachedTooltips)
        if (column < entry.first) return entry.second;
    return QString();
}

void CodeEditor::mouseMoveEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseMoveEvent(event);
    const QString tooltip = tooltipAt(event->pos());
    // An empty tooltip hides any shown one, so moving off a token clears it.
    if (tooltip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tooltip, viewport(), QRect(), tooltipMilliseconds);
}
