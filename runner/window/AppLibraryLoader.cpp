#include "runner/window/AppLibraryLoader.h"

#include <QLibrary>

namespace dorvilex::runner {

core::Result<core::channels::AppMainFunction, QString> loadAppEntry(const QString& libraryPath)
{
    using R = core::Result<core::channels::AppMainFunction, QString>;
    QLibrary library(libraryPath);
    if (!library.load())
        return R::failure(library.errorString());
    auto entry
        = reinterpret_cast<core::channels::AppMainFunction>(library.resolve(core::channels::kAppMainSymbol));
    if (!entry)
        return R::failure(library.errorString());
    return entry;
}

core::channels::AppUncaughtFunction loadUncaughtHandler(const QString& libraryPath)
{
    QLibrary library(libraryPath);
    if (!library.load())
        return nullptr;
    return reinterpret_cast<core::channels::AppUncaughtFunction>(
        library.resolve(core::channels::kAppUncaughtSymbol));
}

}  // namespace dorvilex::runner
