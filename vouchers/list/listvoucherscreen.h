#pragma once

#include "vouchers/common/patientblock.h"
#include "vouchers/common/prescriptionprint.h"
#include "vouchers/common/voucherscreen.h"
#include "vouchers/store/voucherstore.h"

#include <QStringList>
#include <QVector>

class QGroupBox;
class QLabel;
class QLayout;
class QTabWidget;

namespace ui {
class CheckList;
class DataCombo;
class FlexGrid;
} // namespace ui

namespace vouchers {

class CodeListPairing;
class TestsGrid;
class VitalsSet;

// The prescription screens whose findings are ticked in lists: complaints, examination,
// diagnosis, advice and things to avoid, each a list of the segments of one fixed segment
// group; test values typed into the tests grid; the vital signs; medicines whose dose is
// ticked in the dose list of the medicine's own segment group. The voucher type and hospital
// address are never shown: a new voucher takes the first listed ones, a shown voucher keeps
// its own. A layout names its texts and print styles and lays the controls out.
class ListVoucherScreen : public VoucherScreen
{
    Q_OBJECT

public:
    // The fixed texts and print styles of a layout.
    struct Layout
    {
        QString windowTitle;
        QString caption;
        PrintStyleMap printStyles;
        // Edit, Cancel and an update leave the page in front; New and a new voucher's save
        // show the first page.
        bool keepsPage = false;
        // Layout 6's reduced screen: the kind it numbers, finds and writes new vouchers under
        // (empty: the first listed type), its patient block, whether it has the findings (the
        // complaints and examination lists and the tests grid), its duplicate-medicine message
        // and how many medicine rows stand in view.
        QString fixedType = {};
        PatientBlockOptions patientBlock = {.newEntryCaption =
                                                QStringLiteral("Make New Patient ID"),
                                            .addressLength = 100,
                                            .detailsOnlyForNewPatient = true,
                                            .newPatientNeedsNumber = false};
        bool findings = true;
        QString duplicateMedicine = QStringLiteral("This Item Name Already has Been Entered...");
        int medicineRowsInView = 8;
        // The voucher column the prints show as "Remarks:".
        QString printedRemarks = QStringLiteral("Voucher.Remarks");
    };

    // One segment list: its control, fixed segment group and the Type of its lines.
    struct SegmentList
    {
        ui::CheckList* list = nullptr;
        int group = 0;
        QString type;
    };

    void FillCombo() override;
    // The products in use; the product list follows every activation.
    void FillProducts();
    // The doses of a product's segment group, ticked as the chosen patient's newest voucher
    // gave them (or as every voucher did, without a patient).
    void FillDoseList(qint32 productId);
    void LoadPatient(double patientId);
    void LoadDetails(qint32 voucherId);
    void SetControls(int action) override;
    bool ValidateEntry();
    bool ValidateUpdate();
    void activated() override;

    // The medicine row.
    void AddMedicine();
    void ClearMedicine();
    void ClearGrid();
    void pullBackMedicine();

    const QVector<SegmentList>& segmentLists() const { return m_lists; }
    // The held voucher type and hospital address (empty or Null when none).
    QString heldVoucherType() const { return m_heldType; }
    QVariant heldAddress() const { return m_heldAddress; }

    ~ListVoucherScreen() override;

protected:
    explicit ListVoucherScreen(const Layout& layout, QWidget* parent = nullptr);

    // --- What the layouts change ---
    // The Voucher columns a save writes; a new voucher also gets DoctorID.
    virtual QStringList voucherColumns() const;
    virtual store::VoucherRow voucherRow() const;
    // Whether choosing a product ticks its doses from earlier vouchers.
    virtual bool preselectsDoses() const { return true; }
    // Where Enter in the patient number goes once a patient is chosen.
    virtual QWidget* boxAfterPatient() const;
    // Where the entry goes on when the tests editor moves past the last or the first test.
    virtual void afterTests();
    // The last visit ("Last Visit Date : ..."), empty when the patient has none.
    virtual void showLastVisit(const QString& line);
    // Runs after every save, with the saved voucher shown, before the print question.
    virtual void voucherSaved() {}
    // The patient step of a save: registers or rewrites the patient, gives the number.
    virtual qint32 writePatient(const db::Connection& connection, bool newVoucher) const;
    // Fields of the layout's own that a patient's last visit carries in: their values now,
    // shown again, and as the visit row holds them (empty: the layout carries none).
    virtual QStringList carriedFields() const { return {}; }
    virtual void showCarriedFields(const QStringList& /*values*/) {}
    virtual QStringList carriedFieldsOf(const db::Recordset& /*visit*/) const { return {}; }

    QString rightsKey() const override { return QStringLiteral("mnuPatientOAVoucher"); }
    QString voucherPrefix() const override;
    bool PrerequisiteCheck() override;
    void SetBaseQuery() override;
    void LayoutScreen() override;
    void showRow(const db::Recordset& row) override;
    void PlaceGrids() override;
    void selectFirstPage() override;
    void showNextNumber() override;
    QWidget* firstNewControl() const override;
    QWidget* firstEditControl() const override;
    void SaveNew() override;
    void SaveUpdate() override;
    void PrintVoucher() override;
    // What a print of the shown voucher asks for.
    virtual PrescriptionPrintRequest printRequest() const;
    void PrintHistory() override;
    bool historyAllowed() override;
    void keyPressEvent(QKeyEvent* event) override;

