// Message maps: each window and dialog class lists, in a constant table, the
// handler for every message it handles. Maps are not chained; a message a
// class does not list gets the platform's default processing.
#pragma once

#include "pm/win.h"

template <class Class>
struct MessageEntry {
    ULONG message;  // 0 only in the terminating entry
    MRESULT (Class::*handler)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
};

template <class Class>
using MessageMap = MessageEntry<Class>[];

// Looks msg up in map and calls its handler on object. Returns false when the
// map does not list msg.
template <class Class>
bool DispatchFromMap(Class* object, const MessageEntry<Class>* map, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2,
                     MRESULT& result)
{
    for (const MessageEntry<Class>* entry = map; entry->message != 0; ++entry) {
        if (entry->message == msg) {
            result = (object->*entry->handler)(hwnd, msg, mp1, mp2);
            return true;
        }
    }
    return false;
}
