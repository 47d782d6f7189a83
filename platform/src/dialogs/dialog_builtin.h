// The layouts the platform's standard dialogs use when the caller gives no
// template of its own, written as template items.
#pragma once

#include "resources/resources.h"

#include "pm/win.h"

namespace pm::builtin {

// Predefined classes by atom, as a template names them.
constexpr const char* kFrame = "#1";
constexpr const char* kComboBox = "#2";
constexpr const char* kButton = "#3";
constexpr const char* kStatic = "#5";
constexpr const char* kEntryField = "#6";
constexpr const char* kListBox = "#7";

// A visible control of a built-in layout, in dialog units.
inline res::DialogItem Item(const char* className, const char* text, USHORT id, SHORT x, SHORT y, SHORT cx, SHORT cy,
                            ULONG style)
{
    res::DialogItem item;
    item.className = className;
    item.text = text;
    item.id = id;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.style = style | WS_VISIBLE;
    return item;
}

}  // namespace pm::builtin
