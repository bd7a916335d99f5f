// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// Reading the system clipboard without waiting for the program that holds it: its picture, and
// its text or the text of the primary selection.
#pragma once

#include <QClipboard>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QThread;

namespace desktop {

class X11ClipboardReader;

// How long the holder of the clipboard may leave a request unanswered before a read ends
// without data.
inline constexpr int clipboardPatienceMs = 2000;

class ClipboardPictureReader final : public QObject
{
    Q_OBJECT

public:
    static constexpr int patienceMs = clipboardPatienceMs;

    explicit ClipboardPictureReader(QObject *parent);
    ~ClipboardPictureReader() override;

    // Asks for the clipboard's picture; finished() follows, at once when the answer is at hand
    // (the program's own clipboard, or a platform whose clipboard Qt reads without blocking),
    // otherwise once the holder has answered and the picture has been decoded, off the window's
    // thread, while the event loop runs on. A read or decoding under way is dropped for the new
    // one.
    void read();

    // What the transparent parts of a decoded picture are drawn over, in the decoding thread;
    // until it is set they stay transparent.
    void setBackground(const QColor &background) { m_background = background; }

signals:
    // The picture; a null one when the clipboard holds none, it cannot be decoded, it is too
    // large to hold, or its holder did not answer in time. A decoded picture comes opaque, as
    // Format_RGB32, where a background is set (or it has no transparency), otherwise as
    // Format_ARGB32_Premultiplied.
    void finished(const QImage &picture);

private:
    void decode(QByteArray data, QByteArray format);
    // Runs `work` on the decoding thread (on the window's thread where none can be had) and
    // hands the picture it makes over in the window's thread, unless a newer read has begun
    // meanwhile; where it makes none, Qt's own reader is asked there instead.
    void offThread(std::function<std::optional<QImage>()> work);
#ifdef Q_OS_WIN
    // Reads and decodes what Windows programs put on the clipboard, off the window's thread.
    void readFromWindows();
#endif
    // The decoding thread, started on first use; false where none can be had.
    bool decodingThread();

    QColor m_background;
    X11ClipboardReader *m_x11 = nullptr;
    quint64 m_reads = 0; // the read a decoded picture belongs to
    QThread *m_decoder = nullptr;
    QObject *m_decoderContext = nullptr; // lives in m_decoder, runs the decodings
};

class ClipboardTextReader final : public QObject
{
    Q_OBJECT

public:
    static constexpr int patienceMs = clipboardPatienceMs;

    // Reads at most `longest` characters of a text: a field holds no more.
    ClipboardTextReader(qsizetype longest, QObject *parent);
    ~ClipboardTextReader() override;

    // Asks for the text of the clipboard or of the primary selection; finished() follows as for
    // a picture. A read under way is dropped for the new one.
    void read(QClipboard::Mode mode);

signals:
    // The text, cut to `longest` characters; empty when there is none or its holder did not
    // answer in time.
    void finished(const QString &text, QClipboard::Mode mode);

private:
    qsizetype m_longest;
    X11ClipboardReader *m_clipboard = nullptr, *m_selection = nullptr;
};

} // namespace desktop
