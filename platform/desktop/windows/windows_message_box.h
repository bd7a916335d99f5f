// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Windows' own message box (MessageBoxW), as every Windows program shows a short message.
#pragma once

#include <QString>
#include <QtGlobal>

namespace desktop {

// Shows `text` under `title` with the system's OK button alone and no icon, modal to `owner` (a
// native window, which it disables while it is open; 0 for none), until the user dismisses it.
// False where the box could not be shown.
bool showWindowsMessage(quintptr owner, const QString &title, const QString &text);

} // namespace desktop
