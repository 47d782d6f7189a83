// The multi-line edit control (WC_MLE) of the platform layer.
#pragma once

// Registers WC_MLE; called while the window manager starts.
void RegisterMleClass();
