/*
 * Gives the host the catalogue's module definitions, name lists before styles, and maps FormIDs
 * Base001, Ctrl01 and Sale060 to the style record, company settings and picture search forms.
 */
#include "catalogue/CatalogueModule.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/FrmComInfo.h"
#include "catalogue/FrmPhotoFind.h"
#include "catalogue/FrmProduct.h"
#include "ModuleHost.h"

namespace modista::catalogue {

QList<ModuleDef> modules()
{
    return {dictionaries(), styles()};
}

void registerForms(FormRegistry &registry)
{
    registry.add<TProductForm>(QStringLiteral("Base001"));
    registry.add<TComInfoForm>(QStringLiteral("Ctrl01"));
    registry.add<TPhotoFindForm>(QStringLiteral("Sale060"));
}

} // namespace modista::catalogue
