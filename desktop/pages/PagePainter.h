#pragma once
// Draws a page with QPainter onto any device (screen image, printer, PDF) at any scale.
#include "runtime/report/Page.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace trev {

// Draws the page scaled into target (device coordinates); text stays text on PDF devices.
void drawPage(QPainter& painter, const Page& page, const QRectF& target);

// Draws a page (a stored page or a page file) through QSvgRenderer; false when it cannot be rendered.
bool drawPageFile(QPainter& painter, const QString& path, const QRectF& target);

}  // namespace trev
