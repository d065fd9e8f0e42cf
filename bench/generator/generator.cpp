/*
 * Fills a new clinic database with made-up registers, products, patients and vouchers that follow
 * from a seed and the counts asked for. generate checks the options and the database, tunes the
 * engine, lets Clinic write everything through one BulkLoad, and refreshes the statistics. Clinic
 * works in order of dependence: each step leaves the keys it gave out in member lists, and later
 * steps draw from them. Vouchers come last, first planned as kinds and line counts, then written.
 * Since the draws of a stream are taken in sequence, adding or moving one changes what follows it
 * in that stream.
 */
#include "generator.h"

#include "bulkload.h"
#include "core/schema/schema.h"
#include "vocabulary.h"

#include <QFile>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <random>

namespace generator {

namespace voc = vocabulary;

namespace {

// Draws from one seeded Mersenne twister. Bounded draws use the remainder rather than the
// standard distributions, whose results differ between standard libraries: the same seed
// must give the same clinic wherever it is built.
class Random
{
public:
    // The stream number is multiplied by a large odd constant and the sum is mixed, so streams 1
    // and 2 of one seed start the engine at unrelated points. The arithmetic is unsigned, where
    // overflow simply wraps.
    Random(quint64 seed, quint64 stream) : m_engine(mix(seed + stream * 0x9E3779B97F4A7C15ULL)) {}

