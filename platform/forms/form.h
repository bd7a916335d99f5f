// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The top-level window: a background that takes colour values and reads them back unchanged,
// a caption, an outer place and size in twips, and a Load event before it is first shown.
#pragma once

#include "colour/colour.h"
#include "platform/forms/twips.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QRegion>
#include <QVarLengthArray>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

#include "platform/forms/mouse_on_device_pixels.h"
#include "platform/forms/window_geometry.h"

namespace forms {

class Windowless;

class Form : public QWidget
{
    Q_OBJECT

public:
    // The font is the window's own, taken by every control made afterwards.
    explicit Form(const QFont &font, QWidget *parent = nullptr);

    // Fails, leaving the background as it was, for a value no background takes.
    void setBackColour(colour::ColourValue value);
    colour::ColourValue backColour() const { return m_backColour; }

    void setCaption(const QString &caption) { setWindowTitle(caption); }

    // Place and size of the window including its frame. The frame is known only once a window
    // manager has framed the window, so the client size is corrected once it is.
    void setOuterGeometry(const TwipRect &twips);

    // Maximised: the forms runtime's window state 2.
    void maximise();
    bool isMaximised() const { return windowState() & Qt::WindowMaximized; }

    void setVisible(bool visible) override;

    // Paints a windowless control's place again, the background too where it does not cover
    // itself; `coverChanged` when whether it covers itself changed.
    void repaintWindowless(const QWidget *control, bool coverChanged);
    // A control became windowless or stopped being so: the form paints its place again.
    void windowlessChanged(const QWidget *control);
    // Paints `part` of `control` (in the control's coordinates) again with the window's next
    // repaint. What changed until then is painted and put to the screen joined: a rectangle for
    // each band of the window in which anything changed, rather than one for every part.
    void repaintPart(const QWidget *control, const QRect &part);
    // Paints on `painter`, in the coordinates of `control`, what the form shows behind the
    // control within `region`: for a control that paints what lies behind it itself.
    void paintBehind(const QWidget *control, QPainter &painter, const QRegion &region);

    // Whether its focused control shows that it has the focus: on Windows' platform, as in
    // Windows' own windows, only once the keyboard is used in the window (kept as Qt's keyboard
    // focus change of the window, which Qt's styles read too), or always where the user set
    // Windows so; elsewhere always.
    bool showsFocusCues() const { return m_geometry.showsFocusCues(); }

signals:
    // Once, before the window is first shown.
    void load();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    // The desktop's own ways with the window's native messages (Windows').
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QRegion backgroundRegion();
    void markChanged(const QRegion &inWindow);
    void markChanged(const QRect &inWindow);
    bool nothingMarked() const { return m_changed.isEmpty() && m_changedParts.empty(); }
    // What changed since the last repaint, joined.
    QRegion takeChanges();
    void paintBackdrop(QPainter &painter, const QRegion &region, QPoint origin);
    // The controls the form paints, back to front: the windowless ones, then those with
    // windows.
    using WindowlessControl = std::pair<const QWidget *, const Windowless *>;
    const std::vector<WindowlessControl> &windowlessControls();
    // For each of them, what the controls with windows cover of it, where they cover any of it
    // (a caption under a field): those controls, and the device pixels of it left showing.
    struct Covered
    {
        std::vector<const QWidget *> by;
        QRegion showing; // in device pixels of the window
    };
    const std::vector<std::optional<Covered>> &coveredControls(qreal ratio);
    // Whether a repaint of `region` (with its origin at `origin` of the window) needs the control
    // at `place` in it, `covered`, painted: where the controls over it are not painted, or where it
    // may reach its pixels left showing.
    static bool needsPainting(const Covered &covered, const QRect &place, const QRegion &region,
                              QPoint origin, qreal ratio);
    const QWidget *windowlessChild(QObject *object) const;
    // Takes away from `region` (with its origin at `origin` of the window) what the windowless
    // controls that cover themselves cover.
    void subtractWindowlessCover(QRegion &region, QPoint origin);
    // A control came, went, moved, was shown or hidden or changed its cover, or the window
    // changed its size: where the background shows is worked out again.
    void forgetBackground();
    // Asks each button over `place` (in the window) to paint itself again.
    void repaintButtonsOver(const QRect &place);
    // Gives Qt the painting of each control with a window that lies over a control of Qt's
    // beneath it in the drawing order, and takes it back where it no longer does.
    void keepAboveQtPainted();

    colour::ColourValue m_backColour = 0;
    QColor m_background;
    std::optional<QRegion> m_backgroundRegion;       // where the background shows, once worked out
    std::vector<QWidget *> m_buttonsOnBackground;    // worked out with it
    std::optional<std::vector<QWidget *>> m_buttons; // the buttons, once found
    std::optional<QRegion> m_windowlessCover;        // what the windowless controls cover, likewise
    std::optional<std::vector<WindowlessControl>> m_windowless;   // once worked out
    std::optional<std::vector<std::optional<Covered>>> m_covered; // with the background
    qreal m_coveredRatio = 0;
    // What changed since the last repaint, to be joined before it: the background's many
    // rectangles apart from the few single ones of the controls, which are cheap to gather
    // among themselves and joined to the rest once.
    QRegion m_changed;
    QVarLengthArray<QRect, 16> m_changedParts;
    bool m_loaded = false;
    WindowGeometry m_geometry{*this};
    MouseOnDevicePixels m_mouse{*this};
};

} // namespace forms
