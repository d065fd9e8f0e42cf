/*
 * Keeps the expected behaviour of the register screens as data, so that shared test code can run
 * over them without a branch per screen. plain() derives the wording that follows a common
 * pattern, inUse() adds the statement and the refusal for a row that is referred to elsewhere, and
 * all() puts in the exceptions before it stores the finished cases. byScreen() picks one case out
 * of that list. insertRow() takes its table and column names from a case and writes straight to
 * the database, past the screen and its checks.
 */
#pragma once

// The twelve registers as the tests see them: table, columns, the texts they show, and what
// makes one of their rows "in use".
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <functional>

namespace cases {

struct RegisterCase
{
    QString screen;
    QString table;
    QString key;
    QString code; // empty: no code
    QString title;
    QString titleMissing;
    QString titleRepeatedOnNew;
    QString titleRepeatedOnUpdate;
    QString codeMissing;
    QString codeRepeated; // empty: codes are not checked on update
    // The parent column and the parent the screen opens on (child registers).
    QString parentColumn;
    // Written by insertRow() only when parentColumn is set, so the 0 never reaches a table without
    // a parent column.
    int parent = 0;
    // Rows the screen needs before it opens.
    std::function<void(db::Connection&)> prepare;
    // A statement that makes the row with key ? in use, and the refusal it brings.
    QString inUseSql;
    // Empty together with inUseSql when no statement can make a row in use, as for the voucher
    // types; test for that before executing the statement.
    QString inUseRefusal;
    // What is typed into the remarks and what that stores (the address remarks are Urdu).
    QString remarksTyped = QStringLiteral("first one");
    QString remarksStored = QStringLiteral("first one");
    // Further boxes a save needs (box name -> text).
    QHash<QString, QString> extraTyping;
};

// The word goes into four messages: "City" gives " Please Enter The City Title " and "City Code
// Already Exists". The blanks around the "Please Enter" texts are part of the expected text.
inline RegisterCase plain(const QString& screen, const QString& table, const QString& key,
                          const QString& code, const QString& title, const QString& word)
{
    RegisterCase c;
    c.screen = screen;
    c.table = table;
    c.key = key;
    c.code = code;
    c.title = title;
    c.titleMissing = QStringLiteral(" Please Enter The %1 Title ").arg(word);
    c.titleRepeatedOnNew = QStringLiteral("%1 Name or Title Already Exists").arg(word);
    // Copied at this point, so a case that later replaces titleRepeatedOnNew keeps the patterned
    // text for updates.
    c.titleRepeatedOnUpdate = c.titleRepeatedOnNew;
    c.codeMissing = QStringLiteral(" Please Enter The %1 Code ").arg(word);
    c.codeRepeated = QStringLiteral("%1 Code Already Exists").arg(word);
    return c;
}

// Works on its own copy of the case, so a named case passed in stays as it was and only the
// returned one carries the statement.
inline RegisterCase inUse(RegisterCase c, const QString& sql, const QString& refusal)
{
    c.inUseSql = sql;
    c.inUseRefusal = refusal;
    return c;
}

// The list is built on the first call and lives until the program ends, so references to its cases
// stay valid. It is const because the tests share it.
inline const QList<RegisterCase>& all()
{
    static const QList<RegisterCase> list = [] {
        // Only %1 is filled in here; the ? stays for the row's key. With "CityID" the statement
        // becomes INSERT INTO Voucher (VoucherNo, CityID) VALUES ('PE-1', ?).
        const QString voucherRow =
            QStringLiteral("INSERT INTO Voucher (VoucherNo, %1) VALUES ('PE-1', ?)");
        const QString lineRow =
            QStringLiteral("INSERT INTO VoucherDetails (VoucherID, %1) VALUES (1, ?)");
        const QString productRow =
            QStringLiteral("INSERT INTO ProductsInfo (ProductTitle, %1) VALUES ('Panadol', ?)");
        QList<RegisterCase> l;
        l << inUse(plain("frm_DepartmentInfo", "DepartmentInfo", "DepartmentID", "DepartmentCode",
                         "DepartmentName", "Department"),
                   voucherRow.arg("DepartmentID"), "\nThis department is used in vouchers.");
        l << inUse(plain("frm_CityInfo", "CityInfo", "CityID", "CityCode", "CityName", "City"),
                   voucherRow.arg("CityID"), "\nThis city is used in vouchers.");
        RegisterCase address = plain("frm_AddressInfo", "AddressInfo", "AddressID", "AddressCode",
                                     "Address", "Address");
        // Each Latin key stores one Urdu letter: a gives U+0627, b gives U+0628 and p gives
        // U+067E.
        address.remarksTyped = "abp";
        address.remarksStored = QString::fromUtf8("\u0627\u0628\u067E");
        l << inUse(address, voucherRow.arg("AddressID"), "\nThis address is used in vouchers.");
        l << inUse(plain("frm_DiagnosisInfo", "DiagnosisInfo", "DiagnosisID", "DiagnosisCode",
                         "Diagnosis", "Diagnosis"),
                   voucherRow.arg("DiagnosisID"), "\nThis diagnosis is used in vouchers.");
        RegisterCase other = plain("frm_OtherDetailInfo", "OtherDetailInfo", "OtherDetailID",
                                   "OtherDetailCode", "OtherDetail", "Other Detail");
        // Only the text for a new row is written without the blank; an update still expects "Other
        // Detail Name or Title Already Exists" from plain().
        other.titleRepeatedOnNew = "OtherDetail Name or Title Already Exists";
        l << inUse(other, lineRow.arg("OtherDetailID"), "\nThis detail is used in prescriptions.");
        l << inUse(plain("frm_DoseInfo", "DoseInfo", "DoseID", "DoseCode", "DoseName", "Dose"),
                   lineRow.arg("DoseID"), "\nThis dose is used in prescriptions.");
        RegisterCase groups = plain("frm_SegmentGroupInfo", "SegmentGroupInfo", "SegmentGroupID",
                                    "SegmentGroupCode", "SegmentGroup", "Segment Group");
        groups.titleRepeatedOnNew = "SegmentGroup Name or Title Already Exists";
        l << inUse(groups,
                   "INSERT INTO SegmentInfo (SegmentTitle, SegmentGroupID) VALUES ('Rest', ?)",
                   "\nThis segment group has segments.");
        RegisterCase segments = plain("frm_SegmentsInfo", "SegmentInfo", "SegmentID", "SegmentCode",
                                      "SegmentTitle", "Segment");
        segments.codeMissing = " Please Enter The Valid SegmentCode No. ";
        // Empties the text that plain() filled in, which marks the codes of this register as
        // unchecked on update.
        segments.codeRepeated.clear();
        segments.parentColumn = "SegmentGroupID";
        segments.parent = 2; // "Advice", the first active group by title
        l << inUse(segments, lineRow.arg("SegmentID"), "\nThis segment is used in prescriptions.");
        // Vouchers keep a type's text, not its key: nothing makes a type "in use".
        l << plain("frm_VoucherTypeInfo", "VoucherTypeInfo", "VoucherTypeID", "VoucherTypeCode",
                   "VoucherType", "VoucherType");
        l << inUse(
            plain("frm_GroupInfo", "GroupInfo", "GroupID", "GroupCode", "GroupTitle", "Group"),
            productRow.arg("GroupID"), "\nThis group is used by products.");
        RegisterCase categories = plain("frm_CategoryInfo", "CategoryInfo", "CategoryID",
                                        "CategoryCode", "CategoryTitle", "Category");
        categories.codeMissing = " Please Enter The Valid CategoryCode No. ";
        categories.codeRepeated.clear();
        categories.parentColumn = "GroupID";
        categories.parent = 1;
        // The insert names no GroupID, so the parent 1 above relies on this being the first group
        // to get a key. Another group inserted before it would break the match.
        categories.prepare = [](db::Connection& c) {
            c.execute("INSERT INTO GroupInfo (GroupCode, GroupTitle, Remarks, Discontinue) "
                      "VALUES (1, 'Tablets', '', 0)");
        };
        l << inUse(categories, productRow.arg("CategoryID"),
                   "\nThis category is used by products.");
        // Built by hand because units have no code: plain() would fill in code messages, while
        // here code, codeMissing and codeRepeated all stay empty.
        RegisterCase units;
        units.screen = "frm_UnitsInformation";
        units.table = "UnitsInfo";
        units.key = "UnitID";
        units.title = "UnitTitle";
        units.titleMissing = " Please Enter The Unit Title ";
        units.titleRepeatedOnNew = "Unit Name or Title Already Exists";
        units.titleRepeatedOnUpdate = units.titleRepeatedOnNew;
        // Typed only when a test goes through the screen; insertRow() supplies a scale of its own.
        units.extraTyping = {{"txt_Scale", "2.5"}};
        l << inUse(units, productRow.arg("UnitID"), "\nThis unit is used by products.");
        return l;
    }();
    return list;
}

// An unknown name gives a default case with empty texts, not a failure, so a misspelt screen shows
// up only later, as an empty table name.
inline RegisterCase byScreen(const QString& screen)
{
    for (const RegisterCase& c : all())
        if (c.screen == screen)
            return c;
    return {};
}

// Inserts a row as another workstation would; returns its key.
inline qint64 insertRow(db::Connection& c, const RegisterCase& r, const QVariant& code,
                        const QString& title)
{
    // Columns and values are matched by position, so whatever is appended to one list must be
    // appended to the other in the same step.
    QStringList columns{r.title, QStringLiteral("Remarks"), QStringLiteral("Discontinue")};
    QVariantList values{title, QString(), 0};
    // For a register without codes the code argument is ignored.
    if (!r.code.isEmpty()) {
        columns << r.code;
        values << code;
    }
    if (!r.parentColumn.isEmpty()) {
        columns << r.parentColumn;
        values << r.parent;
    }
    if (r.table == QLatin1String("UnitsInfo")) {
        columns << QStringLiteral("Scale");
        values << 1;
    }
    // One mark for each value: a city gives four, for CityName, Remarks, Discontinue and CityCode.
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    // Table and column names cannot be bound, so they go into the text, while the values are bound
    // and may hold quotes.
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(r.table, columns.join(", "), marks.join(", ")),
              values);
    // Has to follow the insert directly on the same connection, or it could report the key of
    // another row.
    return c.lastInsertId();
}

} // namespace cases
