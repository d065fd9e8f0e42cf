/*
 * Puts voucher numbers, the date and printing on top of the record screen it derives from. The
 * number box holds only the figure; voucherPrefix(), supplied by the derived screen, completes it
 * to "prefix-number" both when Go looks a voucher up and when a save stores one. That figure is a
 * proposal until a save commits: the row and its lines are written first, and the number finally
 * stored may differ from the one shown. Printing goes through the virtual PrintVoucher() and
 * PrintHistory(), reached from the buttons or, for a voucher, after a save.
 */
#include "voucherscreen.h"

#include "core/services/numbering.h"
#include "environment.h"
#include "platform/db/values.h"
#include "platform/ui/datebox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"
#include "platform/ui/textlimit.h"
#include "vouchers/store/voucherstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vouchers {

VoucherScreen::VoucherScreen(QWidget* parent)
    : RecordScreen(QStringLiteral("Voucher"), QStringLiteral("VoucherID"), parent)
{
    // Has to run before the connections below: cmd_GO is null until it is made here, while
    // cmd_Print and cmd_Search come from the base.
    buildVoucherControls();
    on(cmd_Print, &QPushButton::clicked, [this] { printClicked(); });
    on(cmd_Search, &QPushButton::clicked, [this] { historyClicked(); });
    on(cmd_GO, &QPushButton::clicked, [this] { GoToNumber(); });
}

VoucherScreen::~VoucherScreen() = default;

void VoucherScreen::buildVoucherControls()
{
    cmd_Search->setText(QStringLiteral("&History"));
    txt_VNo = new QLineEdit(this);
    // The object names matter beyond debugging: DetailVoucherScreen builds its focus order by
    // looking controls up under them.
    txt_VNo->setObjectName(QStringLiteral("txt_VNo"));
    // A number of ten digits is still exact in the double it is read into, and fits the qint64
    // that freeVoucherNo() casts it to.
    txt_VNo->setMaxLength(10);
    txt_VNo->setAlignment(Qt::AlignCenter);
    ui::NumericKeyFilter::install(txt_VNo);
    // A busy clinic's voucher numbers run to six digits.
    ui::fitWidthTo(txt_VNo, QStringLiteral("125000"));
    cmd_GO = new QPushButton(QStringLiteral("&Go"), this);
    cmd_GO->setObjectName(QStringLiteral("cmd_GO"));
    // In a dialog, Enter pressed in another control can trigger an auto-default button; Go is kept
    // out of that.
    cmd_GO->setAutoDefault(false);
    dtp_Date = new ui::DateBox(this);
    dtp_Date->setObjectName(QStringLiteral("dtp_Date"));
    chk_AutoPrint = new QCheckBox(QStringLiteral("Auto Print"), this);
    chk_AutoPrint->setObjectName(QStringLiteral("chk_AutoPrint"));
    Cbo_PrintStyle = new QComboBox(this);
    Cbo_PrintStyle->setObjectName(QStringLiteral("Cbo_PrintStyle"));
}

// ---- Buttons and controls --------------------------------------------------------------------

int VoucherScreen::SetButtons(int newMode, double recordCount)
{
    // The History print is a print too: it follows the print right in every mode.
    const bool history = printsHistory();
    // With a History print the right alone decides, whatever the mode or the count. Without one,
    // Browse is required and either count is enough: recordCount 0 with a TableCount of 5 still
    // enables the button.
    setEnabledUnlessHeld(cmd_Search,
                         history ? hasRight(QStringLiteral("PRINT"))
                                 : newMode == Browse && (recordCount > 0 || m_nav.TableCount != 0));
    // Both captions carry H as their mnemonic, so Alt+H reaches the button under either. In the
    // other modes this override leaves the caption alone.
    if (newMode == Browse)
        cmd_Search->setText(history ? QStringLiteral("&History") : QStringLiteral("Searc&h"));
    return RecordScreen::SetButtons(newMode, recordCount);
}

