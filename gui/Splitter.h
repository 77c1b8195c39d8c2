#pragma once

#include <QSplitter>
#include <QSplitterHandle>

// A splitter handle painted with a linear gradient across its thickness, so
// that the narrow handle reads as a raised bar.
class SplitterHandle : public QSplitterHandle {
    Q_OBJECT

public:
    SplitterHandle(Qt::Orientation orientation, QSplitter* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class Splitter : public QSplitter {
    Q_OBJECT

public:
    explicit Splitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Section index shown at the size its widget asks for (its width across
    // a horizontal splitter, its height down a vertical one); 1 when empty.
    void expandSection(int index);
    void collapseSection(int index);
    int sectionSize(int index) const;

protected:
    QSplitterHandle* createHandle() override;
};
