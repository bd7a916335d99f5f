// Reading the picture on the system clipboard without waiting for the program that holds it.
#pragma once

#include <QImage>
#include <QObject>

#include <memory>

namespace desktop {

class X11ClipboardReader;

class ClipboardPictureReader final : public QObject
{
    Q_OBJECT

public:
    // How long the holder of the clipboard may leave a request unanswered before the read ends
    // without a picture.
    static constexpr int patienceMs = 2000;

    explicit ClipboardPictureReader(QObject *parent);
    ~ClipboardPictureReader() override;

    // Asks for the clipboard's picture; finished() follows, at once when the answer is at hand
    // (the program's own clipboard, or a platform whose clipboard Qt reads without blocking),
    // otherwise once the holder has answered while the event loop runs on. A read under way is
    // dropped for the new one.
    void read();

signals:
    // The picture; a null one when the clipboard holds none, it cannot be decoded, it is too
    // large to hold, or its holder did not answer in time.
    void finished(const QImage &picture);

private:
    std::unique_ptr<X11ClipboardReader> m_x11;
};

} // namespace desktop
