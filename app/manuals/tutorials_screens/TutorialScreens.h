#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/manuals/tutorials/Tutorial.h"
#include "app/manuals/tutorials/TutorialPlayerSession.h"
#include "app/manuals/tutorials/TutorialsClient.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QTextEdit;
class QVBoxLayout;
class QWebEngineView;

namespace dorvilex::core {
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core

namespace dorvilex::manuals {

// What the tutorial screens need around them.
struct TutorialScreensContext {
    TutorialsClient& client;
    core::PreferencesStore& prefs;
    core::Scheduler& clock;
    // Whether a session token is stored (asked once per card and per player).
    std::function<void(std::function<void(bool)>)> hasAuthToken;
    // Shows a short message to the user (the shell's toast).
    std::function<void(const QWidget* from, const QString& message)> notify;
};

struct TutorialTopic {
    QString category;  // "all" lists everything
    QString title;  // already translated
};

inline constexpr int kTutorialCardPitch = 274;  // one card with its margin, in px

class TutorialCard;

// The tutorials of one category as cards, with the local progress of each
// video and the list's own scroll position.
class TutorialsScreen : public QWidget {
    Q_OBJECT
public:
    TutorialsScreen(TutorialScreensContext context, TutorialTopic topic, QWidget* parent = nullptr);
    ~TutorialsScreen() override;

    void loadTutorials();
    void openPlayer(int index);
    void scrollToNext(int index);
    void showIndex();

    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const std::vector<Tutorial>& tutorials() const { return *m_tutorials; }
    const std::map<QString, TutorialProgress>& progress() const { return m_progress; }
    std::vector<TutorialCard*> cards() const;
    QScrollArea* list() const { return m_scroll; }
    const TutorialScreensContext& context() const { return m_context; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyChromeColours(bool dark);
    void loadProgress();
    void restoreScroll();
    void showState();
    void saveScroll();

    TutorialScreensContext m_context;
    TutorialTopic m_topic;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::shared_ptr<std::vector<Tutorial>> m_tutorials = std::make_shared<std::vector<Tutorial>>();
    std::map<QString, TutorialProgress> m_progress;
    QStackedLayout* m_states = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_menu = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_errorIcon = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyText = nullptr;
    bool m_chromeDark = false;
    QLabel* m_errorText = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_cards = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// One tutorial of the list: its counters and reaction live in the card until
// the list loads again.
class TutorialCard : public QFrame {
    Q_OBJECT
public:
    TutorialCard(TutorialsScreen& screen, int index, std::optional<TutorialProgress> progress,
                 QWidget* parent = nullptr);
    ~TutorialCard() override;
    void registerView();
    void react(const QString& kind);
    void openComments();
    std::int64_t views() const { return m_views; }
    std::int64_t likes() const { return m_likes; }
    const std::optional<QString>& reaction() const { return m_reaction; }
    bool busy() const { return m_busy; }
    void setSignedIn(bool signedIn) { m_signedIn = signedIn; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    TutorialsScreen& m_screen;
    int m_index;
    const Tutorial m_tutorial;
    std::int64_t m_views;
    std::int64_t m_likes;
    std::optional<QString> m_reaction;
    bool m_busy = false;
    bool m_signedIn = false;
    QPushButton* m_viewsButton = nullptr;
    QPushButton* m_likeButton = nullptr;
    QPushButton* m_dislikeButton = nullptr;
    QPushButton* m_commentsButton = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The comments of one tutorial and, for a signed-in user, the composer.
class TutorialCommentsSheet : public QFrame {
    Q_OBJECT
public:
    using Load = std::function<void(std::function<void(std::optional<std::vector<TutorialComment>>)>)>;
    using Post = std::function<void(const QString& text, std::function<void(bool)>)>;
    TutorialCommentsSheet(Load load, bool signedIn, Post post,
                          std::function<void(TutorialCommentsSheet*)> signIn, QWidget* parent = nullptr);
    ~TutorialCommentsSheet() override;
    void send();
    void writeAgain();
    bool loading() const { return m_loading; }
    bool sending() const { return m_sending; }
    bool sent() const { return m_sent; }
    QTextEdit* field() const { return m_field; }
    int commentCount() const { return static_cast<int>(m_comments.size()); }

private:
    void rebuild();
    Post m_post;
    bool m_signedIn;
    std::function<void(TutorialCommentsSheet*)> m_signIn;
    bool m_loading = true;
    bool m_sending = false;
    bool m_sent = false;
    std::vector<TutorialComment> m_comments;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_composer = nullptr;
    QTextEdit* m_field = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Shows a sheet over the bottom of `host`'s window, 55 % high, above a dim
// layer that closes it when tapped. Returns the layer (closing it closes the sheet).
QWidget* showBottomSheet(QWidget* host, QWidget* sheet);
void closeBottomSheet(QWidget* sheet);

class WebTutorialPlayer;

// The tutorials of a list one after the other, with reactions and comments.
class TutorialPlayerScreen : public QWidget {
    Q_OBJECT
public:
    TutorialPlayerScreen(TutorialScreensContext context,
                         std::shared_ptr<const std::vector<Tutorial>> tutorials, int startIndex,
                         std::function<void(std::optional<int>)> closed, QWidget* parent = nullptr);
    ~TutorialPlayerScreen() override;
    TutorialPlayerSession& session() { return *m_session; }
    void close(int index);
    void openComments();

private:
    void rebuildChrome();
    TutorialScreensContext m_context;
    std::shared_ptr<const std::vector<Tutorial>> m_tutorials;
    std::function<void(std::optional<int>)> m_closed;
    std::unique_ptr<WebTutorialPlayer> m_player;
    std::unique_ptr<TutorialPlayerSession> m_session;
    QWidget* m_bar = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_side = nullptr;
    QPushButton* m_like = nullptr;
    QPushButton* m_dislike = nullptr;
    bool m_closing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace dorvilex::manuals
