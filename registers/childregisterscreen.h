#pragma once

#include "registerscreen.h"

#include <functional>

namespace ui {
class DataCombo;
}

namespace registers {

// What a child register adds to its RegisterSpec: the parent table and its pick list, the
// numbering and repeated-title scope, and its own texts.
struct ChildSpec
{
    QString parentTable; // "SegmentGroupInfo"
    QString parentKey;   // "SegmentGroupID", also the column of the child's table
    QString parentTitle; // "SegmentGroup"
    // The pick list's rows: the parents offered for a choice, in title order.
    QString parentListSql;
    // The child table's parent column as the grid query names it ("SegmentInfo.SegmentGroupID").
    QString gridParentColumn;
    // Codes numbered and titles kept unique within the chosen parent; otherwise over the whole
    // table.
    bool scopedToParent = true;
    // The next code; the parent key is 0 when none is chosen.
    std::function<int(const db::Connection&, int parentId)> nextCode;
    QString parentLabel = QStringLiteral("Group :");
    // The notice when the parent table holds no row at all; the screen then closes.
    QString noParentDefined;
    // The refusal of a save while no parent is chosen.
    QString selectParent;
    // Cancel reads the pick list again and returns to its first parent.
    bool reloadParentsOnCancel = false;
};

// A register whose rows each belong to a parent row chosen in the pick list dbc_Group. The
// screen shows, numbers and stores its rows inside the parent chosen there; the list can be
// changed in Browse only, so New and Edit work within the parent chosen when they start.
class ChildRegisterScreen : public RegisterScreen
{
    Q_OBJECT

public:
    ChildRegisterScreen(RegisterSpec spec, ChildSpec child, QWidget* parent = nullptr);

    const ChildSpec& childSpec() const { return m_child; }
    // The chosen parent's key; 0 when none is chosen.
    int parentId() const;

protected:
    void addLeadingFields() override;
    QList<QWidget*> leadingTabControls() const override;
    void SetControls(int action) override;
    void controlsBuilt() override;
    void addExtraValues(QList<ColumnValue>& values, bool inserting) const override;
    bool validateEntry() override;
    QString scopeCondition(QVariantList& params) const override;
    int nextCode() const override;
    void setBaseQuery() override;
    QString gridFilter(QVariantList& params) const override;
    bool prerequisiteCheck() override;
    void initialLoad() override;
    void cancelOperation() override;

    ui::DataCombo* dbc_Group = nullptr;

private:
    void populateGroups();
    void parentChanged();

    ChildSpec m_child;
};

} // namespace registers
