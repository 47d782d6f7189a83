/*
 * Holds the fixed list that ties each button's window id to its picture, label and owner.
 */
#include "facetable.h"

namespace drawart {

const QList<FaceDesign>& FaceDesigns()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const QList<FaceDesign> designs = {
        {154, DrawOpenDoor, "~Close", FaceOwner::Program},
        {155, DrawColourDiscs, "~Default", FaceOwner::Program},
        {156, DrawRunner, "~Run", FaceOwner::Program},
        {157, DrawEye, "~Find", FaceOwner::Program},
        // The search dialog labels this button "C~hange".
        {158, DrawDownArrow, "C~hange", FaceOwner::Program},
        {1, DrawCheckMark, "~OK", FaceOwner::Library},
        {2, DrawCross, "~Cancel", FaceOwner::Library},
        {998, DrawQuestionMark, "~Help", FaceOwner::Library},
    };
    return designs;
}

}  // namespace drawart
