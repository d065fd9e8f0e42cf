#pragma once

#include "platform/db/connection.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class DataCombo;
class FlexGrid;
} // namespace ui

namespace vouchers {

class GridVoucherScreen;

// One column of a grid: caption, width in twips (0 hides a key column) and alignment code
// (1 left, 4 centred).
struct GridColumn
{
    QString caption;
    int width;
    int alignment;
};
// A grid's columns as the grid header service takes them.
QVariantList gridHeader(std::initializer_list<GridColumn> columns);

// Scrolls a grid that holds more than rowsInView rows (header included) so that its last
// lines are in view: its top row becomes the row count minus (rowsInView - 1).
void scrollToLastLines(ui::FlexGrid& grid, int rowsInView);

// One detail list of a grid voucher screen: the entry row in which a line is composed (with
// Add, Clear and the "Clear Grid" box), the grid that holds the lines until the save and the
// pull-back of a line into the entry row. The lines are written as VoucherDetails rows of one Type.
class DetailList : public QObject
{
    Q_OBJECT

public:
    DetailList(GridVoucherScreen* screen, const QString& type, const QString& gridName,
               const QString& clearGridName);

    QString type() const { return m_type; }
    ui::FlexGrid* grid() const { return m_grid; }
    QCheckBox* clearGridBox() const { return m_clearGrid; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* clearButton() const { return m_clear; }
    // The page of the tab control holding the entry row and the grid.
    QWidget* page() const { return m_page; }
    // The entry row's panel; shown only while a voucher is entered or edited.
    QWidget* entryRow() const { return m_entryRow; }
    virtual QWidget* firstBox() const = 0;
    // The page's controls in tab order: the entry row left to right, the grid, "Clear Grid".
    QList<QWidget*> focusOrder() const;

    // Caption, width in twips and alignment code of each column.
    virtual QVariantList gridColumns() const = 0;
    // Loads the entry row's pick lists (FillCombo).
    virtual void fillLists(const db::Connection& connection) = 0;
    // Opens, locks or clears the list's part of the screen's controls.
    virtual void setControls(int action);

    // Add: checks the entry row, appends its line, clears the row, focus to its first box.
    // While browsing it does nothing, and neither does Clear.
    void add();
    bool entering() const;
    // Clear: empties the row's title part; a row may keep a part for the next line.
    virtual void clearEntry() = 0;
    // The row emptied after Add and for another voucher: Clear's part and anything Clear
    // keeps that belongs to one line only.
    virtual void clearRow() { clearEntry(); }
    void clearGrid();
    // The click of the grid: moves the current line back into the entry row.
    void pullBack();

    // The query of a voucher's stored lines, and the lines shown from its rows in place of
    // the list's.
    db::Query linesQuery(qint32 voucherId) const;
    void showLines(db::Recordset lines);
    // Deletes the stored lines of a voucher that load() shows, before an edited voucher's
    // lines are written again; lines of kinds this list does not show stay.
    void deleteShownLines(const db::Connection& connection, qint32 voucherId) const;
    // Writes one VoucherDetails row per line.
    void save(const db::Connection& connection, qint32 voucherId) const;

    // The lines, each as its cells; for keeping and restoring an entry.
    QVector<QStringList> lines() const;
    void setLines(const QVector<QStringList>& lines);

protected:
    // The line the entry row composes, cells in grid order.
    virtual QStringList lineCells() const = 0;
    // The checks of Add, in order, ending with the duplicate rule; shows the first failure.
    virtual bool validateEntryRow() = 0;
    // True while the entry row's pick list shows a text (a pull-back would overwrite it).
    virtual bool entryShowsText() const = 0;
    virtual void pullBackLine(int row) = 0;
    // The stored lines the list shows: the cells in grid order (columns of the line "d" and
    // its joined rows), and the FROM and WHERE part for one bound VoucherID.
    virtual QString lineColumns() const = 0;
    virtual QString lineSource() const = 0;
    virtual void insertLine(const db::Connection& connection, qint32 voucherId, int row) const = 0;
    // Rows in view before the grid scrolls to its last lines.
    virtual int rowsInView() const { return 8; }

    // The duplicate rule: true (after the refusal) when the key stands in the column.
    bool isLineInGrid(int column, const QVariant& key, const QString& message, QWidget* focus);
    // Enter in a box of the entry row, after the screen has moved the focus on: the box's own
    // action decides where the focus ends.
    static void onEnter(QWidget* box, std::function<void()> action);
    // The focus to the next box when the pick list has a chosen row, else to the pick list.
    static void focusOnChoice(ui::DataCombo* list, QWidget* next);
    // Adds a labelled control to the entry row, label above it; Clear comes last, after Add.
    void addToRow(int column, const QString& label, QWidget* control, int stretch = 0);
    QString cell(int row, int column) const;
    // A code cell as a code box takes it: its numeric value in decimal.
    static QString codeText(const QString& cell);
    // The numeric value of a cell as a key.
    static qint64 keyOf(const QString& cell);

    GridVoucherScreen* m_screen;
    QString m_type;
    QWidget* m_page;
    QWidget* m_entryRow;
    QGridLayout* m_rowLayout;
    ui::FlexGrid* m_grid;
    QCheckBox* m_clearGrid;
    QPushButton* m_add;
    QPushButton* m_clear;
    QList<QWidget*> m_rowOrder;
};

// Other details and diseases with the patient's value ("OTHERDETAIL").
class OtherDetailList : public DetailList
{
    Q_OBJECT

public:
    explicit OtherDetailList(GridVoucherScreen* screen);

