/*
 * Chooses the closing toast of a DXF import, testing the entities read before those taken.
 */
#include "app/milling/programs/ImportNotices.h"

namespace dorvilex::milling {

ImportNotice dxfImportNotice(std::optional<int> entitiesRead, std::optional<int> imported)
{
    const QString nothing = QStringLiteral("fresa.mm_dxfNoEntities");
    if (!entitiesRead || *entitiesRead < 1)
        return {nothing, {}, 3000, false};
    // Entities were read but none taken: same message, shown for a shorter time.
    if (imported.value_or(0) < 1)
        return {nothing, {}, 2000, false};
    return {{}, QString::number(*imported), 2000, true};
}

}  // namespace dorvilex::milling
