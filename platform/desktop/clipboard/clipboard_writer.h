// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The system clipboard, written: plain text out. (What comes in is read by the readers of
// clipboard_reader.h, which do not wait for the clipboard's holder.)
#pragma once

#include <QString>

namespace desktop::clipboard {

void clear();
void setText(const QString &text);

} // namespace desktop::clipboard
