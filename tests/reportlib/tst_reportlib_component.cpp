/*
 * Drives the built report library from outside: it is registered, asked for its object, called by
 * table position and by dispatch identifier, and asked whether it may unload. The tests share one
 * registry file in a temporary folder, and Qt Test runs them in the order they are declared, so
 * each starts from the registration its predecessors left. The class is asked for before anything
 * is registered, and most later tests rely on the registration made right after. The test of the
 * program's own library object stays last, because that object keeps the library in use from then
 * on.
 */
#include "core/printing/reportlibrary.h"
#include "platform/components/registry.h"
#include "report/fixture.h"
#include "reportlib/cls_tibra.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

using components::Interface;
using components::Ref;

namespace {

// The path comes from the build as a macro, so the tests load the library that was just built and
// not an installed one.
const QString kLibrary = QStringLiteral(TIBRA_REPORTLIB_PATH);

// Calls a method directly through its position in the object's function table, passing the object
// itself as the first argument. The report comes back through the out pointer; a failed call gives
// an empty pointer, which callers must check before use.
report::ReportPtr callAt(const Ref& object, int position)
{
    report::Report* made = nullptr;
    const auto method = components::slot<tibra::MethodFn>(object.get(), position);
    if (!components::succeeded(method(object.get(), &made)))
        return {};
    return report::ReportPtr(made);
}

bool libraryCanUnload()
{
    return components::canUnloadNow(kLibrary);
}

} // namespace

