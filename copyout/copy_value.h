// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Copy-out: a click on one of the four notations puts exactly its text on the clipboard and
// confirms it with a message.
#pragma once

#include <QObject>

class FRM_MIRVAL;

namespace forms {
class TextBox;
}

class CopyValue final : public QObject
{
    Q_OBJECT

public:
    explicit CopyValue(FRM_MIRVAL &window);

private:
    // The Click of Text1, Text2, Text6 and Text7 alike.
    void notation_Click(const forms::TextBox *notation);

    FRM_MIRVAL &m_window;
};
