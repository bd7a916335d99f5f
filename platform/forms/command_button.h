// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// A push button of the window.
#pragma once

#include <QPushButton>

namespace forms {

// A push button that Return and Enter press when it has the focus, as Space does: the habit of
// the desktop the program comes from, where Qt's own buttons outside dialogs ignore Return.
class CommandButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit CommandButton(QWidget *parent);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
};

} // namespace forms
