// BPMCC, the dialog-control library: the window classes that loading the
// library registers, and the style bits that dialog templates give them.
//
// The resource compiler reads these constants too, so a template names a
// style here and nowhere else.
#pragma once

#include "pm/types.h"

// Window classes.
inline constexpr PCSZ WC_BORBTN = "BorBtn";      // push button with bitmap faces
inline constexpr PCSZ WC_BORRADIO = "BorRadio";  // radio button
inline constexpr PCSZ WC_BORCHECK = "BorCheck";  // check box
inline constexpr PCSZ WC_BORSHADE = "BorShade";  // shaded frame or line that only draws

// Button styles (BorBtn, BorRadio, BorCheck).
constexpr ULONG BBS_PUSHBUTTON = 0x0000;
constexpr ULONG BBS_AUTOCHECKBOX = 0x0002;
constexpr ULONG BBS_AUTORADIOBUTTON = 0x0004;
constexpr ULONG BBS_HELP = 0x0100;            // sends WM_HELP instead of WM_COMMAND
constexpr ULONG BBS_DEFAULT = 0x0400;         // the dialog's default button
constexpr ULONG BBS_NOPOINTERFOCUS = 0x0800;  // a click does not take the focus

// Shade styles (BorShade).
constexpr ULONG BSS_GROUP = 0x0001;    // recessed rectangle around a group
constexpr ULONG BSS_HDIP = 0x0002;     // recessed horizontal line
constexpr ULONG BSS_CAPTION = 0x8000;  // drawn recessed
