#include "app/milling/workspace/EditorKeys.h"

#include <algorithm>

namespace dorvilex::milling {

EditorText clampSelection(EditorText e)
{
    const int n = static_cast<int>(e.text.size());
    if (e.base < 0 || e.extent < 0) {
        e.base = e.extent = n;
        return e;
    }
    e.base = std::clamp(e.base, 0, n);
    e.extent = std::clamp(e.extent, 0, n);
    return e;
}

EditorKeyResult applyMillingEditorKey(const EditorText& before, const QString& key)
{
    EditorKeyResult r{clampSelection(before), std::nullopt, false};
    EditorText& e = r.editor;
    const int n = static_cast<int>(e.text.size());
    const int s = e.start();
    const int t = e.end();
    const auto caret
        = [&](int at) { e.base = e.extent = std::clamp(at, 0, static_cast<int>(e.text.size())); };
    const auto removeRange = [&](int from, int to) {
        e.text.remove(from, to - from);
        caret(from);
    };
    const char16_t k = key.size() == 1 ? key.at(0).unicode() : 0;
    switch (k) {
    case 0x01:
        e.base = 0;
        e.extent = n;
        return r;
    case 0x03:
        if (s != t)
            r.clipboard = e.text.mid(s, t - s);
        return r;
    case 0x1D:
        r.paste = true;
        return r;
    case 0x11:
        caret(s - 1);
        return r;
    case 0x12:
        caret(s + 1);
        return r;
    case 0x13:
        if (s > 0 && n > 0)
            if (const int at = static_cast<int>(e.text.lastIndexOf(QLatin1Char('\n'), std::min(n, s) - 1));
                at >= 0)
                caret(at);
        return r;
    case 0x14:
        if (const int at = static_cast<int>(e.text.indexOf(QLatin1Char('\n'), s)); at >= 0)
            caret(at + 1);
        return r;
    case 0x02:
        if (s != t) {
            r.clipboard = e.text.mid(s, t - s);
            removeRange(s, t);
        }
        return r;
    case 0x08:
        // A selection goes alone; a caret takes the character before it.
        if (s != t)
            removeRange(s, t);
        else if (s > 0)
            removeRange(s - 1, s);
        return r;
    case 0x7F:
        if (s != t)
            removeRange(s, t);
        else if (t < n)
            removeRange(s, s + 1);
        return r;
    default:
        break;
    }
    if (key.isEmpty())
        return r;
    e.text.replace(s, t - s, key);
    caret(s + static_cast<int>(key.size()));
    return r;
}

}  // namespace dorvilex::milling
