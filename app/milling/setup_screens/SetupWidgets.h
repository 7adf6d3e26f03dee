#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/setup/SetupFields.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>
#include <string>

class QFrame;
class QVBoxLayout;

namespace dorvilex::milling::setup_screens {

QString text(const char* key);
QString text(const setup::Refusal& refusal);
QString qs(const std::string& s);

// The set-up pages' snack bar: a line under the page's top button, green for
// a success (2 s), red for a refused save (4 s).
class SetupSnackBar : public QLabel {
public:
    SetupSnackBar(core::Scheduler& clock, QWidget* parent);
    void showSuccess(const QString& message) { show(message, false, 2000); }
    void showRefusal(const QString& message) { show(message, true, 4000); }
    // The message on screen, empty once it went away.
    QString message() const { return isHidden() ? QString() : QLabel::text(); }
    bool isRefusal() const { return m_refusal; }

private:
    void show(const QString& message, bool refusal, int ms);
    core::Scheduler& m_clock;
    core::ScopedTimer m_timer;
    bool m_refusal = false;
};

// A one-line field that lets in only its characters as they are typed and
// hands the kept text to `changed`.
class SetupField : public QLineEdit {
public:
    SetupField(const std::string& value, setup::FieldChars chars,
               std::function<void(const std::string&)> changed, QWidget* parent = nullptr);

private:
    setup::FieldChars m_chars;
};

// A card with a bold title; its layout is a QVBoxLayout.
QFrame* setupCard(const QString& title, QWidget* parent, const char* objectName = "setupCard");
// Puts a new, empty content widget of `page` in the place of `content` at the
// end of `body` (the old one and all it holds go); its column's layout, 10 px
// between rows, is returned.
QVBoxLayout* replaceContent(QWidget*& content, QWidget* page, QVBoxLayout* body);
// A caption over a field, as one widget.
QWidget* captioned(const QString& caption, QWidget* field, QWidget* parent);

// The colours of a set-up page and everything on it, whatever the window's
// palette: set on the page's root (named `root`) and again when the theme changes.
void applySetupStyle(QWidget* page, bool dark);
// A scroll area whose viewport shows the page's background.
class QScrollArea* setupScrollArea(QWidget* page);

// What a page that saves as a whole is laid out on: a save button and the
// snack bar over a scrolled body the page fills in.
struct SavingPageFrame {
    SetupSnackBar* snack = nullptr;
    QVBoxLayout* body = nullptr;
};
SavingPageFrame buildSavingPageFrame(QWidget* page, core::Scheduler& clock, const QString& saveButtonName,
                                     std::function<void()> save);

// Runs `f` from the event loop once the event being handled is done: a
// rebuild must not delete the widget whose signal is running.
void later(QObject* o, std::function<void()> f);
// Builds the page now, and again from the event loop after each change of
// language.
core::Subscription rebuildOnLanguageChange(QObject* page, std::function<void()> rebuild);

// The ease-out curve cubic-bezier(0, 0, 0.58, 1) at time fraction t (0..1).
double easeOut(double t);

}  // namespace dorvilex::milling::setup_screens
