// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The window's controls over Qt's widgets, each with the events the picker handles: a header
// for each family of them, all included here.
//
// Events are signals raised synchronously from the widget's own event handling or, for a value
// change, from inside the call that changed it, so a handler sees the state that raised it.
#pragma once

#include "platform/forms/command_button.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/shape.h"
#include "platform/forms/slider.h"
#include "platform/forms/text_box.h"
