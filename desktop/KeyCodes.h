#pragma once

class QKeyEvent;

namespace trev {

// Key codes as the program knows them: virtual-key number + 256 Shift + 512 Ctrl + 1024 Alt.
class KeyCodes {
 public:
  // 0 for keys the program has no code for (modifiers alone, unknown keys).
  static int fromEvent(const QKeyEvent* event);
};

}  // namespace trev
