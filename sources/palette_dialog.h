// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// "Палитра": the colour dialog, opened at the current colour; a chosen colour becomes current
// and closes the clipboard picture viewer; a cancel changes nothing more.
#pragma once

#include <QObject>

class FRM_MIRVAL;

class PaletteDialog final : public QObject
{
    Q_OBJECT

public:
    explicit PaletteDialog(FRM_MIRVAL &window);

private:
    void Command3_Click();

    FRM_MIRVAL &m_window;
};
