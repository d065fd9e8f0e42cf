#include "visitsreport.h"

#include "core/screenregistry.h"
#include "core/services/searchlists.h"
#include "core/session.h"
#include "platform/db/error.h"
#include "platform/db/values.h"
#include "platform/report/report.h"
#include "platform/ui/datacombo.h"
#include "visitsquery.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace clinic_reports {

namespace {

const QStringList kStyles{
    QStringLiteral("Visits Detail Report"),         QStringLiteral("Operative Detail Report"),
    QStringLiteral("Physio Detail Report"),         QStringLiteral("POP Dressing Detail Report"),
    QStringLiteral("Todate Patient Visits Report"), QStringLiteral("Todate Visitors List Report"),
    QStringLiteral("Patients Visits Detail Report")};

// Each style's design and title, in the order of the style list.
struct StyleReport
{
    const char* design;
    const char* title;
};
constexpr StyleReport kReports[] = {
    {"rpt_PatientVisitDetailA", "Patient Wise Visits Detail Report"},
    {"rpt_PatientOPSummary", "Patient Wise Operative Detail Report"},
    {"rpt_PatientVisitDetailA", "Patient Wise Physio Detail Report"},
    {"rpt_PatientVisitDetailB", "Patient Wise POP + Dressing Detail Report"},
    {"rpt_PatientVisitDetailC", "Patient Wise Todate Visit Detail Report"},
    {"rpt_PatientVisitDetailD", "Todate Visitors List Detail Report"},
    {"rpt_PatientVisitDetailE", "Patient Wise Visits Detail Report"},
};

// The column captions that the revisit and visitors designs take from formulas 4 onwards.
QStringList captions(VisitStyle style)
{
    if (style == VisitStyle::RevisitsDue)
        return {QStringLiteral("Patient Name"), QStringLiteral("Age"), QStringLiteral("Revisit"),
                QStringLiteral("Last Visit Date")};
    if (style == VisitStyle::Visitors)
        return {QStringLiteral("Visitors Category"), QStringLiteral("Total")};
    return {};
}

// The criteria piece of a fixed list: one piece for each entry after "All", which adds none.
std::function<std::optional<QString>()> choicePiece(const QComboBox* list, QStringList pieces)
{
    return [list, pieces]() -> std::optional<QString> {
        const int chosen = list->currentIndex();
        if (chosen < 1 || chosen > pieces.size())
            return std::nullopt;
        return pieces[chosen - 1];
    };
}

// Runs a step that the user's key or click started; a failure is shown and the screen goes on.
template <class Step> void guarded(Step&& step)
{
    try {
        step();
    } catch (const db::Error& error) {
        core::ShowError(error.message());
    } catch (const std::exception& error) {
        core::ShowError(QString::fromLocal8Bit(error.what()));
    }
}

void refill(QComboBox* list, const QStringList& items)
{
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(0);
}

} // namespace

frm_rpt_PatientVisitsOPReport::frm_rpt_PatientVisitsOPReport(QWidget* parent)
    : ReportScreen({QStringLiteral("  All Patients Visits / OP Report"), true, kStyles, 120},
                   parent)
{
    setObjectName(QStringLiteral("frm_rpt_PatientVisitsOPReport"));
    dbc_Address = addPickList(QStringLiteral("dbc_Address"), QStringLiteral("Address :"), 0, 0,
                              [this] { return services::SearchAddresses(connection(), this); });
    dbc_VoucherType =
        addPickList(QStringLiteral("dbc_VoucherType"), QStringLiteral("V.Type :"), 1, 0);
    Cbo_Panel = addChoice(QStringLiteral("Cbo_Panel"), QStringLiteral("Panel :"), {}, 0, 1);
    txt_PatientID = new QLineEdit(this);
    txt_PatientID->setObjectName(QStringLiteral("txt_PatientID"));
    txt_PatientID->setMaxLength(12);
    txt_PatientID->setMaximumWidth(80);
    addFilter(QStringLiteral("Patient :"), txt_PatientID, 1, 1);
    // The patient list's search keys differ from the template's: Enter opens it only while
    // the text is blank.
    dbc_Patient = addPickList(QStringLiteral("dbc_Patient"), QString(), 1, 2);
    Cbo_Gender = addChoice(QStringLiteral("Cbo_Gender"), QStringLiteral("Sex :"), {}, 0, 3);

    addCriteria(QStringLiteral("Location: "), dbc_Address);
    addCriteria(QStringLiteral("V.Type: "), dbc_VoucherType);
    addCriteria(QStringLiteral("Patient: "), dbc_Patient);
    addCriteria(
        choicePiece(Cbo_Panel, {QStringLiteral("Panel Cases"), QStringLiteral("No Panel Cases")}));
    addPeriodCriteria();
    addCriteria(
        choicePiece(Cbo_Gender, {QStringLiteral("Sex: Male"), QStringLiteral("Sex: Female")}));

    connect(txt_PatientID, &QLineEdit::textChanged, this, [this] {
        if (txt_PatientID->hasFocus()) // the patient list's own writes are not echoed back
            guarded([this] { patientIdTyped(); });
    });
    connect(dbc_Patient, &ui::DataCombo::change, this, [this] {
        if (dbc_Patient->hasFocus())
            patientChosen();
    });
    connect(dbc_Patient, &ui::DataCombo::keyDown, this,
            [this](ui::KeyArgs& key) { guarded([&] { patientKeyDown(key); }); });
    m_patients =
        std::make_unique<services::PatientPickList>(dbc_Patient, [this] { return connection(); });
}

