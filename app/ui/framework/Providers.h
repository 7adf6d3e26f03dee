#pragma once

#include "app/core/base/UiOnly.h"

#include <QWidget>

#include <typeindex>
#include <unordered_map>

namespace dorvilex::ui {

// Root providers, looked up by type from any view below the widget that
// provides them. A provider is owned elsewhere (usually by the root view) and
// must outlive the widgets that look it up; the scope only points at it.
//
// Lookup walks the parent chain (through the views of scaled contents), so
// dialogs and overlays that are children of the root view find the root
// providers too; a widget outside every scope
// finds nothing and the caller falls back to its own defaults.
// The widget above `widget`: its parent, or, for a widget shown scaled through
// a graphics proxy (a top-level of its own), the view that shows the proxy.
const QWidget* embeddingParent(const QWidget* widget);

class ProviderScope {
public:
    template <typename T>
    static void provide(QWidget* host, T* provider)
    {
        entries(host, true)[std::type_index(typeid(T))] = provider;
    }

    template <typename T>
    static T* lookup(const QWidget* from)
    {
        for (const QWidget* w = from; w; w = embeddingParent(w)) {
            if (auto* map = entriesIfAny(w)) {
                auto it = map->find(std::type_index(typeid(T)));
                if (it != map->end())
                    return static_cast<T*>(it->second);
            }
        }
        return nullptr;
    }

private:
    using Map = std::unordered_map<std::type_index, void*>;
    static Map& entries(QWidget* host, bool create);
    static Map* entriesIfAny(const QWidget* host);
};

// Shorthand for ProviderScope::lookup.
template <typename T>
T* findProvider(const QWidget* from)
{
    return ProviderScope::lookup<T>(from);
}

}  // namespace dorvilex::ui
