#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace dorvilex::ui {

class AssetIcon;

// The colours of the settings panel's section cards, one set per theme.
struct SettingsCardStyle {
    QColor cardBackground;
    QColor border;
    QColor headerBackground;
    QColor text;
    QColor muted;
    QColor accent;
    QColor filled;  // the ground of a filled button, under white words
};
const SettingsCardStyle& settingsCardStyle(bool dark);

// The card of one settings section: a header strip with icon and title (one
// line, cut with an ellipsis) over its child with 12 px padding. It takes the
// colours of the theme above it and turns with it.
class SettingsSectionCard : public QWidget {
    Q_OBJECT
public:
    SettingsSectionCard(QString iconAsset, QString title, QWidget* child, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followTheme();
    void restyle();
    SettingsCardStyle m_style;
    QString m_fullTitle;
    QLabel* m_title;
    AssetIcon* m_icon;
};

// One option of a settings section: a mark (a text such as a flag, or a small
// view), a label and, when selected, a check. A SettingsOptionRow runs the
// action it is given (none: taps do nothing); a ThemeOptionRow ignores taps
// while it is selected.
class SettingsOptionRow : public QWidget {
    Q_OBJECT
public:
    SettingsOptionRow(QString markText, QString label, bool selected, std::function<void()> action,
                      QWidget* parent = nullptr);
    SettingsOptionRow(QWidget* markView, QString label, bool selected, std::function<void()> action,
                      bool ignoreTapWhenSelected, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    const QString& label() const { return m_label; }
    // The label's colour: the card's text colour in the theme in force.
    void setInk(const QColor& color);
    void tap();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void build(QWidget* mark);
    QString m_label;
    QLabel* m_text = nullptr;
    bool m_selected;
    std::function<void()> m_action;
    bool m_ignoreWhenSelected = false;
    bool m_hovered = false;
};

// A row whose mark is a view; taps are ignored while it is selected.
class ThemeOptionRow : public SettingsOptionRow {
    Q_OBJECT
public:
    ThemeOptionRow(QWidget* markView, QString label, bool selected, std::function<void()> action,
                   QWidget* parent = nullptr)
        : SettingsOptionRow(markView, std::move(label), selected, std::move(action), true, parent)
    {
    }
};

class ThemeOptionTile;

// The theme section of the settings: system, light and dark, then a tile for
// each of the three desktop colour themes. Choosing a mode leaves the desktop themes; choosing
// a desktop theme runs the application dark. Reads ThemeProvider from the
// view tree and redraws on its changes and on language changes.
class ThemeSection : public QWidget {
    Q_OBJECT
public:
    explicit ThemeSection(QWidget* parent = nullptr);
    // The three mode rows, then the desktop themes' tiles.
    std::vector<SettingsOptionRow*> rows() const;
    std::vector<ThemeOptionTile*> tiles() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* m_body = nullptr;
    SettingsSectionCard* m_card = nullptr;
    core::Subscription m_themeSub;
    core::Subscription m_languageSub;
};

}  // namespace dorvilex::ui
