/*
 * Paints splitter handles with a gradient across their thickness, and adds helpers that read,
 * enlarge or empty one section by index. expandSection and collapseSection each rewrite the whole
 * sizes() list and hand it back through setSizes, so the other sections absorb the change.
 */
#include "Splitter.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

SplitterHandle::SplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent) {}

void SplitterHandle::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The gradient runs across the handle's thickness: left to right for the
    // vertical bar between side-by-side panes, top to bottom otherwise.
    QLinearGradient gradient;
    if (orientation() == Qt::Horizontal) {
        gradient.setStart(rect().left(), rect().center().y());
        gradient.setFinalStop(rect().right(), rect().center().y());
    } else {
        gradient.setStart(rect().center().x(), rect().top());
        gradient.setFinalStop(rect().center().x(), rect().bottom());
    }
    // Only the region being repainted is filled, but the gradient spans the whole handle rect, so
    // a partial repaint matches the rest.
    painter.fillRect(event->rect(), QBrush(gradient));
}

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

QSplitterHandle* Splitter::createHandle() {
    return new SplitterHandle(orientation(), this);
}

int Splitter::sectionSize(int index) const {
    const QList<int> all = sizes();
    // An index outside the sections reads as 0 rather than failing.
    return index >= 0 && index < all.size() ? all[index] : 0;
}

void Splitter::expandSection(int index) {
    QList<int> all = sizes();
    if (index < 0 || index >= all.size()) return;
    const QWidget* section = widget(index);
    int wanted = 1;
    if (section)
        wanted = orientation() == Qt::Horizontal ? section->sizeHint().width()
                                                 : section->sizeHint().height();
    // An invalid size hint is (-1, -1), so a widget without one still gets a single pixel.
    wanted = qMax(wanted, 1);
    int total = 0;
    for (int size : all)
        total += size;
    const int others = total - all[index];
    all[index] = wanted;
    // Take the room from the other sections in proportion, so the splitter
    // keeps its overall size.
    if (others > 0 && total > wanted) {
        const int room = total - wanted;
        // Example: sizes 100, 200 and 300 with 150 wanted for section 0 give a total of 600,
        // others 500 and room 450, so sections 1 and 2 become 180 and 270. Integer division can
        // leave the total a pixel or two short.
        for (int i = 0; i < all.size(); ++i)
            if (i != index) all[i] = all[i] * room / others;
    }
    setSizes(all);
}

void Splitter::collapseSection(int index) {
    QList<int> all = sizes();
    if (index < 0 || index >= all.size()) return;
    int freed = all[index];
    all[index] = 0;
    // The freed length goes whole to the first other section. With a single section there is none
    // to receive it, so the splitter ends up with all zeros.
    for (int i = 0; i < all.size() && freed; ++i)
        if (i != index) {
            all[i] += freed;
            freed = 0;
        }
    setSizes(all);
}
