#pragma once

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

// The key codes the device registers hold are Windows virtual-key codes.
// Toolkits without them (X11, Wayland, the offscreen platform) get the code
// from the toolkit's key code through this map.
namespace ConsoleKeyMap {

// Code stored for a key the map does not list.
constexpr quint16 unknownKey = 0xFFFF;

// The virtual-key code of a toolkit key code (Qt::Key).
quint16 virtualKeyCode(int toolkitKey);

// The code of a key event: the native virtual-key code where the platform
// has one, else the map above.
quint16 virtualKeyCode(const QKeyEvent& event);

// Shift 1, Alt 2, Ctrl 4, added as held.
int modifierCode(Qt::KeyboardModifiers modifiers);

} // namespace ConsoleKeyMap
