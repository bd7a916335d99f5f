// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The colour dialog: modal, opened at a given colour, reporting a chosen colour or a cancel.
// On Windows it is Windows' own colour dialog; elsewhere Qt's. Either keeps its custom colours in
// memory for the run only.
#pragma once

#include "colour/colour.h"

#include <QObject>

#include <array>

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

    // What the user added to the desktop's own dialog's custom colours during the run.
    const std::array<colour::ColourValue, 16> &customColours() const { return m_custom; }

private:
    colour::ColourValue m_colour = 0;
    std::array<colour::ColourValue, 16> m_custom{};
};

} // namespace forms
