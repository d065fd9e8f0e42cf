#include "testsgrid.h"

#include "core/services/formservices.h"
#include "platform/db/values.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/gridcelleditor.h"
#include "vouchers/common/detaillists.h"
#include "vouchers/common/recordscreen.h"

#include <QKeyEvent>

namespace vouchers {

namespace {

// The segment group of the tests.
constexpr int kTestsGroup = 11;
// Columns: the test's SegmentID (hidden), its title, its value.
constexpr int kId = 0;
constexpr int kTitle = 1;
constexpr int kValue = 2;
// A value holds at most this many characters.
constexpr int kValueLength = 100;
// Rows in view, the header included, before the grid scrolls to its last tests.
constexpr int kRowsInView = 18;

// The active tests in the order the grid lists them; one bound value, the tests group.
const QString kActiveTests = QStringLiteral(" WHERE s.Discontinue = 0 AND s.SegmentGroupID = ? "
                                            "ORDER BY s.SegmentTitle, s.SegmentID");

} // namespace

TestsGrid::TestsGrid(QWidget* owner, std::function<db::Connection()> connection,
                     std::function<core::screens::RecordMode()> mode)
    : QObject(owner), m_connection(std::move(connection)), m_mode(std::move(mode))
{
    Grid_Prv = new ui::FlexGrid(owner);
    Grid_Prv->setObjectName(QStringLiteral("Grid_Prv"));
    services::SetGridHeader(*Grid_Prv, gridHeader({{QStringLiteral("ID"), 0, 1},
                                                   {QStringLiteral("Event..."), 1500, 1},
                                                   {QStringLiteral("Detail Value"), 2150, 1}}));
    // A taller heading row, its captions wrapped, as on the other grids of the screen.
    Grid_Prv->setRowHeight(0, int(db::roundHalfEven(Grid_Prv->rowHeight(0) * 1.3)));
    Grid_Prv->setWordWrap(true);
    Grid_Prv->installEventFilter(this);

    txt_Grid = new ui::GridCellEditor(Grid_Prv);
    txt_Grid->setObjectName(QStringLiteral("txt_Grid"));
    txt_Grid->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txt_Grid->setMaxLength(kValueLength);

    connect(Grid_Prv, &ui::FlexGrid::click, this, &TestsGrid::reopen);
    connect(txt_Grid, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (db::numericValue(text) < 0)
            txt_Grid->setText(QStringLiteral("0"));
    });
    connect(txt_Grid, &ui::GridCellEditor::stepped, this, [this](ui::GridCellEditor::Step step) {
        using Step = ui::GridCellEditor::Step;
        if (step == Step::Left || step == Step::Up)
            PreviousTestRow();
        else
            NextTestRow();
    });
}

void TestsGrid::fill()
{
    load(m_connection().execute(
        QStringLiteral("SELECT s.SegmentID, s.SegmentTitle FROM SegmentInfo s") + kActiveTests,
        {kTestsGroup}));
}

void TestsGrid::showValues(qint32 voucherId)
{
    // One value per test: that of the test's first line, should a voucher hold two.
    load(m_connection().execute(
        QStringLiteral("SELECT s.SegmentID, s.SegmentTitle, d.PatientValue FROM SegmentInfo s "
                       "LEFT JOIN VoucherDetails d ON d.VoucherDetailID = "
                       "(SELECT MIN(t.VoucherDetailID) FROM VoucherDetails t "
                       "WHERE t.VoucherID = ? AND t.SegmentID = s.SegmentID AND t.Type = ?)") +
            kActiveTests,
        {voucherId, QStringLiteral("TESTS"), kTestsGroup}));
}

void TestsGrid::load(db::Recordset tests)
{
    txt_Grid->dismiss();
    Grid_Prv->setRows(1); // so that every line comes back empty
    Grid_Prv->setRows(1 + tests.recordCount());
    const bool withValues = tests.hasField(QStringLiteral("PatientValue"));
    for (int line = 1; !tests.eof(); tests.moveNext(), ++line) {
        Grid_Prv->setTextMatrix(line, kId, shownValue(tests.value(QStringLiteral("SegmentID"))));
        Grid_Prv->setTextMatrix(line, kTitle, tests.text(QStringLiteral("SegmentTitle")));
        if (withValues)
            Grid_Prv->setTextMatrix(line, kValue, tests.text(QStringLiteral("PatientValue")));
    }
    scrollToLastLines(*Grid_Prv, kRowsInView);
}

void TestsGrid::clear()
{
    txt_Grid->dismiss();
    for (int line = 1; line < Grid_Prv->rows(); ++line)
        Grid_Prv->setTextMatrix(line, kValue, QString());
}

QList<TestValue> TestsGrid::values() const
{
    QList<TestValue> values;
    for (int line = 1; line < Grid_Prv->rows(); ++line) {
        const QString value = Grid_Prv->textMatrix(line, kValue);
        if (!value.isEmpty())
            values.append(
                {qint32(db::numericValue(Grid_Prv->textMatrix(line, kId))), value.trimmed()});
    }
    return values;
}

bool TestsGrid::editable() const
{
    const core::screens::RecordMode mode = m_mode();
    return (mode == core::screens::Edit || mode == core::screens::New) && Grid_Prv->rows() > 1;
}

void TestsGrid::ShowTestEditor()
{
    if (editable() && Grid_Prv->col() == kValue)
        txt_Grid->showOnCurrentCell();
}

void TestsGrid::reopen()
{
    txt_Grid->dismiss();
    ShowTestEditor();
}

void TestsGrid::NextTestRow()
{
    moveEditor(1);
}

void TestsGrid::PreviousTestRow()
{
    moveEditor(-1);
}

void TestsGrid::moveEditor(int step)
{
    if (Grid_Prv->col() != kValue)
        return;
    const int line = Grid_Prv->row() + step;
    if (line < 1) {
        Q_EMIT passedFirstRow();
        return;
    }
    if (line >= Grid_Prv->rows()) {
        Q_EMIT passedLastRow();
        return;
    }
    Grid_Prv->setRow(line);
    Grid_Prv->setCol(kValue);
    ShowTestEditor();
}

bool TestsGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Grid_Prv || event->type() != QEvent::KeyPress || !editable())
        return QObject::eventFilter(watched, event);
    // A key with a text opens the editor, and a character it types is the value's first;
    // Tab moves on and Esc is the screen's.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text().isEmpty() || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab ||
        key->key() == Qt::Key_Backtab)
        return false;
    txt_Grid->dismiss();
    if (Grid_Prv->col() == kValue)
        txt_Grid->showOnCurrentCell(key);
    return true;
}

} // namespace vouchers