    // For n of 1 or less the result is 0 and no number is drawn, so such a call does not shift the
    // later draws. Otherwise the result is 0 to n - 1.
    qint64 below(qint64 n) { return n <= 1 ? 0 : qint64(m_engine() % quint64(n)); }
    // Both ends can come up: between(1, 3) is 1 + below(3). The span is worked out in 64 bits, so
    // two far apart ints do not overflow. When high is below low the result is low.
    int between(int low, int high) { return low + int(below(qint64(high) - low + 1)); }
    // Takes one draw whatever the percentage: 0 is never true, 100 is true each time, and 25 is
    // true for the draws 0 to 24.
    bool chance(int percent) { return below(100) < percent; }
    // The list must hold at least one item: for an empty one below gives 0, and there is no item 0
    // to return.
    template <class T> const T& pick(const QList<T>& list) { return list[below(list.size())]; }

private:
    // SplitMix64: neighbouring seeds give unrelated streams.
    static quint64 mix(quint64 z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::mt19937_64 m_engine;
};

// Independent streams, so that e.g. more patients do not change the products.
enum Stream : quint64
{
    // These numbers go into the seed of each stream. A new stream belongs at the end, because one
    // put in between renumbers those after it and changes their data for the same seed.
    ProductStream = 1,
    PatientStream,
    PlanStream,
    VoucherStream
};

// The Voucher columns a kind writes besides VoucherID, VoucherNo and VoucherDate.
enum class Col
{
    VoucherType,
    Remarks,
    AddressID,
    OptionalAddressID, // Null on some vouchers
    PatientID,
    DoctorID,
    Amount,
    Revisit,
    PanelCase,
    PhysioCharges,
    POPCharges,
    DressingCharges,
    InjuryDate,
    Examination,
    AttHistory, // layout 6 keeps its "H/O A.T.T" text in Examination
    Diagnosis,
    SurgeonFee,
    AssistantFee,
    VisitFee,
    AnesthetistFee,
    OTCharges,
    Weight,
    Height,
    BMI, // after Weight and Height
    Waist,
    Hip,
    WHRatio, // after Waist and Hip
    BP,
    Occupation,
    SmokingText,
    SmokingIndex, // layout 6: the index of its smoking list, "0" to "3"
    DepartmentID,
    CityID,
    DiagnosisID,
    OpNo,
    PatientName,
    Age,
    Gender,
    FamilyNo,
    NICNo
};

// Some pairs of Col values share a column, such as AddressID and OptionalAddressID, or Diagnosis's
// neighbours Examination and AttHistory; they differ only in the value that Clinic::value makes. A
// kind may list just one of such a pair, or its INSERT would name the column twice.
QString columnName(Col col)
{
    switch (col) {
    case Col::VoucherType:
        return QStringLiteral("VoucherType");
    case Col::Remarks:
        return QStringLiteral("Remarks");
    case Col::AddressID:
    case Col::OptionalAddressID:
        return QStringLiteral("AddressID");
    case Col::PatientID:
        return QStringLiteral("PatientID");
    case Col::DoctorID:
        return QStringLiteral("DoctorID");
    case Col::Amount:
        return QStringLiteral("Amount");
    case Col::Revisit:
        return QStringLiteral("Revisit");
    case Col::PanelCase:
        return QStringLiteral("PanelCase");
    case Col::PhysioCharges:
        return QStringLiteral("PhysioCharges");
    case Col::POPCharges:
        return QStringLiteral("POPCharges");
    case Col::DressingCharges:
        return QStringLiteral("DressingCharges");
    case Col::InjuryDate:
        return QStringLiteral("injuryDate");
    case Col::Examination:
    case Col::AttHistory:
        return QStringLiteral("Examination");
    case Col::Diagnosis:
        return QStringLiteral("Diagnosis");
    case Col::SurgeonFee:
        return QStringLiteral("SurgeonFee");
    case Col::AssistantFee:
        return QStringLiteral("AssistantFee");
    case Col::VisitFee:
        return QStringLiteral("VisitFee");
    case Col::AnesthetistFee:
        return QStringLiteral("AnesthetistFee");
    case Col::OTCharges:
        return QStringLiteral("OTCharges");
    case Col::Weight:
        return QStringLiteral("Weight");
    case Col::Height:
        return QStringLiteral("Height");
    case Col::BMI:
        return QStringLiteral("BMI");
    case Col::Waist:
        return QStringLiteral("Waist");
    case Col::Hip:
        return QStringLiteral("Hip");
    case Col::WHRatio:
        return QStringLiteral("WHRatio");
    case Col::BP:
        return QStringLiteral("BP");
    case Col::Occupation:
        return QStringLiteral("Occupation");
    case Col::SmokingText:
    case Col::SmokingIndex:
        return QStringLiteral("Smoking");
    case Col::DepartmentID:
        return QStringLiteral("DepartmentID");
    case Col::CityID:
        return QStringLiteral("CityID");
    case Col::DiagnosisID:
        return QStringLiteral("DiagnosisID");
    case Col::OpNo:
        return QStringLiteral("OpNo");
    case Col::PatientName:
        return QStringLiteral("PatientName");
    case Col::Age:
        return QStringLiteral("Age");
    case Col::Gender:
        return QStringLiteral("Gender");
    case Col::FamilyNo:
        return QStringLiteral("FamilyNo");
    case Col::NICNo:
        return QStringLiteral("NICNo");
    }
    return {};
}

// Kinds of voucher line: stock lines carry no Type, the others the Type named here.
enum class Line
{
    Stock,
    OtherDetail,
    Advised,
    Therapy,
    Avoid,
    Complaints,
    Examination,
    Diagnosis,
    Tests,
    Prescription
};

QVariant lineType(Line line)
{
    switch (line) {
    case Line::Stock:
        return {};
    case Line::OtherDetail:
        return QStringLiteral("OTHERDETAIL");
    case Line::Advised:
        return QStringLiteral("ADVISED");
    case Line::Therapy:
        return QStringLiteral("THERAPY");
    case Line::Avoid:
        return QStringLiteral("AVOID");
    case Line::Complaints:
        return QStringLiteral("COMPLAINTS");
    case Line::Examination:
        return QStringLiteral("EXAMINATION");
    case Line::Diagnosis:
        return QStringLiteral("DIAGNOSIS");
    case Line::Tests:
        return QStringLiteral("TESTS");
    case Line::Prescription:
        return QStringLiteral("PRESCRIPTION");
    }
    return {};
}

// Which way a kind's stock lines move goods. Only Line::Stock looks at it; lines of the other
// types are written as "Out" whatever the kind says.
enum class Direction
{
    In,
    Out,
    Either // journal lines: each line in or out
};

// Where a medicine line keeps its dose: the grid layouts in DoseID, the list layouts in
// SegmentID (a segment of the product's dose group).
enum class DoseIn
{
    DoseID,
    SegmentID
};

// One kind of voucher as its screen writes it.
struct Kind
{
    // Also the key under which Counts::vouchersByKind counts the kind, so two kinds must not share
    // a name.
    QString name;
    QString prefix; // empty: the prescription type chosen for each voucher
    int weight;     // share of all vouchers, in percent
    QList<Col> columns;
    QList<Line> lines; // in the order the screen writes them; empty: the kind has no lines
    Direction direction;
    DoseIn dose;
};

// The position in this list is the kind's number in the plan and the index of its INSERT, and the
// first vouchers of a clinic take the kinds in this order. The weights add up to 100, but plan
// sums them itself. The order of a kind's columns is also the order in which their values are
// drawn, so a derived column must come after the ones it is worked out from.
QList<Kind> kinds()
{
    using C = Col;
    using L = Line;
    const QList<Col> grid{C::VoucherType,     C::AddressID, C::PatientID,     C::Amount,
                          C::Revisit,         C::PanelCase, C::PhysioCharges, C::POPCharges,
                          C::DressingCharges, C::Remarks,   C::DoctorID};
    const QList<Line> gridLines{L::OtherDetail, L::Advised, L::Therapy, L::Avoid, L::Prescription};
    const QList<Col> layout2{
        C::VoucherType, C::AddressID, C::PatientID,  C::Revisit,     C::Weight,  C::Height,
        C::BMI,         C::Waist,     C::Hip,        C::WHRatio,     C::Remarks, C::Examination,
        C::Diagnosis,   C::BP,        C::Occupation, C::SmokingText, C::DoctorID};
    // Layouts 3 to 5 write the columns of layout 2 without the two history columns. The order of
    // the rest is kept, so BMI and WHRatio still follow their sources.
    QList<Col> listLayouts = layout2;
    listLayouts.removeAll(C::Occupation);
    listLayouts.removeAll(C::SmokingText);
    const QList<Col> detail{C::AddressID, C::PatientID, C::Amount,  C::Revisit,
                            C::PanelCase, C::Remarks,   C::DoctorID};

    return {
        {"stock in",
         "SI",
         2,
         {C::Remarks, C::OptionalAddressID},
         {L::Stock},
         Direction::In,
         DoseIn::DoseID},
        {"stock out", "SO", 2, {C::Remarks}, {L::Stock}, Direction::Out, DoseIn::DoseID},
        {"stock journal", "SJ", 1, {C::Remarks}, {L::Stock}, Direction::Either, DoseIn::DoseID},
        {"patient entry",
         "PE",
         15,
         {C::Remarks, C::DepartmentID, C::CityID, C::OptionalAddressID, C::DiagnosisID, C::OpNo,
          C::PatientName, C::Age, C::Gender, C::FamilyNo, C::NICNo},
         {L::Stock},
         Direction::Out,
         DoseIn::DoseID},
        {"operative",
         "OT",
         5,
         {C::InjuryDate, C::AddressID, C::PatientID, C::SurgeonFee, C::AssistantFee, C::VisitFee,
          C::AnesthetistFee, C::OTCharges, C::PanelCase, C::Remarks, C::Examination, C::Diagnosis,
          C::DoctorID},
         {},
         Direction::Out,
         DoseIn::DoseID},
        {"prescription base layout", "", 20, grid, gridLines, Direction::Out, DoseIn::DoseID},
        {"discharge sheet", "DS", 4, grid + QList<Col>{C::InjuryDate, C::Examination, C::Diagnosis},
         gridLines, Direction::Out, DoseIn::DoseID},
        {"prescription layout 2",
         "",
         12,
         layout2,
         {L::Advised, L::Avoid, L::Prescription},
         Direction::Out,
         DoseIn::DoseID},
        {"prescription layouts 3 to 5",
         "",
         20,
         listLayouts,
         {L::Complaints, L::Examination, L::Diagnosis, L::Tests, L::Advised, L::Avoid,
          L::Prescription},
         Direction::Out,
         DoseIn::SegmentID},
        {"prescription layout 6",
         "GD",
         10,
         {C::VoucherType, C::PatientID, C::Revisit, C::Weight, C::Diagnosis, C::BP, C::Occupation,
          C::AttHistory, C::SmokingIndex, C::DoctorID},
         {L::Diagnosis, L::Advised, L::Avoid, L::Prescription},
         Direction::Out,
         DoseIn::SegmentID},
        {"backache", "BK", 3, detail, gridLines, Direction::Out, DoseIn::DoseID},
        {"fracture", "FR", 4, detail, gridLines, Direction::Out, DoseIn::DoseID},
        {"rheumatoid arthritis", "RA", 2, detail, gridLines, Direction::Out, DoseIn::DoseID},
    };
}

// Rounds to two decimals, halves away from zero: 22.857 becomes 2285.7, then 2286, then 22.86.
double round2(double x)
{
    return std::round(x * 100) / 100;
}

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// A null pointer in the vocabulary means that there is no Urdu text and gives a Null value instead
// of a text.
QVariant urdu(const char* s)
{
    return s ? QVariant(QString::fromUtf8(s)) : QVariant();
}

// The group indexes of segmentGroups() that the line types draw from.
constexpr int avoidGroup = 0, adviceGroup = 1, complaintsGroup = 2, examinationGroup = 3,
              diagnosisGroup = 4, testsGroup = 5;

// An empty text as the screens write an empty box: '' rather than Null.
QString blank()
{
    return QStringLiteral("");
}

// Splits at the commas and trims nothing, so the lists are written without spaces. Their order
// must match the order of the values given to BulkInsert::add.
QStringList columns(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

// What the voucher lines need to know of a product once its row is written. The rest of the row is
// not kept in memory.
struct Product
{
    int id;
    int doseGroup;   // index into segmentGroups(): its dose choices on the list layouts
    int defaultDose; // DoseID
};

// Writes one synthetic clinic. Keys are given explicitly: the tables it fills start empty,
// and registers continue after their highest key, so the rows are the same on both
// engines; the identities are moved past them at the end.
class Clinic
{
public:
    Clinic(db::Connection& c, const Options& o, const Progress& progress)
        : m_c(c), m_o(o), m_progress(progress)
    {
    }

    // The order matters: products take their group, category, unit and dose keys from the
    // registers, and vouchers draw from the products and the registers. When a step throws, the
    // open transaction is rolled back, but batches committed earlier stay. checkDatabase then
    // refuses a second run on that database if patients, products or vouchers are among them.
    Counts run()
    {
        // Runs after each commit and once more from finish. A row is counted after it has been
        // added, so a report made during the load can be one row short; the last one has the full
        // counts.
        BulkLoad load(m_c, m_o.rowsPerCommit, [this] {
            if (m_progress)
                m_progress(m_counts, m_o);
        });
        writeRegisters(load);
        writeProducts(load);
        writePatients(load);
        writeVouchers(load);
        // Rows may still be waiting in the buffers. They have to be in the tables before the
        // identity script runs, and the script comes before finish so that it belongs to the last
        // transaction.
        load.flush();
        if (m_c.engine() == db::Engine::PostgreSQL)
            m_c.executeScript(afterSeedScript());
        load.finish();
        return m_counts;
    }

private:
    // The script is a Qt resource built into the program. If it cannot be opened the error leaves
    // run before finish, so the last open batch is rolled back.
    static QString afterSeedScript()
    {
        QFile file(QStringLiteral(":/schema/postgresql-after-seed.sql"));
        if (!file.open(QIODevice::ReadOnly))
            throw db::Error(QStringLiteral("The script that moves the identities is missing."));
        return QString::fromUtf8(file.readAll());
    }

    // The highest value of a column, 0 in an empty table. Table, column and condition are
    // the generator's own constants; values of the condition are bound.
    qint64 maxOf(const QString& table, const QString& column, const QString& where = {},
                 const QVariantList& params = {}) const
    {
        // The query sees only rows already sent to the database, not those waiting in a
        // BulkInsert. Callers therefore ask before they add rows of their own and count on from
        // the answer. COALESCE turns the Null that MAX gives for no rows into 0, so numbering
        // starts at 1.
        const QString sql =
            QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2 %3").arg(column, table, where);
        return m_c.execute(sql, params).value(0).toLongLong();
    }

    // A look-up register of the common shape: key and code numbered here, then each row's
    // title, Remarks, Discontinue and the values of extraColumns. Returns the new keys.
    QList<int> writeRegister(BulkLoad& load, const QString& table, const QString& key,
                             const QString& code, const QString& title,
                             const QList<QVariantList>& rows, const QStringList& extraColumns = {})
    {
        // The first two columns are filled here and the rest come from the row, so a row must hold
        // title, Remarks, Discontinue and then one value per extra column.
        QStringList cols{key, code, title, QStringLiteral("Remarks"),
                         QStringLiteral("Discontinue")};
        cols += extraColumns;
        BulkInsert& insert = load.table(table, cols);
        // Continues after seeded rows: with a highest key of 1 the first new row gets key 2. Key
        // and code are counted apart because their highest values may differ.
        qint64 nextKey = maxOf(table, key) + 1;
        qint64 nextCode = maxOf(table, code) + 1;
        QList<int> keys;
        for (const QVariantList& row : rows) {
            QVariantList values{nextKey, nextCode++};
            values += row;
            insert.add(values);
            // The keys are returned in the order of the rows. Callers rely on that to find a key
            // by the position of its entry in the vocabulary.
            keys << int(nextKey++);
            ++m_counts.registers;
        }
        return keys;
    }

    // Rows for registers that have nothing but a title: Remarks is blank and Discontinue is 0.
    static QList<QVariantList> titled(const QList<const char*>& titles)
    {
        QList<QVariantList> rows;
        for (const char* t : titles)
            rows.append(QVariantList{text(t), blank(), 0});
        return rows;
    }

    // Writes the look-up registers and remembers the keys that later steps draw from. Segments
    // must be written before products, which need the key of their dose group, and
    // writeProductGroups before them for the same reason.
    void writeRegisters(BulkLoad& load)
    {
        BulkInsert& units = load.table(QStringLiteral("UnitsInfo"),
                                       columns("UnitID,UnitTitle,Scale,Remarks,Discontinue"));
        qint64 unitKey = maxOf(QStringLiteral("UnitsInfo"), QStringLiteral("UnitID")) + 1;
        for (const voc::Unit& u : voc::units()) {
            // Units are found again by title, since a product's form names its unit by text.
            // UnitsInfo has no code column and a Scale, so it does not go through writeRegister.
            m_unitByTitle.insert(text(u.title), int(unitKey));
            units.add({unitKey++, text(u.title), u.scale, blank(), 0});
            ++m_counts.registers;
        }

        m_departments = writeRegister(load, "DepartmentInfo", "DepartmentID", "DepartmentCode",
                                      "DepartmentName", titled(voc::departments()));
        m_cities = writeRegister(load, "CityInfo", "CityID", "CityCode", "CityName",
                                 titled(voc::cities()));
        QList<QVariantList> addresses;
        // Here the Urdu text goes into the Remarks column, in the place where the other registers
        // have a blank.
        for (const voc::Titled& a : voc::addresses())
            addresses.append({text(a.title), urdu(a.urdu), 0});
        m_addresses =
            writeRegister(load, "AddressInfo", "AddressID", "AddressCode", "Address", addresses);
        QList<QVariantList> diagnoses;
        for (const voc::Diagnosis& d : voc::diagnoses())
            diagnoses.append({text(d.title), blank(), 0, d.fortnightly ? 1 : 0});
        m_diagnoses = writeRegister(load, "DiagnosisInfo", "DiagnosisID", "DiagnosisCode",
                                    "Diagnosis", diagnoses, {QStringLiteral("ViewFortNightly")});
        m_otherDetails = writeRegister(load, "OtherDetailInfo", "OtherDetailID", "OtherDetailCode",
                                       "OtherDetail", titled(voc::otherDetails()));
        QList<QVariantList> doses;
        for (const voc::Titled& d : voc::doses())
            doses.append({text(d.title), blank(), 0, urdu(d.urdu)});
        m_doses = writeRegister(load, "DoseInfo", "DoseID", "DoseCode", "DoseName", doses,
                                {QStringLiteral("DoseNameUrdu")});
        // Two lists on purpose: m_doses keeps the order of the vocabulary, because formDefaultDose
        // is an index into it, while m_allDoses also offers the seeded dose. Prepending to m_doses
        // itself would shift every default dose by one.
        m_allDoses = m_doses;
        m_allDoses.prepend(1); // the seeded dose

        writeSegments(load);
        writeProductGroups(load);

        // The keys are not kept: vouchers store their type as text, not as a key of this register.
        QList<QVariantList> types;
        for (const voc::Titled& t : voc::voucherTypes())
            types.append({text(t.title), text(t.urdu), 0});
        writeRegister(load, "VoucherTypeInfo", "VoucherTypeID", "VoucherTypeCode", "VoucherType",
                      types);
    }

    // Adds the segment groups that the seed does not hold, then the segments of all groups. The
    // three lists filled at the end run parallel to segmentGroups(), so one index gives a group's
    // key, its segment keys and its titles.
    void writeSegments(BulkLoad& load)
    {
        const QList<voc::SegmentGroup> groups = voc::segmentGroups();
        QList<QVariantList> added;
        for (const voc::SegmentGroup& g : groups)
            if (g.seededKey == 0)
                added.append({text(g.title), blank(), 0});
        QList<int> addedKeys = writeRegister(load, "SegmentGroupInfo", "SegmentGroupID",
                                             "SegmentGroupCode", "SegmentGroup", added);

        BulkInsert& segments = load.table(
            QStringLiteral("SegmentInfo"),
            columns("SegmentID,SegmentCode,SegmentTitle,SegmentTitleUrdu,SegmentGroupID,Remarks,"
                    "Discontinue"));
        // Read once, before the first segment is added, and counted on over all groups. Asking
        // again for each group would miss the rows still waiting and give out keys twice.
        qint64 key = maxOf(QStringLiteral("SegmentInfo"), QStringLiteral("SegmentID")) + 1;
        for (const voc::SegmentGroup& g : groups) {
            // addedKeys holds one key for each group without a seeded key, in the order of the
            // list. This loop meets those groups in the same order, so taking the first one each
            // time pairs them up.
            const int groupKey = g.seededKey ? g.seededKey : addedKeys.takeFirst();
            QList<voc::Titled> titles = g.segments;
            // The tests are added as segments of this group. A Tests line takes the segment at the
            // test's own index, which is right only as long as no other segment stands before the
            // tests in this list.
            if (g.seededKey == 11)
                for (const voc::Test& t : voc::tests())
                    titles.append({t.title, nullptr});
            // Codes are numbered within the group.
            qint64 code = maxOf(QStringLiteral("SegmentInfo"), QStringLiteral("SegmentCode"),
                                QStringLiteral("WHERE SegmentGroupID = ?"), {groupKey}) +
                          1;
            QList<int> keys;
            for (const voc::Titled& t : titles) {
                segments.add({key, code++, text(t.title), urdu(t.urdu), groupKey, blank(), 0});
                keys << int(key++);
                ++m_counts.registers;
            }
            m_segmentGroupKeys.append(groupKey);
            m_segments.append(keys);
            m_segmentTitles.append(titles);
        }
    }

    // Writes the product groups and then their categories. owners runs parallel to the category
    // rows and tells which group and form each returned key belongs to.
    void writeProductGroups(BulkLoad& load)
    {
        const QList<voc::ProductGroup> groups = voc::productGroups();
        QList<QVariantList> rows;
        for (const voc::ProductGroup& g : groups)
            rows.append({text(g.title), blank(), 0});
        m_groups = writeRegister(load, "GroupInfo", "GroupID", "GroupCode", "GroupTitle", rows);

        // One category per group and form of its medicines, as "NSAIDs Tablets".
        QList<QVariantList> categories;
        QList<QPair<int, voc::Form>> owners;
        for (int g = 0; g < groups.size(); ++g) {
            for (int f = 0; f < voc::formCount; ++f) {
                const auto form = voc::Form(f);
                // A form counts as used when at least one drug of the group comes in it, so no
                // category is written that could not hold a product. A product's category is found
                // later because its form is drawn from the forms of a drug in its own group.
                const bool used =
                    std::any_of(groups[g].drugs.begin(), groups[g].drugs.end(),
                                [&](const voc::Drug& d) { return d.forms.contains(form); });
                if (!used)
                    continue;
                categories.append(
                    {QStringLiteral("%1 %2s").arg(text(groups[g].title), text(voc::formName(form))),
                     blank(), 0, m_groups[g]});
                owners.append({g, form});
            }
        }
        const QList<int> keys =
            writeRegister(load, "CategoryInfo", "CategoryID", "CategoryCode", "CategoryTitle",
                          categories, {QStringLiteral("GroupID")});
        // Packs group and form into one number. With 8 forms, say, group 2 and form 3 would give 2
        // * 8 + 3 = 19; two pairs cannot collide because the form stays below formCount.
        for (int i = 0; i < keys.size(); ++i)
            m_categoryOf.insert(owners[i].first * voc::formCount + int(owners[i].second), keys[i]);
    }

    // Draws a group, one of its drugs, and a form and strength of that drug, so name, form and
    // category fit together. Two products may come out with the same title; their IDs and codes
    // still differ.
    void writeProducts(BulkLoad& load)
    {
        Random r(m_o.seed, ProductStream);
        static const QList<const char*> makers{"Getz",     "Searle",   "Abbott",    "GSK",
                                               "Sami",     "Hilton",   "Ferozsons", "Martin Dow",
                                               "Highnoon", "Pharmevo", "Bosch",     "Atco"};
        const QList<voc::ProductGroup> groups = voc::productGroups();
        BulkInsert& products = load.table(
            QStringLiteral("ProductsInfo"),
            columns("ProductID,ProductCode,ProductTitle,GroupID,CategoryID,UnitID,DoseID,"
                    "SegmentGroupID,Discontinue,Remarks,Opening"));
        for (int i = 0; i < m_o.products; ++i) {
            const int g = int(r.below(groups.size()));
            const voc::Drug& drug = r.pick(groups[g].drugs);
            const voc::Form form = r.pick(drug.forms);
            const QString title = QStringLiteral("%1 %2 %3 (%4)")
                                      .arg(text(drug.name), text(r.pick(drug.strengths)),
                                           text(voc::formName(form)), text(r.pick(makers)));
            // A quarter of the products keep a Null opening stock. Of the others about one in
            // twenty starts below zero, from -1 to -20, and the rest have 0 to 1000 in steps of
            // ten.
            QVariant opening;
            if (r.chance(75))
                opening = r.chance(5) ? -r.between(1, 20) : r.between(0, 100) * 10;
            // IDs start at 1, which is free because checkDatabase insists on an empty
            // ProductsInfo. m_doses is indexed by the position in the vocabulary, not by DoseID.
            const Product p{i + 1, voc::doseGroup(form), m_doses[voc::formDefaultDose(form)]};
            products.add({p.id, i + 1, title, m_groups[g],
                          m_categoryOf.value(g * voc::formCount + int(form)),
                          m_unitByTitle.value(text(voc::formUnit(form))), p.defaultDose,
                          m_segmentGroupKeys[p.doseGroup], r.chance(3) ? 1 : 0, blank(), opening});
            m_products.append(p);
            ++m_counts.products;
        }
    }

    struct Person
    {
        QString name;
        bool female;
    };
    // Shared by the patients' register and the patient entry vouchers. The sex is returned with
    // the name so that the caller can write a matching Gender.
    static Person person(Random& r)
    {
        const bool female = r.chance(45);
        const QString first = text(female ? r.pick(voc::femaleNames()) : r.pick(voc::maleNames()));
        return {first + QLatin1Char(' ') + text(r.pick(voc::familyNames())), female};
    }

    void writePatients(BulkLoad& load)
    {
        Random r(m_o.seed, PatientStream);
        BulkInsert& patients =
            load.table(QStringLiteral("PatientsInfo"),
                       columns("PatientID,PatientName,Age,Gender,NICNo,PhoneNo,Address,LoginID"));
        for (int id = 1; id <= m_o.patients; ++id) {
            const Person p = person(r);
            // The last digit follows the sex: 2 * 0..4 gives an even digit for women, and one more
            // gives an odd digit, 1 to 9, for men.
            const QString nic = QStringLiteral("%1-%2-%3")
                                    .arg(r.between(31000, 38999))
                                    .arg(r.between(1000000, 9999999))
                                    .arg(p.female ? 2 * r.between(0, 4) : 2 * r.between(0, 4) + 1);
            // The first number is padded to two digits: 7 and 1234567 give "0307-1234567".
            const QString phone = QStringLiteral("03%1-%2")
                                      .arg(r.between(0, 49), 2, 10, QLatin1Char('0'))
                                      .arg(r.between(1000000, 9999999));
            const QString address =
                QStringLiteral("House %1, Street %2, %3, %4")
                    .arg(r.between(1, 400))
                    .arg(r.between(1, 40))
                    .arg(text(r.pick(voc::areas())), text(r.pick(voc::cities())));
            // This table stores Gender as 1 for women and 0 for men, while patient entry vouchers
            // write "F" or "M". IDs run from 1 without gaps, so a voucher can name a patient by
            // drawing a number.
            patients.add({id, p.name, r.between(1, 85), p.female ? 1 : 0, nic, phone, address, 1});
            ++m_counts.patients;
        }
    }

    // The kind of every voucher and its number of lines, before any is written: the lines
    // are spread over the vouchers that have lines so that they add up to the total asked.
    void plan(const QList<Kind>& all)
    {
        Random r(m_o.seed, PlanStream);
        int totalWeight = 0;
        for (const Kind& k : all)
            totalWeight += k.weight;
        m_kindOf.resize(m_o.vouchers);
        qint64 withLines = 0;
        for (int i = 0; i < m_o.vouchers; ++i) {
            int k = 0;
            // With fewer vouchers than kinds, only the first kinds of the list appear.
            if (i < all.size()) {
                k = i; // the first day has one voucher of every kind
            } else {
                // Picks by weight, walking along the list while the draw is not below the weight.
                // A draw of 17 loses 2, 2 and 1 to the three stock kinds and leaves 12, which is
                // below 15, so the voucher is a patient entry.
                for (int w = int(r.below(totalWeight)); w >= all[k].weight; ++k)
                    w -= all[k].weight;
            }
            // One byte for each voucher keeps the plan small, half a megabyte for 500000 vouchers;
            // it has room for 256 kinds.
            m_kindOf[i] = quint8(k);
            if (!all[k].lines.isEmpty())
                ++withLines;
        }

        m_lineCount.assign(m_o.vouchers, 0);
        // Guards the divisions below. The first kind has lines, so this happens only when there
        // are no vouchers, and checkOptions then allows no lines either.
        if (withLines == 0)
            return;
        const qint64 base = m_o.lines / withLines;
        const qint64 extra = m_o.lines % withLines;
        std::vector<int> holders; // vouchers that have lines
        holders.reserve(size_t(withLines));
        for (int i = 0; i < m_o.vouchers; ++i)
            if (!all[m_kindOf[i]].lines.isEmpty())
                holders.push_back(i);
        // Each holder gets the base, and the remainder is spread evenly by the difference of two
        // rounded-down shares. For 10 lines on 4 vouchers base and extra are both 2 and the counts
        // are 2, 3, 2, 3. The differences add up to extra, so the total is exact.
        for (qint64 j = 0; j < withLines; ++j)
            m_lineCount[holders[j]] =
                int(base + ((j + 1) * extra / withLines - j * extra / withLines));
        // Neighbours trade lines, so counts vary while the total stays; none falls below one.
        for (size_t j = 0; j + 1 < holders.size(); j += 2) {
            int& a = m_lineCount[holders[j]];
            int& b = m_lineCount[holders[j + 1]];
            // With fewer lines than holders some have none. Such a pair is left alone, because the
            // range below would no longer keep both counts at one or more.
            if (a < 1 || b < 1)
                continue;
            // For a = 3 and b = 5 the move lies between -2 and 4, so a ends at 1 to 7 and b at 7
            // to 1, and the sum stays 8. With an odd number of holders the last keeps its count.
            const int move = r.between(-(a - 1), b - 1);
            a += move;
            b -= move;
        }
    }

    // Writes the planned vouchers in order of ID, each followed by its lines. Voucher and line
    // rows gather in separate statements, so lines can reach the database ahead of their voucher
    // within a transaction; a commit flushes both, and no committed line lacks its voucher.
    void writeVouchers(BulkLoad& load)
    {
        const QList<Kind> all = kinds();
        plan(all);
        Random r(m_o.seed, VoucherStream);

        QList<BulkInsert*> inserts;
        for (const Kind& k : all) {
            QStringList cols{QStringLiteral("VoucherID"), QStringLiteral("VoucherNo"),
                             QStringLiteral("VoucherDate")};
            for (Col c : k.columns)
                cols << columnName(c);
            // Kinds fill different columns of the one table, and a BulkInsert has a fixed column
            // list, so each kind gets its own. The order matches kinds(), which lets the kind's
            // number serve as the index.
            inserts << &load.table(QStringLiteral("Voucher"), cols);
            m_counts.vouchersByKind.insert(k.name, 0);
        }
        BulkInsert& lines = load.table(
            QStringLiteral("VoucherDetails"),
            columns("VoucherDetailID,VoucherID,ProductID,Quantity,Remarks,InOrOut,Type,SegmentID,"
                    "DoseID,OtherDetailID,PatientValue"));

        // The length of the period in calendar days, leap days included, and at least 1.
        const qint64 days =
            qMax<qint64>(1, m_o.firstDate.daysTo(m_o.firstDate.addYears(m_o.years)));
        QHash<QString, int> lastNumber;
        // Counted on through all vouchers by writeLines, which takes it by reference. Starting at
        // 1 needs the empty VoucherDetails that checkDatabase asks for.
        qint64 lineKey = 1;
        for (int i = 0; i < m_o.vouchers; ++i) {
            const Kind& kind = all[m_kindOf[i]];
            // Spreads the vouchers evenly, so dates never fall as the ID rises. With 365 days and
            // 1000 vouchers the last one is on day 999 * 365 / 1000 = 364, still inside the
            // period. The product is taken in 64 bits.
            m_date = m_o.firstDate.addDays(qint64(i) * days / m_o.vouchers);
            // The number of patients grows with the vouchers: of 100 patients and 1000 vouchers,
            // the 500th may name patients 1 to 50 only. The last voucher may name any patient, and
            // the first has at least patient 1.
            m_patientLimit = qMax<qint64>(1, (qint64(m_o.patients) * (i + 1)) / m_o.vouchers);
            m_prefix = kind.prefix.isEmpty() ? text(r.pick(voc::prescriptionTypes())) : kind.prefix;
            // Numbers run per prefix, not per kind, so kinds that end up with the same prefix
            // share one sequence and no voucher number is given twice. The third "SO" voucher is
            // "SO-3".
            const int number = ++lastNumber[m_prefix];

            const int voucherId = i + 1;
            QVariantList row{voucherId, QStringLiteral("%1-%2").arg(m_prefix).arg(number), m_date};
            // The values must be made in the order of the columns, both to match the INSERT and
            // because some depend on a value made just before for the same voucher.
            for (Col c : kind.columns)
                row << value(c, kind, r);
            inserts[m_kindOf[i]]->add(row);
            ++m_counts.vouchers;
            ++m_counts.vouchersByKind[kind.name];

            writeLines(lines, kind, voucherId, m_lineCount[i], lineKey, r);
        }
    }

    void writeLines(BulkInsert& insert, const Kind& kind, int voucherId, int count, qint64& lineKey,
                    Random& r)
    {
        // Medicines are the most common line; the screens write the lines type by type.
        QVarLengthArray<int, 10> perType(kind.lines.size(), 0);
        // A kind without lines leaves this at 0. Its count from plan is 0 as well, so the loop
        // that draws a type is not entered.
        int totalWeight = 0;
        for (Line l : kind.lines)
            totalWeight += l == Line::Prescription ? 3 : 1;
        for (int n = 0; n < count; ++n) {
            // Draws the type by weight. The grid layouts have four types of weight 1 and medicines
            // with 3, together 7: draws 0 to 3 choose one of the four, and 4 to 6 choose a
            // medicine.
            int w = int(r.below(totalWeight));
            int t = 0;
            for (;; ++t) {
                w -= kind.lines[t] == Line::Prescription ? 3 : 1;
                if (w < 0)
                    break;
            }
            ++perType[t];
        }
        // Only now are the rows made, so the keys within a voucher follow the order of the types
        // in kind.lines, not the order in which the types were drawn.
        for (int t = 0; t < kind.lines.size(); ++t)
            for (int n = 0; n < perType[t]; ++n) {
                insert.add(line(kind, kind.lines[t], lineKey++, voucherId, r));
                ++m_counts.lines;
            }
    }

    // Makes one VoucherDetails row. All values start as Null and a case sets only those its type
    // uses, so the columns of other types stay Null.
    QVariantList line(const Kind& kind, Line type, qint64 key, int voucherId, Random& r)
    {
        QVariant product, quantity, remarks, segment, dose, otherDetail, patientValue;
        QString direction = QStringLiteral("Out");
        switch (type) {
        case Line::Stock: {
            product = m_products[r.below(m_products.size())].id;
            if (kind.direction == Direction::In) {
                direction = QStringLiteral("In");
                quantity = r.between(1, 50) * 10;
                remarks = QStringLiteral("Batch B%1").arg(r.between(1000, 9999));
            } else {
                // The coin is tossed for journal lines only; for the other kinds the condition
                // stops at the first test and nothing is drawn.
                if (kind.direction == Direction::Either && r.chance(50))
                    direction = QStringLiteral("In");
                quantity = r.between(1, 30);
                remarks = blank();
            }
            break;
        }
        case Line::OtherDetail:
            otherDetail = r.pick(m_otherDetails);
            patientValue = text(r.pick(voc::otherDetailValues()));
            break;
        case Line::Advised:
            segment = r.pick(m_segments[adviceGroup]);
            break;
        case Line::Therapy:
            // Unlike the other groups, the position of this one is asked from the vocabulary
            // instead of being a constant here.
            segment = r.pick(m_segments[voc::therapyGroup()]);
            break;
        case Line::Avoid:
            segment = r.pick(m_segments[avoidGroup]);
            break;
        case Line::Complaints:
            segment = r.pick(m_segments[complaintsGroup]);
            break;
        case Line::Examination:
            segment = r.pick(m_segments[examinationGroup]);
            break;
        case Line::Diagnosis:
            segment = r.pick(m_segments[diagnosisGroup]);
            break;
        case Line::Tests: {
            const QList<voc::Test> tests = voc::tests();
            const int t = int(r.below(tests.size()));
            segment = m_segments[testsGroup][t]; // the group holds the tests in this order
            // The limits of a test are whole numbers in tenths, so a draw of 125 is written as
            // "12.5" and the unit. A test without a unit gets a finding in words instead.
            patientValue = tests[t].unit
                               ? QStringLiteral("%1 %2")
                                     .arg(r.between(tests[t].low, tests[t].high) / 10.0, 0, 'f', 1)
                                     .arg(text(tests[t].unit))
                               : text(r.pick(voc::testFindings()));
            break;
        }
        case Line::Prescription: {
            const Product& p = m_products[r.below(m_products.size())];
            product = p.id;
            // The quantity of a medicine line, with repeated entries as weights: 7 is chosen three
            // times in ten, 5 twice, and the others once each.
            static const QList<int> days{3, 5, 5, 7, 7, 7, 10, 14, 15, 30};
            quantity = r.pick(days);
            // The grid layouts take the product's default dose in about seven of ten lines and
            // otherwise any dose, which may be the default again. The list layouts draw from the
            // product's own dose group, so the segment is one that the product offers.
            if (kind.dose == DoseIn::DoseID)
                dose = r.chance(70) ? p.defaultDose : r.pick(m_allDoses);
            else
                segment = r.pick(m_segments[p.doseGroup]);
            break;
        }
        }
        // The order must be that of the VoucherDetails columns listed in writeVouchers. BulkInsert
        // compares only the number of values, so a swap would go unnoticed.
        return {key,     voucherId, product,     quantity,    remarks, direction, lineType(type),
                segment, dose,      otherDetail, patientValue};
    }

    // Makes the value of one column and keeps some in members for the columns that follow: weight
    // and height for BMI, waist and hip for WHRatio, the sex for Gender. Called out of order it
    // would use the values of an earlier voucher.
    QVariant value(Col col, const Kind& kind, Random& r)
    {
        switch (col) {
        case Col::VoucherType:
            // The same prefix that the voucher number was built from, so type and number agree.
            return m_prefix;
        case Col::Remarks:
            // Tests the kind's fixed prefix, not the one drawn for the voucher. Kinds that choose
            // their type for each voucher have an empty prefix here and get a visit remark.
            if (kind.prefix == QLatin1String("SI"))
                return text(r.pick(voc::suppliers()));
            if (kind.prefix == QLatin1String("SO"))
                return text(r.pick(voc::stockOutRemarks()));
            if (kind.prefix == QLatin1String("SJ"))
                return r.chance(50) ? QStringLiteral("Stock Adjustment")
                                    : QStringLiteral("Physical Count Difference");
            return text(r.pick(voc::visitRemarks()));
        case Col::AddressID:
            return r.pick(m_addresses);
        case Col::OptionalAddressID:
            return r.chance(25) ? QVariant() : QVariant(r.pick(m_addresses));
        case Col::PatientID:
            // Patients are numbered from 1 and below starts at 0, hence the 1 added. The limit
            // keeps a voucher from naming a patient who is not registered yet at its date.
            return int(1 + r.below(m_patientLimit));
        case Col::DoctorID:
            return 1;
        case Col::Amount:
            return r.between(3, 20) * 100;
        case Col::Revisit: {
            // Repeated entries serve as weights: 7 comes up twice in eight draws, the others once.
            static const QList<int> revisit{0, 3, 7, 7, 10, 14, 15, 30};
            return r.pick(revisit);
        }
        case Col::PanelCase:
            return r.chance(10) ? 1 : 0;
        case Col::PhysioCharges:
            return r.chance(60) ? 0 : r.between(1, 2) * 500;
        case Col::POPCharges:
            return r.chance(60) ? 0 : r.between(3, 5) * 500;
        case Col::DressingCharges:
            return r.chance(50) ? 0 : r.between(1, 3) * 200;
        case Col::InjuryDate:
            // Up to 30 days before the voucher, never after it. For the first vouchers it can lie
            // before the clinic's first date.
            return m_date.addDays(-r.between(0, 30));
        case Col::Examination:
            return text(r.pick(m_segmentTitles[examinationGroup]).title);
        case Col::AttHistory:
            return text(r.pick(voc::attHistories()));
        case Col::Diagnosis:
            return text(r.pick(m_segmentTitles[diagnosisGroup]).title);
        case Col::SurgeonFee:
            return r.between(10, 100) * 500;
        case Col::AssistantFee:
            return r.between(2, 20) * 500;
        case Col::VisitFee:
            return r.between(1, 6) * 500;
        case Col::AnesthetistFee:
            return r.between(4, 30) * 500;
        case Col::OTCharges:
            return r.between(6, 40) * 500;
        case Col::Weight:
            // Drawn in tenths, 35.0 to 110.0. The value is kept for BMI.
            m_weight = r.between(350, 1100) / 10.0;
            return m_weight;
        case Col::Height:
            m_height = r.between(140, 190);
            return m_height;
        case Col::BMI:
            // Weight over the square of the height in metres: 70 and 175 cm give 70 / 3.0625,
            // rounded to 22.86.
            return round2(m_weight / (m_height / 100.0 * m_height / 100.0));
        case Col::Waist:
            m_waist = r.between(60, 120);
            return m_waist;
        case Col::Hip:
            m_hip = r.between(80, 130);
            return m_hip;
        case Col::WHRatio:
            return round2(m_waist / m_hip);
        case Col::BP:
            return QStringLiteral("%1/%2").arg(r.between(100, 170)).arg(r.between(60, 100));
        case Col::Occupation:
            return text(r.pick(voc::occupations()));
        case Col::SmokingText:
            return text(r.pick(voc::smokingHistories()));
        case Col::SmokingIndex:
            return QString::number(r.below(4));
        case Col::DepartmentID:
            return r.chance(10) ? QVariant() : QVariant(r.pick(m_departments));
        case Col::CityID:
            return r.chance(10) ? QVariant() : QVariant(r.pick(m_cities));
        case Col::DiagnosisID:
            return r.chance(10) ? QVariant() : QVariant(r.pick(m_diagnoses));
        case Col::OpNo:
            // Runs through the whole clinic, so the numbers are 1, 2, 3 over the patient entry
            // vouchers and do not repeat.
            return ++m_opNo;
        case Col::PatientName: {
            const Person p = person(r);
            // Kept for the Gender column, which comes later in the list of the same kind.
            m_entryFemale = p.female;
            return p.name;
        }
        case Col::Age:
            return r.between(1, 80);
        case Col::Gender:
            return m_entryFemale ? QStringLiteral("F") : QStringLiteral("M");
        case Col::FamilyNo:
            return r.between(1, 5000);
        case Col::NICNo:
            // A number of 13 digits does not fit an int. A double holds whole numbers exactly up
            // to 2^53, about 9 * 10^15, so no digit is lost.
            return double(3510100000000LL + r.below(2899999999LL));
        }
        return {};
    }

    db::Connection& m_c;
    // Options and progress are held by reference, like the connection, so a Clinic must not
    // outlive the call to generate that made it.
    const Options& m_o;
    const Progress& m_progress;
    Counts m_counts;

    QHash<QString, int> m_unitByTitle;
    QList<int> m_departments, m_cities, m_addresses, m_diagnoses, m_otherDetails;
    QList<int> m_doses, m_allDoses, m_groups;
    QHash<int, int> m_categoryOf;  // group index * formCount + form -> CategoryID
    QList<int> m_segmentGroupKeys; // per index of segmentGroups(): its SegmentGroupID
    QList<QList<int>> m_segments;  // per index of segmentGroups(): its SegmentIDs
    QList<QList<voc::Titled>> m_segmentTitles;
    QList<Product> m_products;

    // The plan, both lists indexed by VoucherID - 1: the kind's position in kinds() and the number
    // of lines.
    std::vector<quint8> m_kindOf;
    std::vector<int> m_lineCount;

    // The voucher being written.
    QDate m_date;
    qint64 m_patientLimit = 1; // patients registered by its date
    QString m_prefix;
    double m_weight = 0, m_height = 0, m_waist = 0, m_hip = 0;
    bool m_entryFemale = false;
    int m_opNo = 0;
};

// Accepts a database that has the full schema and no clinic data. Register rows from the seed are
// fine, because the registers continue after their highest key; the four tables tested at the end
// must be empty, since their keys are given from 1.
void checkDatabase(const db::Connection& c)
{
    const QStringList present = c.tables();
    QStringList missing;
    // Compared without regard to case, as engines may report names differently; PostgreSQL, for
    // one, folds unquoted names to lower case.
    for (const QString& t : schema::expectedTables())
        if (!present.contains(t, Qt::CaseInsensitive))
            missing << t;
    // All tables missing means that no schema was ever set up, some missing means a damaged or
    // foreign one. The two cases get different messages because the first is the likely slip of a
    // new user.
    if (missing.size() == schema::expectedTables().size())
        throw db::Error(QStringLiteral("The database holds no clinic schema. Create a new clinic "
                                       "database first with \"tibra-db init <database>\"."));
    if (!missing.isEmpty())
        throw db::Error(QStringLiteral("The database is not a complete clinic database (missing: "
                                       "%1). Create a new one with \"tibra-db init <database>\".")
                            .arg(missing.join(QStringLiteral(", "))));
    for (const char* table : {"PatientsInfo", "ProductsInfo", "Voucher", "VoucherDetails"}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(text(table));
        if (c.execute(sql).value(0).toLongLong() > 0)
            throw db::Error(QStringLiteral("The database already holds patients, products or "
                                           "vouchers; the generator fills a new clinic database "
                                           "made by \"tibra-db init <database>\"."));
    }
}

// Refuses what the later steps take for granted. Without patients a voucher would name patient 1,
// who does not exist; without products a line would pick from an empty list; without vouchers the
// lines would have no owner. Zero of everything passes and writes the registers only.
void checkOptions(const Options& o)
{
    auto refuse = [](const char* why) { throw db::Error(text(why)); };
    if (o.patients < 0 || o.vouchers < 0 || o.lines < 0 || o.products < 0)
        refuse("Counts cannot be negative.");
    if (o.vouchers > 0 && o.patients < 1)
        refuse("Vouchers need at least one patient.");
    if (o.lines > 0 && o.products < 1)
        refuse("Voucher lines need at least one product.");
    if (o.lines > 0 && o.vouchers < 1)
        refuse("Voucher lines need at least one voucher.");
    if (!o.firstDate.isValid() || o.years < 1)
        refuse("The vouchers need a valid first date and at least one year.");
}

// The engine settings of a quick load, put back when the load ends, however it ends.
class LoadSettings
{
public:
    LoadSettings(db::Connection& c, bool fast) : m_c(c), m_timeout(c.commandTimeout())
    {
        // The timeout is changed for every load, quick or not, and the destructor puts it back in
        // both cases.
        m_c.setCommandTimeout(0);
        if (!fast)
            return;
        if (m_c.engine() == db::Engine::SQLite) {
            // The old values are read before any is changed, since the destructor writes them
            // back.
            m_synchronous = m_c.execute(QStringLiteral("PRAGMA synchronous")).value(0).toInt();
            m_journal = m_c.execute(QStringLiteral("PRAGMA journal_mode")).value(0).toString();
            m_cache = m_c.execute(QStringLiteral("PRAGMA cache_size")).value(0).toInt();
            // SQLite no longer waits for the disk and keeps its rollback journal in memory. That
            // is quick, but a crash or power cut during the load can leave the file damaged, which
            // is acceptable only for a database that can be generated again.
            m_c.execute(QStringLiteral("PRAGMA synchronous = OFF"));
            m_c.execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            // A negative size counts KiB instead of pages: 262144 KiB are 256 MiB.
            m_c.execute(QStringLiteral("PRAGMA cache_size = -262144"));
        } else {
            // A commit returns before its log record is on disk. A server crash can lose the
            // latest commits, but it does not damage the database.
            m_c.execute(QStringLiteral("SET synchronous_commit TO off"));
        }
        m_fast = true;
    }
    ~LoadSettings()
    {
        // An error must not leave the destructor: it also runs while another exception is on its
        // way up, and a second one would end the program.
        try {
            if (m_fast && m_c.engine() == db::Engine::SQLite) {
                static const QStringList modes{"delete", "truncate", "persist",
                                               "memory", "wal",      "off"};
                // Values read from the engine above; the journal mode only from a fixed list.
                m_c.execute(QStringLiteral("PRAGMA synchronous = %1").arg(m_synchronous));
                if (modes.contains(m_journal.toLower()))
                    m_c.execute(
                        QStringLiteral("PRAGMA journal_mode = %1").arg(m_journal.toLower()));
                m_c.execute(QStringLiteral("PRAGMA cache_size = %1").arg(m_cache));
            } else if (m_fast) {
                // RESET returns to the session's default rather than to a value read beforehand,
                // so nothing had to be remembered for PostgreSQL.
                m_c.execute(QStringLiteral("RESET synchronous_commit"));
            }
            m_c.setCommandTimeout(m_timeout);
        } catch (const db::Error&) {
            // The connection is gone; its settings went with it.
        }
    }

private:
    db::Connection& m_c;
    int m_timeout;
    bool m_fast = false;
    // This and the next two are used only when m_fast is set on SQLite, by which time the values
    // read from the engine have replaced these.
    int m_synchronous = 2;
    QString m_journal;
    int m_cache = -2000;
};

} // namespace

// Small is whatever Options holds by default. Medium and large keep the same proportions, five
// vouchers for each patient and four lines for each voucher. Operative vouchers have no lines, so
// the others carry slightly more than four on average.
Options preset(Size size)
{
    Options o;
    switch (size) {
    case Size::Small:
        break;
    case Size::Medium:
        o.patients = 10000;
        o.vouchers = 50000;
        o.lines = 200000;
        o.products = 500;
        break;
    case Size::Large:
        o.patients = 100000;
        o.vouchers = 500000;
        o.lines = 2000000;
        o.products = 2000;
        break;
    }
    return o;
}

// Upper and lower case are the same here. For an unknown word the result is false and *size keeps
// its old value.
bool parseSize(const QString& word, Size* size)
{
    static const QHash<QString, Size> sizes{{QStringLiteral("small"), Size::Small},
                                            {QStringLiteral("medium"), Size::Medium},
                                            {QStringLiteral("large"), Size::Large}};
    const auto it = sizes.find(word.toLower());
    if (it == sizes.end())
        return false;
    *size = it.value();
    return true;
}

Counts generate(db::Connection& connection, const Options& options, const Progress& progress)
{
    // Both checks come before anything is changed, so a refused call leaves the data and the
    // engine settings as they were.
    checkOptions(options);
    checkDatabase(connection);
    Counts counts;
    {
        // Made before Clinic opens its first transaction and undone after the last one has ended,
        // because SQLite does not change these settings inside a transaction. The block closes
        // before the statistics are gathered, so those run under the caller's own settings.
        LoadSettings settings(connection, options.fastLoad);
        counts = Clinic(connection, options, progress).run();
    }
    // Fresh statistics, so that the first queries on the new data get good plans; on
    // PostgreSQL also the vacuum that a settled database has had, so that benchmarks do not
    // pay for the first visit of every new row.
    connection.execute(connection.engine() == db::Engine::PostgreSQL
                           ? QStringLiteral("VACUUM ANALYZE")
                           : QStringLiteral("ANALYZE"));
    return counts;
}

} // namespace generator
