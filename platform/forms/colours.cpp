#include "platform/forms/colours.h"

#include "platform/desktop/colours.h"
#include "platform/forms/failure.h"

namespace forms {

QColor backgroundColour(colour::ColourValue value)
{
    return require(desktop::shownColour(value), "the colour value is not a background colour");
}

} // namespace forms
