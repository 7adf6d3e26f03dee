#pragma once

#include "app/core/base/UiOnly.h"

#include "app/viewer/web/HostProtocol.h"

#include <QLocalSocket>
#include <QObject>
#include <QPointer>

#include <deque>
#include <map>
#include <memory>

namespace dorvilex::viewer {
class PageController;
class ViewerWebView;
}  // namespace dorvilex::viewer

namespace dorvilex::runner {

class HostWindow;

// The host's side of the socket: opens the pages the application asks for,
// each in a window of its own kept out of sight, and sends their pictures and
// events back. Ends the process when the application goes.
class HostSession : public QObject {
    Q_OBJECT
public:
    HostSession(const QString& socketName, QByteArray token);
    ~HostSession() override;

    void send(const viewer::host::Message& message);
    // Asks the application whether a navigation may go on, and waits for the answer.
    bool askNavigation(int view, const QString& url, bool mainFrame, bool link);

private:
    void onReadable();
    void drain();
    void handle(const viewer::host::Message& message);
    void open(const QVariantMap& fields);
    void readAvailable();

    QLocalSocket m_socket;
    QByteArray m_token;
    viewer::host::Reader m_reader;
    std::deque<viewer::host::Message> m_pending;
    std::map<int, std::unique_ptr<HostWindow>> m_windows;
    qulonglong m_nextNavigation = 0;
    int m_asking = 0;
};

}  // namespace dorvilex::runner
