// The window's controls over Qt's widgets, each with the events the picker handles.
//
// Events are signals raised synchronously from the widget's own event handling or, for a value
// change, from inside the call that changed it, so a handler sees the state that raised it.
#pragma once

#include "colour/colour.h"
#include "platform/forms/box_on_device.h"
#include "platform/forms/twips.h"

#include <QClipboard>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointF>
#include <QPushButton>
#include <QSlider>
#include <QTextLayout>
#include <QWidget>

#include <optional>
#include <type_traits>
#include <utility>

namespace desktop {
class ClipboardTextReader;
}

namespace forms {

// A control that raises click() for a press and a release of the left button on it, after its
// own handling of the release: a slider has committed its value by then.
template<typename Control, typename Widget> class Clickable : public Widget
{
public:
    using Widget::Widget;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        // A plain widget keeps the press, so that the release comes back to it.
        if constexpr (!std::is_same_v<Widget, QWidget>)
            Widget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if constexpr (!std::is_same_v<Widget, QWidget>)
            Widget::mouseReleaseEvent(event);
        if (std::exchange(m_pressed, false) && event->button() == Qt::LeftButton &&
            this->rect().contains(event->position().toPoint()))
            emit static_cast<Control *>(this)->click();
    }

private:
    bool m_pressed = false;
};

class Slider;
class TextBox;
class Label;
class Image;
class PictureBox;
using SliderBase = Clickable<Slider, QSlider>;
using TextBoxBase = Clickable<TextBox, QLineEdit>;
using LabelBase = Clickable<Label, QLabel>;
using ImageBase = Clickable<Image, QWidget>;
using PictureBoxBase = Clickable<PictureBox, QWidget>;

// A slider whose thumb commits its value when released. change() is raised inside the call that
// changes the value, by the program, the keyboard or the release of a dragged thumb, and only
// when the value really changes; scroll() is raised for every step of a drag, while
// sliderPosition() already holds the dragged place and value() still the committed one.
// click() follows a mouse press and release on the slider; keyboard steps raise none.
class Slider final : public SliderBase
{
    Q_OBJECT

public:
    Slider(Qt::Orientation orientation, int minimum, int maximum, int tickInterval,
           QWidget *parent);

signals:
    void change();
    void scroll();
    void click();
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect thumbAt(int position) const;

    int m_reported = 0;
    bool m_painted = false;
    int m_paintedPosition = 0; // where the thumb was last painted
};

// A single-line text field without a border, with a background colour value.
class TextBox final : public TextBoxBase
{
    Q_OBJECT

public:
    // The most characters a field holds; a longer paste is cut there. Qt lays a field's text out
    // as one line and goes over all of it whenever it changes and at every caret blink and
    // repaint, at a cost that depends on the scripts and fonts it holds: 8,192 characters of
    // any mix lay out in a few tens of milliseconds, 131,072 of mixed scripts take up to half a
    // second each time.
    static constexpr int longestText = 8 * 1024;

    explicit TextBox(QWidget *parent);

    // Shows `text`, leaving caret, selection and undo history alone when the field already
    // shows it, so that a refresh with an unchanged colour does no work and no repaint.
    void replaceText(const QString &text);

    // Fails for a value no background takes.
    void setBackColour(colour::ColourValue value);
    colour::ColourValue backColour() const { return m_backColour; }

    // A text wider than the field is shown whole in the same face, condensed as far as it needs
    // (down to three quarters of its width; a longer text scrolls).
    void setShrinkToFit(bool on);

signals:
    // After every change of the text, typed, pasted, deleted or set.
    void change();
    void click();
    // The focus moved to another control of the window; switching to another program or
    // opening the field's own context menu is not leaving it.
    void lostFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Every way text is pasted in (the paste keys, the context menu, the middle button) reads
    // it without waiting for the program that holds it: the text goes in once it has come, cut
    // to the room left, or nothing goes in when it does not come in time.
    void pasteFrom(QClipboard::Mode mode);
    void pasted(const QString &text, QClipboard::Mode mode);

