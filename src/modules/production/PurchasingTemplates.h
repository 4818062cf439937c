#pragma once
#include "ModuleCatalog.h"

namespace modista::production {

// The central purchase's templates, one per page, by name.
inline constexpr const char *kFabricTemplate = "面布";
inline constexpr const char *kLiningTemplate = "里布";
inline constexpr const char *kAccessoryTemplate = "辅料";

// The report variables of the purchase sheet, by slot.
enum SheetSlot { SlotMianQty = 3, SlotLiQty, SlotMianLiao, SlotLiLiao, SlotSNO, SlotStyle, SlotDate, SlotPic = 13 };

// "采购单" of "Sale006" and the three page templates of "Sale008".
void addPurchasingTemplates(ModuleDef &m);

} // namespace modista::production
