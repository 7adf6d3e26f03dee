#include "app/milling/workspace/EditorKeys.h"

#include <algorithm>

namespace dorvilex::milling {

namespace {

// The mill's own arrows; false for any other key.
bool applyArrow(EditorText& e, char16_t k)
{
    const int n = static_cast<int>(e.text.size());
    const int s = e.start();
    const auto caret = [&](int at) { e.caret(std::clamp(at, 0, n)); };
    switch (k) {
    case 0x11:
        caret(s - 1);
        return true;
    case 0x12:
        caret(s + 1);
        return true;
    case 0x13:
        if (s > 0 && n > 0)
            if (const int at = static_cast<int>(e.text.lastIndexOf(QLatin1Char('\n'), std::min(n, s) - 1));
                at >= 0)
                caret(at);
        return true;
    case 0x14:
        if (const int at = static_cast<int>(e.text.indexOf(QLatin1Char('\n'), s)); at >= 0)
            caret(at + 1);
        return true;
    default:
        return false;
    }
}

// The one-character keys the shared editor handles as the mill always did;
// a longer key is typed as it stands, even one named like a shared key.
bool isSharedKey(char16_t k)
{
    return k >= 0x20 || k == 0x01 || k == 0x02 || k == 0x03 || k == 0x08 || k == 0x1D;
}

}  // namespace

EditorKeyResult applyMillingEditorKey(const EditorText& before, const QString& key)
{
    EditorKeyResult r{before, std::nullopt, false};
    EditorText& e = r.editor;
    cnc::makeSelectionValid(e);
    if (key.isEmpty())
        return r;
    const char16_t k = key.size() == 1 ? key.at(0).unicode() : 0;
    if (applyArrow(e, k))
        return r;
    if (!isSharedKey(k)) {
        const int s = e.start();
        e.text.replace(s, e.end() - s, key);
        e.caret(s + static_cast<int>(key.size()));
        return r;
    }
    // The screen pastes from the real clipboard itself, after the key.
    const cnc::EditorClipboard clipboard{[&r]() -> std::optional<QString> {
                                             r.paste = true;
                                             return std::nullopt;
                                         },
                                         [&r](const QString& text) { r.clipboard = text; }};
    cnc::applyEditorKey(e, cnc::mapEditorKey(key), clipboard);
    return r;
}

}  // namespace dorvilex::milling
