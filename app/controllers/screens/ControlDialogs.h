#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/Records.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QVBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::controllers {

// The frame of the catalogue's dialogs: 16 px corners, white or dark grey,
// a title row, content and a row of buttons. Shown modally over the nearest
// navigator; a click outside closes it.
class CatalogueDialog : public QFrame {
    Q_OBJECT
public:
    // `screen`: the view that opens it; the dialog itself belongs to the navigator.
    explicit CatalogueDialog(bool dark, QWidget* screen = nullptr);
    QVBoxLayout* content() const { return m_content; }
    QPushButton* addButton(const QString& text, const QString& objectName, bool primary = false,
                           const QString& color = {});
    void setTitle(const QString& title, const QString& glyph = {}, const QString& glyphColor = {});
    // The screen that opened the dialog (its messages go there); null once gone.
    QWidget* screen() const { return m_screen; }
    // Pushes the dialog on the navigator of `over`; false when there is none.
    bool showOver(QWidget* over, const QString& routeName);
    void close();

protected:
    bool m_dark;
    QPointer<QWidget> m_screen;

private:
    QVBoxLayout* m_content;
    QHBoxLayout* m_buttons;
    QHBoxLayout* m_titleRow;
};

// Adds a custom control to a brand ("controls.aggiungi"). The machine type
// starts as the screen's filter, else lathe.
class AddControlDialog : public CatalogueDialog {
    Q_OBJECT
public:
    AddControlDialog(controllers::CNCProviderV2& provider, codes::Brand brand,
                     std::optional<cnc::MachineKind> machineType, bool dark, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    // The add button: nothing happens for an empty or blank name.
    bool submit();

private:
    controllers::CNCProviderV2& m_provider;
    codes::Brand m_brand;
    QLineEdit* m_field;
    cnc::MachineKind m_type;
};

class EditControlDialog : public CatalogueDialog {
    Q_OBJECT
public:
    EditControlDialog(controllers::CNCProviderV2& provider, codes::Control control, bool dark,
                      QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    // Shows its outcome over the screen once closed.
    void submit();

private:
    controllers::CNCProviderV2& m_provider;
    codes::Control m_control;
    QLineEdit* m_field;
};

class DeleteControlDialog : public CatalogueDialog {
    Q_OBJECT
public:
    DeleteControlDialog(controllers::CNCProviderV2& provider, codes::Control control, bool dark,
                        QWidget* parent = nullptr);
    void submit();

private:
    controllers::CNCProviderV2& m_provider;
    codes::Control m_control;
};

class ControlDetailsDialog : public CatalogueDialog {
    Q_OBJECT
public:
    ControlDetailsDialog(const codes::Control& control, const codes::Brand& brand, bool dark,
                         QWidget* parent = nullptr);
};

// The menu of a custom control's card: info, edit, delete.
void showControlCardMenu(QWidget* anchor, controllers::CNCProviderV2& provider, const codes::Control& control,
                         const codes::Brand& brand, QWidget* screen);

}  // namespace dorvilex::controllers
