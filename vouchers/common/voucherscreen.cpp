#include "voucherscreen.h"

#include "core/services/formservices.h"
#include "core/services/numbering.h"
#include "environment.h"
#include "platform/db/values.h"
#include "platform/ui/datebox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numerickeyfilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>

namespace vouchers {

void guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        services::ShowError(error);
    }
}

void focusIfEnabled(QWidget* control)
{
    if (control && services::CanTakeFocus(control))
        control->setFocus(Qt::OtherFocusReason);
}

bool refuse(const QString& message, QWidget* focus, ui::Icon icon, const QString& title)
{
    ui::showMessage(message, ui::Buttons::Ok, icon, title);
    focusIfEnabled(focus);
    return false;
}

QString freeText(QString text)
{
    return text.remove(QStringLiteral("\r\n"));
}

bool askYesNo(const QString& text, const QString& title, ui::Icon icon, ui::Answer defaultAnswer)
{
    ui::Message question;
    question.text = text;
    question.title = title;
    question.icon = icon;
    question.buttons = ui::Buttons::YesNo;
    question.defaultButton = defaultAnswer;
    return ui::showMessage(question) == ui::Answer::Yes;
}

QString shownValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return db::plainNumber(value.toDouble());
    default:
        return value.toString();
    }
}

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

VoucherScreen::VoucherScreen(QWidget* parent) : core::ChildScreen(parent)
{
    buildCommonControls();
    connectCommonControls();
}

VoucherScreen::~VoucherScreen() = default;

void VoucherScreen::buildCommonControls()
{
    m_commandBar = new QWidget(this);
    m_commandBar->setObjectName(QStringLiteral("commandBar"));
    cmd_New = makeButton(m_commandBar, "cmd_New", QStringLiteral("Ne&w"));
    cmd_Edit = makeButton(m_commandBar, "cmd_Edit", QStringLiteral("&Edit"));
    cmd_Delete = makeButton(m_commandBar, "cmd_Delete", QStringLiteral("&Delete"));
    cmd_Print = makeButton(m_commandBar, "cmd_Print", QStringLiteral("&Print"));
    cmd_Close = makeButton(m_commandBar, "cmd_Close", QStringLiteral("&Close"));
    cmd_First = makeButton(m_commandBar, "cmd_First", QStringLiteral("&First"));
    cmd_Previous = makeButton(m_commandBar, "cmd_Previous", QStringLiteral("Pre&vious"));
    cmd_Next = makeButton(m_commandBar, "cmd_Next", QStringLiteral("Ne&xt"));
    cmd_Last = makeButton(m_commandBar, "cmd_Last", QStringLiteral("&Last"));
    cmd_Search = makeButton(m_commandBar, "cmd_Search", QStringLiteral("&History"));
    auto* bar = new QHBoxLayout(m_commandBar);
    bar->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {cmd_First, cmd_Previous, cmd_Next, cmd_Last})
        bar->addWidget(b);
    bar->addStretch(1);
    for (QPushButton* b : {cmd_New, cmd_Edit, cmd_Delete, cmd_Print, cmd_Search, cmd_Close})
        bar->addWidget(b);

    txt_VNo = new QLineEdit(this);
    txt_VNo->setObjectName(QStringLiteral("txt_VNo"));
    txt_VNo->setMaxLength(10);
    txt_VNo->setAlignment(Qt::AlignCenter);
    ui::NumericKeyFilter::install(txt_VNo);
    cmd_GO = makeButton(this, "cmd_GO", QStringLiteral("&Go"));
    dtp_Date = new ui::DateBox(this);
    dtp_Date->setObjectName(QStringLiteral("dtp_Date"));
    chk_AutoPrint = new QCheckBox(QStringLiteral("Auto Print"), this);
    chk_AutoPrint->setObjectName(QStringLiteral("chk_AutoPrint"));
    Cbo_PrintStyle = new QComboBox(this);
    Cbo_PrintStyle->setObjectName(QStringLiteral("Cbo_PrintStyle"));

    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setSizeGripEnabled(false);
    m_panel1 = new QLabel(stb_Message);
    m_panel1->setObjectName(QStringLiteral("stb_Message_Panel1"));
    stb_Message->addWidget(m_panel1, 1);
}

