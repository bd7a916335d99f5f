#include "platform/desktop/screen.h"

#include "platform/desktop/colours.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#if MIRVAL_HAVE_XCB
#include "platform/desktop/x11_screen.h"
#endif

namespace desktop {
namespace {

// Qt's screen grab at the pointer's logical position: at a fractional scale factor not every
// physical pixel can be reached this way.
class QtScreenGrab final : public ScreenReader
{
public:
    std::optional<colour::ColourValue> pixelUnderPointer() override
    {
        const QPoint position = QCursor::pos();
        QScreen *screen = QGuiApplication::screenAt(position);
        if (!screen)
            return std::nullopt;
        const QPoint offset = position - screen->geometry().topLeft();
        const QImage grabbed = screen->grabWindow(0, offset.x(), offset.y(), 1, 1).toImage();
        if (grabbed.isNull())
            return std::nullopt;
        return fromQColor(grabbed.pixelColor(0, 0));
    }
};

} // namespace

std::unique_ptr<ScreenReader> openScreenReader()
{
#if MIRVAL_HAVE_XCB
    if (auto x11 = std::make_unique<X11Screen>(); x11->isOpen())
        return x11;
#endif
    return std::make_unique<QtScreenGrab>();
}

} // namespace desktop
