#pragma once

#include "platform/db/recordset.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QShortcut;
class QStatusBar;

namespace ui {
class FlexGrid;
}

namespace registers {

// One column of a search window's grid: caption, width in twips (0 hides it), the grid's
// alignment code, and the field of the found rows that fills it; a date field is shown
// "dd-MMM-yyyy".
struct SearchColumn
{
    QString caption;
    int width = 0;
    int alignment = 1;
    QString field;
    bool isDate = false;
};

// A query of a search window: the select up to its WHERE, a condition that always applies
// (none: every row), the conditions that apply while their filter is set, and the order.
// A condition holds one "?" for its filter's key, so every value reaches SQL bound.
template <class Filter> struct FilteredQuery
{
    struct Narrowing
    {
        Filter filter;
        QString condition;
    };

    QString select;
    QString condition;
    QList<Narrowing> narrowings;
    QString orderBy;

    bool isEmpty() const { return select.isEmpty(); }
};

// A query's text and its values.
struct BoundQuery
{
    QString sql;
    QVariantList params;
};

// The statement of a filtered query while keyOf(filter) gives each filter's key, invalid for
// a filter that is not set.
template <class Filter, class KeyOf>
BoundQuery boundQuery(const FilteredQuery<Filter>& query, KeyOf&& keyOf)
{
    BoundQuery bound;
    bound.sql = query.select + QStringLiteral(" WHERE ") +
                (query.condition.isEmpty() ? QStringLiteral("0 = 0") : query.condition);
    for (const auto& narrowing : query.narrowings) {
        const QVariant key = keyOf(narrowing.filter);
        if (!key.isValid())
            continue;
        bound.sql += QStringLiteral(" AND ") + narrowing.condition;
        bound.params << key;
    }
    bound.sql += QStringLiteral(" ORDER BY ") + query.orderBy;
    return bound;
}

// The window side of the search-window protocol, shared by every search window: a
// filter-and-pick child window of the main window, made anew for each search. Its filters sit
// in a frame at the top, Clear, Show and Cancel under them, the found rows in a grid below
// and a status bar at the bottom.
//
// From its first showing to its closing the screen that opened it (gCallingObject) is
// disabled with its child window; whatever closes the window (a choice, Cancel, Escape, the close
// box, the program ending) enables the caller again, reports the chosen key, or nothing
// (unloaded), and gives the caller's window the front and the focus back. Show is the default
// button until the grid first has the focus. A click, Space or Enter on a found row chooses it and
// closes the window.
class SearchWindow : public QWidget
{
    Q_OBJECT

public:
    ~SearchWindow() override;

    // The search mode, chosen when the window is made.
    const int gSelectedSearchWindow;
    // The screen that opened the window; set before the window is shown; may stay unset.
    QPointer<QWidget> gCallingObject;
    // The key of the chosen row; invalid (Empty) until a row is chosen.
    QVariant gSelectedId;
    // The rows of the last search, on the chosen row once one is chosen.
    db::Recordset gCurrentRs;

    // True from the first showing to the closing.
    bool gExists() const { return m_exists; }

    // Shows the window as a child window of the main window, centred: in the work area that
    // holds its caller, else in the main window's; on its own when there is neither. The
    // window goes when it closes.
    void present();

    // The found rows: the search query's rows in the grid and their count in the status bar.
    void ShowResults();

Q_SIGNALS:
    // The window is closing; selectedId is the chosen key, or invalid when none was chosen.
    void unloaded(const QVariant& selectedId);

protected:
    SearchWindow(int mode, QWidget* parent);

    // What each search window brings: the lists filled at the first showing, Clear's filters,
    // the search (nothing when the mode searches nothing), what no found row shows, and what a
    // choice does besides handing the key back.
    virtual void InitialLoad() = 0;
    virtual void clearFilters() = 0;
    virtual std::optional<BoundQuery> SearchQuery() const = 0;
    virtual void noRowsFound() {}
    virtual void rowChosen(int row) { Q_UNUSED(row); }

    // The caption of the window and of lbl_Caption; the grid's columns and the height of its
    // header row in twips.
    void SetCaption(const QString& caption);
    void SetupGrids(const QList<SearchColumn>& columns, int headerRowHeight = 375);
    // The frame's grid of filter rows, and the filter controls in their tab order (the
    // buttons and the grid follow them).
    QGridLayout* filterRows() const { return m_filterRows; }
    void setFilterTabOrder(const QList<QWidget*>& controls);

    void ClearGrid();
    void showStatus(const QString& text);
    QLabel* lbl_Caption = nullptr;
    QPushButton* cmd_Clear = nullptr;
    QPushButton* cmd_Show = nullptr;
    QPushButton* Cmd_Cancel = nullptr;
    ui::FlexGrid* Grid = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showClicked();
    void clearClicked();
    void ChooseRow();
    // Enter clicks the button that has the focus, else Show, until the grid first has the
    // focus.
    void enterPressed();
    void dropDefaultButton();
    void closeWindow();
    void setCallerEnabled(bool enabled);
    // The caller's window comes to the front with the focus.
    void returnToCaller();
    void unload();

    QGridLayout* m_filterRows = nullptr;
    QList<QShortcut*> m_enterKeys;
    QList<SearchColumn> m_columns;
    bool m_exists = false;
    bool m_loaded = false;
};

// The caller's side of the search-window protocol. A screen keeps one as a member; its search
// button opens a new window through it, and its activation handler (which runs again when the
// window has closed) takes the chosen key and shows that record.
class SearchWindowProtocol : public QObject
{
public:
    // Opens a new window for the caller (nullptr: none), which stays disabled while the window
    // is open. The search is pending under the window's name until a chosen key is taken;
    // the key of an earlier window is dropped.
    void open(SearchWindow* window, QWidget* caller);

    // The key chosen in the pending search's window once it has closed with a choice; the
    // search is then no longer pending. Nothing while the window is open or when it closed
    // without a choice (the search stays pending).
    std::optional<int> takeChosenKey();

    // The name of the window whose key the caller waits for; empty when none.
    QString PendingSearchWindow;
    // The key chosen in the last window; invalid until one is chosen.
    QVariant gSelectedId() const { return m_selectedId; }

private:
    QPointer<SearchWindow> m_window;
    QVariant m_selectedId;
};

} // namespace registers
