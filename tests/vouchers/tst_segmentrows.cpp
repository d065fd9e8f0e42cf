// The segment rows as a screen may vary them: a row limited to the advice groups or to the
// group of things to avoid, listed by code with the first chosen, the code its group box shows
// when the list loses its group, and a row that begins and goes on at its segment code box.
// Checked on every engine in a grid screen that carries two such rows besides its own.
#include "fixture.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/flexgrid.h"
#include "vouchers/common/detaillists.h"
#include "vouchers/grid/frm_oavoucher.h"

#include <QTabWidget>

using ui::DataCombo;
using ui::FlexGrid;
using vouchers::SegmentList;
using vouchers::SegmentRowOptions;
using voucherstest::Fixture;

namespace {

// The base prescription screen with an advice row and an avoid row of the varied kind.
class VariedRowsScreen : public vouchers::frm_OAVoucher
{
public:
    VariedRowsScreen()
    {
        addDetailList(
            new SegmentList(this, QStringLiteral("ADVISED"), QStringLiteral("Advice2"),
                            QStringLiteral("Check8"), 3000,
                            {SegmentRowOptions::Groups::AdviceGroups, QStringLiteral("2"), true}),
            QStringLiteral("&8. Advice"));
        addDetailList(new SegmentList(this, QStringLiteral("AVOID"), QStringLiteral("Avoid2"),
                                      QStringLiteral("Check9"), 3000,
                                      {SegmentRowOptions::Groups::AvoidGroup, QString(), true}),
                      QStringLiteral("&9. Avoid"));
    }
};

void open(Fixture& f)
{
    f.screen = std::make_unique<VariedRowsScreen>();
    f.screen->show();
    QApplication::setActiveWindow(f.screen.get());
    f.screen->activated();
}

QStringList listed(const DataCombo* list)
{
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts << list->rowText(row);
    return texts;
}

} // namespace

class TestSegmentRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupLists_data() { testdb::addEngineRows(); }
    void groupLists();
    void codeWithoutGroup_data();
    void codeWithoutGroup();
    void addGoesOnAtSegmentCode_data();
    void addGoesOnAtSegmentCode();
};

void TestSegmentRows::groupLists()
{
    QFETCH(QString, engine);
    Fixture f(engine);
    // A discontinued advice group and one whose code comes before its name's order.
    f.db().execute(QStringLiteral(
        "INSERT INTO SegmentGroupInfo (SegmentGroupID, SegmentGroupCode, SegmentGroup, Remarks, "
        "Discontinue) VALUES (91, 0, 'Zinc Advice', '', 0), (92, 93, 'Gone', '', 1)"));
    open(f);

    const db::Recordset expected = f.db().execute(QStringLiteral(
        "SELECT SegmentGroup FROM SegmentGroupInfo WHERE Discontinue = 0 AND SegmentGroupID > 1 "
        "ORDER BY SegmentGroupCode"));
    const QStringList advice = testdb::columnTexts(expected, QStringLiteral("SegmentGroup"));
    auto* adviceGroups = f.find<DataCombo>(QStringLiteral("dbc_GroupAdvice2"));
    QCOMPARE(listed(adviceGroups), advice);
    QCOMPARE(advice.first(), QStringLiteral("Zinc Advice"));
    QVERIFY(!advice.contains(QStringLiteral("Things To Avoid")));
    QVERIFY(!advice.contains(QStringLiteral("Gone")));
    // The first listed group is chosen, with its code beside it.
    QCOMPARE(adviceGroups->text(), QStringLiteral("Zinc Advice"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_GroupAdvice2"))->text(), QStringLiteral("0"));

    auto* avoidGroups = f.find<DataCombo>(QStringLiteral("dbc_GroupAvoid2"));
    QCOMPARE(listed(avoidGroups), QStringList{QStringLiteral("Things To Avoid")});
    QCOMPARE(avoidGroups->text(), QStringLiteral("Things To Avoid"));
    // The segments offered are those of the chosen group.
    QCOMPARE(listed(f.find<DataCombo>(QStringLiteral("dbc_CategoryAvoid2"))),
             QStringList{QStringLiteral("Sugar")});

    // The base screen's row still lists every group by name, none chosen.
    auto* baseGroups = f.find<DataCombo>(QStringLiteral("dbc_GroupAdvised"));
    QVERIFY(listed(baseGroups).contains(QStringLiteral("Things To Avoid")));
    QVERIFY(!baseGroups->hasChosenRow());
}

void TestSegmentRows::codeWithoutGroup_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("groupCode");
    QTest::addColumn<QString>("code");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/advice")) << engine << "Advice2"
                                                      << "3"
                                                      << "2";
        QTest::newRow(qPrintable(engine + "/avoid")) << engine << "Avoid2"
                                                     << "1"
                                                     << "";
        QTest::newRow(qPrintable(engine + "/base")) << engine << "Advised"
                                                    << "3"
                                                    << "";
    }
}

