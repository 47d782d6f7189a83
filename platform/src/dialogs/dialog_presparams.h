// Presentation parameters of dialog templates applied to the widgets that
// show the dialog and its controls. Qt passes a widget's palette and font on
// to its children, as PM lets controls inherit their dialog's parameters.
#pragma once

#include "resources/resources.h"

#include <vector>

class QWidget;

namespace pm {

void ApplyPresParams(QWidget* widget, const std::vector<res::PresParam>& params);

}  // namespace pm