void frm_rpt_PatientVisitsOPReport::activated()
{
    guarded([this] { ReportScreen::activated(); });
    if (dbc_Patient->isEnabled())
        dbc_Patient->setFocus();
}

void frm_rpt_PatientVisitsOPReport::InitReportFilters()
{
    FillCombos();
    QCoreApplication::processEvents();
    setDates(firstVoucherDate(), today());
}

void frm_rpt_PatientVisitsOPReport::FillCombos()
{
    refill(Cbo_Gender, {QStringLiteral("All"), QStringLiteral("Male"), QStringLiteral("Female")});
    refill(Cbo_Panel,
           {QStringLiteral("All"), QStringLiteral("Panel Case"), QStringLiteral("No Panel Case")});
    refill(Cbo_Style, kStyles);
    fillList(dbc_Address,
             QStringLiteral("SELECT AddressID, Address FROM AddressInfo WHERE Discontinue = 0 "
                            "ORDER BY Address"),
             QStringLiteral("Address"), QStringLiteral("AddressID"));
    // A type without remarks still shows as the type and " - ".
    fillList(
        dbc_VoucherType,
        QStringLiteral("SELECT VoucherType, ") +
            connection().dialect().concat({QStringLiteral("VoucherType"), QStringLiteral("' - '"),
                                           QStringLiteral("COALESCE(Remarks, '')")}) +
            QStringLiteral(" AS Remarks FROM VoucherTypeInfo WHERE Discontinue = 0 "
                           "ORDER BY VoucherType"),
        QStringLiteral("Remarks"), QStringLiteral("VoucherType"));
}

void frm_rpt_PatientVisitsOPReport::patientIdTyped()
{
    // Only the number the text begins with counts; one that no patient has chooses none.
    const double id = db::numericValue(txt_PatientID->text());
    const auto key = qint64(id);
    if (double(key) != id || !m_patients->choose(key))
        m_patients->clear();
}

void frm_rpt_PatientVisitsOPReport::patientChosen()
{
    const QVariant id = dbc_Patient->boundValue();
    txt_PatientID->setText(id.isValid() ? db::plainNumber(id.toDouble()) : QString());
}

void frm_rpt_PatientVisitsOPReport::patientKeyDown(ui::KeyArgs& key)
{
    const bool enter = key.key == Qt::Key_Return || key.key == Qt::Key_Enter;
    if (key.key != Qt::Key_F1 && !(enter && dbc_Patient->text().trimmed().isEmpty()))
        return;
    key.handled = true;
    // A list closed without a choice changes nothing.
    const QVariant chosen = services::SearchPatients(connection(), this);
    if (!chosen.isValid() || chosen.toString().isEmpty())
        return;
    m_patients->choose(chosen.toLongLong());
    patientChosen();
}

printing::ScreenReport frm_rpt_PatientVisitsOPReport::job()
{
    const auto style = VisitStyle(styleIndex());
    VisitFilter filter;
    filter.style = style;
    filter.address = chosenKey(dbc_Address);
    if (dbc_VoucherType->hasChosenRow())
        filter.voucherType = dbc_VoucherType->boundValue().toString();
    filter.patient = chosenKey(dbc_Patient);
    filter.from = fromDate();
    filter.to = toDate();
    filter.panel = PanelFilter(std::max(0, Cbo_Panel->currentIndex()));
    filter.sex = SexFilter(std::max(0, Cbo_Gender->currentIndex()));

    printing::ScreenReport report;
    const StyleReport& chosen = kReports[int(style)];
    report.design = QString::fromLatin1(chosen.design);
    report.title = QString::fromLatin1(chosen.title);
    report.query = [filter] { return visitRows(connection(), filter); };
    // The next slices are read while the viewer lays out the ones before, between keys.
    report.rows = [filter] { return visitRowsReadAhead(connection(), filter)(); };
    report.formulas = [style](report::Report& r, const QString& criteria) {
        printing::HeadingFormulas(r, criteria);
        const QStringList fields = captions(style);
        for (int i = 0; i < fields.size(); ++i)
            r.setFormula(4 + i, fields[i]);
    };
    return report;
}

void registerVisitScreens()
{
    core::registerScreen(QStringLiteral("frm_rpt_PatientVisitsOPReport"),
                         [] { return new frm_rpt_PatientVisitsOPReport; });
}

report::RowStream visitRowsReadAhead(const db::Connection& db, const VisitFilter& filter)
{
    // The slices are read on a thread of their own while the layout takes a row at a time
    // between keys, so a slice's size makes no key wait; a larger one spends less on the
    // statement each slice runs (its planning and its trip to a server).
    constexpr int kSlice = 1000;
    return printing::readAhead(db, [filter](const db::Connection& over) {
        return visitRowStream(over, filter, kSlice)();
    });
}

} // namespace clinic_reports
