/*
 * Describes the UnitsInfo register as data for RegisterScreen and adds one field of its own,
 * Scale. registerSpec supplies the table, texts and queries, while the overrides create, show,
 * clear, check and save the Scale box beside the base class's fields. addTrailingFields must run
 * before the other overrides, since it creates txt_Scale.
 */
#include "unitregister.h"

#include "platform/db/values.h"
#include "platform/ui/numerickeyfilter.h"

#include <QLabel>
#include <QLineEdit>

namespace registers {

RegisterSpec UnitRegister::registerSpec()
{
    RegisterSpec s;
    s.table = QStringLiteral("UnitsInfo");
    s.keyColumn = QStringLiteral("UnitID");
    s.titleColumn = QStringLiteral("UnitTitle");
    s.messages.titleMissing = QStringLiteral(" Please Enter The Unit Title ");
    s.messages.titleRepeatedOnNew = QStringLiteral("Unit Name or Title Already Exists");
    s.messages.titleRepeatedOnUpdate = s.messages.titleRepeatedOnNew;
    s.caption = QStringLiteral(" Units Information          ");
    s.heading = QStringLiteral("Units Information");
    s.titleLabel = QStringLiteral("Unit Title :");
    s.remarksMaxLength = 50;
    s.baseSql =
        QStringLiteral(" SELECT UnitID, UnitTitle, Scale, Remarks, Discontinue FROM UnitsInfo ");
    s.gridColumns = {{QStringLiteral("Unit ID "), 0, 1},
                     {QStringLiteral("Unit Title "), 1500, 1},
                     {QStringLiteral("UCID "), 0, 1},
                     {QStringLiteral("Remarks"), 2150, 1}};
    // The condition that is true for every row lets further conditions be added with AND.
    s.gridSql = QStringLiteral("SELECT UnitID, UnitTitle, Remarks FROM UnitsInfo Where 0=0 ");
    s.gridOrderBy = QStringLiteral(" ORDER BY UnitTitle");
    // One field for each grid column, in the same order; the third column, UCID, repeats UnitID.
    s.gridFields = {QStringLiteral("UnitID"), QStringLiteral("UnitTitle"), QStringLiteral("UnitID"),
                    QStringLiteral("Remarks")};
    // The grid shows its first rows after a refill, and marks the last row after either save.
    s.scrollAfterFill.reset();
    s.scrollAfterSave = {8, 7};
    s.lastRowAfterUpdate = true;
    s.editRefusalTitle = QStringLiteral("Out of Bound");
    s.inUseTable = QStringLiteral("ProductsInfo");
    s.inUseMessage = QStringLiteral("This Unit is Used in Products Information...");
    return s;
}

UnitRegister::UnitRegister(RegisterSpec spec, QWidget* parent)
    : RegisterScreen(std::move(spec), parent)
{
}

void UnitRegister::addTrailingFields()
{
    auto* label = new QLabel(QStringLiteral("Scale Size :"), this);
    label->setObjectName(QStringLiteral("Label5"));
    txt_Scale = new QLineEdit(this);
    txt_Scale->setObjectName(QStringLiteral("txt_Scale"));
    txt_Scale->setMaxLength(5);
    txt_Scale->setFixedWidth(80);
    ui::NumericKeyFilter::install(txt_Scale);
    addFieldRow(label, txt_Scale, 1);
}

QList<QWidget*> UnitRegister::trailingFieldTabControls() const
{
    return {txt_Scale};
}

QList<QWidget*> UnitRegister::entryControls() const
{
    // Extends the base list, so whatever handles the entry controls together covers the Scale box
    // too.
    return RegisterScreen::entryControls() << txt_Scale;
}

void UnitRegister::SetControls(int action)
{
    RegisterScreen::SetControls(action);
    if (action == ClearValues)
        txt_Scale->clear();
}

void UnitRegister::showExtra(const db::Recordset& rs)
{
    const QVariant scale = rs.value(QStringLiteral("Scale"));
    // A Null scale leaves the box empty instead of showing 0, and validateExtra refuses an empty
    // box.
    txt_Scale->setText(scale.isNull() ? QString() : db::plainNumber(scale.toDouble()));
}

void UnitRegister::addExtraValues(QList<ColumnValue>& values, bool inserting) const
{
    // New and edited rows get the same value, so the flag makes no difference here.
    Q_UNUSED(inserting);
    // The number the text begins with; the key rule keeps anything else out of the box.
    values.push_back({QStringLiteral("Scale"), db::numericValue(txt_Scale->text())});
}

// Asks only for some text: "0" passes, while spaces alone are refused like an empty box.
bool UnitRegister::validateExtra()
{
    if (!txt_Scale->text().trimmed().isEmpty())
        return true;
    inform(QStringLiteral(" Please Enter The Valid Scale No. "), QStringLiteral("Save Validation"));
    focusIfEnabled(txt_Scale);
    return false;
}

} // namespace registers
