#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/Records.h"
#include "app/controllers/screens/ControlDialogs.h"
#include "app/ui/widgets/PictureViews.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace dorvilex::controllers {

// Adds a user's brand (a "company") or renames one and changes its logo.
class CompanyDialog : public CatalogueDialog {
    Q_OBJECT
public:
    // Without `brand`: the add dialog.
    CompanyDialog(controllers::CNCProviderV2& provider, std::optional<codes::Brand> brand, bool dark,
                  std::function<void()> onSaved, QWidget* screen = nullptr);

    QLineEdit* field() const { return m_field; }
    // The name check: empty after trimming, or the name of another brand.
    std::optional<QString> validate() const;
    // A picked image stands for the logo until saved.
    void setPickedLogo(const QString& path);
    void removeLogo();
    bool hasLogoToRemove() const;
    bool logoRemoved() const { return m_removed; }
    // The logo's picture in its box; none while the box shows its invitation.
    shell::AssetImageView* logoPicture() const { return m_picture; }
    bool save();
    bool saving() const { return m_saving; }

private:
    void pickLogo();
    void openLogoSheet();
    void refreshLogo();

    controllers::CNCProviderV2& m_provider;
    std::optional<codes::Brand> m_brand;
    std::function<void()> m_onSaved;
    QLineEdit* m_field;
    QLabel* m_error;
    QAbstractButton* m_logoBox;
    QPointer<shell::AssetImageView> m_picture;
    QString m_picked;
    bool m_removed = false;
    bool m_saving = false;
};

// The round arrow button of the home screen's carousel.
class CarouselArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    CarouselArrowButton(QString glyph, bool enabled, std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }
    bool hovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_glyph;
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

// Whether a picker error is worth a warning report: not the user's own refusals.
bool reportableImagePickerError(const QString& error);

}  // namespace dorvilex::controllers
