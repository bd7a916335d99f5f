// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Typed entry: a decimal colour value applied on every change of its field, which turns white
// for an accepted value and red for a refused one; and an RRGGBB literal applied when the focus
// leaves its field. The program never writes either field.
#pragma once

#include <QObject>

class FRM_MIRVAL;

class TypedEntry final : public QObject
{
    Q_OBJECT

public:
    explicit TypedEntry(FRM_MIRVAL &window);

private:
    void Text9_Change();
    void Text8_LostFocus();

    FRM_MIRVAL &m_window;
};