void VoucherScreen::SetControls(int action)
{
    switch (action) {
    // The date and the number box work in opposition: while an entry is open the date can be
    // changed, but the number and Go are locked, so Go cannot leave the unfinished entry and the
    // number that saveNewVoucher() reads stays as proposed.
    case OpenControls:
    case LockControls: {
        const bool open = action == OpenControls;
        dtp_Date->setEnabled(open);
        txt_VNo->setEnabled(!open);
        cmd_GO->setEnabled(!open);
        // Auto Print is one of controlsHeldWhileSaving(), hence the call that respects a hold; the
        // print style is not, so it is enabled outright.
        setEnabledUnlessHeld(chk_AutoPrint, true);
        Cbo_PrintStyle->setEnabled(true);
        break;
    }
    case ClearValues:
        dtp_Date->setDate(settings().today);
        txt_VNo->clear();
        break;
    default:
        break;
    }
}

QList<QWidget*> VoucherScreen::controlsHeldWhileSaving() const
{
    // autoPrintAfterSave() reads the tick once the save is over, so the box is held along with the
    // buttons to keep it from changing in between.
    return commandButtons() << chk_AutoPrint;
}

QLabel* VoucherScreen::makeCaption()
{
    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lbl_Caption"));
    QFont font = caption->font();
    // Scales the size the label already has, so a 10-point font becomes 16 points.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    caption->setFont(font);
    caption->setAlignment(Qt::AlignCenter);
    return caption;
}

void VoucherScreen::selectVouchersOfListedTypes()
{
    // The condition 0=0 is always true and lets further ones be joined on with And. A voucher
    // whose type is Null is left out, since IN is never true for Null.
    m_nav.BaseSQL = QStringLiteral("SELECT     * ") + QStringLiteral(" FROM Voucher WHERE 0=0 ") +
                    QStringLiteral(" And VoucherType IN (SELECT VoucherType From VoucherTypeInfo)");
    // The query has no placeholders, so parameters left from an earlier one must go.
    m_nav.BaseParams.clear();
}

void VoucherScreen::fillPrintStyles(const QStringList& styles)
{
    Cbo_PrintStyle->clear();
    Cbo_PrintStyle->addItems(styles);
    const int style = settings().defaultPrintStyle;
    // With two styles a configured 1 selects the second, while 2 or -1 falls back to the first.
    Cbo_PrintStyle->setCurrentIndex(style >= 0 && style < styles.size() ? style : 0);
}

int VoucherScreen::printStyleIndex() const
{
    // An empty combo box reports -1, which becomes 0 here.
    return std::max(0, Cbo_PrintStyle->currentIndex());
}

// ---- Load ------------------------------------------------------------------------------------

void VoucherScreen::InitialLoad()
{
    // The base loads first, so the configured Auto Print tick is set last and stands.
    RecordScreen::InitialLoad();
    ApplyAutoPrintDefault();
}

void VoucherScreen::ApplyAutoPrintDefault()
{
    chk_AutoPrint->setChecked(settings().autoPrint);
}

// ---- Going to a number -----------------------------------------------------------------------

QString VoucherScreen::numberPart(const QString& voucherNo)
{
    // The number never holds a hyphen; the type before it may be of any length.
    const qsizetype hyphen = voucherNo.lastIndexOf('-');
    // "OA-125" gives "125", and "A-B-7" gives "7" because the last hyphen counts. Without a hyphen
    // the first three characters are dropped, so a text of three or fewer gives an empty result.
    return hyphen >= 0 ? voucherNo.mid(hyphen + 1) : voucherNo.mid(3);
}

