// The X11 clipboard's picture, read over a connection of the reader's own so that the program
// holding the clipboard answers in events while the event loop runs on.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

class QSocketNotifier;

namespace desktop {

class X11ClipboardReader final : public QObject
{
    Q_OBJECT

public:
    // Connects to the display Qt runs on; isOpen() says whether there is one.
    X11ClipboardReader();
    ~X11ClipboardReader() override;
    X11ClipboardReader(const X11ClipboardReader &) = delete;
    X11ClipboardReader &operator=(const X11ClipboardReader &) = delete;

    bool isOpen() const { return m_connection != nullptr; }

    // Asks the holder of the clipboard for its list of formats once, then for the data of one
    // picture format Qt decodes; finished() follows. A read under way is dropped.
    void read();
    // Drops a read under way; no finished() follows for it.
    void cancel();

signals:
    // A null picture when there is none, it cannot be decoded or held, or the holder let a
    // request wait for longer than ClipboardPictureReader::patienceMs.
    void finished(const QImage &picture);

private:
    enum class Step
    {
        Idle,
        Formats, // the list of formats asked for
        Picture, // the data of the chosen format asked for
    };

    void readEvents();
    void handle(const xcb_generic_event_t *event);
    void ask(xcb_atom_t target);
    void received(const QByteArray &data);
    void end(const QImage &picture);

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0, m_targets = 0, m_incr = 0, m_property = 0;
    // Picture formats Qt decodes, most wanted first, with their atoms and Qt's format names.
    struct Format
    {
        xcb_atom_t atom;
        QByteArray qtFormat;
    };
    std::vector<Format> m_formats;

    QSocketNotifier *m_notifier = nullptr;
    QTimer m_patience;
    Step m_step = Step::Idle;
    xcb_atom_t m_asked = 0;     // the target asked for
    bool m_incremental = false; // the data arrives in pieces
    QByteArray m_data;
    QByteArray m_chosenFormat;
};

} // namespace desktop
