// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A modal message with a single OK button and no icon, titled with the program's title: in
// Windows' own message box on Windows, in Qt's elsewhere.
#pragma once

#include <QString>

class QWidget;

namespace forms {

void msgBox(QWidget *parent, const QString &prompt);

} // namespace forms
