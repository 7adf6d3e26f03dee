#include "runner/window/AppLibraryLoader.h"

#include <QLibrary>

namespace dorvilex::runner {

core::Result<channels::AppMainFunction, QString> loadAppEntry(const QString& libraryPath)
{
    using R = core::Result<channels::AppMainFunction, QString>;
    QLibrary library(libraryPath);
    if (!library.load())
        return R::failure(library.errorString());
    auto entry = reinterpret_cast<channels::AppMainFunction>(library.resolve(channels::kAppMainSymbol));
    if (!entry)
        return R::failure(library.errorString());
    return entry;
}

channels::AppUncaughtFunction loadUncaughtHandler(const QString& libraryPath)
{
    QLibrary library(libraryPath);
    if (!library.load())
        return nullptr;
    return reinterpret_cast<channels::AppUncaughtFunction>(library.resolve(channels::kAppUncaughtSymbol));
}

}  // namespace dorvilex::runner