// Looks the typed number up within the set m_nav describes and passes the VoucherID found to
// Navigate(). Both refusals return before that, with the focus back on the number box and the
// shown voucher untouched.
void VoucherScreen::GoToNumber()
{
    const double number = db::numericValue(txt_VNo->text());
    if (number <= 0) {
        ui::showMessage(QStringLiteral("Invalid Voucher No..."), ui::Buttons::Ok,
                        ui::Icon::Information);
        focusIfEnabled(txt_VNo);
        return;
    }
    const QString voucherNo = typedVoucherNo();
    // Only the vouchers this screen browses are found.
    const db::Recordset found =
        services::FindInSet(connection(), m_nav, QStringLiteral("VoucherID"),
                            QStringLiteral("VoucherNo = ?"), {voucherNo});
    if (found.isEmpty()) {
        ui::showMessage(QStringLiteral("Sorry.. Voucher No Not Found..."), ui::Buttons::Ok,
                        ui::Icon::Information);
        focusIfEnabled(txt_VNo);
        return;
    }
    Navigate(int(found.integer(QStringLiteral("VoucherID"))));
    focusIfEnabled(cmd_New);
}

QString VoucherScreen::typedVoucherNo() const
{
    // Going through a number drops leading zeros: "0125" under the prefix OA is looked for as
    // "OA-125". saveNewVoucher() composes its number itself, so an override of this method changes
    // only what Go finds.
    return voucherPrefix() + '-' + db::plainNumber(db::numericValue(txt_VNo->text()));
}

