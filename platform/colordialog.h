// The colour dialog: modal, opened at a given colour, reporting a chosen colour or a cancel.
#pragma once

#include "colour/colour.h"

#include <QObject>

class QWidget;

namespace platform {

class ColorDialog final : public QObject
{
    Q_OBJECT

public:
    // Flag that opens the dialog at color() rather than at black.
    static constexpr int RgbInit = 1;

    explicit ColorDialog(QWidget *parent);

    void setCancelError(bool on) { m_cancelError = on; }
    void setFlags(int flags) { m_flags = flags; }
    void setColor(colour::ColourValue value) { m_color = value; }
    colour::ColourValue color() const { return m_color; }

    // Returns when the user has chosen a colour, now in color(); a cancel fails when
    // cancelError is on and otherwise leaves color() as it was.
    void showColor();

private:
    bool m_cancelError = false;
    int m_flags = 0;
    colour::ColourValue m_color = 0;
};

} // namespace platform