    QWidget* firstBox() const override;
    QVariantList gridColumns() const override;
    void fillLists(const db::Connection& connection) override;
    void clearEntry() override;
    void clearRow() override;

    QLineEdit* txt_DiseasesCode;
    ui::DataCombo* dbc_Diseases;
    QLineEdit* txt_PatientValue;

protected:
    QStringList lineCells() const override;
    bool validateEntryRow() override;
    bool entryShowsText() const override;
    void pullBackLine(int row) override;
    QString lineColumns() const override;
    QString lineSource() const override;
    void insertLine(const db::Connection& connection, qint32 voucherId, int row) const override;
    int rowsInView() const override { return 12; }
};

// Where the segment rows of screens differ. The defaults are the base prescription screen's.
struct SegmentRowOptions
{
    enum class Groups
    {
        All,          // every active group, by name, none chosen at first
        AdviceGroups, // the active groups after the first (SegmentGroupID > 1), by code
        AvoidGroup    // the first group (SegmentGroupID = 1) alone when active
    };
    // Which groups the row lists; a row limited to some groups chooses the first when filled.
    Groups groups = Groups::All;
    // What the group code box shows when the group list loses its choice.
    QString codeWithoutGroup;
    // The row begins, and Add returns to, at the segment code box instead of the group's, so
    // that several segments of the chosen group are entered one after another.
    bool startAtSegment = false;
    // The advice list shows the therapy lines too (the screen has no therapy page); each line
    // is written back as the kind it was stored as.
    bool withTherapy = false;
};

// Segments of a segment group: advice ("ADVISED"), physiotherapy ("THERAPY") or things to
// avoid ("AVOID"). A segment code is found within the group chosen in the same row.
class SegmentList : public DetailList
{
    Q_OBJECT

public:
    // name: "Advised", "Therapy" or "Avoid"; it names the controls and the messages.
    SegmentList(GridVoucherScreen* screen, const QString& type, const QString& name,
                const QString& clearGridName, int titleWidth,
                const SegmentRowOptions& options = {});

    QWidget* firstBox() const override;
    QVariantList gridColumns() const override;
    void fillLists(const db::Connection& connection) override;
    void clearEntry() override;
    // Loads the segment list for the group now chosen.
    void FillSegments();

    QLineEdit* txt_Group;
    QLineEdit* txt_Category;
    ui::DataCombo* dbc_Group;
    ui::DataCombo* dbc_Category;

protected:
    QStringList lineCells() const override;
    bool validateEntryRow() override;
    bool entryShowsText() const override;
    void pullBackLine(int row) override;
    QString lineColumns() const override;
    QString lineSource() const override;
    void insertLine(const db::Connection& connection, qint32 voucherId, int row) const override;

private:
    int groupKey() const;
    void segmentChanged();
    // The kinds of line the list shows.
    QStringList shownTypes() const;

    QString m_name;
    int m_titleWidth;
    SegmentRowOptions m_options;
    bool m_searching = false;
};

// Medicines with dose and days ("PRESCRIPTION").
class MedicineList : public DetailList
{
    Q_OBJECT

public:
    explicit MedicineList(GridVoucherScreen* screen);

    QWidget* firstBox() const override;
    QVariantList gridColumns() const override;
    void fillLists(const db::Connection& connection) override;
    void setControls(int action) override;
    void clearEntry() override;

    // How the product and dose lists answer a change of their row.
    struct ListRule
    {
        // Every change, or only the user's own while the list is active.
        bool followsEveryChange = true;
        // Choosing a product presets its default dose; no product empties the dose.
        bool presetsDose = true;
        // The code box's text when no product is chosen.
        QString noProductCode;
    };
    void setListRule(const ListRule& rule) { m_rule = rule; }

    QLineEdit* txt_ItemCode;
    ui::DataCombo* dbc_Item;
    QLineEdit* txt_DoseCode;
    ui::DataCombo* dbc_Dose;
    QLineEdit* txt_Days;

protected:
    QStringList lineCells() const override;
    bool validateEntryRow() override;
    bool entryShowsText() const override;
    void pullBackLine(int row) override;
    QString lineColumns() const override;
    QString lineSource() const override;
    void insertLine(const db::Connection& connection, qint32 voucherId, int row) const override;

private:
    // Whether a list's change of row is one the rule answers.
    bool answers(const QWidget* list) const;

    ListRule m_rule;
};

} // namespace vouchers
