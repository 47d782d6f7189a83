// Which faces exist: a button with window id N has faces N + 1000 (normal),
// N + 3000 (pressed) and N + 5000 (focused).
#pragma once

#include "pictures.h"

#include <QList>
#include <QString>

namespace drawart {

enum class FaceOwner { Program, Library };

struct FaceDesign {
    int buttonId;
    PictureFunction picture;
    QString label;  // "~" marks the mnemonic letter
    FaceOwner owner;
};

const QList<FaceDesign>& FaceDesigns();

}  // namespace drawart