class TestReportLibComponent : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Writes a complete entry for the class whose library path lies in the temporary folder, where
    // no test puts a file. A failing QVERIFY in here leaves only this helper, and the calling test
    // goes on.
    void registerMovedLibrary()
    {
        components::Registry registry;
        QVERIFY(registry.registerClass({tibra::kClassId, m_dir.filePath("moved/TibraDLL.so"),
                                        QStringLiteral("Apartment"), tibra::kClassName,
                                        tibra::kTypeLibraryId}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // From here on registrations go into the temporary folder and do not touch the registry of
        // the machine running the tests.
        components::setRegistryPath(m_dir.filePath("components.ini"));
    }

    // Needs the still empty registry, so it has to stay ahead of the first test that registers the
    // library.
    void anUnregisteredClassIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(components::Error,
                                 components::createInstance(tibra::kClassId, tibra::kInterfaceId));
    }

    void registrationWritesTheRegistry()
    {
        QCOMPARE(components::registerServer(kLibrary), components::kOk);
        const components::Registry registry;
        const auto entry = registry.classEntry(tibra::kClassId);
        // Canonical paths are compared because the build path and the registered one may spell the
        // same file differently, through links or relative parts.
        QCOMPARE(QFileInfo(entry.library).canonicalFilePath(),
                 QFileInfo(kLibrary).canonicalFilePath());
        QCOMPARE(entry.threadingModel, QStringLiteral("Apartment"));
        QCOMPARE(entry.typeLibrary, tibra::kTypeLibraryId);
        QCOMPARE(registry.typeLibraryVersion(tibra::kTypeLibraryId), QStringLiteral("1.3"));
        QCOMPARE(registry.interfaceName(tibra::kInterfaceId), QStringLiteral("_Cls_Tibra"));
        for (const QUuid& earlier : tibra::kEarlierInterfaceIds)
            QCOMPARE(registry.interfaceName(earlier), QStringLiteral("_Cls_Tibra"));
    }

    // Takes positions and names from the shared method table, so a method added there is tested
    // without a change here.
    void everyPositionHandsOutItsDesign_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("design");
        for (int position = tibra::kFirstMethod; position <= tibra::kLastMethod; ++position)
            QTest::addRow("%d", position) << position << tibra::methodAt(position);
    }
    void everyPositionHandsOutItsDesign()
    {
        QFETCH(int, position);
        QFETCH(QString, design);
        const Ref object = components::createInstance(tibra::kClassId, tibra::kInterfaceId);
        const report::ReportPtr byPosition = callAt(object, position);
        QVERIFY(byPosition);
        QCOMPARE(byPosition->name(), design);
        // The dispatch side: the name's identifier, and a call by it, give the same design.
        printing::ReportLibrary library(object);
        const std::int32_t id = library.dispatchIdOf(design);
        // Identifiers count up from 0x60030000 with the first method at position 7: position 26
        // gives 0x60030000 + 19, which is 0x60030013.
        QCOMPARE(id, std::int32_t(0x60030000 + (position - 7)));
        QCOMPARE(library.invoke(id)->name(), design);
    }

    // These pairs are written out by hand, so a shifted method table fails here even when it
    // agrees with itself. The names are spelt exactly as the interface has them.
    void positionsFollowTheInterfaceNotTheListing_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("design");
        QTest::newRow("first") << 7 << "rpt_TrialBalanceReport2";
        QTest::newRow("general report") << 35 << "rpt_GeneralReport";
        QTest::newRow("voucher 10") << 42 << "rpt_OAVoucher10";
        QTest::newRow("voucher 12") << 44 << "rpt_OAVoucher12";
        QTest::newRow("prescription") << 26 << "rpt_OAVoucher";
        QTest::newRow("no caller") << 11 << "rpt_ProductlLedgerReport3";
    }
    void positionsFollowTheInterfaceNotTheListing()
    {
        QFETCH(int, position);
        QFETCH(QString, design);
        printing::ReportLibrary library(
            components::createInstance(tibra::kClassId, tibra::kInterfaceId));
        QCOMPARE(library.design(position)->name(), design);
    }

    void dispatchIdentifiers()
    {
        printing::ReportLibrary library(
            components::createInstance(tibra::kClassId, tibra::kInterfaceId));
        QCOMPARE(library.invoke(0x60030013)->name(), QStringLiteral("rpt_OAVoucher"));
        QCOMPARE(library.dispatchIdOf("rpt_TrialBalanceReport2"), std::int32_t(0x60030000));
        QCOMPARE(library.dispatchIdOf("rpt_OAVoucher12"), std::int32_t(0x60030025));
        // One past the identifier of position 44 (37 places after the first, 0x25) there is no
        // method, and the call must throw.
        QVERIFY_THROWS_EXCEPTION(components::Error, library.invoke(0x60030026));
    }

    // The same position called twice must make two objects: a data source and formulas set on the
    // first may not turn up in the second, nor in what it prints.
    void twoCallsGiveIndependentReports()
    {
        fixture::Rows rows;
        printing::ReportLibrary library(
            components::createInstance(tibra::kClassId, tibra::kInterfaceId));
        const report::ReportPtr one = library.design(26);
        const report::ReportPtr two = library.design(26);
        QVERIFY(one != two);
        one->setDataSource(rows.make("PatientName TEXT", {{"Zainab Bibi"}}));
        one->setFormula(1, "City Clinic");
        one->setFormula(4, true);
        QVERIFY(!two->hasDataSource());
        QVERIFY(two->formula(1).isNull());
        // A report made by the library renders in the program like any other.
        QVERIFY(one->render().lines().contains("Zainab Bibi"));
        QVERIFY(!two->render().lines().contains("Zainab Bibi"));
    }

    void earlierInterfaceIdsAreAliases()
    {
        const Ref object = components::createInstance(tibra::kClassId, tibra::kInterfaceId);
        for (const QUuid& earlier : tibra::kEarlierInterfaceIds) {
            const Ref alias = object.query(earlier);
            QVERIFY(alias);
            // An earlier identifier leads to the very same object, not to a wrapper, so the
            // positions count the same through it.
            QCOMPARE(alias.get(), object.get());
            QCOMPARE(callAt(alias, 7)->name(), QStringLiteral("rpt_TrialBalanceReport2"));
        }
        QVERIFY(object.query(components::kDispatchId));
        QVERIFY(!object.query(QUuid::createUuid()));
        // Creation, and not just a query on a living object, has to accept an earlier identifier.
        const Ref created =
            components::createInstance(tibra::kClassId, tibra::kEarlierInterfaceIds[1]);
        QCOMPARE(callAt(created, 42)->name(), QStringLiteral("rpt_OAVoucher10"));
    }

    void theClassObjectServesOnlyItsClass()
    {
        QLibrary library(kLibrary);
        // The entry point is fetched by its exported name, past the registry, so the refusal of a
        // foreign class identifier is tested in the library itself.
        auto getClassObject =
            reinterpret_cast<components::GetClassObjectFn>(library.resolve("DllGetClassObject"));
        QVERIFY(getClassObject);
        Interface* factory = nullptr;
        const QUuid other = QUuid::createUuid();
        QCOMPARE(getClassObject(&other, &components::kClassFactoryId, &factory),
                 components::kClassNotAvailable);
        QVERIFY(!factory);
        QCOMPARE(getClassObject(&tibra::kClassId, &components::kClassFactoryId, &factory),
                 components::kOk);
        // The reference handed out by the call is taken over here; while it is held, the factory
        // alone keeps the library loaded.
        Ref held = Ref::adopt(factory);
        QVERIFY(!libraryCanUnload());
        held.reset();
    }

    void canUnloadOnlyWhenNothingIsAlive()
    {
        // Also fails when an earlier test left an object or a report of the library alive.
        QVERIFY(libraryCanUnload());
        Ref object = components::createInstance(tibra::kClassId, tibra::kInterfaceId);
        QVERIFY(!libraryCanUnload());
        report::ReportPtr report = callAt(object, 26);
        object.reset();
        QVERIFY(!libraryCanUnload()); // the report is still out
        report.reset();
        QVERIFY(libraryCanUnload());
    }

    void aLibraryNoLongerThereIsNotRegistered()
    {
        QCOMPARE(components::unregisterServer(kLibrary), components::kOk);
        QVERIFY(!printing::reportLibraryRegistered());
        QCOMPARE(components::registerServer(kLibrary), components::kOk);
        QVERIFY(printing::reportLibraryRegistered());
        // The entry now exists but names an absent file, and that has to count as not registered.
        registerMovedLibrary();
        QVERIFY(!printing::reportLibraryRegistered());
    }

    // The registry still names the library where an earlier installation of the program kept
    // it: the program registers its own and prints.
    void theProgramsLibraryIsMadeOnceAndRegistersItself()
    {
        registerMovedLibrary();
        // Holds only while no earlier test has asked for the program's library object.
        QVERIFY(!printing::reportLibraryCreated());
        printing::ReportLibrary& first = printing::reportLibrary();
        QVERIFY(printing::reportLibraryCreated());
        QVERIFY(!components::Registry().libraryOf(tibra::kClassId).isEmpty());
        QCOMPARE(&printing::reportLibrary(), &first);
        QCOMPARE(first.design("rpt_OAVoucher2")->name(), QStringLiteral("rpt_OAVoucher2"));
        // The program keeps its object: the library cannot go.
        QVERIFY(!libraryCanUnload());
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated code has to be
// included after it.
QTEST_MAIN(TestReportLibComponent)
#include "tst_reportlib_component.moc"
