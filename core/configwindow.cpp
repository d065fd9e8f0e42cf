/*
 * Shows the AppConfig row in a tabbed window and writes it back on Apply or Ok. The first
 * activation fills the two lists and reads the row into the boxes; the boxes' change signals then
 * switch the Apply button on, and its enabled state doubles as the record of unsaved changes.
 * Applying saves the boxes, reads the row back into them and reloads the program's configuration,
 * in that order. Reading the row fires the same change signals as the user's own edits, so Apply
 * has to be switched off after a load, not before it. An event filter limits what can be typed
 * into the lists and the backup name.
 */
#include "configwindow.h"

#include "core/backup/passworddialog.h"
#include "pictures.h"
#include "platform/db/values.h"
#include "platform/ui/numerickeyfilter.h"
#include "session.h"
#include "settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace core {

namespace {

QLineEdit* box(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // The limit holds for text set from code as well: a longer stored value is cut to 20
    // characters when it is loaded.
    e->setMaxLength(20);
    return e;
}

bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// A typed character (what a key-press handler for characters would see); Tab moves the focus
// and types nothing.
bool typesCharacter(const QKeyEvent* e)
{
    // Backspace counts as typed, since Qt gives it a control character as its text; arrow keys
    // carry no text and so do not count.
    return !e->text().isEmpty() && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab;
}

} // namespace

ApplicationConfigurationWindow::ApplicationConfigurationWindow()
{
    setObjectName(QStringLiteral("frm_ApplicationConfiguration"));
    setWindowTitle(QStringLiteral(" Application Configuration"));
    // Custom hints without a maximise button: the main window takes such a screen as one of fixed
    // size and restores it when it gets maximised. This goes with the setFixedSize below.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setBackgroundPicture(this, QStringLiteral("formGraphicsLarge2"));

    auto* caption = new QLabel(QStringLiteral("Application Configuration"), this);
    caption->setObjectName(QStringLiteral("lbl_Caption"));
    QFont arial;
    arial.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("DejaVu Sans")});
    arial.setPointSize(15);
    arial.setBold(true);
    caption->setFont(arial);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    auto* system = new QWidget(m_tabs);
    auto* frame = new QGroupBox(system);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_backupAlias = box(frame, QStringLiteral("txt_BackupAlias"));
    m_voucher = new QComboBox(frame);
    m_voucher->setObjectName(QStringLiteral("Cbo_DefaultPrescriptionVoucher"));
    m_printStyle = new QComboBox(frame);
    m_printStyle->setObjectName(QStringLiteral("Cbo_DefaultPrescriptionPrintStyle"));
    m_topMargin = box(frame, QStringLiteral("txt_TopMargin"));
    m_botMargin = box(frame, QStringLiteral("txt_BotMargin"));
    // Created without a parent; the form layout takes it over when it is added as a row.
    auto* margins = new QHBoxLayout;
    margins->addWidget(m_topMargin);
    margins->addWidget(new QLabel(QStringLiteral("-"), frame));
    margins->addWidget(m_botMargin);
    // The media password lives in the per-user settings, apart from the AppConfig row: it is
    // changed at once, not by Apply. Its row comes last, as its button in the tab order.
    auto* mediaPassword = new QPushButton(QStringLiteral("Change &Media Password..."), frame);
    mediaPassword->setObjectName(QStringLiteral("cmd_MediaPassword"));
    connect(mediaPassword, &QPushButton::clicked, this,
            [this] { backup::changeMediaPassword(this); });
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Backup File Name"), m_backupAlias);
    form->addRow(QStringLiteral("Default Prescription Voucher"), m_voucher);
    form->addRow(QStringLiteral("Default Prescription Print Style"), m_printStyle);
    form->addRow(QStringLiteral("Report Top Margin - Bottom Margin"), margins);
    form->addRow(QStringLiteral("Backup Media Password"), mediaPassword);
    auto* systemLayout = new QVBoxLayout(system);
    systemLayout->addWidget(frame);
    systemLayout->addStretch();
    m_tabs->addTab(system, QStringLiteral("System Configuration"));
    m_tabs->addTab(new QWidget(m_tabs), QStringLiteral("Accounts Configuration"));

    auto* controls = new QGroupBox(this);
    controls->setObjectName(QStringLiteral("fm_Control"));
    m_ok = new QPushButton(QStringLiteral("&Ok"), controls);
    m_ok->setObjectName(QStringLiteral("cmd_Ok"));
    m_close = new QPushButton(QStringLiteral("&Cancel"), controls);
    m_close->setObjectName(QStringLiteral("cmd_Close"));
    m_apply = new QPushButton(QStringLiteral("&Apply"), controls);
    m_apply->setObjectName(QStringLiteral("cmd_Apply"));
    auto* buttons = new QHBoxLayout(controls);
    buttons->addStretch();
    for (QPushButton* b : {m_ok, m_close, m_apply})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(controls);
    setFixedSize(560, 390);

    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(m_voucher), static_cast<QWidget*>(m_printStyle),
                       static_cast<QWidget*>(m_backupAlias)})
        w->installEventFilter(this);
    ui::NumericKeyFilter::install(m_topMargin);
    ui::NumericKeyFilter::install(m_botMargin);

    for (QComboBox* combo : {m_voucher, m_printStyle})
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            // An index of -1 has an empty text, so clearing a choice does not count as a change to
            // save.
            if (!combo->currentText().isEmpty())
                m_apply->setEnabled(true);
        });
    connect(m_backupAlias, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_apply->setEnabled(!text.isEmpty()); });
    for (QLineEdit* margin : {m_topMargin, m_botMargin})
        connect(margin, &QLineEdit::textChanged, this, [this] { m_apply->setEnabled(true); });
    // ApplySettings loads the row back into the boxes, whose signals can enable Apply again, so
    // the button is switched off only after it returns. After a failure it stays as it is and the
    // user can try again.
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (ApplySettings())
            m_apply->setEnabled(false);
    });
    // With Apply disabled there is nothing to save and the window just closes; otherwise it closes
    // only if the save succeeds, so a database error leaves the entries on screen.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (!m_apply->isEnabled() || ApplySettings())
            close();
    });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

