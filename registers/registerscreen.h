#pragma once

#include "core/childscreen.h"
#include "core/screenvocabulary.h"
#include "core/services/navigator.h"
#include "core/services/savekeys.h"
#include "platform/db/rows.h"

#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace ui {
class DataCombo;
class FlexGrid;
} // namespace ui

namespace registers {

// The family speaks the program's screen vocabulary.
using namespace core::screens;

// One grid column: caption, width in twips (0 hides it) and the grid's alignment code.
struct GridColumn
{
    QString caption;
    int width = 0;
    int alignment = 1;
};

// When a grid row lies more than `beyond` rows below the grid's top row, the row `back` rows
// above it becomes the top row.
struct ScrollRule
{
    int beyond = 0;
    int back = 0;
};

// The five entity messages of a register.
struct RegisterMessages
{
    QString codeMissing;
    QString titleMissing;
    QString titleRepeatedOnNew;
    QString titleRepeatedOnUpdate;
    QString codeRepeated;

    // The messages with one entity word: " Please Enter The Dose Code ", ...
    static RegisterMessages forEntity(const QString& word);
};

// What a member register supplies to the template.
struct RegisterSpec
{
    QString screenName; // "frm_DepartmentInfo", given by the registers' table
    QString table;
    QString keyColumn;
    QString codeColumn; // empty: the register keeps no code
    QString titleColumn;
    RegisterMessages messages;
    // The code of another row is refused on update (the child registers do not test it).
    bool codeCheckedOnUpdate = true;

    QString caption;
    QString heading;
    QString codeLabel = QStringLiteral("Code :");
    QString titleLabel = QStringLiteral("Title :");
    QString remarksLabel = QStringLiteral("Remarks :");
    // The column the remarks box keeps.
    QString remarksColumn = QStringLiteral("Remarks");
    int codeMaxLength = 2;
    int titleMaxLength = 50;
    int remarksMaxLength = 100;
    bool titleOnSeveralLines = false;
    bool discontinueShown = false;
    QString background = QStringLiteral("formGraphicsMedium3");
    // The window takes the system's window colour instead of light grey.
    bool systemWindowColour = false;

    // The navigator's base query: the select list, FROM the table, then " Where 0=0 " or
    // nothing.
    QString baseSql;
    QList<GridColumn> gridColumns;
    // FillGrid: the query up to its filter (a child register's ends in " Where 0=0"), its
    // ORDER BY, and the columns of each grid line in order.
    QString gridSql;
    QString gridOrderBy;
    QStringList gridFields;
    std::optional<ScrollRule> scrollAfterFill = ScrollRule{7, 6};
    ScrollRule scrollAfterSave{6, 5};
    bool lastRowAfterUpdate = false;
    // The buttons cmd_First, cmd_Previous, cmd_Next and cmd_Last, which move the navigator and
    // then the grid's highlighted row; Next and Last scroll the grid by this rule. None: the
    // register has no such buttons.
    std::optional<ScrollRule> movementScroll;
    // A change of the grid's current row by the user shows that row's record (RowColChange).
    bool gridRowChangeShowsRecord = false;

    QString editRefusalTitle = QStringLiteral("Edit Validation");

    // CheckInUse: a table whose rows hold this register's key in a column of the same name,
    // and the refusal shown while any does.
    QString inUseTable;
    QString inUseMessage;

    // An Urdu title typed through the Urdu keyboard (doses, segments).
    QString urduTitleColumn;
    QString urduTitleLabel = QStringLiteral("Title In Urdu :");
    int urduTitleMaxLength = 150;

    // A check box of its own that the user sets (diagnoses).
    QString flagColumn;
    QString flagControl;
    QString flagCaption;

    // Texts are stored with their line breaks (doses); otherwise line breaks are removed.
    bool keepLineBreaks = false;

    // Titles the program keeps for itself (compared case-blind as stored), refused as the
    // title of a new row or as a changed one, with this message.
    QStringList reservedTitles;
    QString reservedTitleMessage;
};

// A code-and-title register in the department register's form: the base query over the
// table's five columns, a grid of key, title and remarks ordered by title.
RegisterSpec codeAndTitleRegister(const QString& table, const QString& key, const QString& code,
                                  const QString& title, const QString& entityWord,
                                  const QString& heading, const QString& gridKeyCaption,
                                  const QString& gridTitleCaption);

// A column and the value a save writes into it.
using ColumnValue = db::ColumnValue;

// The register template: one table whose rows have an identity key, a code the program
// numbers, a title, remarks and a Discontinue flag. Fields on the left, a grid of every row on
// the right, New, Edit, Delete and Close under the fields. The screen is always in one mode
// (Browse, Edit, New) and moves between records through the record navigator and the grid.
//
// A member register is a RegisterSpec, and where it adds fields or rules, a small subclass
// that overrides the hooks below. Screens are made by the screen makers (makeRegister), which
// call load() right after construction.
class RegisterScreen : public core::ChildScreen
{
    Q_OBJECT

public:
    explicit RegisterScreen(RegisterSpec spec, QWidget* parent = nullptr);
    ~RegisterScreen() override;

