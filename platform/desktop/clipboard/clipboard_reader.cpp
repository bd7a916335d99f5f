// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/desktop/clipboard/clipboard_reader.h"

#include "platform/desktop/decoders/decoded_picture.h"
#include "platform/failure/failure.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QThread>

#include <memory>

#if MIRVAL_HAVE_XCB
#include "platform/desktop/clipboard/x11_clipboard.h"
#endif
#ifdef Q_OS_WIN
#include "platform/desktop/windows/windows_clipboard.h"
#endif

namespace desktop {
namespace {

// The most a holder may send for a picture: beyond it no picture could be held anyway.
[[maybe_unused]] constexpr qsizetype largestPicture = 256 * 1024 * 1024;

#if MIRVAL_HAVE_XCB
// What only the X11 readers use.

// Picture formats in the order they are asked for: lossless and widely offered first.
QList<QByteArray> wantedPictureTypes()
{
    QList<QByteArray> wanted = {"image/png", "image/bmp", "image/x-bmp", "image/x-MS-bmp"};
    for (const QByteArray &type : QImageReader::supportedMimeTypes()) {
        if (!wanted.contains(type))
            wanted.append(type);
    }
    return wanted;
}

// Text formats in the order they are asked for, and how each is decoded.
const QList<QByteArray> textTypes = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING",
                                     "text/plain"};
QString decodedText(qsizetype format, const QByteArray &data)
{
    return textTypes.value(format) == "STRING" ? QString::fromLatin1(data)
                                               : QString::fromUtf8(data);
}

// Whether Qt reads the clipboard (or selection) itself without waiting for another program:
// where it holds it, or where it is not on X11.
bool qtReadsAtOnce(QClipboard::Mode mode)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
}

// Starts a read of `mode` through `reader`, made by `make` on first use, where Qt would wait for
// another holder; false where Qt reads at once or there is no X server, with any read through
// `reader` still under way cancelled.
template<typename Make>
bool readOverX11(X11ClipboardReader *&reader, QClipboard::Mode mode, Make &&make)
{
    if (!qtReadsAtOnce(mode)) {
        if (!reader)
            reader = make();
        if (reader->isOpen()) {
            reader->read();
            return true;
        }
    }
    if (reader)
        reader->cancel();
    return false;
}
#endif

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

ClipboardPictureReader::~ClipboardPictureReader()
{
    // A decoding under way ends before the rest goes.
    if (m_decoder) {
        m_decoder->quit();
        m_decoder->wait();
        delete m_decoderContext;
        delete m_decoder;
    }
}

void ClipboardPictureReader::read()
{
    ++m_reads; // a decoding under way is for an earlier read
#if MIRVAL_HAVE_XCB
    if (readOverX11(m_x11, QClipboard::Clipboard, [this] {
            const QList<QByteArray> types = wantedPictureTypes();
            auto *reader =
                new X11ClipboardReader("CLIPBOARD", types, largestPicture,
                                       X11ClipboardReader::Oversize::Refuse, patienceMs, this);
            connect(reader, &X11ClipboardReader::finished, this,
                    [this, types](qsizetype format, const QByteArray &data) {
                        if (format < 0)
                            emit finished({});
                        else
                            decode(data,
                                   QImageReader::imageFormatsForMimeType(types[format]).value(0));
                    });
            return reader;
        }))
        return;
#endif
#ifdef Q_OS_WIN
    // On Windows' own platform the clipboard is the system's (the offscreen one is Qt's own).
    if (QGuiApplication::platformName() == QLatin1String("windows") &&
        !QGuiApplication::clipboard()->ownsClipboard()) {
        readFromWindows();
        return;
    }
#endif
    emit finished(qtClipboardPicture());
}

namespace {

// Image decoders need little stack; a thread of the default size would take 8 MB of the
// address space, which a limit on it (ulimit -v) may not leave.
constexpr uint decoderStack = 1024 * 1024;

} // namespace

bool ClipboardPictureReader::decodingThread()
{
    if (m_decoder)
        return true;
    auto thread = std::make_unique<QThread>();
    thread->setObjectName(QStringLiteral("mirval-decoding"));
    thread->setStackSize(decoderStack);
    thread->start();
    if (!thread->isRunning())
        return false; // none to be had now; the next picture asks again
    m_decoder = thread.release();
    m_decoderContext = new QObject;
    m_decoderContext->moveToThread(m_decoder);
    return true;
}

void ClipboardPictureReader::decode(QByteArray data, QByteArray format)
{
    // Decoding a large picture takes the better part of a second: it is done on a thread of the
    // reader's own.
    offThread([background = m_background, data = std::move(data), format = std::move(format)] {
        return std::optional<QImage>(decodedPicture(data, format, background));
    });
}

void ClipboardPictureReader::offThread(std::function<std::optional<QImage>()> work)
{
    const quint64 read = m_reads;
    auto job = [this, read, work = std::move(work)] {
        const std::optional<QImage> picture = work();
        QMetaObject::invokeMethod(
            this,
            [this, read, picture] {
                if (read == m_reads)
                    emit finished(picture ? *picture : qtClipboardPicture());
            },
            Qt::QueuedConnection);
    };
    if (decodingThread())
        QMetaObject::invokeMethod(m_decoderContext, std::move(job), Qt::QueuedConnection);
    else
        job();
}

#ifdef Q_OS_WIN
void ClipboardPictureReader::readFromWindows()
{
    // The holder renders what it offers while the clipboard is read, for as long as it takes:
    // the reading is done with the decoding, off the window's thread. What Windows' own formats
    // do not hold, Qt's reader is asked for.
    offThread([background = m_background]() -> std::optional<QImage> {
        WindowsClipboardPicture found;
        found.state = WindowsClipboardPicture::State::Refused; // unless it is read
        failure::attempt([&] { found = readWindowsClipboardPicture(largestPicture); });
        switch (found.state) {
        case WindowsClipboardPicture::State::Picture:
            return decodedPicture(found.data, found.format, background, found.fromBitmap);
        case WindowsClipboardPicture::State::None:
            return std::nullopt;
        case WindowsClipboardPicture::State::Refused:
            break;
        }
        return QImage();
    });
}
#endif

ClipboardTextReader::ClipboardTextReader(qsizetype longest, QObject *parent)
    : QObject(parent), m_longest(longest)
{}

ClipboardTextReader::~ClipboardTextReader() = default;

void ClipboardTextReader::read(QClipboard::Mode mode)
{
#if MIRVAL_HAVE_XCB
    if (readOverX11(mode == QClipboard::Selection ? m_selection : m_clipboard, mode, [this, mode] {
            // Each character takes at most four bytes of UTF-8: no more is read.
            auto *reader = new X11ClipboardReader(
                mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD", textTypes, 4 * m_longest,
                X11ClipboardReader::Oversize::KeepStart, patienceMs, this);
            connect(reader, &X11ClipboardReader::finished, this,
                    [this, mode](qsizetype format, const QByteArray &data) {
                        emit finished(format < 0 ? QString()
                                                 : decodedText(format, data).left(m_longest),
                                      mode);
                    });
            return reader;
        }))
        return;
#endif
    const QString text = QGuiApplication::clipboard()->text(mode);
    emit finished(text.left(m_longest), mode);
}

} // namespace desktop
