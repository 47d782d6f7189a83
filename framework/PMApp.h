// The application object: the thread's connection to the window system.
#pragma once

#include "pm/win.h"

class PMApp {
public:
    PMApp();
    ~PMApp();
    PMApp(const PMApp&) = delete;
    PMApp& operator=(const PMApp&) = delete;

    // The message loop; returns the last WinGetMsg result.
    BOOL Run();

    static HAB hab;
    static HMQ hmq;
};
