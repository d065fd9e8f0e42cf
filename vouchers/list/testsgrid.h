#pragma once

#include "core/screenvocabulary.h"
#include "platform/db/connection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace ui {
class FlexGrid;
class GridCellEditor;
} // namespace ui

namespace vouchers {

// A test's value as the save writes it: a "TESTS" line of the test's SegmentID.
struct TestValue
{
    qint32 segmentId = 0;
    QString value;

    bool operator==(const TestValue&) const = default;
};

// The tests of a list-layout prescription screen: the grid Grid_Prv holds one line per active
// test (a segment of the tests group, by title) with its hidden SegmentID, its title and the
// value typed for it. While the screen enters or edits a voucher a click or a typed key on a
// value opens the editor txt_Grid over it; Enter, Right and Down write the value and go on to
// the next test, Left and Up to the previous one, Esc drops it. Past the last or the first test
// the editor closes and the owner is told, so that it can hand the focus on.
//
// The tests grid makes its controls as children of its owner, which places Grid_Prv.
class TestsGrid : public QObject
{
    Q_OBJECT

public:
    TestsGrid(QWidget* owner, std::function<db::Connection()> connection,
              std::function<core::screens::RecordMode()> mode);

    ui::FlexGrid* Grid_Prv = nullptr;
    ui::GridCellEditor* txt_Grid = nullptr;

    // The active tests without values.
    void fill();
    // The active tests with the values a stored voucher's "TESTS" lines give them; the lines of
    // tests that are not listed (discontinued since) are not shown.
    void showValues(qint32 voucherId);
    // Every value empty.
    void clear();
    // What the save writes, in grid order: every test whose value holds a character, with the
    // value's leading and trailing blanks removed (so a value of blanks is saved empty).
    QList<TestValue> values() const;

    // Opens the editor on the current value, while the screen enters or edits a voucher.
    void ShowTestEditor();
    void NextTestRow();
    void PreviousTestRow();

Q_SIGNALS:
    // The editor went on past the last test, or back past the first one.
    void passedLastRow();
    void passedFirstRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool editable() const;
    // A click or a typed key on the grid: the editor moves to the current cell.
    void reopen();
    // Moves the editor by step lines; past either end the owner is told instead.
    void moveEditor(int step);
    void load(db::Recordset tests);

    std::function<db::Connection()> m_connection;
    std::function<core::screens::RecordMode()> m_mode;
};

} // namespace vouchers
