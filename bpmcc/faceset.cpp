/*
 * Finds the pictures for a button id and answers which one shows in each state. All pictures of a
 * set come from one module, the program first and then the library, and the normal face decides
 * whether a set exists at all. Image and Describe share the same fallback to the normal face, so
 * the description names the picture really shown.
 */
#include "faceset.h"

#include "librarymodule.h"
#include "pmkit/controlkit.h"

namespace bpmcc {
namespace {

constexpr ULONG kNormalOffset = 1000;
constexpr ULONG kPressedOffset = 3000;
constexpr ULONG kFocusOffset = 5000;

ULONG OffsetOf(FaceState state)
{
    switch (state) {
    case FaceState::Pressed: return kPressedOffset;
    case FaceState::Focus: return kFocusOffset;
    case FaceState::Normal: break;
    }
    return kNormalOffset;
}

}  // namespace

FaceSet FaceSet::LoadFrom(HMODULE module, const QString& source, USHORT buttonId)
{
    FaceSet faces;
    faces.normal_ = pm::res::LoadBitmap(module, buttonId + kNormalOffset);
    // Pressed or focus faces without a normal one do not count; the set stays empty and the next
    // source can be tried.
    if (faces.normal_.isNull())
        return faces;
    faces.pressed_ = pm::res::LoadBitmap(module, buttonId + kPressedOffset);
    faces.focus_ = pm::res::LoadBitmap(module, buttonId + kFocusOffset);
    faces.source_ = source;
    faces.buttonId_ = buttonId;
    return faces;
}

FaceSet FaceSet::Load(USHORT buttonId)
{
    // Bitmap ids are 16 bits: a button id above 60535 has no faces.
    if (buttonId + kFocusOffset > 0xffff)
        return {};
    // Module 0 stands for the program itself. Its normal face alone is enough to keep the
    // library's faces out, even if its other two are missing.
    FaceSet faces = LoadFrom(0, "program", buttonId);
    if (faces.IsEmpty()) {
        if (const HMODULE library = LibraryModule())
            faces = LoadFrom(library, "library", buttonId);
    }
    return faces;
}

bool FaceSet::HasOwnFace(FaceState state) const
{
    switch (state) {
    case FaceState::Pressed: return !pressed_.isNull();
    case FaceState::Focus: return !focus_.isNull();
    case FaceState::Normal: break;
    }
    return !normal_.isNull();
}

// The reference points into this set and is valid only as long as the set is; an empty set yields
// a null image.
const QImage& FaceSet::Image(FaceState state) const
{
    if (state == FaceState::Pressed && !pressed_.isNull())
        return pressed_;
    if (state == FaceState::Focus && !focus_.isNull())
        return focus_;
    return normal_;
}

QChar FaceSet::LabelMnemonic() const
{
    if (IsEmpty() || source_ != "library")
        return QChar();
    // The label is part of the bitmap and cannot be read from it, so the letters are tied to the
    // ids here.
    switch (buttonId_) {
    case 1: return QChar('O');
    case 2: return QChar('C');
    case 998: return QChar('H');
    default: return QChar();
    }
}

QString FaceSet::Describe(FaceState state) const
{
    if (IsEmpty())
        return QString();
    // For library button 1, Pressed gives "library:3001" if that face was loaded, else
    // "library:1001".
    const FaceState shown = HasOwnFace(state) ? state : FaceState::Normal;
    return QString("%1:%2").arg(source_).arg(buttonId_ + OffsetOf(shown));
}

}  // namespace bpmcc
