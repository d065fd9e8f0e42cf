#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace ui {
class DataCombo;
}

namespace registers {

// A pick list of a screen's own over the rows of a query. Typed text that matches no row
// does not stay: it is dropped when the list loses the focus.
ui::DataCombo* makePickList(QWidget* parent, const QString& name);

// Fills the list with a copy of the rows (listField shown, bound to boundColumn) and chooses
// the first row; with no row the list is emptied and its text is "".
void fillPickList(ui::DataCombo* list, const db::Recordset& rows, const QString& listField,
                  const QString& boundColumn);

// F1, or Enter while no row is chosen, opens the list's search list; the value chosen there
// becomes the list's bound value. A search list closed without a choice changes nothing.
void searchOnKey(ui::DataCombo* list, std::function<QVariant()> openSearch);

// The chosen row's key as a column value: Null while no row is chosen.
QVariant pickedKey(const ui::DataCombo* list);

} // namespace registers
