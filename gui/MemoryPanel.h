#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

class Machine;
class MemoryTable;
class QFrame;
class QTabWidget;
class QToolButton;

// The memory panel: a narrow frame of six buttons that move the view beside
// a tab widget with one MemoryTable per region of the address space.
class MemoryPanel : public QWidget {
    Q_OBJECT

public:
    enum Region { Code, Global, Data, Heap, Stack, regionCount };

    MemoryPanel(QWidget* parent, Machine* machine);

    QFrame* buttonFrame() const { return buttons; }
    QTabWidget* tabWidget() const { return tabs; }
    MemoryTable* table(int region) const { return tables[region]; }
    MemoryTable* currentTable() const;
    QToolButton* button(int which) const { return moveButtons[which]; }

    // The icon for a button's resource path: the image there when the program
    // has one, else a drawn arrow.
    static QIcon navigationIcon(const QString& resourcePath);

public slots:
    void refresh();
    void moveCurrent(int delta);
    // After an object load: the heap break bounds the Data and Heap views.
    void applyHeapBreak();
    void resizeToFont();
    void MemoryTabChanged(int tab);

    void on_UpTopButton_clicked();
    void on_UpBiglButton_clicked();
    void on_UpButton_clicked();
    void on_DownButton_clicked();
    void on_DownBigButton_clicked();
    void on_DownBotButton_clicked();

private:
    void buildButtonFrame();

    Machine* machine;
    QFrame* buttons = nullptr;
    QTabWidget* tabs = nullptr;
    std::array<MemoryTable*, regionCount> tables{};
    std::array<QToolButton*, 6> moveButtons{};
};
