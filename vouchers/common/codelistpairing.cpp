/*
 * Couples a code box and a pick list in both directions. The signals of either control run a
 * handler that first asks isActive whether the user is working there, so changes made by code
 * start no lookup. m_actingOn lends that standing to a control while a search choice is put into
 * it, and m_choosingByCode stops a typed code from coming back rewritten through the list's
 * change.
 */
#include "codelistpairing.h"

#include "keyhook.h"
#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "voucherscreen.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <limits>

namespace vouchers {

QVariant keyOfCode(const QString& code, const std::function<int(int code)>& lookUp)
{
    if (code.isEmpty())
        return {};
    const double value = db::roundHalfEven(db::numericValue(code));
    // The range is checked before the cast, because converting a double that int cannot hold is
    // undefined; 3000000000 therefore names no row.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return {};
    const int key = lookUp(int(value));
    return key == 0 ? QVariant() : QVariant(key);
}

CodeListPairing::CodeListPairing(QLineEdit* codeBox, ui::DataCombo* list, Lookups lookups,
                                 IsActive isActive)
    : QObject(codeBox), m_codeBox(codeBox), m_list(list), m_lookups(std::move(lookups)),
      m_isActive(std::move(isActive))
{
    connect(codeBox, &QLineEdit::textChanged, this, [this] { guarded([this] { codeTyped(); }); });
    connect(list, &ui::DataCombo::change, this, [this] { guarded([this] { rowChosen(); }); });
    if (m_lookups.searchTitles)
        searchOnKey(list, m_lookups.searchTitles,
                    [this](QWidget* control, const std::function<void()>& action) {
                        actOn(control, action);
                    });
    KeyHook::install(codeBox, [this](QKeyEvent* key) {
        const bool f1 = key->key() == Qt::Key_F1 && m_lookups.searchCodes;
        if (!f1 && !isEnter(key))
            return false;
        guarded([&] {
            if (f1) {
                const QVariant code = m_lookups.searchCodes();
                if (code.isValid())
                    actOn(m_codeBox, [&] { m_codeBox->setText(code.toString()); });
            }
            QCoreApplication::processEvents();
            if (m_lookups.next)
                focusIfEnabled(m_list->hasChosenRow() ? m_lookups.next : m_list);
        });
        // F1 is reported as taken, while Enter moves the focus and is still passed on.
        return f1;
    });
}

void CodeListPairing::actOn(QWidget* control, const std::function<void()>& action)
{
    // The rollback puts the former control back even when the action throws, so nested calls
    // unwind in order.
    const QScopedValueRollback<QWidget*> acting(m_actingOn, control);
    action();
}

bool CodeListPairing::isActive(const QWidget* control) const
{
    if (control == m_actingOn)
        return true;
    return m_isActive ? m_isActive(control) : control->hasFocus();
}

void CodeListPairing::codeTyped()
{
    if (!isActive(m_codeBox))
        return;
    const QVariant key = keyOfCode(m_codeBox->text(), m_lookups.keyOfCode);
    // Choosing the row fires the list's change while the flag is set. Without it, a typed 007 that
    // finds code 7 could be rewritten as 7 under the user's hands.
    const QScopedValueRollback<bool> choosing(m_choosingByCode, true);
    m_list->setBoundValue(key);
}

void CodeListPairing::rowChosen()
{
    // A row that the typed code chose leaves the code as typed.
    if (isActive(m_list) && !m_choosingByCode)
        showCodeOfRow();
}

void CodeListPairing::showCodeOfRow()
{
    const QString code =
        m_list->hasChosenRow()
            ? m_lookups.codeOfKey(
                  int(db::roundHalfEven(db::numericValue(m_list->boundValue().toString()))))
            : QString();
    // An equal text is not written again, since setText would move the cursor to the end.
    if (m_codeBox->text() != code)
        m_codeBox->setText(code);
}

void CodeListPairing::searchOnKey(ui::DataCombo* list, std::function<QVariant()> openSearch,
                                  std::function<void(QWidget*, const std::function<void()>&)> actOn)
{
    connect(list, &ui::DataCombo::keyDown, list, [list, openSearch, actOn](ui::KeyArgs& key) {
        const bool enter = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
        if (key.key != Qt::Key_F1 && !(enter && !list->hasChosenRow()))
            return;
        guarded([&] {
            const QVariant chosen = openSearch();
            // An empty key counts as no choice here, so it cannot clear the row already chosen.
            if (!chosen.isValid() || chosen.toString().isEmpty())
                return;
            actOn(list, [&] { list->setBoundValue(chosen.toString()); });
        });
    });
}

} // namespace vouchers