    // The window's Load: controls, grid header, keys, background.
    void load();
    // The window's Activate: the first activation loads the screen; every activation puts the
    // focus on cmd_New.
    void activated() override;

    const RegisterSpec& spec() const { return m_spec; }
    int registerMode() const { return m_mode; }
    bool holdsEntry() const override { return m_mode != Browse; }
    const services::NavigatorState& navigator() const { return m_nav; }
    bool firstActivationDone() const { return m_firstActivationDone; }
    // The first panel of stb_Message.
    QString statusText() const;

protected:
    // ---- Hooks of the member registers ------------------------------------------------------
    // Rows of the fields frame above the code box (the parent list) and below the remarks
    // (the scale box), frames below the fields (the picture), and the controls they bring into
    // the tab order, in order.
    virtual void addLeadingFields() {}
    virtual void addTrailingFields() {}
    virtual QWidget* createRemarksBox();
    // Every control exists now.
    virtual void controlsBuilt() {}
    // Rows between the title and the remarks (the product's pick lists).
    virtual void addFieldsAfterTitle() {}
    // Buttons of the strip between Delete and Close (addRecordButton).
    virtual void addButtons() {}
    virtual QList<QWidget*> leadingTabControls() const { return {}; }
    virtual QList<QWidget*> afterTitleTabControls() const { return {}; }
    virtual QList<QWidget*> trailingFieldTabControls() const { return {}; }
    virtual QList<QWidget*> afterGridTabControls() const { return {}; }

    // The controls that New and Edit open and Browse locks.
    virtual QList<QWidget*> entryControls() const;
    // Opens, locks or clears the entry controls (a ControlAction).
    virtual void SetControls(int action);
    virtual void showExtra(const db::Recordset& rs) { Q_UNUSED(rs); }
    // Further columns of the INSERT (inserting) or the UPDATE.
    virtual void addExtraValues(QList<ColumnValue>& values, bool inserting) const
    {
        Q_UNUSED(values);
        Q_UNUSED(inserting);
    }
    virtual bool validateEntry();
    virtual bool validateExtra() { return true; }
    // The numbering and repeated-title scope: a condition that starts with " AND " over the
    // table's own columns, with its values; empty for the whole table.
    virtual QString scopeCondition(QVariantList& params) const
    {
        Q_UNUSED(params);
        return {};
    }
    virtual int nextCode() const;
    virtual void setBaseQuery();
    // A filter after the grid query's " Where 0=0", with its values.
    virtual QString gridFilter(QVariantList& params) const
    {
        Q_UNUSED(params);
        return {};
    }
    virtual bool prerequisiteCheck() { return true; }
    // A row the register never deletes, refused with its own message before anything else.
    virtual bool deleteRefused() { return false; }
    // A row the register never edits, refused with its own message before the Edit question.
    virtual bool editRefused() { return false; }
    // The control that takes the focus when New begins.
    virtual QWidget* newRecordFocus() const { return txt_Title; }
    // Asks whether New or Edit is to be cancelled.
    virtual bool confirmCancel();
    virtual void initialLoad();
    // Cancel of New or Edit after the user said Yes.
    virtual void cancelOperation();
    // The mode changed (New, Edit, or back to Browse).
    virtual void modeChanged(int mode) { Q_UNUSED(mode); }