bool VoucherScreen::segmentsAndDosesDefined()
{
    const db::Connection db = connection();
    // A table name cannot be bound as a parameter, so it is joined into the text; pass only names
    // fixed in the code.
    auto count = [&](const QString& table) {
        return db.execute(QStringLiteral("SELECT COUNT(*) AS RecCount FROM ") + table)
            .integer(QStringLiteral("RecCount"));
    };
    // The first missing list ends the check, so the user gets one message at a time.
    if (count(QStringLiteral("SegmentGroupInfo")) == 0) {
        ui::showMessage(QStringLiteral("No Segment Group is Defined. Please First make atleast "
                                       "one Segment Group..."),
                        ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    if (count(QStringLiteral("DoseInfo")) == 0) {
        ui::showMessage(QStringLiteral("No Doses Detail is  Defined. Please First Make At least "
                                       "One Dose Information."),
                        ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    return true;
}

// ---- Numbering -------------------------------------------------------------------------------

double VoucherScreen::NextVoucherNo()
{
    // Only a proposal for the number box; freeVoucherNo() settles the stored number during the
    // save.
    return double(numbering::nextVoucherNo(connection(), voucherPrefix()));
}

double VoucherScreen::NextPatientID()
{
    return numbering::nextPatientId(connection());
}

void VoucherScreen::showNextNumber()
{
    txt_VNo->setText(db::plainNumber(NextVoucherNo()));
}

// ---- Saves and delete ------------------------------------------------------------------------

QString VoucherScreen::freeVoucherNo(const db::Connection& connection, double number) const
{
    const QString prefix = voucherPrefix();
    // Pass the connection of the running save, as the number is held until that commits. The cast
    // drops any fraction. If 8 is asked for but taken and 9 is free, the result ends in "-9".
    return prefix + '-' +
           QString::number(numbering::takeVoucherNo(connection, prefix, qint64(number)));
}

QString VoucherScreen::remarkForSavedNumber(const QString& remark, double typed,
                                            const QString& savedVoucherNo) const
{
    const QString prefix = defaultRemarkPrefix();
    // The whole text must match. With the prefix "SO.V.No. ", a typed 8 and a saved "SO-9", the
    // remark "SO.V.No. 8" becomes "SO.V.No. 9", but "SO.V.No. 8 urgent" is the user's own and
    // stays.
    if (prefix.isEmpty() || remark != prefix + db::plainNumber(typed))
        return remark;
    return prefix + numberPart(savedVoucherNo);
}

bool VoucherScreen::saveNewVoucher(
    const store::VoucherRow& row, const QStringList& columns,
    const std::function<void(const db::Connection&, qint32)>& writeLines,
    const std::function<qint32(const db::Connection&)>& writePatient, bool newPatient)
{
    const double number = db::numericValue(txt_VNo->text());
    const QString typed = voucherPrefix() + '-' + db::plainNumber(number);
    // Filled inside the transaction and read after it, to tell the user which number was stored.
    QString voucherNo;
    // The function may run more than once, so writeLines and writePatient must be repeatable and
    // do all their writing through the connection they are given.
    const bool saved = saveNewRecord([&](const db::Connection& db) {
        // Each try of the writing starts from the screen's row.
        store::VoucherRow written = row;
        // The row goes in before its final number is known, because the lines need its key; the
        // update further down puts in the number and the patient.
        const qint32 key = store::insertVoucher(db, written, columns);
        writeLines(db, key);
        // The numbers are taken last, each held until the commit: an existing patient's row,
        // which needs no number, is written before the voucher's prefix is held; a new
        // patient's number after it, as every workstation shares the patients' sequence, which
        // is so held the shortest and never while waiting for a prefix.
        if (!newPatient)
            written.PatientID = writePatient(db);
        voucherNo = freeVoucherNo(db, number);
        written.VoucherNo = voucherNo;
        if (newPatient)
            written.PatientID = writePatient(db);
        // The second write is limited to the columns settled late. Remarks joins them only if the
        // screen stores it and the row has one, so a Null remark stays Null.
        QStringList numbered{QStringLiteral("VoucherNo"), QStringLiteral("PatientID")};
        if (columns.contains(QStringLiteral("Remarks"), Qt::CaseInsensitive) &&
            !row.Remarks.isNull()) {
            written.Remarks = remarkForSavedNumber(row.Remarks.toString(), number, voucherNo);
            numbered << QStringLiteral("Remarks");
        }
        store::updateVoucher(db, key, written, numbered);
        return key;
    });
    // A failed try may already have put a number into voucherNo, so nothing may be told before
    // this check.
    if (!saved)
        return false;
    tellSavedNumber(typed, voucherNo);
    return true;
}

void VoucherScreen::tellSavedNumber(const QString& shown, const QString& saved)
{
    if (saved != shown)
        ui::showMessage(QStringLiteral("Voucher Saved as ") + saved, ui::Buttons::Ok,
                        ui::Icon::Information);
}

void VoucherScreen::tellRecordGone()
{
    ui::showMessage(QStringLiteral("Sorry.. Voucher No Not Found..."), ui::Buttons::Ok,
                    ui::Icon::Information);
}

// Auto Print is a print path too: it needs the print right.
void VoucherScreen::autoPrintAfterSave()
{
    // The right is checked here at the moment of printing, so a ticked box alone prints nothing.
    if (chk_AutoPrint->isChecked() && hasRight(QStringLiteral("PRINT")))
        guarded([this] { PrintVoucher(); });
}

bool VoucherScreen::deleteStoredRecord(qint32 key)
{
    // False leaves the voucher shown as it was, or the newest shown when it was gone.
    return writeStoredRecord(key,
                             [key](const db::Connection& db) { store::deleteVoucher(db, key); });
}

// ---- Print and History -----------------------------------------------------------------------

void VoucherScreen::printClicked()
{
    // The object must have a name: it lasts until the method returns and so spans the whole print,
    // whereas an unnamed temporary would end before PrintVoucher() began.
    BusyControls busy(this, {cmd_Print, chk_AutoPrint});
    PrintVoucher();
}

void VoucherScreen::historyClicked()
{
    // SetButtons() can enable this button on a screen without a History print, so the click has to
    // end here. Such a screen's historyAllowed() is not even asked.
    if (!printsHistory() || !historyAllowed())
        return;
    BusyControls busy(this, {cmd_Search, chk_AutoPrint});
    PrintHistory();
}

} // namespace vouchers
