#pragma once

#include "platform/login/rights.h"

#include <QList>
#include <QString>

// The main window's menu tree and toolbar as data: captions exactly as shown (with their
// blanks), keys, shortcuts, bold flags and what each command does. The main window builds its
// menu bar and toolbar from here, the dispatch looks keys up here, and a new database numbers
// its rights objects from here.
namespace core {

enum class Action
{
    None,         // separators, submenus
    Screen,       // show the named screen (single instance)
    SearchWindow, // open a new search window of the named kind in a mode, with no caller
    Prescription, // the prescription layout chosen by gDefaultPrescriptionVoucher
    LogOff,
    ShutDown,
    Cascade,
    TileHorizontal,
    TileVertical,
    ArrangeIcons,
    NewWindowBox,   // the "New Window" information box
    DefaultPrinter, // SelectDefaultPrinter
    ChangePassword, // the log-in component's windows, modal
    Users,
    Groups
};

struct Command
{
    Action action = Action::None;
    QString screen; // for Action::Screen and Action::SearchWindow
    int mode = 0;   // for Action::SearchWindow
};

struct MenuEntry
{
    enum class Kind
    {
        Menu,
        Submenu,
        Command,
        Separator
    };
    Kind kind = Kind::Command;
    QString caption;
    QString key; // empty for some separators
    QString shortcut;
    bool bold = false;
    Command command;
    QList<MenuEntry> entries; // of menus and submenus
    // False for the entries added after the users' rights strings were laid out: they take
    // no rights object, so every stored letter keeps its position.
    bool numbered = true;
};

// The five top-level menus in order.
const QList<MenuEntry>& menuTree();

// What a menu key does: the keys of the tree and the key carried by no entry
// ("mnuUtil_Company"). Exact, case-sensitive; an unknown key does nothing.
Command menuCommand(const QString& key);

struct ToolbarButton
{
    QString caption;
    QString key;
    QString toolTip;
    QString description;
    int picture = 0; // number in img_ToolBar, from 1
    Command command;
};

const QList<ToolbarButton>& toolbarButtons();
Command toolbarCommand(const QString& key);

// The prescription screen for a gDefaultPrescriptionVoucher value: frm_OAVoucher2 to
// frm_OAVoucher6 for 1 to 5, frm_OAVoucher for any other value.
QString prescriptionScreen(int defaultPrescriptionVoucher);

// The rights keys that screens ask for and no numbered menu entry carries, after the menu's.
const QList<login::RightsObjectDefinition>& extraRightsObjects();
// Every item of the menu tree depth first (each item before its own entries, separators
// included), then the extra rights keys: the rights objects of a new database.
QList<login::RightsObjectDefinition> rightsObjects();

} // namespace core
