// The program's icon: a quill over a page of procedure lines.
#pragma once

#include <QImage>

namespace drawart {

// Drawn for the given size, not scaled from another size.
QImage DrawAppIcon(int size);

}  // namespace drawart
