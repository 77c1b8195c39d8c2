#include "SimulationLink.h"

#include <QDebug>

SimulationLink::SimulationLink() : name(QStringLiteral("new.asm")) {}

SimulationLink::~SimulationLink() = default;

void SimulationLink::start() {}

QString SimulationLink::programName() const {
    return name;
}
void SimulationLink::setProgramName(const QString& newName) {
    name = newName;
}
bool SimulationLink::codeLoaded() const {
    return loaded;
}
void SimulationLink::setCodeLoaded(bool on) {
    loaded = on;
}
void SimulationLink::setDelayedBranches(bool on) {
    delayed = on;
}
bool SimulationLink::pauseRequested() const {
    return paused;
}
void SimulationLink::requestPause() {
    paused = true;
}
void SimulationLink::clearMachine() {
    loaded = false;
}

int SimulationLink::loadObject(const QString& path) {
    qWarning() << "no object loader yet to load" << path;
    return -1;
}

uint32_t SimulationLink::heapBreak() const {
    return 0;
}
