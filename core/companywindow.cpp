/*
 * Lets the user enter or change the company name, report footer and contact person held in the
 * CompanyInfo table. The row last read is kept in m_row, and its presence steers the window:
 * without it the boxes open for a first entry, with it they stay locked until Edit. A save
 * validates the boxes, writes in a transaction and then reads the table again, so the window shows
 * what the database holds. The write relies on m_row still being what was read when the boxes were
 * filled.
 */
#include "companywindow.h"

#include "pictures.h"
#include "platform/login/clinicprofile.h"
#include "platform/ui/textlimit.h"
#include "session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

namespace {

QPlainTextEdit* multiLine(QWidget* parent, const QString& name, int maxLength)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would put a tab character into the text instead of moving on to the next
    // control.
    edit->setTabChangesFocus(true);
    // Room for three lines plus 12 pixels: a line spacing of 16 gives a height of 60.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 12);
    ui::limitLength(edit, maxLength);
    return edit;
}

} // namespace

CompanyInfoWindow::CompanyInfoWindow()
{
    setObjectName(QStringLiteral("frmCompanyInfo"));
    setWindowTitle(QStringLiteral(" Company Profiles / Company Information "));
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setBackgroundPicture(this, QStringLiteral("formGraphicsMedium"));

    auto* caption = new QLabel(QStringLiteral("COMPANY PROFILES "), this);
    caption->setObjectName(QStringLiteral("lbl_Caption"));
    QFont corsiva;
    // The first of these families that is installed is used, so the later ones are fallbacks.
    corsiva.setFamilies({QStringLiteral("Monotype Corsiva"), QStringLiteral("URW Chancery L"),
                         QStringLiteral("Z003"), QStringLiteral("DejaVu Serif")});
    corsiva.setPointSizeF(15.75);
    corsiva.setBold(true);
    corsiva.setItalic(true);
    caption->setFont(corsiva);

    // Created in their tab order: Enter moves from the name to the footer, the contact person
    // and Save, and never puts a line break into the two several-line boxes.
    m_companyName = multiLine(this, QStringLiteral("txt_CompanyName"), 60);
    m_footer = multiLine(this, QStringLiteral("txt_ReportFooter"), 150);
    m_contact = new QLineEdit(this);
    m_contact->setObjectName(QStringLiteral("txt_ContactPerson"));
    m_contact->setMaxLength(50);
    m_new = new QPushButton(QStringLiteral("&New"), this);
    m_new->setObjectName(QStringLiteral("cmd_New"));
    m_edit = new QPushButton(QStringLiteral("&Edit"), this);
    m_edit->setObjectName(QStringLiteral("cmd_Edit"));
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("cmd_Close"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Company Name :"), m_companyName);
    form->addRow(QStringLiteral("Report Footer :"), m_footer);
    auto* contactLabel = new QLabel(QStringLiteral("Cont&act Person :"), this);
    // A label made by hand gets no buddy from the form layout; with it, Alt+A moves the focus to
    // the contact box.
    contactLabel->setBuddy(m_contact);
    form->addRow(contactLabel, m_contact);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_new, m_edit, m_close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    // Equal least and greatest sizes are what marks a screen as fixed for fitIntoChildWindow,
    // which then keeps the frame just around it.
    setFixedSize(520, 340);

    // The button runs save() under either caption; it is enabled only while the boxes are open and
    // it reads Save.
    connect(m_new, &QPushButton::clicked, this, &CompanyInfoWindow::save);
    connect(m_edit, &QPushButton::clicked, this, &CompanyInfoWindow::edit);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // Load.
    EnableProfileBoxes(false);
    // The boxes are locked before this because ShowProfile opens them only when no row was found
    // and otherwise leaves them as they are.
    OpenProfile();
    ShowProfile();
}

void CompanyInfoWindow::OpenProfile()
{
    // An empty table leaves m_row without a value, which ShowProfile and writeProfile take as a
    // first entry.
    m_row.reset();
    const db::Recordset rs = gConnection.execute(QStringLiteral("Select * from CompanyInfo"));
    if (!rs.isEmpty())
        m_row =
            Profile{rs.text("CompanyName"), rs.text("ContactName"), rs.text("LetterHeadFooter")};
}

void CompanyInfoWindow::ShowProfile()
{
    // No profile yet: the window goes straight into entry, with Save ready and Edit off since
    // there is nothing to change.
    if (!m_row) {
        m_new->setEnabled(true);
        EnableProfileBoxes(true);
        m_new->setText(QStringLiteral("&Save"));
        m_edit->setEnabled(false);
        return;
    }
    m_companyName->setPlainText(m_row->companyName);
    m_contact->setText(m_row->contactName);
    m_footer->setPlainText(m_row->footer);
    m_new->setEnabled(false);
    m_new->setText(QStringLiteral("&New"));
    m_edit->setEnabled(true);
}

bool CompanyInfoWindow::holdsEntry() const
{
    // The enabled state of the boxes doubles as the mode flag, so whatever opens or locks them
    // also decides whether an entry counts as unsaved.
    return m_companyName->isEnabled();
}

void CompanyInfoWindow::EnableProfileBoxes(bool enable)
{
    m_companyName->setEnabled(enable);
    m_footer->setEnabled(enable);
    m_contact->setEnabled(enable);
}

void CompanyInfoWindow::edit()
{
    // m_row is left alone here: it remains the state the later update is checked against.
    EnableProfileBoxes(true);
    m_new->setText(QStringLiteral("&Save"));
    m_edit->setEnabled(false);
    m_new->setEnabled(true);
    m_companyName->setFocus();
}

bool CompanyInfoWindow::ValidateProfile()
{
    const login::ClinicProfile profile{m_companyName->toPlainText(), m_footer->toPlainText()};
    const QString problem = login::clinicProfileProblem(profile);
    if (problem.isEmpty())
        return true;
    ui::showMessage(problem, ui::Buttons::Ok, ui::Icon::Information);
    (login::clinicNameProblem(profile.name).isEmpty() ? m_footer : m_companyName)->setFocus();
    return false;
}

bool CompanyInfoWindow::writeProfile(const Profile& p)
{
    // The check for a row and the write share one transaction; a return of false leaves before the
    // commit.
    db::Transaction transaction(gConnection);
    const bool hasRow =
        gConnection.execute(QStringLiteral("SELECT COUNT(*) AS n FROM CompanyInfo")).integer("n") >
        0;
    if (!m_row) {
        if (hasRow)
            return false; // another workstation entered the profile meanwhile
        gConnection.execute(QStringLiteral("INSERT INTO CompanyInfo (CompanyName, ContactName, "
                                           "LetterHeadFooter) VALUES (?, ?, ?)"),
                            {p.companyName, p.contactName, p.footer});
    } else {
        // Optimistic: the row changes only while it still holds what this window read.
        gConnection.execute(
            QStringLiteral("UPDATE CompanyInfo SET CompanyName = ?, ContactName = ?, "
                           "LetterHeadFooter = ? WHERE COALESCE(CompanyName, '') = ? AND "
                           "COALESCE(ContactName, '') = ? AND COALESCE(LetterHeadFooter, '') = ?"),
            {p.companyName, p.contactName, p.footer, m_row->companyName, m_row->contactName,
             m_row->footer});
        // No row touched means the profile was changed or deleted since it was read.
        if (gConnection.rowsAffected() < 1)
            return false;
    }
    transaction.commit();
    return true;
}

void CompanyInfoWindow::save()
{
    if (!ValidateProfile())
        return;
    const Profile profile{m_companyName->toPlainText().trimmed(), m_contact->text().trimmed(),
                          m_footer->toPlainText().trimmed()};
    try {
        if (!writeProfile(profile))
            ui::showMessage(QStringLiteral("The company profile was changed on another workstation "
                                           "meanwhile. It is shown as it is now; please make your "
                                           "change again."),
                            ui::Buttons::Ok, ui::Icon::Information);
        // Runs after a refused write too, so the next attempt starts from the current row. Locking
        // comes first, since ShowProfile may open the boxes again.
        EnableProfileBoxes(false);
        OpenProfile();
        ShowProfile();
    } catch (const db::Error& e) {
        ShowError(e.message()); // the boxes keep what the user typed
    }
}

void CompanyInfoWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the Close button, so both ways of closing take the same path.
        m_close->click();
        return;
    }
    ChildScreen::keyPressEvent(event);
}

} // namespace core
