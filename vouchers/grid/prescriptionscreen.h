#pragma once

#include "vouchers/common/gridvoucherscreen.h"
#include "vouchers/common/prescriptionprint.h"
#include "vouchers/store/voucherstore.h"

class QLabel;

namespace vouchers {

class OtherDetailList;
class SegmentList;
class MedicineList;

// The grid screens of one patient visit per voucher: a voucher type and hospital address in
// the header, other details, advice, physiotherapy, things to avoid, medicines, remarks,
// charges and three pictures; printed in the styles of the screen's style map or as the
// patient's history. A screen names its type list, its style map and the boxes it adds.
class PrescriptionScreen : public GridVoucherScreen
{
    Q_OBJECT

public:
    // The screen's one public routine: the pick lists and fixed lists.
    void FillCombo() override;
    bool ValidateEntry();
    bool ValidateUpdate();

protected:
    // The fixed texts of a screen.
    struct Texts
    {
        QString windowTitle;
        QString caption;
        QString remarksLabel;
        // The captions of the list pages; empty for the prescription screens' own.
        QStringList pageCaptions = {};
        // The remarks a new voucher starts with, before its number; empty for none.
        QString newRemarks = QStringLiteral("Patient Detail Entry V.No. ");
        // The voucher-type list, the three charges and the picture page; the detail screens
        // have none of them.
        bool typesChargesAndPictures = true;
        // The other-details and therapy pages. Without them the visit has medicines, advice
        // (therapy lines among it) and things to avoid, the segment pages starting at their
        // segment code, as on layout 2.
        bool fullVisit = true;
        // The save asks for the hospital address, the phone and the patient's address.
        bool contactRequired = true;
    };
    // A labelled control that a screen adds to the common ones.
    using Fields = QList<QPair<QString, QWidget*>>;

    PrescriptionScreen(const Texts& texts, QWidget* parent);

    // Lays the screen out; a screen's own fields go at the end of the header and after the
    // remarks. Enter and Tab follow the same order.
    void layoutControls(const Fields& headerFields, const Fields& visitFields);

    // The rows of the voucher-type list (VoucherType, Remarks), with the kept type besides the
    // active ones.
    virtual db::Recordset voucherTypes(const db::Connection& connection,
                                       const QVariant& keptType) const = 0;
    virtual PrintStyleMap printStyleMap() const = 0;
    // The main query of the voucher's print, for one bound VoucherID; empty for the
    // letterhead query.
    virtual QString printQuery() const { return {}; }
    // The Voucher columns the screen writes on update; a new voucher also gets DoctorID.
    virtual QStringList voucherColumns() const;
    // The Voucher row from the screen's controls; the number and patient are filled by the
    // save.
    virtual store::VoucherRow voucherRow() const;

    QString rightsKey() const override { return QStringLiteral("mnuPatientOAVoucher"); }
    bool PrerequisiteCheck() override;
    void SetControls(int action) override;
    void showRow(const db::Recordset& row) override;
    void prepareNewEntry() override;
    QString defaultRemarkPrefix() const override { return m_newRemarks; }
    QWidget* firstEditControl() const override;
    void SaveNew() override;
    void SaveUpdate() override;
    void PrintVoucher() override;
    void PrintHistory() override;
    // The print request of the screen's style, patient, date and Auto Print.
    PrescriptionPrintRequest printRequest() const;
    QList<CarriedField> carriedFields() const override;

    // The base query: the vouchers numbered under the screen's prefix, as the numbering reads
    // them (a voucher of another type whose number merely contains "DS-" is not one).
    void selectVouchersOfPrefix();
    // A stored date as a date box shows it: today when the column is Null.
    QDate shownDate(const QVariant& value) const;

    QLabel* lbl_Caption;
    ui::DataCombo* dbc_VoucherType;
    ui::DataCombo* dbc_Address;
    QLineEdit* txt_Remarks;
    QLineEdit* txt_Amount;
    QLineEdit* txt_Revisit;
    QLineEdit* txt_PhysioCharges;
    QLineEdit* txt_POPCharges;
    QLineEdit* txt_DressingCharges;
    QCheckBox* Chk_Panel;

    OtherDetailList* m_otherDetails = nullptr;
    SegmentList* m_advised = nullptr;
    SegmentList* m_therapy = nullptr;
    SegmentList* m_avoid = nullptr;
    MedicineList* m_medicines = nullptr;

private:
    void buildControls(const Texts& texts);
    void buildFullVisitLists(const QStringList& pageCaptions);
    void buildMedicinesAdviceAndAvoid(const QStringList& pageCaptions);
    void voucherTypeChanged();
    void fillHeaderLists(const QVariant& keptAddress, const QVariant& keptType);

    QString m_remarksLabel;
    QString m_newRemarks;
    bool m_typesChargesAndPictures = true;
    bool m_contactRequired = true;
    // The header lists hold a shown voucher's discontinued address or type.
    bool m_listsKeepChoices = false;
};

} // namespace vouchers
