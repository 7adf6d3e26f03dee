#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/hub/CalculatorsHubModel.h"
#include "app/calculators/page_kit/CalcPageKit.h"
#include "app/core/base/ChangeNotifier.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QVariantAnimation;
class QVBoxLayout;

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::calculators {

// The screens the hub's cards open, by card id ("tolerances", "geometries",
// "threading", "roughness", "triangle"). Each tool registers its own; a card
// whose screen is not registered opens a notice that it is coming.
class MetricScreens {
public:
    using Builder = std::function<QWidget*()>;
    static MetricScreens& instance();

    void registerScreen(const QString& id, Builder builder) { m_builders[id] = std::move(builder); }
    bool has(const QString& id) const;
    QWidget* build(const QString& id) const;

private:
    std::map<QString, Builder> m_builders;
};

// The entry page of the technical calculators and references: favourites
// first, then the other tools, reordered by dragging their handle.
class CalculatorsHub : public QWidget {
    Q_OBJECT
public:
    CalculatorsHub(core::PreferencesStore& preferences, FooterBuilder footer = {}, QWidget* parent = nullptr);

    CalculatorsHubModel& model() { return m_model; }
    // What a drag of a card within its section does.
    void moveCard(bool favorites, int from, int to);
    void toggleFavorite(const QString& id);
    // Opens the card's screen on the nearest page stack.
    void openCard(const QString& id);
    // The reset button: asks, then forgets the order.
    void askReset();
    void rebuild();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCard(const MetricCard& card, bool favorite, QWidget* parent);
    QWidget* buildSection(bool favorites, const std::vector<MetricCard>& cards, QWidget* parent);

    CalculatorsHubModel m_model;
    FooterBuilder m_footer;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_listHost = nullptr;
    core::Subscription m_languageSub;
    // The drag of a card's handle.
    QPointer<QWidget> m_dragged;
    QPoint m_dragStart;
    int m_dragFrom = -1;
    bool m_dragFavorites = false;
    // The lift of the dragged card: its shadow deepens and it grows by 5 %.
    void liftCard(QWidget* card);
    QPointer<QVariantAnimation> m_lift;
    QSize m_liftBase;
};

}  // namespace dorvilex::calculators
