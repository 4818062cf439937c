#pragma once
#include <QWidget>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace modista {

class Database;

// The form chooser: a form category, then a form of that category by its
// caption. Each caption item carries its FormID, so two forms sharing a
// caption stay apart.
class TFraFormName : public QWidget {
    Q_OBJECT
public:
    // Forms with grid layouts, or forms with print templates.
    enum class Source { GridLayouts, Templates };
    TFraFormName(Database &db, Source source, QWidget *parent = nullptr);

    QComboBox *BoxStyle;     // "界面类型："
    QListWidget *ListForms;  // "界面名称"

    void chooseCategory(int index);
    // Emits formChosen for an item of ListForms.
    void choose(QListWidgetItem *item);

signals:
    void formChosen(const QString &formId, const QString &caption);

private:
    void fillCategories();
    Database &m_db;
    Source m_source;
};

} // namespace modista
