#pragma once
#include "BasicDataFixture.h"
#include "SelectForms.h"

namespace modista::test {

// Pickers worked by a script instead of a person: the framework's own and
// those each area keeps for its tables.
class PickerTest : public BasicDataTest {
protected:
    void TearDown() override
    {
        setPickerDriver({});
        releaseSharedPickers();
    }
    // The next pickers run `script` as the user would; one left open is closed.
    void drive(std::function<void(TSelectBaseForm &)> script)
    {
        setPickerDriver([script](TSelectBaseForm &f) {
            script(f);
            if (f.isVisible()) // still open: the script left without choosing
                f.reject();
        });
    }
};

} // namespace modista::test
