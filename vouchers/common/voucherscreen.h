#pragma once

#include "recordscreen.h"
#include "vouchers/store/voucherstore.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class DateBox;
}

namespace vouchers {

// The record machinery over the Voucher table with what only vouchers have: the voucher
// number with Go, the date, the numbering by the screen's prefix, the print styles, Auto Print
// and the History print. A screen adds its own controls, its query, what it shows and how it
// saves.
class VoucherScreen : public RecordScreen
{
    Q_OBJECT

public:
    explicit VoucherScreen(QWidget* parent = nullptr);
    ~VoucherScreen() override;

    int voucherMode() const { return recordMode(); }

    int SetButtons(int newMode, double recordCount) override;
    void SetControls(int action) override;
    void GoToNumber();
    double NextVoucherNo();
    double NextPatientID();
    void ApplyAutoPrintDefault();
    // The print style chosen; the first style when none is.
    int printStyleIndex() const;

protected:
    // The prefix of the voucher numbers the screen writes and finds ("OA", "DS", ...);
    // empty when none is chosen.
    virtual QString voucherPrefix() const = 0;
    // The segment groups and doses that the patient screens' first activation asks for; a
    // missing one is told and gives false.
    bool segmentsAndDosesDefined();
    QString backgroundKey() const override { return QStringLiteral("reportGraphics"); }
    void showNextNumber() override;
    virtual void PrintVoucher() = 0;
    // The History button; false leaves it to the screen's own refusal.
    virtual void PrintHistory() {}
    virtual bool historyAllowed() { return true; }
    // False on screens whose cmd_Search ("Searc&h") prints nothing: it is enabled in Browse
    // while the screen has vouchers and does nothing.
    virtual bool printsHistory() const { return true; }
    // The VoucherNo that Go looks for, from the number box: the prefix, a hyphen and the typed
    // number in plain form.
    virtual QString typedVoucherNo() const;
    void InitialLoad() override;
    QList<QWidget*> controlsHeldWhileSaving() const override;
    // Deletes the voucher with its lines.
    bool deleteStoredRecord(qint32 key) override;
    // "Sorry.. Voucher No Not Found...".
    void tellRecordGone() override;

    // The number a voucher is stored under, taken inside the save's transaction:
    // "prefix-number", or the next free number of the prefix when another workstation has
    // taken that one meanwhile.
    QString freeVoucherNo(const db::Connection& connection, double number) const;
    // The text a new voucher's remarks start with, followed by its number ("SO.V.No. 8");
    // empty on screens that give none.
    virtual QString defaultRemarkPrefix() const { return {}; }
    // A remark of a voucher saved under another number than the one typed: while it is still
    // the screen's default text for the typed number, it names the saved number instead.
    QString remarkForSavedNumber(const QString& remark, double typed,
                                 const QString& savedVoucherNo) const;
    // A new voucher's save in one transaction: the row with its lines (writeLines) first, its
    // number and patient (writePatient gives the patient's number; newPatient when it takes a
    // new one) last, as every workstation shares them and waits for them only to the end.
    // Then the saved voucher is shown and a number other than the one shown is told. False
    // when nothing was saved.
    bool saveNewVoucher(const store::VoucherRow& row, const QStringList& columns,
                        const std::function<void(const db::Connection&, qint32)>& writeLines,
                        const std::function<qint32(const db::Connection&)>& writePatient,
                        bool newPatient);
    // "Voucher Saved as " and the number, when it is not the one the screen showed.
    static void tellSavedNumber(const QString& shown, const QString& saved);
    // Auto Print after a save: the voucher now shown, when the box is ticked and the user may
    // print.
    void autoPrintAfterSave();

    // The base query of the prescription screens: every voucher whose type is listed in the
    // voucher-type register, discontinued or not, whichever screen wrote it.
    void selectVouchersOfListedTypes();

    // The print-style list: its entries, preset to the configured style; a configured style
    // beyond the list presets the first one.
    void fillPrintStyles(const QStringList& styles);

    // The heading label lbl_Caption over the screen: large, bold, centred.
    QLabel* makeCaption();

    // The voucher number as the screen shows it: the text after the prefix and the hyphen.
    static QString numberPart(const QString& voucherNo);

    // The controls every voucher screen has besides the record screen's.
    QLineEdit* txt_VNo = nullptr;
    QPushButton* cmd_GO = nullptr;
    ui::DateBox* dtp_Date = nullptr;
    QCheckBox* chk_AutoPrint = nullptr;
    QComboBox* Cbo_PrintStyle = nullptr;

private:
    void buildVoucherControls();
    void printClicked();
    void historyClicked();
};

} // namespace vouchers
