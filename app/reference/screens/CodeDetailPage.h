#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/database/Records.h"
#include "app/reference/screens/LanguageFollower.h"

#include <QFrame>

#include <memory>

#include <string>

class QVBoxLayout;

namespace dorvilex::reference::screens {

// The modal dialog of one code: its type badge, code and control in a
// coloured band, the description, syntax, example and notes in the
// application's language with their fallbacks, the line that tells whether
// the text is the user's language or English, and copy example / close. It
// follows the language: a switch while it is open rebuilds it.
class CodeDetailPage : public QFrame {
    Q_OBJECT
public:
    CodeDetailPage(codes::Code code, std::string controlName, bool dark, QWidget* parent = nullptr);
    ~CodeDetailPage() override;

    // Shows the dialog over the navigator of `over` (a tap outside closes it);
    // null when there is no navigator.
    static CodeDetailPage* showOver(QWidget* over, const codes::Code& code, const std::string& controlName);

    const codes::Code& code() const { return m_code; }
    // The copy button: the example (or its translation, or the generic line)
    // goes to the clipboard and a notice says so.
    void copyExample();
    void close();

    QSize sizeHint() const override;

private:
    void rebuild();

    codes::Code m_code;
    std::string m_controlName;
    bool m_dark;
    std::string m_copyText;
    QWidget* m_content = nullptr;
    std::unique_ptr<LanguageFollower> m_language;
};

}  // namespace dorvilex::reference::screens