    // ---- The template's steps, for the members ----------------------------------------------
    // "Please Wait while loading ..." in the status bar, shown at once.
    void showLoading();
    // Browse on the newest record of the base query, the grid filled again.
    void showNewest();
    db::Connection connection() const;
    void navigate(int mode);
    void showRecord();
    void fillGrid();
    void SetButtons(int mode);
    void showStatus(const QString& text);
    void closeScreen();
    // Shows a validation or refusal message (information icon, OK).
    static void inform(const QString& text, const QString& title);
    // The box's text as it is stored: trimmed, and without line breaks unless the register
    // keeps them.
    QString storedText(const QWidget* box) const;
    // Adds a labelled row to the fields frame.
    void addFieldRow(QLabel* label, QWidget* field, int columnSpan = 2);
    // A pick list of the register's own in a labelled row of the fields frame; with a search,
    // F1 (and Enter while no row is chosen) opens that search list (picklists.h).
    ui::DataCombo* addPickList(const QString& name, const QString& label,
                               const QString& labelName = {},
                               std::function<QVariant()> search = {});
    // Fills a pick list from a query and chooses its first row (none when the query gives none).
    void populatePickList(ui::DataCombo* list, const QString& sql, const QString& listField,
                          const QString& boundColumn, const QVariantList& params = {});
    // A button of the strip that, like Edit and Delete, is enabled in Browse while the set holds
    // a record.
    QPushButton* addRecordButton(const QString& name, const QString& caption);
    QVBoxLayout* leftColumn() const { return m_leftColumn; }
    // The fields frame's grid: a label in column 0 and its field from column 1 on.
    QGridLayout* fieldsGrid() const { return m_fields; }
    QFrame* makeFrame(const QString& name);
    // Makes the grid tall enough for this many lines under its header (one and a half lines
    // high), the lines its scrolling rules keep in view.
    void fitGridLines(int lines);

    services::NavigatorState m_nav;
    int m_mode = Browse;

    QLabel* lbl_Caption = nullptr;
    QLineEdit* txt_Code = nullptr;
    QCheckBox* chk_Discontinoue = nullptr;
    QCheckBox* m_flag = nullptr;
    QWidget* txt_Title = nullptr;
    QPlainTextEdit* txt_TitleUrdu = nullptr;
    QWidget* txt_Remarks = nullptr;
    QPushButton* cmd_New = nullptr;
    QPushButton* cmd_Edit = nullptr;
    QPushButton* cmd_Delete = nullptr;
    QPushButton* cmd_Close = nullptr;
    QPushButton* cmd_First = nullptr;
    QPushButton* cmd_Previous = nullptr;
    QPushButton* cmd_Next = nullptr;
    QPushButton* cmd_Last = nullptr;
    ui::FlexGrid* Grid = nullptr;
    QStatusBar* stb_Message = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setupGrids();
    void applyTabOrder();
    void applyBackground();

    void newClicked();
    void editClicked();
    void deleteClicked();
    void closeClicked();
    void gridClicked();
    void gridRowChanged();
    // cmd_First, cmd_Previous, cmd_Next, cmd_Last: the navigator, then the grid's row.
    void addMovementButtons();
    void moveRecord(int navigatorMode);
    void moveGridRow(int navigatorMode);
    QPushButton* addStripButton(const QString& name, const QString& caption);

    void BeginNew();
    void SaveNew();
    void BeginEdit();
    void SaveUpdate();
    void DeleteRecord();
    bool ConfirmEdit();
    bool ConfirmDelete();
    bool CheckInUse();
    bool ValidateNew();
    bool ValidateUpdate();

    // Refuses a reserved title that the save would store as a new one.
    bool titleReserved() const;
    bool titleTaken(qint64 exceptKey) const;
    bool codeTaken(const db::Connection& connection, int code, qint64 exceptKey) const;
    // The name under which saves of this register hold its codes (numbering::holdSequence).
    QString codeSequence() const;
    int codeInBox() const;
    void showCode(int code);
    QList<ColumnValue> rowValues(bool inserting) const;
    void markShownGridRow(const ScrollRule& rule);
    void applyButtons();
    // Browse on the row with the key, the one a save stored (the newest when it is gone).
    void showSaved(qint64 key, bool lastRow);
    // An entry whose earlier save may be stored is settled first; true when it needs no save.
    bool settledEarlier();
    // Back in the entry's mode with what the screen holds, after a save that left it there.
    void keepEntry(int mode);
    // The saving button's caption as the user reads it: Save for a new entry, Update in Edit.
    QString saveButtonCaption() const;

    RegisterSpec m_spec;
    bool m_firstActivationDone = false;
    bool m_gridQuiet = false;
    QVBoxLayout* m_leftColumn = nullptr;
    QHBoxLayout* m_buttonStrip = nullptr;
    // The strip's buttons in their order, and those that need a record in Browse.
    QList<QPushButton*> m_stripButtons;
    QList<QPushButton*> m_recordButtons;
    QGridLayout* m_fields = nullptr;
    int m_fieldRows = 0;
    int m_codeRow = 0;
    QLabel* m_statusPanel = nullptr;
    // The save key of the entry in New or Edit.
    savekeys::SaveKey m_saveKey;
};

} // namespace registers
