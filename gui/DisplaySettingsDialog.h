#pragma once

#include "TokenKinds.h"

#include <QColor>
#include <QDialog>
#include <QWidget>

class CodeEditor;
class Highlighter;
class Preferences;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPushButton;

// One row of the display settings: a button painted in the row's colour that
// opens the colour picker, and the row's title.
class DisplaySettingItem : public QWidget {
    Q_OBJECT

public:
    // pickerName follows "Pick Color for " in the picker's title.
    DisplaySettingItem(const QString& title, const QString& pickerName, const QColor& color,
                       QWidget* parent = nullptr);

    QColor color() const { return current; }
    // Repaints the button; emits nothing.
    void setColor(const QColor& color);
    QPushButton* colorButton() const { return button; }
    QString title() const;

signals:
    // A valid colour was picked.
    void colorChosen(const QColor& color);

public slots:
    void pickColor();

protected:
    QPushButton* button;
    QLabel* label;
    QString pickerName;
    QColor current;
};

// The row of one token kind: the colour button, the kind's name and an
// "Italic" box. Bold has no control: it is kept as stored.
class HighlightSettingItem : public DisplaySettingItem {
    Q_OBJECT

public:
    HighlightSettingItem(TType kind, const DisplayFormat& format, QWidget* parent = nullptr);

    TType kind() const { return tokenKind; }
    QCheckBox* italicBox() const { return italic; }

private:
    TType tokenKind;
    QCheckBox* italic;
};

// Edits the highlighter's colours and styles, the editor's background and the
// colour of the line at the cursor. Every change is applied at once through
// the signals and saved to the preferences.
class DisplaySettingsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int cursorLineRow = tokenKindCount;
    static constexpr int backgroundRow = tokenKindCount + 1;
    static constexpr int rowCount = tokenKindCount + 2;

    // The preferences are not owned and may be null (nothing is saved then).
    explicit DisplaySettingsDialog(Preferences* preferences, QWidget* parent = nullptr);

    // Connects the signals to the highlighter and the editor; either may be null.
    void applyTo(Highlighter* highlighter, CodeEditor* editor);

    QListWidget* list() const { return rows; }
    QDialogButtonBox* buttonBox() const { return buttons; }
    DisplaySettingItem* item(int row) const;
    HighlightSettingItem* highlightItem(int kind) const;

signals:
    void setFormatColor(TType kind, const QColor& color);
    void setFormatBold(TType kind, bool bold);
    void setFormatItalic(TType kind, bool italic);
    void setDefaultTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setCursorLineColor(const QColor& color);

public slots:
    void restoreDefaults();

private:
    void addRow(DisplaySettingItem* item);
    void formatColorChosen(TType kind, const QColor& color);
    void italicToggled(TType kind, bool italic);
    void cursorLineColorChosen(const QColor& color);
    void backgroundColorChosen(const QColor& color);

    Preferences* preferences;
    QListWidget* rows;
    QDialogButtonBox* buttons;
};
