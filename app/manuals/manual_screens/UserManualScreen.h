#pragma once

#include "app/core/base/UiOnly.h"

#include "app/manuals/manual_screens/RebuiltPage.h"

#include <QString>

#include <vector>

class QVBoxLayout;

namespace dorvilex::manuals {

// The structure of the user manual, built into the program: seven chapters of
// sections with one picture each ("assets/manual_images/immagine<N>.png",
// numbered in reading order), then a chapter of four tips.
struct ManualSectionDef {
    const char* number;  // "1.1"
    const char* titleKey;
    const char* descriptionKey;
    int image;
};
struct ManualChapterDef {
    const char* number;
    const char* titleKey;
    std::vector<ManualSectionDef> sections;
};
struct ManualTipDef {
    const char* titleKey;
    const char* descriptionKey;
    const char* icon;  // of assets/icons/manuals/
};
const std::vector<ManualChapterDef>& manualChapters();
const std::vector<ManualTipDef>& manualTips();
QString manualImageAsset(int n);
// The same picture taken in the dark theme, which that theme shows.
QString darkManualImageAsset(int n);

// The user manual: one long page that only scrolls. Hosts show it as a page
// of its own or in place inside an embedded panel.
class UserManualScreen : public RebuiltPage {
    Q_OBJECT
public:
    explicit UserManualScreen(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void build() override;
    void addChapter(QVBoxLayout* column, const ManualChapterDef& chapter, bool dark);
    QWidget* image(int n, bool dark);
};

}  // namespace dorvilex::manuals
