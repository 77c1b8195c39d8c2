#pragma once

#include <QTableWidget>

#include <array>
#include <cstdint>

class Machine;
class QLineEdit;
class RegEdit;

// A 16-row window onto one region of simulated memory: four editable word
// columns, highest word on the left, and the row's bytes as code-page-437
// characters. Rows whose words are all zero or outside memory are folded.
class MemoryTable : public QTableWidget {
    Q_OBJECT

public:
    static constexpr int tableRows = 16;
    static constexpr int wordColumns = 4;
    static constexpr int charColumn = 4;
    static constexpr int bytesPerRow = 16;
    static constexpr int bigStep = 256;
    static constexpr int home = 0;
    static constexpr int end = -1;

    MemoryTable(QWidget* parent, Machine* machine, uint32_t lowLimit, uint32_t highLimit,
                bool stackFlag);

    uint32_t top() const { return topAddress; }
    uint32_t lowLimit() const { return low; }
    uint32_t highLimit() const { return high; }
    bool followsStack() const { return stackFlag; }
    void setLowLimit(uint32_t address) { low = address; }
    void setHighLimit(uint32_t address) { high = address; }

    RegEdit* wordField(int row, int column) const { return words[row][column]; }
    QLineEdit* charField(int row) const { return chars[row]; }

public slots:
    void refresh();
    // home (0), end (-1), or a step in bytes.
    void move(int delta);
    void setTop(uint32_t address);
    void resizeToFont();

private:
    uint32_t homeAddress() const;
    uint32_t endAddress() const;
    bool rowHasData(uint32_t address) const;
    void refreshCharacters(int row);

    Machine* machine;
    uint32_t low;
    uint32_t high;
    uint32_t topAddress;
    bool stackFlag;
    std::array<std::array<RegEdit*, wordColumns>, tableRows> words{};
    std::array<QLineEdit*, tableRows> chars{};
};