void VoucherScreen::connectCommonControls()
{
    on(cmd_New, &QPushButton::clicked, [this] { newOrSave(); });
    on(cmd_Edit, &QPushButton::clicked, [this] { BeginEdit(); });
    on(cmd_Delete, &QPushButton::clicked, [this] { DeleteVoucher(); });
    on(cmd_Print, &QPushButton::clicked, [this] { printClicked(); });
    on(cmd_Search, &QPushButton::clicked, [this] { historyClicked(); });
    on(cmd_Close, &QPushButton::clicked, [this] {
        if (m_mode == Browse)
            closeScreen();
        else
            CancelEntry();
    });
    on(cmd_First, &QPushButton::clicked, [this] { Navigate(services::NavigateFirst); });
    on(cmd_Previous, &QPushButton::clicked, [this] { Navigate(services::NavigatePrevious); });
    on(cmd_Next, &QPushButton::clicked, [this] { Navigate(services::NavigateNext); });
    on(cmd_Last, &QPushButton::clicked, [this] { Navigate(services::NavigateLast); });
    on(cmd_GO, &QPushButton::clicked, [this] { GoToNumber(); });
}

// ---- Rights and buttons ----------------------------------------------------------------------

bool VoucherScreen::hasRight(const QString& word) const
{
    return m_rights.contains(word, Qt::CaseSensitive);
}

void VoucherScreen::applyRights()
{
    m_rights = environment().rights(rightsKey());
    m_mode = SetButtons(m_mode, m_nav.RecordCount);
}

int VoucherScreen::SetButtons(int newMode, double recordCount)
{
    const auto enable = [this](QWidget* control, bool enabled) {
        setEnabledUnlessHeld(control, enabled);
    };
    // The History print is a print too: it follows the print right in every mode.
    const bool history = printsHistory();
    enable(cmd_Search, history ? hasRight(QStringLiteral("PRINT"))
                               : newMode == Browse && (recordCount > 0 || m_nav.TableCount != 0));
    if (newMode == Browse) {
        const bool records = recordCount > 0;
        for (QPushButton* b : {cmd_First, cmd_Previous, cmd_Next, cmd_Last})
            enable(b, records);
        enable(cmd_Edit, records && hasRight(QStringLiteral("EDIT")));
        enable(cmd_Delete, records && hasRight(QStringLiteral("DELETE")));
        enable(cmd_Print, records && hasRight(QStringLiteral("PRINT")));
        enable(cmd_New, hasRight(QStringLiteral("ADD NEW")));
        enable(cmd_Close, true);
        cmd_New->setText(QStringLiteral("&New"));
        cmd_Close->setText(QStringLiteral("&Close"));
        cmd_Search->setText(history ? QStringLiteral("&History") : QStringLiteral("Searc&h"));
        return newMode;
    }
    if (newMode == Edit || newMode == New) {
        for (QPushButton* b :
             {cmd_Edit, cmd_Delete, cmd_Print, cmd_First, cmd_Previous, cmd_Next, cmd_Last})
            enable(b, false);
        // The save button follows the right of what it saves: an update the edit right, a
        // new voucher the add right.
        enable(cmd_New,
               hasRight(newMode == Edit ? QStringLiteral("EDIT") : QStringLiteral("ADD NEW")));
        cmd_New->setText(newMode == Edit ? QStringLiteral("&Update") : QStringLiteral("&Save"));
        cmd_Close->setText(QStringLiteral("&Cancel"));
    }
    return newMode;
}