void ApplicationConfigurationWindow::activated()
{
    // The main window calls this again when the user comes back from another child window; without
    // the flag that would reload the row over unsaved edits.
    if (!m_initialised)
        InitSettingsScreen();
}

void ApplicationConfigurationWindow::InitSettingsScreen()
{
    // The lists must be filled before the row is read, because LoadSettings checks a stored index
    // against the number of entries.
    FillCombo();
    try {
        LoadSettings();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    m_tabs->setCurrentIndex(0);
    // Undoes the enabling caused by filling the lists and boxes above.
    m_apply->setEnabled(false);
    repaint();
    // Set after a failed load too: the error is shown once and later activations do not read the
    // row again.
    m_initialised = true;
}

void ApplicationConfigurationWindow::FillCombo()
{
    m_voucher->clear();
    m_printStyle->clear();
    for (int i = 1; i <= 6; ++i)
        m_voucher->addItem(QStringLiteral("Style %1").arg(i));
    for (int i = 1; i <= 11; ++i)
        m_printStyle->addItem(QStringLiteral("Style %1").arg(i));
    // Qt selects the first entry when an empty list gets one, so the choice is cleared explicitly.
    // Without a row both lists then stay blank.
    m_voucher->setCurrentIndex(-1);
    m_printStyle->setCurrentIndex(-1);
}

void ApplicationConfigurationWindow::LoadSettings()
{
    const db::Recordset rs = gConnection.execute(QStringLiteral("SELECT * FROM AppConfig"));
    // Without a row the boxes keep what they hold.
    if (rs.isEmpty())
        return;
    // A stored index outside a list chooses nothing.
    auto choose = [&rs](QComboBox* combo, const char* column) {
        // Stored indexes count from 0 while the captions count from 1: 5 in the voucher column
        // chooses "Style 6", 6 is past its six entries and chooses nothing, and NULL counts as 0,
        // "Style 1".
        const int index =
            rs.isNull(QLatin1String(column)) ? 0 : int(rs.integer(QLatin1String(column)));
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    };
    choose(m_voucher, "DefaultPrescriptionVoucher");
    choose(m_printStyle, "DefaultPrescriptionPrintStyle");
    m_backupAlias->setText(rs.isNull("BackUpAlias") ? kDefaultBackUpAlias : rs.text("BackUpAlias"));
    m_topMargin->setText(rs.isNull("TopMargin") ? QStringLiteral("0")
                                                : db::plainNumber(rs.number("TopMargin")));
    m_botMargin->setText(rs.isNull("BotMargin") ? QStringLiteral("0")
                                                : db::plainNumber(rs.number("BotMargin")));
}

void ApplicationConfigurationWindow::SaveSettings()
{
    // Decides between changing the row and adding the first one. The UPDATE has no WHERE clause,
    // so it relies on the table holding a single row.
    const bool hasRow =
        gConnection.execute(QStringLiteral("SELECT COUNT(*) AS n FROM AppConfig")).integer("n") > 0;
    const QString alias = m_backupAlias->text().trimmed();
    // The order must match the column order of both statements below, as the placeholders are
    // bound by position. A list without a choice is stored as -1, which loads as no choice again.
    // A backup name of blanks trims to nothing and is stored as the default name.
    const QVariantList values = {m_voucher->currentIndex(), m_printStyle->currentIndex(),
                                 alias.isEmpty() ? kDefaultBackUpAlias : alias,
                                 db::numericValue(m_topMargin->text()),
                                 db::numericValue(m_botMargin->text())};
    if (hasRow)
        gConnection.execute(QStringLiteral("UPDATE AppConfig SET DefaultPrescriptionVoucher = ?, "
                                           "DefaultPrescriptionPrintStyle = ?, BackUpAlias = ?, "
                                           "TopMargin = ?, BotMargin = ?"),
                            values);
    else
        gConnection.execute(QStringLiteral("INSERT INTO AppConfig (DefaultPrescriptionVoucher, "
                                           "DefaultPrescriptionPrintStyle, BackUpAlias, TopMargin, "
                                           "BotMargin) VALUES (?, ?, ?, ?, ?)"),
                            values);
}

bool ApplicationConfigurationWindow::ApplySettings()
{
    try {
        // If the save throws, the two loads are skipped and the boxes keep what was entered. If a
        // later step throws, the result is also false although the row is already written.
        SaveSettings();
        LoadSettings();
        LoadConfiguration();
    } catch (const db::Error& e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

bool ApplicationConfigurationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter, Tab and keys without text go on to the control, which keeps keyboard navigation
    // working.
    if (isEnter(key) || !typesCharacter(key))
        return false;
    if (watched == m_voucher || watched == m_printStyle)
        return true; // the lists are chosen by mouse or arrow keys only
    // Once the box holds more than blanks, printable characters and Backspace are swallowed; other
    // keys, such as Delete, still reach it. Reading the first character of the key's text is valid
    // here because typesCharacter has already ruled out an empty text.
    if (watched == m_backupAlias)
        return !m_backupAlias->text().trimmed().isEmpty() &&
               (key->key() == Qt::Key_Backspace || key->text()[0].isPrint());
    return false;
}

} // namespace core
