#pragma once

#include <QWidget>

#include <array>

class BaseComboBox;
class DoubleCheckBox;
class Machine;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QTabWidget;
class RegEdit;

// The register column: a header frame with PC, INST, Hi and Lo above a tab
// widget with the "Integer", "Floating Point" and "CoProc 0" pages. The main
// window may place the panel as a whole or take its header frame and tab
// widget into its own layout.
class RegisterPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int registerCount = 32;
    static constexpr int headerCount = 4;

    RegisterPanel(QWidget* parent, Machine* machine);

    QFrame* headerFrame() const { return header; }
    QTabWidget* tabWidget() const { return tabs; }

    RegEdit* integerField(int reg) const { return integerFields[reg]; }
    RegEdit* floatField(int reg) const { return floatFields[reg]; }
    RegEdit* cp0Field(int reg) const { return cp0Fields[reg]; }
    // 0 PC, 1 INST, 2 Hi, 3 Lo.
    RegEdit* headerField(int which) const { return headerFields[which]; }
    QLabel* floatLabel(int reg) const { return floatLabels[reg]; }
    QLabel* cp0Label(int reg) const { return cp0Labels[reg]; }
    BaseComboBox* baseComboBox(int reg) const { return baseBoxes[reg]; }
    QComboBox* baseProtoComboBox() const { return protoBox; }
    DoubleCheckBox* doubleCheckBox(int evenRegister) const { return pairBoxes[evenRegister / 2]; }
    QCheckBox* allDoubleCheckBox() const { return allDouble; }
    QCheckBox* hexCheckBox() const { return hexFloats; }

    // The display names of the coprocessor-0 registers, eight characters wide.
    static const char* const cp0Names[registerCount];
    static const char* const integerNames[registerCount];

public slots:
    // The register part of the periodic refresh: every integer, floating-point
    // and coprocessor-0 field and the four header fields.
    void refresh();
    // After an object load.
    void refreshPcAndInst();

    void comboBox_activated(int index);
    void baseProtoComboBox_activated(int index);
    void hex_checkBox_toggled(bool checked);
    void doub_checkBox_toggled(bool checked);
    void setDoubleDisplay(int evenRegister, bool on);

private:
    QWidget* buildIntegerPage();
    QWidget* buildFloatPage();
    QWidget* buildCp0Page();
    void buildHeader();

    Machine* machine;
    QFrame* header = nullptr;
    QTabWidget* tabs = nullptr;
    std::array<RegEdit*, registerCount> integerFields{};
    std::array<RegEdit*, registerCount> floatFields{};
    std::array<RegEdit*, registerCount> cp0Fields{};
    std::array<RegEdit*, headerCount> headerFields{};
    std::array<QLabel*, registerCount> floatLabels{};
    std::array<QLabel*, registerCount> cp0Labels{};
    std::array<BaseComboBox*, registerCount> baseBoxes{};
    std::array<DoubleCheckBox*, registerCount / 2> pairBoxes{};
    QComboBox* protoBox = nullptr;
    QCheckBox* allDouble = nullptr;
    QCheckBox* hexFloats = nullptr;
};
