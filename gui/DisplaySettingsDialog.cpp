/*
 * Builds the display settings dialog as a list of colour rows: one HighlightSettingItem per token
 * kind in kind order, then the cursor-line row, then the background row, so a row's index equals
 * its token kind or cursorLineRow or backgroundRow. A click on a row's button opens the picker
 * through Dialogs; a valid choice repaints the button and emits colorChosen, which the dialog
 * turns into its own change signals and a preferences write. applyTo connects those signals to the
 * highlighter and editor, and restoreDefaults resets every row and emits the defaults while the
 * preferences hold back saving.
 */
#include "DisplaySettingsDialog.h"

#include "CodeEditor.h"
#include "Dialogs.h"
#include "Highlighter.h"
#include "Preferences.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The Rgb components go straight to QColor, which takes each as 0 to 255 with full opacity.
QColor toColor(const Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Each component becomes two lowercase hex digits, zero-padded: red 10, green 255, blue 0 gives
// "background-color:#0aff00;".
QString styleSheetFor(const QColor& color) {
    return QStringLiteral("background-color:#%1%2%3;")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

} // namespace

DisplaySettingItem::DisplaySettingItem(const QString& title, const QString& pickerName,
                                       const QColor& color, QWidget* parent)
    : QWidget(parent), button(new QPushButton(this)), label(new QLabel(title, this)),
      pickerName(pickerName) {
    // The widget's own layout; HighlightSettingItem relies on it being a QHBoxLayout holding
    // button, label and stretch at indexes 0, 1 and 2.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(button);
    layout->addWidget(label);
    layout->addStretch();
    // The colour is stored and painted before the click is connected, and setColor emits nothing,
    // so construction sends no signal.
    setColor(color);
    connect(button, &QPushButton::clicked, this, &DisplaySettingItem::pickColor);
}

void DisplaySettingItem::setColor(const QColor& color) {
    current = color;
    button->setStyleSheet(styleSheetFor(color));
}

QString DisplaySettingItem::title() const {
    return label->text();
}

void DisplaySettingItem::pickColor() {
    // The stored colour seeds the picker, so it opens on the row's present colour.
    const QColor chosen =
        Dialogs::current().color(current, this, QStringLiteral("Pick Color for ") + pickerName);
    // An invalid colour is a cancelled picker: the row keeps its colour and no signal goes out.
    if (!chosen.isValid()) return;
    setColor(chosen);
    emit colorChosen(chosen);
}

// The kind's name serves both as the row title and as the picker's title suffix.
HighlightSettingItem::HighlightSettingItem(TType kind, const DisplayFormat& format, QWidget* parent)
    : DisplaySettingItem(QString::fromLatin1(tokenKindName(kind)),
                         QString::fromLatin1(tokenKindName(kind)), toColor(format.color), parent),
      tokenKind(kind), italic(new QCheckBox(QStringLiteral("Italic"), this)) {
    // Set before the dialog connects to the box, so the initial state reaches no listener.
    italic->setChecked(format.italic);
    // Before the stretch, beside the name.
    static_cast<QHBoxLayout*>(layout())->insertWidget(2, italic);
}

DisplaySettingsDialog::DisplaySettingsDialog(Preferences* preferences, QWidget* parent)
    : QDialog(parent), preferences(preferences), rows(new QListWidget(this)),
      buttons(
          new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::RestoreDefaults, this)) {
    setWindowTitle(QStringLiteral("Display Settings"));
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rows);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &DisplaySettingsDialog::restoreDefaults);

    // Without preferences the rows show the built-in defaults.
    const DisplayFormatTable formats =
        preferences ? preferences->displayFormats() : defaultDisplayFormats();
    // Rows are added in kind order, so row index equals kind; highlightItem and restoreDefaults
    // depend on this.
    for (int kind = 0; kind < tokenKindCount; ++kind) {
        const TType type = static_cast<TType>(kind);
        // Created without a parent; setItemWidget in addRow reparents it into the list.
        auto* item = new HighlightSettingItem(type, formats[kind]);
        // Each lambda captures its kind, so the dialog knows which kind a row's change belongs to.
        connect(item, &DisplaySettingItem::colorChosen, this,
                [this, type](const QColor& color) { formatColorChosen(type, color); });
        connect(item->italicBox(), &QCheckBox::toggled, this,
                [this, type](bool checked) { italicToggled(type, checked); });
        addRow(item);
    }

    const QColor cursorLine =
        preferences ? preferences->cursorLineColor() : QColor(Preferences::defaultCursorLineColor);
    auto* cursorItem =
        new DisplaySettingItem(QStringLiteral("Set Highlight Color for Line At Cursor"),
                               QStringLiteral("Cursor Line Color"), cursorLine);
    connect(cursorItem, &DisplaySettingItem::colorChosen, this,
            &DisplaySettingsDialog::cursorLineColorChosen);
    // Added right after the kind rows, at index cursorLineRow.
    addRow(cursorItem);

    const QColor background = preferences ? preferences->editorBackgroundColor()
                                          : QColor(Preferences::defaultEditorBackgroundColor);
    auto* backgroundItem = new DisplaySettingItem(QStringLiteral("Set Backgound Color"),
                                                  QStringLiteral("Background Color"), background);
    connect(backgroundItem, &DisplaySettingItem::colorChosen, this,
            &DisplaySettingsDialog::backgroundColorChosen);
    // The last row, at index backgroundRow.
    addRow(backgroundItem);
}

