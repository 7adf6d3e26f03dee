#pragma once

#include "app/core/base/UiOnly.h"

#include "app/controllers/debug/CncSystemDebugState.h"
#include "app/core/base/ChangeNotifier.h"

#include <QWidget>

class QVBoxLayout;

namespace dorvilex::core {
class AppFeatures;
class PreferencesStore;
}  // namespace dorvilex::core

namespace dorvilex::controllers {

class CNCProviderV2;

// The developer page of the controller layer: the provider's state, the switch
// that forces the included controls into the simulators, the test parameters,
// the five generator tests and their results. It rebuilds after every
// notification of the provider and every change of language.
class CncSystemDebugPage : public QWidget {
    Q_OBJECT
public:
    // `features` is told when the override changes; it may be null.
    CncSystemDebugPage(CNCProviderV2& provider, core::PreferencesStore& preferences,
                       core::AppFeatures* features, QWidget* parent = nullptr);
    ~CncSystemDebugPage() override;

    const CncSystemDebugState& state() const { return m_state; }

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* includedControlsCard();
    QWidget* systemInfoCard();
    QWidget* parametersCard();
    QWidget* testsCard();
    QWidget* resultsCard();
    void runTest(void (CncSystemDebugState::*test)());

    CNCProviderV2& m_provider;
    core::PreferencesStore& m_preferences;
    core::AppFeatures* m_features;
    CncSystemDebugState m_state;
    // What the fields show: a rebuild keeps what was typed, even a text that did not parse.
    QString m_toolText, m_rpmText, m_feedText;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    core::ChangeNotifier::ListenerId m_providerListener = 0;
    core::ChangeNotifier::ListenerId m_languageListener = 0;
    bool m_rebuildQueued = false;
};

}  // namespace dorvilex::controllers
