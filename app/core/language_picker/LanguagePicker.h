#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace dorvilex::core {

class LocalizationProvider;

// The flag shown before a language's name ("pt" → 🇧🇷); a white flag for a
// code outside the ten languages.
QString languageFlag(const QString& code);

// The name of an interface language in that language ("pt" → "Português (BR)");
// any other code comes back unchanged.
QString languageDisplayName(const QString& code);

// One row of a settings section: a text mark, a label and, when selected, a
// check. A row without an action ignores taps.
class LanguageOptionRow : public QAbstractButton {
    Q_OBJECT
public:
    LanguageOptionRow(QString code, QString mark, QString label, QWidget* parent = nullptr);

    const QString& code() const { return m_code; }
    const QString& mark() const { return m_mark; }
    const QString& label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    bool hasAction() const { return static_cast<bool>(m_action); }

    void setSelected(bool selected);
    void setAction(std::function<void()> action);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_code;
    QString m_mark;
    QString m_label;
    bool m_selected = false;
    qreal m_highlight = 0.0;  // 0 plain … 1 selected, eased over 200 ms
    QVariantAnimation* m_highlightAnimation = nullptr;
    std::function<void()> m_action;
};

// The language section of the settings panel: a card titled with the
// translation of "appheader.lingua" holding one row per interface language.
// It follows the provider: the current language's row is selected and has no
// action; any other row switches the whole application to its language and
// stores the choice. The provider must outlive the picker.
class LanguagePicker : public QWidget {
    Q_OBJECT
public:
    explicit LanguagePicker(LocalizationProvider& provider, QWidget* parent = nullptr);
    ~LanguagePicker() override;

    QString title() const;
    QList<LanguageOptionRow*> rows() const { return m_rows; }
    // The card's colours: the dark or the light set. The view that knows the
    // theme sets it (again at each switch); until then the window's palette
    // tells.
    void setDark(bool dark);
    std::optional<bool> dark() const { return m_dark; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    LocalizationProvider& m_provider;
    class Header;
    Header* m_header = nullptr;
    QList<LanguageOptionRow*> m_rows;
    std::optional<bool> m_dark;
    Subscription m_subscription;
};

// Keeps the application's layout direction on the provider's (right to left
// for Arabic) for as long as the subscription lives.
Subscription followLayoutDirection(LocalizationProvider& provider);

}  // namespace dorvilex::core
