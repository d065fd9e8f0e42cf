#include "frm_oavoucher5.h"

#include "core/services/formservices.h"
#include "frm_oavoucher3.h"
#include "platform/db/values.h"
#include "registers/patientsinfo.h"
#include "vouchers/common/patientblock.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <cmath>
#include <limits>

namespace vouchers {

// Layout 5's prints show the visit's diagnosis on their "Remarks:" line.
frm_OAVoucher5::frm_OAVoucher5(QWidget* parent)
    : ListVoucherScreen({.windowTitle = QStringLiteral(" Patients Prescription Entry (5)"),
                         .caption = QStringLiteral("Patients Prescription Entry"),
                         .printStyles = frm_OAVoucher3::printStyles(),
                         .printedRemarks = QStringLiteral("Voucher.Diagnosis")},
                        parent)
{
    setObjectName(QStringLiteral("frm_OAVoucher5"));
    Label1 = new registers::ClickLabel(QStringLiteral("Click To Browse Reports"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(lbl_Caption->font());
    // Blue while it can be clicked; greyed, as any disabled label, in New and Edit.
    Label1->setStyleSheet(QStringLiteral("QLabel:enabled { color: rgb(0, 0, 255); }"));
    Label1->setCursor(Qt::PointingHandCursor);
    on(Label1, &registers::ClickLabel::clicked, [this] { browseFolder(); });
    layoutControls();

    // The link stands at the right of the heading.
    auto* screen = qobject_cast<QBoxLayout*>(layout());
    screen->removeWidget(lbl_Caption);
    auto* top = new QHBoxLayout;
    top->addWidget(lbl_Caption, 1);
    top->addWidget(Label1);
    screen->insertLayout(0, top);
}

// The link opens the folder of the voucher on show, so only in Browse.
void frm_OAVoucher5::SetControls(int action)
{
    ListVoucherScreen::SetControls(action);
    if (action == OpenControls || action == LockControls)
        Label1->setEnabled(action == LockControls);
}

// A folder that cannot be made is told; the save stands.
void frm_OAVoucher5::voucherSaved()
{
    if (const qint32 patient = shownPatient())
        services::CreatePatientImageFolder(patient);
}

qint32 frm_OAVoucher5::shownPatient() const
{
    const double number = db::numericValue(m_patient->txt_PatientID->text());
    const bool patientNumber =
        number >= 1 && number == std::floor(number) && number <= std::numeric_limits<qint32>::max();
    return patientNumber ? qint32(number) : 0;
}

// The path is made from the patient's number alone, under the data folder; a folder that no
// save has made yet is made first, so the file browser always has one to show.
void frm_OAVoucher5::browseFolder()
{
    const qint32 patient = shownPatient();
    if (patient == 0)
        return;
    const QString folder = services::CreatePatientImageFolder(patient);
    if (!folder.isEmpty())
        registers::openFolder(folder);
}

} // namespace vouchers
