/*
 * Holds the menu and the toolbar as constant data and derives lookups from it. Small helper
 * functions build the nested entries, and buildTree() puts them together once, on the first call
 * of menuTree(). From that single tree menuCommand() makes a hash from key to command, and
 * rightsObjects() makes a flat, ordered list of caption and key pairs. The order of the tree
 * therefore matters beyond display: an entry's place in the depth-first walk decides the place of
 * its rights object. Toolbar buttons sit in a table and a key space of their own, but share the
 * same Command type, so either kind of key leads to the same actions.
 */
#include "menutree.h"

#include <QHash>

namespace core {

namespace {

using Kind = MenuEntry::Kind;

// The mode is left at its default 0, since it has a meaning for search windows only.
Command screen(const char* name)
{
    return {Action::Screen, QString::fromLatin1(name)};
}
// For actions that need no screen name. Prescription is one of them: its screen depends on a
// setting, so the name comes from prescriptionScreen() and is not stored in the tree.
Command act(Action a)
{
    return {a, {}};
}

// The entry stays numbered by default, so a new cmd() line takes a rights object unless it is
// wrapped in unnumbered(). The texts are read as Latin-1, so a character outside that set in a
// caption would come out garbled.
MenuEntry cmd(const char* caption, const char* key, Command command, bool bold = false,
              const char* shortcut = "")
{
    MenuEntry e;
    e.kind = Kind::Command;
    e.caption = QString::fromLatin1(caption);
    e.key = QString::fromLatin1(key);
    e.shortcut = QString::fromLatin1(shortcut);
    e.bold = bold;
    e.command = command;
    return e;
}

// A separator is numbered like a command, even with an empty key: it then adds a rights object
// whose caption and key are both empty. Removing a separator that looks purely decorative would
// move each later rights object up by one place.
MenuEntry sep(const char* key = "")
{
    MenuEntry e;
    e.kind = Kind::Separator;
    e.key = QString::fromLatin1(key);
    return e;
}

// An entry that keeps out of the rights-object numbering; its key's object, where it has one,
// is among extraRightsObjects().
MenuEntry unnumbered(MenuEntry e)
{
    // Clears the flag on this entry alone. Entries nested in it keep their own flags, and
    // collectObjects() still walks into them, so the children of an unnumbered submenu have to be
    // marked one by one.
    e.numbered = false;
    return e;
}

// Serves top-level menus and submenus alike; kind tells them apart. The command stays
// Action::None, and the menu itself is numbered and comes before its entries in the rights list.
MenuEntry menu(Kind kind, const char* caption, const char* key, bool bold, QList<MenuEntry> entries)
{
    MenuEntry e;
    e.kind = kind;
    e.caption = QString::fromLatin1(caption);
    e.key = QString::fromLatin1(key);
    e.bold = bold;
    e.entries = std::move(entries);
    return e;
}

// One entry per mode of a search window, captioned by the mode's window caption without
// "Search Window - " (the two party modes by the kind of party each finds) and keyed by the
// window's name and the mode ("mnuSearchWindowSystem3").
QList<MenuEntry> searchWindowEntries(const char* window, const QStringList& captions)
{
    QList<MenuEntry> entries;
    const QString name = QString::fromLatin1(window);
    // The position of a caption in the list is the mode handed to the window, so reordering
    // captions changes what each entry opens, and a new mode belongs at the end.
    for (int mode = 0; mode < captions.size(); ++mode) {
        MenuEntry e;
        e.caption = captions[mode];
        // mid(4) drops the leading "frm_", so the window name must start with those four
        // characters. For "frm_SearchWindowSystem" and mode 3 the key becomes "mnu" +
        // "SearchWindowSystem" + "3", the entry captioned "Sales Return Vouchers".
        e.key = QStringLiteral("mnu") + name.mid(4) + QString::number(mode);
        e.command = {Action::SearchWindow, name, mode};
        e.numbered = false;
        entries << e;
    }
    return entries;
}

// The search windows in each of their modes. These windows ask no rights, so none of the
// entries is a rights object.
MenuEntry searchWindowsMenu()
{
    // Modes 0 to 2 of the first window, a separator, then modes 0 to 7 of the second. Each window
    // counts its modes from 0, and the window name within the key keeps the two series apart.
    QList<MenuEntry> entries = searchWindowEntries(
        "frm_SearchWindowProducts", {"Products", "Parties (Type 1)", "Parties (Type 2)"});
    entries << unnumbered(sep());
    entries << searchWindowEntries("frm_SearchWindowSystem",
                                   {"Purchase Vouchers", "Purchase Return Vouchers",
                                    "Sales Vouchers", "Sales Return Vouchers",
                                    "Stock Issue Vouchers", "Stock Receive Vouchers",
                                    "Daily Sales Vouchers", "Net Cash Sales"});
    return unnumbered(menu(Kind::Submenu, "Search Windows", "mnuSearchWindows", false, entries));
}

QList<MenuEntry> buildTree()
{
    // Short name for the bold argument, to keep the table below readable.
    constexpr bool B = true;
    // Entries appear in the order shown and are numbered in the same order. A numbered entry put
    // in, taken out or moved shifts the rights objects after it, including the extra ones at the
    // end, so later additions are wrapped in unnumbered(). Keys are identifiers that are matched
    // exactly: their irregular spellings ("mnuGenralCityInfo" beside "mnuGeneralProducts") have to
    // stay the same wherever the key is used.
    return {
        menu(Kind::Menu, " &General ", "mnu_General", B,
             {cmd("Department Information", "mnuGeneralDepartmentInfo",
                  screen("frm_DepartmentInfo"), B),
              sep("mnuGeneralline0"),
              cmd("City Information", "mnuGenralCityInfo", screen("frm_CityInfo")),
              cmd("Address Information", "mnuGenralAddressInfo", screen("frm_AddressInfo"), B),
              sep("mnuGeneralline1"),
              cmd("Diagnosis Information", "mnuGenralDiagnosisInfo", screen("frm_DiagnosisInfo")),
              cmd("Diseases / Other Details", "mnuOtherDetailsInfo", screen("frm_OtherDetailInfo")),
              cmd("Doses Information", "mnuDoseInfo", screen("frm_DoseInfo"), B),
              sep(),
              cmd("Segment Groups Information", "mnuSegmentGroupInfo",
                  screen("frm_SegmentGroupInfo")),
              cmd("Segments Informations", "mnuSegmentInfo", screen("frm_SegmentsInfo"), B),
              sep(),
              cmd("Patients Ifnormation", "mnuPatientsInfo", screen("frm_PatientsInfo"), false,
                  "Ctrl+P"),
              cmd("Doctors Information", "mnuDoctorInfo", screen("frm_DoctorInfo"), B, "Ctrl+D"),
              cmd("Voucher Type Information", "mnuVoucherTypeInfo", screen("frm_VoucherTypeInfo")),
              sep(),
              cmd("Groups Information", "mnuGenralGroupInfo", screen("frm_GroupInfo")),
              cmd("Category Information", "mnuGeneralCategoryInfo", screen("frm_CategoryInfo"), B),
              cmd("Units Information", "mnuGeneralUnitsInfo", screen("frm_UnitsInformation")),
              sep("mnuGeneralline3"),
              cmd("Products Information", "mnuGeneralProducts", screen("frm_Product"), B, "Ctrl+I"),
              sep("mnuGeneralline"),
              cmd("Stock Opening Balances", "mnuStockOpening", screen("frm_StockOpening"), false,
                  "Ctrl+O"),
              sep("mnuGeneralline5"),
              cmd("Log Off", "mnuGeneral_Logoff", act(Action::LogOff), false, "Ctrl+L"),
              cmd("Shut Down", "mnu_General_ShutDown", act(Action::ShutDown), B, "Ctrl+W")}),
        menu(Kind::Menu, " Transactions", "mnuInvSystem", B,
             {cmd("Patient Prescription Entry", "mnuPatientPrescription", act(Action::Prescription),
                  B, "F2"),
              sep(),
              cmd("Patient Operative Entry", "mnuPatientOTVoucher", screen("frm_OPVoucher"), false,
                  "F3"),
              sep(),
              cmd("Patient Discharge Sheet", "mnuPatientDS", screen("frm_DSVoucher"), B, "F5"),
              sep(),
              // The detail screens take their rights from the prescription screens' key.
              unnumbered(
                  cmd("Patient Backache Detail", "mnuPatientBKVoucher", screen("frm_BKVoucher"))),
              unnumbered(
                  cmd("Patient Fracture Detail", "mnuPatientFRVoucher", screen("frm_FRVoucher"))),
              unnumbered(cmd("Patient Rheumatoid Arthritis Detail", "mnuPatientRAVoucher",
                             screen("frm_RAVoucher"))),
              unnumbered(sep()),
              cmd("Stock In Voucher", "mnuStockInVoucher", screen("frm_StockInVoucher"), false,
                  "Ctrl+Shift+I"),
              sep("mnuVoucherline1"),
              cmd("Stock Out Voucher", "mnuStockOutVoucher", screen("frm_StockOutVoucher"), B,
                  "Ctrl+Shift+O"),
              sep("mnuVoucherline2"),
              cmd("Stock Journal Voucher", "mnuStockJournalVoucher",
                  screen("frm_StockJounralVoucher"), false, "Ctrl+Shift+J"),
              unnumbered(sep()),
              unnumbered(cmd("Patient Entry Voucher", "mnuPatientEntryVoucher",
                             screen("frm_PatientEntryVoucher")))}),
        menu(Kind::Menu, " Utilities ", "mnuUtiltities", B,
             {menu(Kind::Submenu, "BackUp Management", "mnuToolsBackUp", B,
                   {cmd("Daily Backup", "mnuUtilBackupDatabase", screen("frm_BackUpDB"), B,
                        "Ctrl+B"),
                    sep("mnuUtilline0"),
                    cmd("Restore Database", "mnuUtilRestoreDatabase", screen("frm_RestoreDB"))}),
              sep("mnuUtilLine1"),
              menu(Kind::Submenu, "Securities Management", "mnuUtilSecurityManagement", false,
                   {cmd("Change Password", "mnuSecurityChangePassword", act(Action::ChangePassword),
                        B),
                    sep("mnuSecLine0"),
                    cmd("Employees Information", "mnuSecurityEmployeeInfo",
                        screen("frm_EmployeesInfo")),
                    sep("mnuSecLine1"),
                    cmd("Group Management", "mnuSecurityGroupsManagement", act(Action::Groups), B),
                    sep("mnuSecLine2"),
                    cmd("Users Management", "mnuSecurityLoginInfo", act(Action::Users))}),
              sep("mnuUtilline2"),
              menu(Kind::Submenu, "System Advance Options    ", "mnuSysAdvanceOptions", false,
                   {cmd("Product Group Category Shifting", "mnuProductGroupCategoryShifting",
                        screen("frm_ProductGroupChange")),
                    unnumbered(sep()), searchWindowsMenu()}),
              sep("mnuCompanyInfoline"),
              cmd("Company Information", "mnuCompanyInfo", screen("frmCompanyInfo"), B),
              sep("mnuUtilLine3"),
              cmd("Application Configuration", "mnuUtilApplications",
                  screen("frm_ApplicationConfiguration"))}),
        menu(Kind::Menu, " Reports ", "mnuRptsSection", B,
             {cmd("Patients Visists / OP Report", "mnuRptPatientVisitOPRpt",
                  screen("frm_rpt_PatientVisitsOPReport"), B),
              sep(),
              cmd("Patients Data Entry Report", "mnuRptERTReport", screen("frm_rpt_ERTReport")),
              sep(),
              cmd("Patients Visists Report", "mnuRptPatientVisitRpt",
                  screen("frm_rpt_PatientVisitsReport"), B),
              sep(), cmd("Patients Dews Report", "mnuRptDewsReport", screen("frm_rpt_DewsReport")),
              sep("mnuRptSecline"),
              cmd("Patients Govt. Dews Report", "mnuRptGovtDewsReport",
                  screen("frm_rpt_GovtDewsReport"), B),
              sep(),
              cmd("Patients Fortnightly Report", "mnuRptFortnightlyReport",
                  screen("frm_rpt_FortNightReport")),
              sep("mnuRptSecline2"),
              cmd("Products Information Report", "mnuProductsInfoRpt",
                  screen("frm_rpt_ProductsReport")),
              sep("mnuRptSecline3"),
              cmd("Product Wise Stock Report", "mnuRptProductWiseStock",
                  screen("frm_rpt_ProductLedgerReport"), B),
              sep("mnuRptSecline4"),
              cmd("All Products Stock Report", "mnuRptAllProductsStock",
                  screen("frm_rpt_ProductWiseStockReport")),
              sep("mnuRptSecline5"),
              cmd("All Products Current Balance Report", "mnuRptProductCurrentBalance",
                  screen("frm_rpt_ProductCurrentBalanceReport"), B)}),
        menu(Kind::Menu, " Window ", "mnuwin", B,
             {cmd("Cascade", "mnwincascade", act(Action::Cascade)),
              cmd("Tile Horizontal", "mnuwinhorizontal", act(Action::TileHorizontal)),
              cmd("Tile Vertical", "mnuwinvertical", act(Action::TileVertical)),
              cmd("Arrange Icons", "mnuwinArrange", act(Action::ArrangeIcons)),
              cmd("New Window", "mnuWinNew", act(Action::NewWindowBox)), sep("mnuWinLine0"),
              cmd("System Default Printer", "mnuSysDefaultPrinter", act(Action::DefaultPrinter), B),
              sep(), cmd("About This Product", "mnuUtil_frmAbout", screen("frm_About")),
              cmd("Registry Configurations", "mnuShowToolBar", screen("frm_RegistryConfigration"),
                  B)}),
    };
}

// Walks the tree depth first. Menus and separators are left out of the map, so looking up their
// keys gives the empty command.
void collectCommands(const QList<MenuEntry>& entries, QHash<QString, Command>& map)
{
    for (const MenuEntry& e : entries) {
        // QHash::insert() replaces an existing value, so the contains() test is what lets the
        // first entry win if a key occurs twice.
        if (e.kind == Kind::Command && !map.contains(e.key))
            map.insert(e.key, e.command);
        collectCommands(e.entries, map);
    }
}

// Appends each numbered entry before its own children, which gives the order on which the rights
// positions rest. Captions go in unchanged, with their blanks and ampersand, as in " &General ".
void collectObjects(const QList<MenuEntry>& entries, QList<login::RightsObjectDefinition>& list)
{
    for (const MenuEntry& e : entries) {
        if (e.numbered)
            list.append({e.caption, e.key});
        // Outside the test on purpose: an unnumbered submenu does not hide numbered entries below
        // it.
        collectObjects(e.entries, list);
    }
}

} // namespace

// Built on the first call and kept until the program ends, so the reference, and references to
// entries in it, stay valid. As a function-local static it can also be used while other static
// objects are being initialised.
const QList<MenuEntry>& menuTree()
{
    static const QList<MenuEntry> tree = buildTree();
    return tree;
}

Command menuCommand(const QString& key)
{
    // The map is filled once, on the first lookup, which also builds the tree if nothing has asked
    // for it yet.
    static const QHash<QString, Command> commands = [] {
        QHash<QString, Command> map;
        collectCommands(menuTree(), map);
        // A second key for the screen that "mnuCompanyInfo" opens. It is added to the map alone,
        // so it shows no menu entry and takes no rights object.
        map.insert(QStringLiteral("mnuUtil_Company"), screen("frmCompanyInfo"));
        return map;
    }();
    // value() returns a default-constructed Command, with Action::None, for a key that is not in
    // the map.
    return commands.value(key);
}

// Picture numbers count from 1, so code that indexes a zero-based list with them must subtract
// one. Captions keep their blanks, as in "Prescription ".
const QList<ToolbarButton>& toolbarButtons()
{
    static const QList<ToolbarButton> buttons = {
        {"Segments", "COA", "Segment Information", "Segment Information", 6,
         screen("frm_SegmentsInfo")},
        {"Doses", "Doses", "Doses Information", "Doses Information", 14, screen("frm_DoseInfo")},
        {"Medicines", "AP", "Add Medicines", "Add Medicines", 15, screen("frm_Product")},
        {"Patient Info", "AR", "Add New Patient", "Add New Patient", 20,
         screen("frm_PatientsInfo")},
        {"Prescription ", "PI", "Prescription Entry", "Prescription Entry", 29,
         act(Action::Prescription)},
        {"Report", "SV", "All Patients Data Entry Report", "All Patients Data Entry Report", 31,
         screen("frm_rpt_PatientVisitsOPReport")},
        {"Backup", "BDB", "Backup Database ( Ctrl + B )", "Backup Database", 12,
         screen("frm_BackUpDB")},
        {"Printer", "DP", "Default Printer Selection", "Default Printer Selection", 41,
         act(Action::DefaultPrinter)},
    };
    return buttons;
}

// A plain scan is enough for so short a table. Keys are compared with case, and an unknown key
// gives Action::None. Menu keys are not found here, nor toolbar keys such as "AP" in
// menuCommand().
Command toolbarCommand(const QString& key)
{
    for (const ToolbarButton& b : toolbarButtons())
        if (b.key == key)
            return b.command;
    return {};
}

QString prescriptionScreen(int defaultPrescriptionVoucher)
{
    // The number in the screen name is one higher than the setting, because the first layout has
    // no number: 3 gives "frm_OAVoucher4". Values outside the range, such as 0, 6 or a negative
    // one, fall through to the plain name, so a bad setting still yields a screen name.
    if (defaultPrescriptionVoucher >= 1 && defaultPrescriptionVoucher <= 5)
        return QStringLiteral("frm_OAVoucher%1").arg(defaultPrescriptionVoucher + 1);
    return QStringLiteral("frm_OAVoucher");
}

// The order counts here too, as these objects follow the menu's; a new one belongs at the end.
// "mnuPatientEntryVoucher" is also the key of a menu entry, which is unnumbered, so the key is
// listed once. "mnuPatientInfo" differs by a letter from the menu's "mnuPatientsInfo", and the two
// are separate objects.
const QList<login::RightsObjectDefinition>& extraRightsObjects()
{
    static const QList<login::RightsObjectDefinition> extra = {
        {QStringLiteral("Prescription Vouchers"), QStringLiteral("mnuPatientOAVoucher")},
        {QStringLiteral("Operative Vouchers"), QStringLiteral("mnuPatientOPVoucher")},
        {QStringLiteral("Patient Entry Vouchers"), QStringLiteral("mnuPatientEntryVoucher")},
        {QStringLiteral("Patients Information"), QStringLiteral("mnuPatientInfo")},
    };
    return extra;
}

// Builds a new list on each call. It starts with " &General " at index 0, "Department Information"
// at 1, the separator "mnuGeneralline0" at 2 and "City Information" at 3.
QList<login::RightsObjectDefinition> rightsObjects()
{
    QList<login::RightsObjectDefinition> list;
    collectObjects(menuTree(), list);
    return list + extraRightsObjects();
}

} // namespace core
