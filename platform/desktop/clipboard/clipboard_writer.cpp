// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/clipboard/clipboard_writer.h"

#include <QClipboard>
#include <QGuiApplication>

namespace desktop::clipboard {

void clear()
{
    QGuiApplication::clipboard()->clear();
}

void setText(const QString &text)
{
    // Setting text makes this program the clipboard's owner, so its own readers then take Qt's
    // immediate path.
    QGuiApplication::clipboard()->setText(text);
}

} // namespace desktop::clipboard
