#pragma once
#include "orders/ColourSizeSheet.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace modista {

// One style of an order as colours by sizes: rows the colours, columns the
// sizes, with their totals. The style box loads a style's sheet through
// `load`; a colour is added from the colour list or typed.
class TColourSizeForm : public QDialog {
    Q_OBJECT
public:
    using Loader = std::function<std::optional<orders::ColourSizeSheet>(const QString &style)>;
    TColourSizeForm(const QStringList &styles, const QStringList &colours, Loader load, QWidget *parent = nullptr);

    // Loads `style`; false (and the sheet kept) when the loader refused it.
    bool showStyle(const QString &style);
    // A colour row of the user's; false when empty or already there.
    bool addColour(const QString &colour);
    // The sheet as typed; nothing before a style is loaded.
    std::optional<orders::ColourSizeSheet> sheet() const;

    QComboBox *cbStyle = nullptr, *cbColour = nullptr;
    QPushButton *btnAddColour = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
    QTableWidget *Grid = nullptr;
    QLabel *lbTotal = nullptr;

    // Set by tests: called with the window just before it runs modally.
    static void setDriver(std::function<void(TColourSizeForm &)> driver);
    int exec() override;

private:
    void rebuild();
    void refreshTotals();
    std::optional<orders::ColourSizeSheet> m_sheet;
    Loader m_load;
    bool m_filling = false;
};

} // namespace modista
