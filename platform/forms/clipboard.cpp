/*
 * Both calls go through Qt's shared clipboard object, so a QGuiApplication must exist first.
 */
#include "platform/forms/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace forms::clipboard {

void clear()
{
    QGuiApplication::clipboard()->clear();
}

void setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace forms::clipboard
