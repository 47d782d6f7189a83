// The three pictures of a BorBtn with window id N: bitmaps N + 1000 (normal),
// N + 3000 (pressed) and N + 5000 (focused).
#pragma once

#include "pm/types.h"

#include <QImage>
#include <QString>

namespace bpmcc {

enum class FaceState { Normal, Pressed, Focus };

class FaceSet {
public:
    // The program's faces when it has a normal face for id, else the
    // library's own, else none.
    static FaceSet Load(USHORT buttonId);

    bool IsEmpty() const { return normal_.isNull(); }
    // A missing pressed or focus face falls back to the normal one; the
    // caller marks the state itself then (HasOwnFace tells).
    const QImage& Image(FaceState state) const;
    bool HasOwnFace(FaceState state) const;
    // Which bitmap shows for a state, as "program:1154" or "library:3001".
    QString Describe(FaceState state) const;
    // The letter that the label of one of the library's own faces underlines
    // ("~OK", "~Cancel", "~Help"); null for the program's faces and for none.
    QChar LabelMnemonic() const;

private:
    static FaceSet LoadFrom(HMODULE module, const QString& source, USHORT buttonId);

    QImage normal_;
    QImage pressed_;
    QImage focus_;
    QString source_;
    USHORT buttonId_ = 0;
};

}  // namespace bpmcc
