// The pictures on the button faces, each drawn into an 18 x 18 pixel box.
#pragma once

#include <QPainter>
#include <QPoint>

namespace drawart {

constexpr int PictureSize = 18;

using PictureFunction = void (*)(QPainter& painter, QPoint topLeft);

void DrawOpenDoor(QPainter& painter, QPoint topLeft);
void DrawColourDiscs(QPainter& painter, QPoint topLeft);
void DrawRunner(QPainter& painter, QPoint topLeft);
void DrawEye(QPainter& painter, QPoint topLeft);
void DrawDownArrow(QPainter& painter, QPoint topLeft);
void DrawCheckMark(QPainter& painter, QPoint topLeft);
void DrawCross(QPainter& painter, QPoint topLeft);
void DrawQuestionMark(QPainter& painter, QPoint topLeft);

}  // namespace drawart
