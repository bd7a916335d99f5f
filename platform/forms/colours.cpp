/*
 * Turns the empty optional that desktop::shownColour gives for a refused value into a thrown
 * Failure.
 */
#include "platform/forms/colours.h"

#include "platform/desktop/colours.h"
#include "platform/failure/failure.h"

namespace forms {

QColor backgroundColour(colour::ColourValue value)
{
    return failure::require(desktop::shownColour(value),
                            "the colour value is not a background colour");
}

} // namespace forms
