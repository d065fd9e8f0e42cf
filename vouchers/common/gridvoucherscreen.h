#pragma once

#include "voucherscreen.h"

#include <QVector>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;

namespace ui {
class DataCombo;
class FlexGrid;
class PictureBox;
} // namespace ui

namespace vouchers {

class DetailList;
class PatientBlock;

// The voucher screens whose detail lists are edited in grids: tab pages with one detail list
// each (entry row, grid, Add, Clear, "Clear Grid", pull-back), the patient block with loading
// a patient as the number is typed or a name chosen, "New Entry", the last-visit panel and its
// carry-over, and up to three pictures. A screen adds its header, its own boxes, its
// validation, save and print.
class GridVoucherScreen : public VoucherScreen
{
    Q_OBJECT

public:
    explicit GridVoucherScreen(QWidget* parent = nullptr);
    ~GridVoucherScreen() override;

    const QVector<DetailList*>& detailLists() const { return m_lists; }

    // Fills the patient block from PatientsInfo, shows the patient's previous voucher in the
    // last-visit panel and, in Edit and New, carries that visit into the entry.
    void LoadPatient(double patientId);
    // Replaces every detail grid's lines with the stored lines of a voucher.
    void LoadDetails(qint32 voucherId);
    void SetControls(int action) override;

    // Whether a control counts as the active one: it has the focus, or the screen acts for
    // the user on it (a choice from a search list).
    bool isActive(const QWidget* control) const;
    // Runs a user action on a control as if it had the focus.
    void actOn(QWidget* control, const std::function<void()>& action);

protected:
    // Adds a detail list on its own tab page.
    void addDetailList(DetailList* list, const QString& pageCaption);
    // Adds the page of the three pictures.
    void addPicturePage(const QString& pageCaption);
    // Centring and background, then the columns of every grid.
    void LayoutScreen() override;
    void SetupGrids();
    // The columns of the last-visit panel.
    virtual QVariantList lastVisitColumns() const;
    void PlaceGrids() override;
    void selectFirstPage() override;
    // The pages' controls in tab order, page after page, and the command buttons in theirs.
    QList<QWidget*> pageOrder() const;
    QList<QWidget*> commandOrder() const;
    // Hands the screen's focus order to the tab order; each page with an entry row begins
    // with the row's first box, where a page key and Tab both bring the focus.
    void applyFocusOrder(const QList<QWidget*>& order);
    void fillDetailLists();
    void showDetails(const db::Recordset& row);
    // The lines of a new voucher.
    void saveDetails(const db::Connection& connection, qint32 voucherId) const;
    // The lines of an edited voucher: those it showed are written again from the grids, lines
    // of kinds the screen does not show stay as they were.
    void replaceDetails(const db::Connection& connection, qint32 voucherId) const;

    // The patient block's lists.
    void fillPatientLists();
    // Checks 3 to 7 of the save's validation (patient number, name, age, phone, address).
    bool validatePatient();
    // The patient number names a registered patient; otherwise "Invalid Patient ID..." is
    // shown and the result is false.
    bool patientOnRecord();
    // History needs a patient number.
    bool historyAllowed() override;
    // Registers a new patient (New Entry ticked) or updates the patient's row; gives the
    // patient number the voucher is written with.
    qint32 writePatient(const db::Connection& connection);

    // The pictures: shown from a stored row, written in a save.
    void showPictures(const db::Recordset& row);
    void writePictures(const db::Connection& connection, qint32 voucherId, bool edited) const;
    void addPicture(int slot);
    void clearPicture(int slot);

    // A field of the entry that the carry-over fills from a Voucher column of the last visit:
    // a text box, or a date box (today when the column is Null).
    struct CarriedField
    {
        QString column; // a fixed column name of Voucher
        QWidget* control = nullptr;
    };
    virtual QList<CarriedField> carriedFields() const { return {}; }

    // Whether a patient's last visit reaches the entry: carried into it, dated in the panel's
    // caption, and kept from a name chosen while "New Entry" is ticked (the name is a new
    // patient's then). The detail screens only show the visit in the panel.
    bool m_lastVisitIntoEntry = true;

    QTabWidget* SSTab1;
    QVector<DetailList*> m_lists;
    // The lists in the order a save writes their lines; empty, the order of their pages.
    QVector<DetailList*> m_saveOrder;

    PatientBlock* m_patient = nullptr;
    // The block's controls, by the names the screens use.
    QLineEdit* txt_PatientID;
    ui::DataCombo* dbc_Patient;
    QLineEdit* txt_Age;
    QComboBox* Cbo_Gender;
    QLineEdit* txt_NICNo;
    QLineEdit* txt_Phone;
    QLineEdit* txt_Address;
    QCheckBox* Chk_NewEntry;

    QGroupBox* Frame9;
    ui::FlexGrid* Grid_Prv;

    struct PictureSlot
    {
        ui::PictureBox* box = nullptr;
        QPushButton* add = nullptr;
        QPushButton* clear = nullptr;
        bool chosen = false; // a file was chosen in this entry
    };
    QVector<PictureSlot> m_pictures;

private:
    void buildPatientBlock();
    void patientNumberTyped();
    void showLastVisit(qint32 voucherId);
    QVariantList carriedValues() const;
    void showCarriedValues(const QVariantList& values);

    QWidget* m_actingOn = nullptr;
    bool m_loadingPatient = false;
    // What the entry held before a carry-over, so that it can be taken out again.
    struct EntryBeforeCarryOver
    {
        bool carried = false;
        QVariantList fields;
        QVector<QVector<QStringList>> lines;
    } m_beforeCarryOver;
};

} // namespace vouchers
