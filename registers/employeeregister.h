#pragma once

#include "registerscreen.h"

class QLineEdit;

namespace ui {
class DataCombo;
class OptionalDateBox;
} // namespace ui

namespace registers {

// frm_EmployeesInfo: the clinic's staff, each with a code, a name, a staff group, a business
// unit, a hire date, addresses, telephone numbers, flags and a monthly salary. The staff group
// is chosen only for a new employee; the business unit only in Browse before the first New or
// Edit, and never while there is but one. The administrator's own row is neither edited nor
// deleted. The navigator and the grid both walk the employees by key.
class EmployeeRegister : public RegisterScreen
{
    Q_OBJECT

public:
    // Made by the registers' table, which gives the spec its screen name.
    explicit EmployeeRegister(RegisterSpec spec, QWidget* parent = nullptr);
    static RegisterSpec registerSpec();

    void PopulateStaffGroup();
    void PopulateBusinessUnit();

protected:
    void addLeadingFields() override;
    void addFieldsAfterTitle() override;
    void addTrailingFields() override;
    void controlsBuilt() override;
    QList<QWidget*> leadingTabControls() const override;
    QList<QWidget*> afterTitleTabControls() const override;
    QList<QWidget*> trailingFieldTabControls() const override;
    QList<QWidget*> entryControls() const override;
    void SetControls(int action) override;
    void showExtra(const db::Recordset& rs) override;
    void addExtraValues(QList<ColumnValue>& values, bool inserting) const override;
    bool validateExtra() override;
    void initialLoad() override;
    bool editRefused() override;
    bool deleteRefused() override;
    QWidget* newRecordFocus() const override;
    bool confirmCancel() override;
    void cancelOperation() override;

private:
    // A labelled box in the fields frame; a second label and box share its row.
    QLineEdit* addBox(const QString& name, const QString& label, int maxLength);
    void addBoxPair(QLineEdit*& left, const QString& leftName, const QString& leftLabel,
                    int leftMax, QLineEdit*& right, const QString& rightName,
                    const QString& rightLabel, int rightMax);
    bool isAdministrator() const;
    // A box's text as the save writes it: line breaks become blanks (the remarks, and every
    // text of an insert) or go (an update), then the text is trimmed.
    QString savedText(const QWidget* box, bool inserting) const;

    ui::DataCombo* dbc_BusinessUnit = nullptr;
    ui::DataCombo* dbc_StaffGroup = nullptr;
    QLineEdit* txt_AccountNo = nullptr;
    QWidget* txt_Address = nullptr;
    ui::OptionalDateBox* DTHireDate = nullptr;
    QLineEdit* txt_Mobile = nullptr;
    QLineEdit* txt_City = nullptr;
    QLineEdit* txt_Phone = nullptr;
    QLineEdit* txt_Country = nullptr;
    QLineEdit* txt_NICNo = nullptr;
    QLineEdit* txt_Email = nullptr;
    QLineEdit* txt_MonthlySalary = nullptr;
    QCheckBox* Chk_SalariedEmployee = nullptr;
    QCheckBox* chk_Salesman = nullptr;
};

} // namespace registers
