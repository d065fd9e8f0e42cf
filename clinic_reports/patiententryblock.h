#pragma once

#include "platform/db/connection.h"

#include <QGroupBox>
#include <QList>
#include <QVariant>
#include <utility>

class QComboBox;
class QLineEdit;

namespace printing {
class CriteriaLine;
}

namespace ui {
class DataCombo;
}

namespace clinic_reports {

// The out-patient typed straight into a patient-entry voucher (frame Frame4): department, city,
// hospital address, OP number, name, age, sex, family number, identity-card number and
// diagnosis. Its values live only in the voucher's own row.
class PatientEntryBlock : public QGroupBox
{
    Q_OBJECT

public:
    explicit PatientEntryBlock(QWidget* parent = nullptr);

    // The four lists with the register rows that are not discontinued.
    void FillBlockLists(const db::Connection& connection);
    // The controls in their tab order.
    QList<QWidget*> controls() const;
    void setOpen(bool open);
    // A new voucher keeps the department, city and address shown; the rest starts empty.
    void clearForNew();
    void showVoucher(const db::Recordset& row);
    // The block's checks in their order; the first failure is shown and gives false.
    bool validate();
    // The Voucher columns the block writes, with their values.
    QList<std::pair<QString, QVariant>> columns() const;
    // The chosen lists as pieces of a print's criteria line.
    void addCriteria(printing::CriteriaLine& line) const;

    ui::DataCombo* dbc_Department = nullptr;
    ui::DataCombo* dbc_City = nullptr;
    ui::DataCombo* dbc_Address = nullptr;
    QLineEdit* txt_OPNo = nullptr;
    QLineEdit* txt_PatientName = nullptr;
    QLineEdit* txt_Age = nullptr;
    QComboBox* Cbo_Gender = nullptr;
    QLineEdit* txt_FamilyNo = nullptr;
    QLineEdit* txt_NICNo = nullptr;
    ui::DataCombo* dbc_Diagnosis = nullptr;

private:
    void buildControls();
    void connectSearches();
};

} // namespace clinic_reports
