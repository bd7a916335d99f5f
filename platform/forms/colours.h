// Colour properties of the window and its controls: they take what a background shows and refuse
// the rest.
#pragma once

#include "colour/colour.h"

#include <QColor>

namespace forms {

// The colour that a background set to `value` shows; Failure for a value no background takes
// (see desktop::shownColour).
QColor backgroundColour(colour::ColourValue value);

} // namespace forms
