#include "platform/desktop/clipboard_reader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#if MIRVAL_HAVE_XCB
#include "platform/desktop/x11_clipboard.h"
#endif

namespace desktop {
namespace {

// Qt's own reading: immediate for the program's own clipboard; on X11 it would wait for another
// holder with the event loop stopped, so there it serves only the program's own.
QImage qtClipboardPicture()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return {};
    // Decoding goes through QImageReader, whose allocation limit refuses pictures too large to
    // hold; they come back null like undecodable ones.
    return QGuiApplication::clipboard()->image();
}

} // namespace

ClipboardPictureReader::ClipboardPictureReader(QObject *parent) : QObject(parent) {}

ClipboardPictureReader::~ClipboardPictureReader() = default;

void ClipboardPictureReader::read()
{
#if MIRVAL_HAVE_XCB
    if (!QGuiApplication::clipboard()->ownsClipboard()) {
        if (!m_x11) {
            m_x11 = std::make_unique<X11ClipboardReader>();
            if (m_x11->isOpen())
                connect(m_x11.get(), &X11ClipboardReader::finished, this,
                        &ClipboardPictureReader::finished);
        }
        if (m_x11->isOpen()) {
            m_x11->read();
            return;
        }
    }
    if (m_x11)
        m_x11->cancel();
#endif
    emit finished(qtClipboardPicture());
}

} // namespace desktop
