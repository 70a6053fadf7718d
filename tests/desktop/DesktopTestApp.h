#pragma once
#include <QApplication>
#include <functional>

namespace trev::test {
// The one QApplication of the test program (offscreen), made on first use.
QApplication& app();
// Runs the GUI event loop until pred() holds or timeoutMs passes; returns pred().
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 3000);
}  // namespace trev::test
