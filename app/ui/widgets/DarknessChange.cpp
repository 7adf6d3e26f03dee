#include "app/ui/widgets/DarknessChange.h"

#include "app/ui/widgets/AppTheme.h"

namespace dorvilex::ui {

bool darknessChanged(const QWidget* view, std::optional<bool>& coloured)
{
    const bool dark = isDarkView(view);
    if (coloured && *coloured == dark)
        return false;
    coloured = dark;
    return true;
}

}  // namespace dorvilex::ui