void TestSegmentRows::codeWithoutGroup()
{
    QFETCH(QString, engine);
    QFETCH(QString, row);
    QFETCH(QString, groupCode);
    QFETCH(QString, code);
    Fixture f(engine);
    open(f);
    f.click(QStringLiteral("cmd_New"));
    auto* tabs = f.find<QTabWidget>(QStringLiteral("SSTab1"));
    auto* groups = f.find<DataCombo>(QStringLiteral("dbc_Group") + row);
    for (int page = 0; page < tabs->count(); ++page)
        if (tabs->widget(page)->isAncestorOf(groups))
            tabs->setCurrentIndex(page);
    f.type(QStringLiteral("txt_Group") + row, groupCode);
    QVERIFY(groups->hasChosenRow());
    // A name typed into the group list that names no group takes the choice away.
    groups->setFocus();
    groups->lineEdit()->selectAll();
    QTest::keyClicks(groups, QStringLiteral("zz"));
    QVERIFY(!groups->hasChosenRow());
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("txt_Group") + row)->text(), code);
    QCOMPARE(f.texts(), QStringList());
}

void TestSegmentRows::addGoesOnAtSegmentCode_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("segmentCode");
    QTest::addColumn<QString>("title");
    for (const QString& engine : testdb::engines()) {
        QTest::newRow(qPrintable(engine + "/advice")) << engine << 0 << "Advice2"
                                                      << "2"
                                                      << "Walk daily";
        QTest::newRow(qPrintable(engine + "/avoid")) << engine << 1 << "Avoid2"
                                                     << "1"
                                                     << "Sugar";
    }
}

void TestSegmentRows::addGoesOnAtSegmentCode()
{
    QFETCH(QString, engine);
    QFETCH(int, page);
    QFETCH(QString, row);
    QFETCH(QString, segmentCode);
    QFETCH(QString, title);
    Fixture f(engine);
    open(f);
    f.click(QStringLiteral("cmd_New"));
    auto* tabs = f.find<QTabWidget>(QStringLiteral("SSTab1"));
    tabs->setCurrentIndex(tabs->count() - 2 + page);

    // The group chosen when the list was filled serves at once: the segment code and Enter.
    f.type(QStringLiteral("txt_Category") + row, segmentCode);
    QCOMPARE(f.find<DataCombo>(QStringLiteral("dbc_Category") + row)->text(), title);
    QTest::keyClick(f.find(QStringLiteral("txt_Category") + row), Qt::Key_Return);
    auto* grid = f.find<FlexGrid>(QStringLiteral("Grid_") + row);
    QCOMPARE(grid->rows(), 2);
    QCOMPARE(grid->textMatrix(1, 5), title);
    // The next segment of the same group is typed where the focus now is.
    QCOMPARE(QApplication::focusWidget(), f.find(QStringLiteral("txt_Category") + row));
    QVERIFY(f.find<DataCombo>(QStringLiteral("dbc_Group") + row)->hasChosenRow());
    QCOMPARE(f.texts(), QStringList());
}

QTEST_MAIN(TestSegmentRows)
#include "tst_segmentrows.moc"