    // The controls in screen order: Enter and Tab follow it.
    QList<QWidget*> tabOrder() const;
    // The button bar's controls in their order.
    QList<QWidget*> commandOrder() const;
    void layoutControls();
    // The caption, the header (if any), the body, the button bar with the print style and Auto
    // Print before Close, and the status bar, one below the other; Tab follows the order.
    void stackScreen(QWidget* header, QWidget* body, const QList<QWidget*>& order);
    // Brings a page forward and focuses its first box (a step button, Enter that hands over).
    void showPage(int page);
    // The page that holds a box in front, where the box stands on a page.
    void showPageOf(const QWidget* box);
    // The voucher's print query: its letterhead doctor, patient and hospital address, and what
    // the visit keeps on the voucher (vital signs, remarks, examination) for the designs that
    // show them. The remarks column is the given expression.
    static QString printQuery(const QString& remarks);

    QLabel* lbl_Caption = nullptr;
    QTabWidget* SSTab1 = nullptr;
    PatientBlock* m_patient = nullptr;
    VitalsSet* m_vitals = nullptr;
    TestsGrid* m_tests = nullptr;
    QLineEdit* txt_Revisit = nullptr;
    QLineEdit* txt_Remarks = nullptr;
    QLineEdit* txt_Examination = nullptr;
    QLineEdit* txt_Diagnosis = nullptr;
    ui::CheckList* Lst_Complaints = nullptr;
    ui::CheckList* Lst_Examination = nullptr;
    ui::CheckList* Lst_Diagnosis = nullptr;
    ui::CheckList* Lst_Advised = nullptr;
    ui::CheckList* Lst_Avoid = nullptr;
    ui::CheckList* Lst_Dose = nullptr;
    QGroupBox* Frame9 = nullptr;
    QLineEdit* txt_ItemCode = nullptr;
    ui::DataCombo* dbc_Item = nullptr;
    QLineEdit* txt_Days = nullptr;
    QPushButton* cmd_AddPrescription = nullptr;
    QPushButton* cmd_ClearPrescription = nullptr;
    QCheckBox* Check1 = nullptr;
    ui::FlexGrid* Grid_Med = nullptr;
    // Each page's first box, which the focus goes to whenever the page comes forward.
    QList<QWidget*> m_firstBoxes;
    // The frame whose caption tells the last visit.
    QGroupBox* m_lastVisitFrame = nullptr;

private:
    void buildControls();
    // False, told, when the fixed kind has no row in the voucher-type register.
    bool fixedTypeListed();
    void connectControls();
    void fillSegmentLists();
    void chooseByNumber();
    void itemChosen();
    // The current line's product's doses in the dose list.
    void lineDoses();
    // The lines a shown voucher's lists, tests and medicines hold, for the carry-over.
    struct Entry
    {
        QVector<QVariantList> ticks;
        QVector<QString> testValues;
        QVector<QStringList> medicines;
        QStringList fields;
    };
    Entry entry() const;
    void restore(const Entry& entry);
    // The texts the complaints, examination and diagnosis columns store: what was typed into
    // each box, then the entries ticked in its list.
    void joinTexts();
    // A findings box with its list and the length of its column.
    struct Findings
    {
        QLineEdit* box = nullptr;
        ui::CheckList* list = nullptr;
        int length = 0;
    };
    QVector<Findings> findings() const;
    // Each findings box as the shown voucher filled it: the text shown (cut to the box), the
    // text stored and the entries then ticked.
    struct ShownFindings
    {
        QString shown;
        QString stored;
        QStringList ticked;
    };
    void rememberShownFindings(const db::Recordset& row);
    QString findingsText(const Findings& findings, const ShownFindings& shown) const;
    void writeDetails(const db::Connection& connection, qint32 voucherId) const;
    void deleteShownLines(const db::Connection& connection, qint32 voucherId) const;
    // Asks whether to print the saved voucher; Yes prints it at once.
    void askToPrint();
    bool entering() const { return m_mode != Browse; }

    Layout m_layout;
    QVector<SegmentList> m_lists;
    CodeListPairing* m_items = nullptr;
    QString m_heldType;
    QVariant m_heldAddress;
    // The joined texts of the last save, as their columns store them.
    QString m_complaints, m_examination, m_diagnosis;
    QVector<ShownFindings> m_shownFindings;
    // What the entry held before a patient's last visit was carried in.
    bool m_carried = false;
    Entry m_beforeCarryOver;
};

// The titles joined by ", " as far as they fit in a column of the given length: a title that
// would pass the end is left out with all after it.
QString joinWithin(const QStringList& titles, int length);

// The part of a stored findings text that was typed: the text less the ticked titles it ends
// with (all of them, or as many of the first as fitted in its column).
QString typedFindings(const QString& text, const QStringList& ticked);

} // namespace vouchers
