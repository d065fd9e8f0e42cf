/*
 * Ties a register to a parent table: the parent chosen in dbc_Group limits the rows shown and is
 * stored with each saved row. Every query and save asks parentId for the choice at that moment, so
 * no copy of it can go stale. Loading is driven by the pick list: populateGroups chooses the first
 * parent, the change signal reaches parentChanged, and that shows the newest row. ChildSpec
 * supplies the table names, texts and numbering.
 */
#include "childregisterscreen.h"

#include "platform/db/values.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"

#include <QLabel>
#include <QLineEdit>

namespace registers {

ChildRegisterScreen::ChildRegisterScreen(RegisterSpec spec, ChildSpec child, QWidget* parent)
    : RegisterScreen(std::move(spec), parent), m_child(std::move(child))
{
}

// Gives 0 before the list is built and while its text matches no row, so callers can test for a
// missing parent with one comparison.
int ChildRegisterScreen::parentId() const
{
    return dbc_Group && dbc_Group->hasChosenRow()
               ? db::codeValue(dbc_Group->boundValue().toString())
               : 0;
}

void ChildRegisterScreen::addLeadingFields()
{
    auto* label = new QLabel(m_child.parentLabel, this);
    label->setObjectName(QStringLiteral("lbl_Group"));
    dbc_Group = new ui::DataCombo(this);
    dbc_Group->setObjectName(QStringLiteral("dbc_Group"));
    addFieldRow(label, dbc_Group);
    connect(dbc_Group, &ui::DataCombo::change, this,
            [this] { guarded([this] { parentChanged(); }); });
    // Typed text that names no parent does not stay in the list.
    connect(dbc_Group, &ui::DataCombo::lostFocus, dbc_Group, &ui::DataCombo::dropUnmatchedText);
}

QList<QWidget*> ChildRegisterScreen::leadingTabControls() const
{
    return {dbc_Group};
}

void ChildRegisterScreen::SetControls(int action)
{
    RegisterScreen::SetControls(action);
    // The list works opposite to the entry boxes: locking them opens it, opening them closes it.
    // ClearValues leaves it alone, so a new row keeps the chosen parent.
    if (action == OpenControls || action == LockControls)
        dbc_Group->setEnabled(action == LockControls);
}

void ChildRegisterScreen::controlsBuilt()
{
    // The code box is never typed into, but keeps the numeric key rule all the same.
    ui::NumericKeyFilter::install(txt_Code);
}

void ChildRegisterScreen::addExtraValues(QList<ColumnValue>& values, bool inserting) const
{
    Q_UNUSED(inserting);
    const int parent = parentId();
    // A missing parent is written as NULL, not as key 0.
    values.push_back({m_child.parentKey, parent > 0 ? QVariant(parent) : QVariant()});
}

// The checks stop at the first failure, so one message is shown at a time and the focus goes to
// its box. Further rules belong in validateExtra, which runs once these have passed.
bool ChildRegisterScreen::validateEntry()
{
    const QString saveValidation = QStringLiteral("Save Validation");
    if (storedText(txt_Title).isEmpty()) {
        inform(spec().messages.titleMissing, saveValidation);
        focusIfEnabled(txt_Title);
        return false;
    }
    if (parentId() <= 0) {
        inform(m_child.selectParent, QStringLiteral("Repetation Discouraged"));
        focusIfEnabled(dbc_Group);
        return false;
    }
    if (txt_Code->text().trimmed().isEmpty()) {
        inform(spec().messages.codeMissing, saveValidation);
        focusIfEnabled(txt_Code);
        return false;
    }
    return validateExtra();
}

QString ChildRegisterScreen::scopeCondition(QVariantList& params) const
{
    if (!m_child.scopedToParent)
        return {};
    // The value and its placeholder are added together, because parameters are matched by
    // position. For key SegmentGroupID and parent 7 this appends 7 and returns " AND
    // SegmentGroupID = ?".
    params << parentId();
    return QStringLiteral(" AND ") + m_child.parentKey + QStringLiteral(" = ?");
}

int ChildRegisterScreen::nextCode() const
{
    // The ChildSpec must supply this function: calling an empty std::function throws.
    return m_child.nextCode(connection(), m_child.scopedToParent ? parentId() : 0);
}

void ChildRegisterScreen::setBaseQuery()
{
    // The base query is set first and then extended. The added text starts with And, so that query
    // must already have a WHERE clause.
    RegisterScreen::setBaseQuery();
    if (parentId() > 0) {
        m_nav.BaseSQL += QStringLiteral(" And ") + m_child.parentKey + QStringLiteral(" = ?");
        m_nav.BaseParams << parentId();
    }
}

QString ChildRegisterScreen::gridFilter(QVariantList& params) const
{
    if (parentId() <= 0)
        return {};
    params << parentId();
    return QStringLiteral(" And ") + m_child.gridParentColumn + QStringLiteral(" = ?");
}

bool ChildRegisterScreen::prerequisiteCheck()
{
    // This counts the whole parent table, while parentListSql may offer fewer rows, so the pick
    // list can still be empty after this check passes.
    const db::Recordset count = connection().execute(
        QStringLiteral("SELECT COUNT(*) AS RecCount FROM ") + m_child.parentTable);
    if (count.integer(QStringLiteral("RecCount")) > 0)
        return true;
    ui::showMessage(m_child.noParentDefined, ui::Buttons::Ok, ui::Icon::Information);
    return false;
}

void ChildRegisterScreen::initialLoad()
{
    showLoading();
    // Choosing the first parent loads the screen (parentChanged).
    populateGroups();
}

void ChildRegisterScreen::populateGroups()
{
    const db::Recordset rows = connection().execute(m_child.parentListSql);
    if (rows.isEmpty()) {
        dbc_Group->clearRows();
        return;
    }
    dbc_Group->setRows(rows, m_child.parentTitle, m_child.parentKey);
    dbc_Group->setBoundValue(dbc_Group->rowKey(0));
}

void ChildRegisterScreen::parentChanged()
{
    // Text that names no parent reloads nothing; outside Browse the list is not the user's.
    if (parentId() <= 0 || registerMode() != Browse)
        return;
    showNewest();
}

void ChildRegisterScreen::cancelOperation()
{
    if (m_child.reloadParentsOnCancel) {
        showLoading();
        populateGroups();
    }
    // Called directly because parentChanged ignores a new choice outside Browse. The focus comes
    // last, as the list is closed during New and Edit.
    showNewest();
    focusIfEnabled(dbc_Group);
}

} // namespace registers
