#pragma once

#include "app/core/base/UiOnly.h"

#include <QByteArray>
#include <QKeyEvent>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace dorvilex::viewer::host {

// The messages between the application and its viewer host process, over a
// local socket: each frame is a 32-bit big-endian length followed by the
// message as a QDataStream (type, fields). QDataStream keeps the type of a
// script's answer (a bool stays a bool), which the viewers check.
struct Message {
    QString type;
    QVariantMap fields;
    bool operator==(const Message&) const = default;
};

// Frames larger than this are refused: no message of ours comes near it.
inline constexpr quint32 kMaxFrameBytes = 32u * 1024u * 1024u;

QByteArray encode(const Message& message);

// A key event as the fields of a key message, and back (a press unless it says release).
QVariantMap keyFields(const QKeyEvent& event);
QKeyEvent keyEventOf(const QVariantMap& fields);

// Cuts the byte stream into messages. A frame that is too large or does not
// decode stops the reader for good: the stream cannot be trusted after it.
class Reader {
public:
    void append(const QByteArray& bytes);
    std::optional<Message> next();
    bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    bool m_failed = false;
};

// The application's messages to the host.
namespace to_host {
inline constexpr char open[]
    = "open";  // view, key, url, html, media, handlers, origin, background, fullScreen
inline constexpr char close[] = "close";  // view
inline constexpr char evaluate[] = "evaluate";  // view, id, script
inline constexpr char load[] = "load";  // view, url
inline constexpr char resumeTimers[] = "resume";  // view
inline constexpr char navigationAnswer[] = "nav!";  // view, id, accept
inline constexpr char key[] = "key";  // view, type, key, modifiers, text, repeat
inline constexpr char resize[] = "resize";  // view, width, height
inline constexpr char mouse[] = "mouse";  // view, type, x, y, button, buttons, modifiers
inline constexpr char wheel[] = "wheel";  // view, x, y, dx, dy, px, py, buttons, modifiers
// A picture the application no longer needs: its slot (or, over the socket, its turn) is free again.
inline constexpr char frameShown[] = "shown";  // view, [generation, slot]
// The shared memory for the view's pictures, made anew when the view outgrows it.
inline constexpr char frames[] = "frames";  // view, generation, name, slotBytes
// Whether the view is on screen: a hidden page is hidden in the host too, as it would be here.
inline constexpr char visible[] = "visible";  // view, shown
// The view's ground until the page paints its own.
inline constexpr char background[] = "background";  // view, colour
inline constexpr char quit[] = "quit";
}  // namespace to_host

// The host's messages to the application.
namespace to_app {
inline constexpr char hello[] = "hello";  // token
// A new picture of the page: in a slot of the shared memory, or, without
// it, in the message. Sent only when the page drew something new.
inline constexpr char frame[] = "frame";  // view, width, height, generation, slot, stride | pixels
inline constexpr char evaluated[] = "evaluated";  // view, id, has, value
inline constexpr char loadFinished[] = "loaded";  // view
inline constexpr char loadProgress[] = "progress";  // view, percent
inline constexpr char loadError[] = "loadError";  // view, url, mainFrame, description, kind
inline constexpr char console[] = "console";  // view, message
inline constexpr char renderGone[] = "renderGone";  // view, crashed
inline constexpr char terminated[] = "terminated";  // view
inline constexpr char navigation[] = "nav?";  // view, id, url, mainFrame, link
inline constexpr char userClick[] = "click";  // view
inline constexpr char handlerCall[] = "handler";  // view, name, args, pageUrl
inline constexpr char schemeRequest[] = "scheme";  // view, url, origin
// A key the page did not take, for the window's shortcuts and handlers.
inline constexpr char key[] = "key";  // view, type, key, modifiers, text, repeat
}  // namespace to_app

// The environment variable that carries the connection's secret to the host.
inline constexpr char kTokenVariable[] = "DORVILEX_VIEWER_HOST_TOKEN";

}  // namespace dorvilex::viewer::host
