// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A filled rectangle of the window: the panel behind the controls.
#pragma once

#include "colour/colour.h"
#include "platform/forms/windowless.h"

#include <QColor>
#include <QWidget>

namespace forms {

// A filled rectangle without a border, drawn behind the controls; windowless, and it takes no
// mouse input.
class Shape final : public QWidget, public Windowless
{
    Q_OBJECT

public:
    explicit Shape(QWidget *parent);
    void setFillColour(colour::ColourValue value);

    void paintWindowless(QPainter &painter) const override;
    bool coversItself() const override { return true; }
    bool paintsWithin() const override { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

} // namespace forms
