// What a BorBtn last painted, for tests that cannot see the screen: the
// widget carries it in a dynamic property, "program:<bitmap id>",
// "library:<bitmap id>", or "text" for the drawn button used when no face
// exists.
#pragma once

namespace bpmcc {

inline constexpr char kShownFaceProperty[] = "bpmccShownFace";

}  // namespace bpmcc
