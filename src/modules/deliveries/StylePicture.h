#pragma once

namespace modista {
class TBaseQryForm;
class TPICFrame;
} // namespace modista

namespace modista::deliveries {

// Beside a list of styles, the picture of the current row's style (`ID`):
// shown on a cell click, after the list's own, and as the cursor moves with
// the keys; none while no row is current.
TPICFrame *addStylePicture(TBaseQryForm &form);

} // namespace modista::deliveries
