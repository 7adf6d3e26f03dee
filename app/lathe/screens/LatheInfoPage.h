#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"

#include <QString>
#include <QWidget>

#include <vector>

class QScrollArea;

namespace dorvilex::lathe {
struct MachineGeometry;
}

namespace dorvilex::lathe::screens {

// The read-only page about the simulated lathe shown in the shell's lathe
// information window: version, maker, description, capabilities, the G and M
// codes the simulator accepts, its features, a short G-code guide and the
// machine zero. Texts are rebuilt on every language change.
class LatheInfoPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 430;

    explicit LatheInfoPage(QWidget* parent = nullptr);

    // The one geometry the capability figures come from: built with every
    // default on first use and kept, whatever lathe is open.
    static const MachineGeometry& infoMachineGeometry();
    // The package version, "0.0.0" while it has not been read.
    static QString versionText();
    struct Capability {
        const char* labelKey;
        QString value;
    };
    static std::vector<Capability> capabilities();

    // The scrolled column, for a full-length picture.
    QWidget* content() const { return m_content; }
    void rebuild();

protected:
    void changeEvent(QEvent* event) override;

private:
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    core::Subscription m_languageSub;
    bool m_builtDark = false;
};

}  // namespace dorvilex::lathe::screens