    void fitTextMargins();
    void fitText();
    // The width of `shown` in the field's face unstretched, and how far the ink of its first
    // or last glyph reaches beyond it on either side, the farther of the two.
    struct Extent
    {
        qreal advance = 0;
        qreal overhang = 0;
    };
    Extent naturalExtent(const QString &shown);

    desktop::ClipboardTextReader *m_clipboard = nullptr; // made for the first paste
    colour::ColourValue m_backColour = 0;
    bool m_shrinkToFit = false;
    bool m_fitting = false;
    // Widths and bearings of characters and the kerning between pairs of them, in the face
    // unstretched.
    struct Widths
    {
        QHash<char16_t, qreal> advances;
        QHash<quint32, qreal> kerning;
        QHash<char16_t, qreal> leftBearings, rightBearings;
    } m_widths;
};

// A push button that Return and Enter press when it has the focus, as Space does: the habit of
// the desktop the program comes from, where Qt's own buttons outside dialogs ignore Return.
class CommandButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit CommandButton(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A label with an opaque or transparent background. Labels never take the focus.
class Label final : public LabelBase
{
    Q_OBJECT

public:
    enum BackStyle
    {
        Transparent = 0,
        Opaque = 1
    };

    explicit Label(QWidget *parent);

    // Sets the caption, and does nothing when the label already shows it.
    void setCaption(const QString &caption);

    void setBackColour(colour::ColourValue value);
    void setBackStyle(BackStyle style);
    BackStyle backStyle() const { return m_backStyle; }

signals:
    void click();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BackStyle m_backStyle = Transparent;
    std::optional<QTextLayout> m_layout; // the caption laid out, kept from paint to paint
};

// A filled rectangle without a border, drawn behind the controls; it takes no mouse input.
class Shape final : public QWidget
{
    Q_OBJECT

public:
    explicit Shape(QWidget *parent);
    void setFillColour(colour::ColourValue value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

// A picture stretched to the control's size. mouseMove() reports every pointer movement over
// it, with the buttons held and the place in twips.
class Image final : public ImageBase
{
    Q_OBJECT

public:
    explicit Image(QWidget *parent);
    void setPicture(const QImage &picture);

signals:
    void click();
    void mouseMove(Qt::MouseButtons buttons, QPointF twips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    QPixmap m_scaled; // the picture stretched for the current device size
};

// A box showing a picture at one picture pixel per logical pixel, sized to the picture. Its
// place is kept in twips as given.
class PictureBox final : public PictureBoxBase
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent);

    void setBackColour(colour::ColourValue value);
    // The background as it is shown, behind transparent parts of a picture.
    QColor background() const { return m_background; }

    // Shows `picture`, with transparent parts over the background, and takes its size.
    void setPicture(const QImage &picture);
    // The colour value the box shows at (x, y) in twips, to the device pixel: -1 where the box
    // shows nothing, outside it or on a device pixel at its edge that shows what lies beside it.
    colour::ColourValue point(double x, double y) const;

    void setLeft(double twips);
    void setTop(double twips);
    double left() const { return m_left; }
    double top() const { return m_top; }
    // Places the box; with a picture the size is the picture's.
    void setBounds(const TwipRect &twips);

signals:
    void click();
    void mouseMove(Qt::MouseButtons buttons, QPointF twips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyPlace();
    // Where the box lands on the window's device pixels now.
    BoxOnDevice onDevice() const;
    // The picture pixel shown on the device pixel under a place in the box (in logical pixels),
    // none where the box does not paint that device pixel.
    std::optional<QPoint> shownPixelAt(QPointF inBox) const;

    QImage m_shown; // what the box shows, opaque
    QColor m_background;
    struct
    {
        quint64 timestamp = 0;
        QPointF position; // in the window
    } m_windowMove;       // the last pointer movement the window received
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};

} // namespace forms
