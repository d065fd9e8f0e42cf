/*
 * Makes, fills, searches and reads the bound combo boxes that register screens use as pick lists;
 * the functions keep no state, so the rows and the choice live in the combo itself.
 */
#include "picklists.h"

#include "core/screenvocabulary.h"
#include "platform/ui/datacombo.h"
#include "registerscreen.h"

namespace registers {

ui::DataCombo* makePickList(QWidget* parent, const QString& name)
{
    auto* list = new ui::DataCombo(parent);
    list->setObjectName(name);
    QObject::connect(list, &ui::DataCombo::lostFocus, list, &ui::DataCombo::dropUnmatchedText);
    return list;
}

void fillPickList(ui::DataCombo* list, const db::Recordset& rows, const QString& listField,
                  const QString& boundColumn)
{
    if (rows.isEmpty()) {
        list->clearRows();
        return;
    }
    list->setRows(rows, listField, boundColumn);
    // The key is read back from the list, so the rows have to be in place first.
    list->setBoundValue(list->rowKey(0));
}

void searchOnKey(ui::DataCombo* list, std::function<QVariant()> openSearch)
{
    QObject::connect(list, &ui::DataCombo::keyDown, list, [list, openSearch](ui::KeyArgs& key) {
        const bool enter = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
        if (key.key != Qt::Key_F1 && !(enter && !list->hasChosenRow()))
            return;
        // Enter stays unhandled even when it opens the search; F1 is the one key taken from the
        // list.
        key.handled = key.key == Qt::Key_F1;
        core::screens::guarded([&] {
            const QVariant chosen = openSearch();
            if (chosen.isValid() && !chosen.toString().isEmpty())
                list->setBoundValue(chosen);
        });
    });
}

QVariant pickedKey(const ui::DataCombo* list)
{
    return list->hasChosenRow() ? list->boundValue() : QVariant();
}

} // namespace registers