void DisplaySettingsDialog::addRow(DisplaySettingItem* item) {
    // Constructing the item with the list as parent appends it at the end.
    auto* row = new QListWidgetItem(rows);
    // The row takes its height from the widget's size hint; without it the list would not size the
    // row to the widget.
    row->setSizeHint(item->sizeHint());
    rows->setItemWidget(row, item);
}

// Out-of-range rows give null, and qobject_cast gives null if the row holds some other widget.
DisplaySettingItem* DisplaySettingsDialog::item(int row) const {
    if (row < 0 || row >= rows->count()) return nullptr;
    return qobject_cast<DisplaySettingItem*>(rows->itemWidget(rows->item(row)));
}

// Limited to kind rows: cursorLineRow and backgroundRow fall outside the range and return null.
HighlightSettingItem* DisplaySettingsDialog::highlightItem(int kind) const {
    if (kind < 0 || kind >= tokenKindCount) return nullptr;
    return qobject_cast<HighlightSettingItem*>(item(kind));
}

// Connections are added, not replaced: each call adds one more delivery to the given targets.
void DisplaySettingsDialog::applyTo(Highlighter* highlighter, CodeEditor* editor) {
    if (highlighter) {
        connect(this, &DisplaySettingsDialog::setFormatColor, highlighter,
                &Highlighter::setFormatColor);
        connect(this, &DisplaySettingsDialog::setFormatBold, highlighter,
                &Highlighter::setFormatBold);
        connect(this, &DisplaySettingsDialog::setFormatItalic, highlighter,
                &Highlighter::setFormatItalic);
    }
    if (editor) {
        connect(this, &DisplaySettingsDialog::setDefaultTextColor, editor,
                &CodeEditor::setDefaultTextColor);
        connect(this, &DisplaySettingsDialog::setBackgroundColor, editor,
                &CodeEditor::setBackgroundColor);
        connect(this, &DisplaySettingsDialog::setCursorLineColor, editor,
                &CodeEditor::setCursorLineColor);
    }
}

// The preferences are written here as well as by the highlighter, so the
// dialog saves the user's choice even when nothing is connected to it.
void DisplaySettingsDialog::formatColorChosen(TType kind, const QColor& color) {
    emit setFormatColor(kind, color);
    // The default kind's colour is also the editor's plain text colour.
    if (kind == TDefault) emit setDefaultTextColor(color);
    if (preferences) preferences->setFormatColor(kind, color);
}

void DisplaySettingsDialog::italicToggled(TType kind, bool italic) {
    // Reached only from the row's own checkbox; restoreDefaults blocks that box's signal and emits
    // directly.
    emit setFormatItalic(kind, italic);
    if (preferences) preferences->setFormatItalic(kind, italic);
}

void DisplaySettingsDialog::cursorLineColorChosen(const QColor& color) {
    emit setCursorLineColor(color);
    if (preferences) preferences->setCursorLineColor(color);
}

void DisplaySettingsDialog::backgroundColorChosen(const QColor& color) {
    emit setBackgroundColor(color);
    if (preferences) preferences->setEditorBackgroundColor(color);
}

void DisplaySettingsDialog::restoreDefaults() {
    // While restoring, the listeners change the preferences without saving;
    // the file is written once at the end.
    if (preferences) preferences->setRestoring(true);
    // Taken from the built-in table, not the preferences, so the result doesn't depend on what was
    // saved.
    const DisplayFormatTable defaults = defaultDisplayFormats();
    for (int kind = 0; kind < tokenKindCount; ++kind) {
        const TType type = static_cast<TType>(kind);
        const DisplayFormat& format = defaults[kind];
        // Never null here: the constructor made one highlight row per kind, in this order.
        HighlightSettingItem* row = highlightItem(kind);
        // setColor only repaints; listeners learn of the change through the emits below, which go
        // out whether or not the colour differed.
        row->setColor(toColor(format.color));
        {
            // The box's own signal would emit a second italic change.
            const QSignalBlocker quiet(row->italicBox());
            row->italicBox()->setChecked(format.italic);
        }
        // Bold is sent too, though no row shows it, so a stored bold is reset with the rest.
        emit setFormatBold(type, format.bold);
        emit setFormatItalic(type, format.italic);
        emit setFormatColor(type, toColor(format.color));
        if (type == TDefault) emit setDefaultTextColor(toColor(format.color));
    }
    const QColor background(Preferences::defaultEditorBackgroundColor);
    const QColor cursorLine(Preferences::defaultCursorLineColor);
    // item() is indexed by row; these constants match the order in which the constructor added the
    // two rows.
    item(backgroundRow)->setColor(background);
    item(cursorLineRow)->setColor(cursorLine);
    emit setBackgroundColor(background);
    emit setCursorLineColor(cursorLine);
    // With null preferences the rows and listeners are still reset, and nothing is saved.
    if (preferences) {
        preferences->setRestoring(false);
        preferences->restoreDisplayDefaults();
    }
}
