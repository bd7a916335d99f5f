// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The colour dialog: modal, opened at a given colour, reporting a chosen colour or a cancel.
#pragma once

#include "colour/colour.h"

#include <QObject>

class QWidget;

namespace forms {

class ColourDialog final : public QObject
{
    Q_OBJECT

public:
    explicit ColourDialog(QWidget *parent);

    void setColour(colour::ColourValue value) { m_colour = value; }
    colour::ColourValue colour() const { return m_colour; }

    // Opens the dialog at colour() and returns when the user has chosen a colour, now in
    // colour(); a cancel fails, leaving colour() as it was.
    void showColour();

private:
    colour::ColourValue m_colour = 0;
};

} // namespace forms