void VoucherScreen::SetControls(int action)
{
    switch (action) {
    case OpenControls:
    case LockControls: {
        const bool open = action == OpenControls;
        dtp_Date->setEnabled(open);
        txt_VNo->setEnabled(!open);
        cmd_GO->setEnabled(!open);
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

void VoucherScreen::fillPrintStyles(const QStringList& styles)
{
    Cbo_PrintStyle->clear();
    Cbo_PrintStyle->addItems(styles);
    const int style = settings().defaultPrintStyle;
    Cbo_PrintStyle->setCurrentIndex(style >= 0 && style < styles.size() ? style : 0);
}

// ---- Activation, load and close --------------------------------------------------------------

void VoucherScreen::LayoutScreen()
{
    const QPixmap background = environment().picture(backgroundKey());
    if (!background.isNull()) {
        QPalette palette = this->palette();
        palette.setBrush(QPalette::Window, background);
        setPalette(palette);
        setAutoFillBackground(true);
    }
    if (QWidget* main = environment().mainWindow())
        services::CenterForm(this, main);
}

void VoucherScreen::activated()
{
    guarded([this] {
        if (!m_loaded) {
            // The screen's Load: the rights, read once, and the layout.
            m_rights = environment().rights(rightsKey());
            m_loaded = true;
            LayoutScreen();
            if (!PrerequisiteCheck()) {
                closeScreen();
                return;
            }
            InitialLoad();
            ApplyAutoPrintDefault();
        }
        focusIfEnabled(cmd_New);
    });
}

void VoucherScreen::InitialLoad()
{
    setStatus(loadingText());
    QCoreApplication::processEvents();
    FillCombo();
    SetBaseQuery();
    services::NavigateRecords(connection(), m_nav, QStringLiteral("Voucher"),
                              QStringLiteral("VoucherID"), services::NavigateNewest);
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    SetControls(LockControls);
    PlaceGrids();
    selectFirstPage();
    ShowRecord();
}

void VoucherScreen::ApplyAutoPrintDefault()
{
    chk_AutoPrint->setChecked(settings().autoPrint);
}

void VoucherScreen::closeScreen()
{
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->close();
    else
        close();
}

void VoucherScreen::closeEvent(QCloseEvent* event)
{
    if (m_mode != Browse) {
        ui::showMessage(QStringLiteral("Current Entry Must be Save or Cancel ? "), ui::Buttons::Ok,
                        ui::Icon::Information);
        event->ignore();
        return;
    }
    event->accept();
}

// ---- Browsing --------------------------------------------------------------------------------

void VoucherScreen::Navigate(int mode)
{
    const services::NavigateResult result = services::NavigateRecords(
        connection(), m_nav, QStringLiteral("Voucher"), QStringLiteral("VoucherID"), mode);
    if (result == services::NavigateResult::AtFirstRecord ||
        result == services::NavigateResult::AtLastRecord)
        return;
    if (m_mode == Browse)
        m_mode = SetButtons(Browse, m_nav.RecordCount);
    ShowRecord();
}

void VoucherScreen::ShowRecord()
{
    SetControls(ClearValues);
    setStatus(QStringLiteral("Record:") + db::plainNumber(m_nav.RecordPosition) + '/' +
              db::plainNumber(m_nav.RecordCount));
    if (m_nav.Rs.isEmpty())
        return;
    db::Recordset row = m_nav.Rs.clone();
    showVoucher(row);
}

QString VoucherScreen::numberPart(const QString& voucherNo)
{
    // The number never holds a hyphen; the type before it may be of any length.
    const qsizetype hyphen = voucherNo.lastIndexOf('-');
    return hyphen >= 0 ? voucherNo.mid(hyphen + 1) : voucherNo.mid(3);
}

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
    return voucherPrefix() + '-' + db::plainNumber(db::numericValue(txt_VNo->text()));
}

// ---- Numbering -------------------------------------------------------------------------------

double VoucherScreen::NextVoucherNo()
{
    return double(numbering::nextVoucherNo(connection(), voucherPrefix()));
}

double VoucherScreen::NextPatientID()
{
    return numbering::nextPatientId(connection());
}

// ---- New, Edit, Cancel -----------------------------------------------------------------------

void VoucherScreen::newOrSave()
{
    if (m_mode == Browse) {
        BeginNew();
        return;
    }
    // Held until the save has shown the saved voucher and printed it.
    BusyControls busy(this, commandButtons() << chk_AutoPrint);
    if (m_mode == New)
        SaveNew();
    else
        SaveUpdate();
}

void VoucherScreen::BeginNew()
{
    m_mode = SetButtons(New, m_nav.RecordCount);
    SetControls(OpenControls);
    SetControls(ClearValues);
    txt_VNo->setText(db::plainNumber(NextVoucherNo()));
    prepareNewEntry();
    setStatus(QStringLiteral("Record:") + db::plainNumber(m_nav.RecordCount + 1) + '/' +
              db::plainNumber(m_nav.RecordCount + 1));
    PlaceGrids();
    selectFirstPage();
    QCoreApplication::processEvents();
    focusIfEnabled(firstNewControl());
}

bool VoucherScreen::ConfirmEdit()
{
    if (m_nav.Rs.isEmpty()) {
        ui::showMessage(QStringLiteral("Please Select The Proper Record."), ui::Buttons::Ok,
                        ui::Icon::Information, QStringLiteral("Edit Validation"));
        return false;
    }
    return askYesNo(QStringLiteral("Are you sure you want to Edit this Record..."), {},
                    ui::Icon::Information, ui::Answer::Yes);
}

void VoucherScreen::BeginEdit()
{
    if (!ConfirmEdit())
        return;
    m_mode = SetButtons(Edit, m_nav.RecordCount);
    SetControls(OpenControls);
    PlaceGrids();
    selectFirstPage();
    focusIfEnabled(firstEditControl());
}

void VoucherScreen::CancelEntry()
{
    if (!askYesNo(QStringLiteral("Cancel the Current Voucher???"),
                  QStringLiteral("Voucher Cancellation"), ui::Icon::Question, ui::Answer::Yes))
        return;
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    SetControls(LockControls);
    PlaceGrids();
    selectFirstPage();
    ShowRecord();
    focusIfEnabled(cmd_New);
}

namespace {

// Thrown inside a save's transaction when the voucher it writes to no longer exists.
struct VoucherGone
{
};

} // namespace

bool VoucherScreen::writeInTransaction(const std::function<void(const db::Connection&)>& write)
{
    try {
        numbering::writeRetrying(connection(), write);
        return true;
    } catch (const VoucherGone&) {
        // Deleted on another workstation: nothing was written.
        finishSave(services::NavigateNewest);
        ui::showMessage(QStringLiteral("Sorry.. Voucher No Not Found..."), ui::Buttons::Ok,
                        ui::Icon::Information);
        return false;
    } catch (const std::exception& error) {
        // Rolled back: nothing of it stays, and the screen keeps what the user typed.
        services::ShowError(error);
        return false;
    }
}

bool VoucherScreen::writeStoredVoucher(qint32 key,
                                       const std::function<void(const db::Connection&)>& write)
{
    return writeInTransaction([&](const db::Connection& db) {
        // Takes the row (on a server it stays locked until the end of the transaction).
        db.execute(
            QStringLiteral("UPDATE Voucher SET VoucherType = VoucherType WHERE VoucherID = ?"),
            {key});
        if (db.rowsAffected() == 0)
            throw VoucherGone();
        write(db);
    });
}

QString VoucherScreen::freeVoucherNo(const db::Connection& connection, double number) const
{
    const QString prefix = voucherPrefix();
    return prefix + '-' +
           QString::number(numbering::takeVoucherNo(connection, prefix, qint64(number)));
}

void VoucherScreen::finishSave(qint32 key)
{
    services::NavigateRecords(connection(), m_nav, QStringLiteral("Voucher"),
                              QStringLiteral("VoucherID"), key);
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    SetControls(LockControls);
    PlaceGrids();
    selectFirstPage();
    FillCombo();
    ShowRecord();
}

void VoucherScreen::tellSavedNumber(const QString& shown, const QString& saved)
{
    if (saved != shown)
        ui::showMessage(QStringLiteral("Voucher Saved as ") + saved, ui::Buttons::Ok,
                        ui::Icon::Information);
}

// Auto Print is a print path too: it needs the print right.
void VoucherScreen::autoPrintAfterSave()
{
    if (chk_AutoPrint->isChecked() && hasRight(QStringLiteral("PRINT")))
        guarded([this] { PrintVoucher(); });
}

// ---- Delete ----------------------------------------------------------------------------------

bool VoucherScreen::ConfirmDelete()
{
    return askYesNo(QStringLiteral("Are you sure you want to Delete this Record..."),
                    QStringLiteral("Delete Confirmation"), ui::Icon::Critical, ui::Answer::No);
}

void VoucherScreen::DeleteVoucher()
{
    if (m_nav.Rs.isEmpty())
        return;
    // Held from the question on: a second click cannot delete the next voucher too.
    BusyControls busy(this, commandButtons());
    const qint32 key = m_nav.CurrentID;
    if (deleteRefused(key) || !ConfirmDelete())
        return;
    const bool deleted = writeStoredVoucher(key, [key](const db::Connection& db) {
        db.execute(QStringLiteral("DELETE FROM VoucherDetails WHERE VoucherID = ?"), {key});
        db.execute(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {key});
    });
    if (!deleted)
        return; // the voucher stays, shown as it was, or it was gone and the newest is shown
    // The neighbour by the counters as they stood before the delete.
    int move = services::NavigateNewest;
    if (key > m_nav.MinID)
        move = services::NavigatePrevious;
    else if (key < m_nav.MaxID)
        move = services::NavigateNext;
    services::NavigateRecords(connection(), m_nav, QStringLiteral("Voucher"),
                              QStringLiteral("VoucherID"), move);
    m_mode = SetButtons(Browse, m_nav.RecordCount);
    ShowRecord();
}

// ---- Print and History -----------------------------------------------------------------------

void VoucherScreen::printClicked()
{
    BusyControls busy(this, {cmd_Print, chk_AutoPrint});
    PrintVoucher();
}

void VoucherScreen::historyClicked()
{
    if (!printsHistory() || !historyAllowed())
        return;
    BusyControls busy(this, {cmd_Search, chk_AutoPrint});
    PrintHistory();
}

int VoucherScreen::printStyleIndex() const
{
    return std::max(0, Cbo_PrintStyle->currentIndex());
}

// ---- Helpers ---------------------------------------------------------------------------------

void VoucherScreen::setStatus(const QString& text)
{
    m_panel1->setText(text);
}

QString VoucherScreen::statusText() const
{
    return m_panel1->text();
}

db::Connection VoucherScreen::connection() const
{
    return vouchers::connection();
}

QList<QWidget*> VoucherScreen::commandButtons() const
{
    return {cmd_New,   cmd_Edit,     cmd_Delete, cmd_Print, cmd_Close,
            cmd_First, cmd_Previous, cmd_Next,   cmd_Last,  cmd_Search};
}

void VoucherScreen::setEnabledUnlessHeld(QWidget* control, bool enabled)
{
    if (m_heldStates.contains(control))
        m_heldStates[control] = enabled;
    else
        control->setEnabled(enabled);
}

VoucherScreen::BusyControls::BusyControls(VoucherScreen* screen, const QList<QWidget*>& controls)
    : m_screen(screen)
{
    for (QWidget* control : controls) {
        if (screen->m_heldStates.contains(control))
            continue; // an outer action holds it already
        screen->m_heldStates.insert(control, control->isEnabled());
        control->setEnabled(false);
        m_held.append(control);
    }
}

VoucherScreen::BusyControls::~BusyControls()
{
    for (QWidget* control : m_held)
        control->setEnabled(m_screen->m_heldStates.take(control));
}

} // namespace vouchers
